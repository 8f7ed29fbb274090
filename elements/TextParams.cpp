#include "elements/TextParams.h"

#include <cwchar>
#include <string>

#include "datamodel/AcadOpenObj.h"
#include "platform/acad/DbLeader.h"

qorString _TextRemoveCode(qorString text, const wchar_t* code, const wchar_t* terminator) {
  std::wstring contents = text.GetWideText();
  const size_t codeLength = std::wcslen(code);
  if (codeLength == 0) return text;
  // Searching on from the place of the deletion: what follows a removed code
  // may itself begin a code.
  for (size_t at = contents.find(code); at != std::wstring::npos; at = contents.find(code, at)) {
    size_t end = at + codeLength;
    if (terminator && *terminator) {
      const size_t stop = contents.find(terminator, end);
      if (stop != std::wstring::npos) end = stop + std::wcslen(terminator);
    }
    contents.erase(at, end - at);
  }
  text = contents;
  return text;
}

qorString _TextRemoveFormatCodes(qorString text) {
  text = _TextRemoveCode(text, L"{");
  text = _TextRemoveCode(text, L"}");
  text = _TextRemoveCode(text, L"\\W", L";");
  text = _TextRemoveCode(text, L"\\Q", L";");
  text = _TextRemoveCode(text, L"\\L");
  text = _TextRemoveCode(text, L"\\O");
  return _TextRemoveCode(text, L"\\K");
}

acad::AcDbObjectId _TextGetLeader(const acad::AcDbObject* text) {
  if (!text || !text->database()) return acad::AcDbObjectId::kNull;
  const qorString label = L"_TextGetLeader";
  for (const acad::AcDbObjectId& reactor : text->persistentReactors()) {
    if (reactor.isNull() || reactor.isErased()) continue;
    TAcadOpenObj* record = _OpenAcDbObject(text->database(), reactor, acad::kForRead, label);
    if (!record) continue;
    const bool leader = acad::AcDbLeader::cast(record->Object) != nullptr;
    _CloseAcDbObject(&record, false, label);
    if (leader) return reactor;
  }
  return acad::AcDbObjectId::kNull;
}
