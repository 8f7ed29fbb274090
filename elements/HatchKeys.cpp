/*
 * Joins and splits hatch-pattern keys as text, and asks the pattern list only when a key has no
 * category part.
 */
#include "elements/HatchKeys.h"

#include "elements/HatchPatterns.h"

namespace {

const wchar_t* const kSeparator = L"--";

// Where the category part ends; below 1 when the key has none.
int separatorAt(const qorString& key) { return key.ReverseFind(kSeparator); }

}  // namespace

qorString _HatchMakeKey(qorString category, qorString name) {
  if (category.IsEmpty()) return name;
  return category + kSeparator + name;
}

qorString _HatchKeyGetName(qorString key) {
  const int at = separatorAt(key);
  // Skips the two characters of the separator: "A--B--C" splits at 4, giving name "C" and category
  // "A--B".
  return at < 1 ? key : key.Mid(at + 2);
}

qorString _HatchKeyGetKategorie(qorString key) {
  const int at = separatorAt(key);
  if (at >= 1) return key.Mid(0, at);
  return _HatchFindPattern(L"System", key, false) > 0 ? qorString(L"System") : qorString(L"benutzerdefiniert");
}
