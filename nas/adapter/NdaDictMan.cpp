/*
 * Turns coded values into display texts from catalogue files that are opened on demand and then
 * kept for the life of the manager. A lookup picks the file from table and attribute and tries the
 * code as given, then without case. The abbreviation is cut out of the text found.
 */
#include "nas/adapter/NdaDictMan.h"

#include "foundation/qorMessage.h"
#include "foundation/qorPaths.h"
#include "nas/adapter/NasDbAdapt.h"

namespace NAS {

NdaDictMan::~NdaDictMan() = default;

bool NdaDictMan::prepare() {
  _PrintTrace(qorString(L"Bibliotheks-Manager wird vorbereitet .."));
  return true;
}

qorString NdaDictMan::lookupValue(const qorString& table, const qorString& attribute, const qorString& code) {
  const qorString prefix(attribute.GetWideText().substr(0, 3).c_str());
  const qorString fileName = table + L"_" + prefix + L".acl";
  std::unique_ptr<IniFile>& catalogue = catalogues[fileName];
  if (!catalogue) catalogue = std::make_unique<IniFile>(_GetModulBinDir(kModul) + fileName, true);
  const qorString text = catalogue->GetString(L"WERTE", code, qorString());
  if (!text.IsEmpty()) return text;
  // The catalogues are profile files, whose keys are compared without case.
  qorArray<qorString> keys;
  catalogue->GetKeys(L"WERTE", keys);
  for (int i = 0; i < keys.GetCount(); ++i)
    if (keys[i].CompareNoCase(code) == 0) return catalogue->GetString(L"WERTE", keys[i], qorString());
  return qorString();
}

qorString NdaDictMan::lookupAbbreviation(const qorString& table, const qorString& attribute, const qorString& code) {
  const qorString found = lookupValue(table, attribute, code);
  std::wstring text = (found.IsEmpty() ? code : found).GetWideText();
  const std::size_t open = text.find(L'(');
  // In "Wohnhaus (Whs)" open is 9 and the text becomes "Whs". A parenthesis at the very start is
  // not taken as a short form, so such a text stays whole; without a closing one the rest of the
  // text is used.
  if (open != std::wstring::npos && open > 0) {
    text = text.substr(open + 1);
    const std::size_t close = text.rfind(L')');
    if (close != std::wstring::npos) text = text.substr(0, close);
  }
  return qorString(text.c_str());
}

}  // namespace NAS
