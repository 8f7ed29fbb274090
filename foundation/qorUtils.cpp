#include "foundation/qorUtils.h"

#include "foundation/qorMessage.h"
#include "foundation/qorModulCodes.h"
#include "platform/acad/AcadHeap.h"
#include "platform/acad/DbEntity.h"
#include "platform/acad/Editor.h"
#include "platform/acad/RxObject.h"
#include "platform/win/SystemInfo.h"

// The developer machine: a domain and its users, settings of the build.
#ifndef QOR_DEVELOPER_DOMAIN
#define QOR_DEVELOPER_DOMAIN L"KOLM"
#endif
#ifndef QOR_DEVELOPER_USERS
#define QOR_DEVELOPER_USERS L"BRUNEK;WELDORAFT;DUVAN;PONTEKA"
#endif

bool _GetTokenAt(const qorString& text, const qorString& separator, int index, qorString& piece) {
  piece.Empty();
  const std::string& all = text.GetNarrowText();
  const std::string& cut = separator.GetNarrowText();
  size_t rest = 0;
  for (int step = 0; step <= index; ++step) {
    if (rest >= all.size()) continue;  // nothing left: the step passes without a piece
    const size_t found = cut.empty() ? std::string::npos : all.find(cut, rest);
    if (found == std::string::npos) {
      if (step != index) return false;
      piece = all.substr(rest).c_str();
      return true;
    }
    if (step == index) {
      piece = all.substr(rest, found - rest).c_str();
      return true;
    }
    rest = found + cut.size();
  }
  return false;
}

namespace {

const char kLineBreak[] = "\r\n";

// The key of a line and where its value begins; false for a line without "=".
bool splitLine(const qorString& line, qorString& key, qorString& value) {
  const int equals = line.Find("=");
  if (equals < 0) return false;
  key = line.Mid(0, equals);
  value = line.Mid(equals + 1);
  return true;
}

}  // namespace

bool _GetKeyValue(const qorString& text, const qorString& key, qorString& value) {
  value.Empty();
  qorString line, lineKey, lineValue;
  for (int i = 0; _GetTokenAt(text, kLineBreak, i, line); ++i) {
    if (splitLine(line, lineKey, lineValue) && lineKey == key) {
      value = lineValue;
      return true;
    }
  }
  return false;
}

bool _SetKeyValue(qorString& text, const qorString& key, const qorString& value, bool add) {
  qorString rebuilt, line, lineKey, lineValue;
  bool found = false;
  for (int i = 0; _GetTokenAt(text, kLineBreak, i, line); ++i) {
    if (!found && splitLine(line, lineKey, lineValue) && lineKey == key) {
      found = true;
      if (lineValue != value) line = key + L"=" + value;
    }
    // Joining skips the separator while the text is empty, so leading empty lines go.
    if (!rebuilt.IsEmpty()) rebuilt += kLineBreak;
    rebuilt += line;
  }
  if (found) {
    text = rebuilt;
    return true;
  }
  if (!add) return false;
  if (!text.IsEmpty()) text += kLineBreak;
  text += key + L"=" + value;
  return true;
}

namespace {

qorString machineName(win::BOOL (*query)(wchar_t*, win::DWORD*), const wchar_t* failure) {
  wchar_t buffer[256] = {};
  win::DWORD size = 255;
  if (!query(buffer, &size)) {
    _Alert(failure);
    return qorString();
  }
  return buffer;
}

}  // namespace

qorString _GetUserName() { return machineName(win::GetUserNameW, L"Error reading UserName!"); }
qorString _GetComputerName() { return machineName(win::GetComputerNameW, L"Error reading ComputerName!"); }

qorString _GetDomainName() {
  win::BYTE* buffer = nullptr;
  qorString domain;
  if (win::NetServerGetInfo(_GetComputerName(), 503, &buffer) == win::NERR_Success && buffer) {
    const auto* info = reinterpret_cast<const win::SERVER_INFO_503*>(buffer);
    if (info->sv503_domain) domain = info->sv503_domain;
  }
  if (buffer) win::NetApiBufferFree(buffer);
  return domain;
}

bool _IsDeveloperDomain() { return _GetDomainName().CompareNoCase(QOR_DEVELOPER_DOMAIN) == 0; }

bool _IsDeveloperMachine() {
  if (!_IsDeveloperDomain()) return false;
  const qorString user = _GetUserName();
  const auto developers = qorArray<qorString>::Split(QOR_DEVELOPER_USERS, L";");
  for (int i = 0; i < developers.GetCount(); ++i)
    if (user.CompareNoCase(developers[i]) == 0) return true;
  return false;
}

namespace {

struct SymbolCode {
  const wchar_t* character;
  const wchar_t* code;
};

// In the order of replacement; the last two only with the flag.
const SymbolCode kSymbolCodes[] = {
    {L"|", L"0x7C"}, {L"*", L"0x2A"}, {L"\\", L"0x5C"}, {L":", L"0x3A"},  {L";", L"0x3B"},
    {L">", L"0x3E"}, {L"<", L"0x3C"}, {L"?", L"0x3F"},  {L"\"", L"0x22"}, {L",", L"0x2C"},
    {L"=", L"0x3D"}, {L"`", L"0x60"}, {L"/", L"0x2F"},  {L" ", L"0x20"},
};
constexpr int kFlaggedSymbolCodes = 2;

// The characters of kSymbolCodes in their order, the flagged two last.
constexpr const wchar_t* kSymbolCharacters = L"|*\\:;><?\",=`/ ";
static_assert(std::char_traits<wchar_t>::length(kSymbolCharacters) == std::size(kSymbolCodes));

qorString replaceSymbols(qorString name, bool slashAndBlank, bool encode) {
  const int count = static_cast<int>(std::size(kSymbolCodes)) - (slashAndBlank ? 0 : kFlaggedSymbolCodes);
  // Most keys hold none of the characters: one scan instead of a search per code.
  if (encode && name.GetWideText().find_first_of(kSymbolCharacters, 0, count) == std::wstring::npos) return name;
  for (int i = 0; i < count; ++i) {
    const auto& entry = kSymbolCodes[i];
    if (encode) {
      name.Replace(entry.character, entry.code);
    } else {
      name.Replace(entry.code, entry.character);
    }
  }
  return name;
}

qorString pipeNetworkClassName(const wchar_t* part) {
  return qorString(L"CLS_") + _GetModulCode(1, true) + L"_" + part;
}

struct KindClasses {
  std::uint8_t kind;
  const wchar_t* classes[4];
};

const KindClasses kKindClasses[] = {
    {2, {L"AcDbImage"}},
    {5, {L"AcDbPoint", L"AcDbVertex"}},
    {6, {L"AcDbLine"}},
    {7, {L"AcDbCircle", L"AcDbArc"}},
    {8, {L"AcDbBlockReference"}},
    {9, {L"AcDbFace", L"AcDbHatch", L"AcDbRegion", L"AcDbSurface"}},
    {11, {L"AcDbText", L"AcDbMText"}},
    {13, {L"AcDbEllipse"}},
    {14, {L"qorClass"}},
    {15, {L"qorObject"}},
    {18, {L"AcDbPolyline", L"AcDb2dPolyline", L"AcDb3dPolyline", L"AcDbMline"}},
    {22, {L"AcDb3dSolid"}},
    {23, {L"AcDbRay"}},
    {24, {L"AcDbXline"}},
    {25, {L"AcDbSpline"}},
};

}  // namespace

qorString _EncodeSymbolName(const qorString& name, bool slashAndBlank) {
  if (name.StartsWith(L"*", true)) return name;
  return replaceSymbols(name, slashAndBlank, true);
}

qorString _DecodeSymbolName(const qorString& name, bool slashAndBlank) {
  return replaceSymbols(name, slashAndBlank, false);
}

qorString _GetClsNameSchacht() { return pipeNetworkClassName(L"Schacht"); }
qorString _GetClsNameHaltung() { return pipeNetworkClassName(L"Haltung"); }
qorString _GetClsNameAnschlussSchacht() { return pipeNetworkClassName(L"Anschluss-Schacht"); }
qorString _GetClsNameAnschlussLeitung() { return pipeNetworkClassName(L"Anschluss-Leitung"); }

void _GetObjectKindClassNames(std::uint8_t objectKind, qorArray<qorString>& classNames) {
  classNames.RemoveAll();
  for (const auto& entry : kKindClasses) {
    if (entry.kind != objectKind) continue;
    for (const wchar_t* name : entry.classes)
      if (name && acad::acrxFindClass(name)) classNames.Add(name);
  }
}

int _GetAttrTypeSize(std::uint8_t attrType) {
  switch (attrType) {
    case 1:
    case 4:
      return 2;
    case 5:
    case 7:
      return 4;
    case 6:
    case 8:
    case 12:
    case 14:
      return 8;
    case 9:
      return 10;
    default:
      return 1;
  }
}

std::uint32_t _MakeRGB(int red, int green, int blue) {
  return (static_cast<std::uint32_t>(red) & 0xFF) | ((static_cast<std::uint32_t>(green) & 0xFF) << 8) |
         ((static_cast<std::uint32_t>(blue) & 0xFF) << 16);
}

bool _GetColor(std::uint32_t color, acad::AcCmColor& hostColor) {
  const acad::ErrorStatus status = hostColor.setRGB(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
  if (status == acad::eOk && hostColor.colorMethod() == acad::AcCmColor::kByColor) return true;
  qorString message;
  message.Format(L"%s: error setting rgb (%s)", L"_GetColor", acad::acadErrorStatusText(status));
  _PrintMessage(message);
  return false;
}

std::uint32_t _GetColorRGB(const acad::AcCmColor& hostColor) {
  if (hostColor.isByACI()) return acad::acedGetRGB(hostColor.colorIndex() & 0xFF);
  if (hostColor.isByColor()) return _MakeRGB(hostColor.red(), hostColor.green(), hostColor.blue());
  return 0;
}

void* _AcadMalloc(std::size_t size) { return acad::acad_malloc(size); }

void _AcadFree(void** block) {
  if (!block) return;
  acad::acad_free(*block);
  *block = nullptr;
}

std::size_t _AcadMemSize(void* block) { return acad::acad_msize(block); }
