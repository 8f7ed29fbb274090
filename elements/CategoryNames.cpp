#include "elements/CategoryNames.h"

#include <string>

namespace {

// The split of a record name: false for a plain name. Otherwise the category
// runs from after the leading "[" to before the last "]".
bool split(const qorString& recordName, qorString& kategorie, qorString& name) {
  const std::wstring& text = recordName.GetWideText();
  const size_t last = text.rfind(L']');
  if (text.find(L'[') != 0 || last == std::wstring::npos || last < 1) return false;
  kategorie = recordName.Mid(1, static_cast<int>(last) - 1);
  name = recordName.Mid(static_cast<int>(last) + 1);
  return true;
}

}  // namespace

qorString _ComposeKategorieName(qorString kategorie, qorString name) {
  if (kategorie.IsEmpty()) return name;
  return L"[" + kategorie + L"]" + name;
}

qorString _KategorieNameGetName(qorString recordName) {
  qorString kategorie, name;
  return split(recordName, kategorie, name) ? name : recordName;
}

qorString _KategorieNameGetKategorie(qorString recordName) {
  qorString kategorie, name;
  return split(recordName, kategorie, name) ? kategorie : qorString(cSystemKategorie);
}
