#include "elements/HatchPatterns.h"

#include "elements/HatchKeys.h"
#include "foundation/qorArray.h"

namespace {

qorArray<qorString>& patternList() {
  static qorArray<qorString> list;
  return list;
}

}  // namespace

qorString _HatchKeyToFileName(qorString key) {
  key.Replace(L",", L"_");
  key.Replace(L"/", L"-");
  key.Replace(L"%", L"Proz");
  return key;
}

int _HatchFindPattern(qorString category, qorString name, bool add) {
  const qorString key = _HatchKeyToFileName(_HatchMakeKey(category, name));
  qorArray<qorString>& list = patternList();
  // A few hundred entries at most: a linear search is enough.
  for (int i = 0; i < list.GetCount(); ++i)
    if (list[i].IsEqual(key, false)) return i + 1;
  if (!add) return 0;
  list.Add(key);
  return list.GetCount();
}

int _HatchGetHatchDefCount() { return patternList().GetCount(); }
