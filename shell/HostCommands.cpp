/*
 * Passes requests to the host and reads its answers: commands are queued or posted, words are
 * taken from the command line, and DXF names come from the class registry or an opened object. The
 * readers share readWord, and the numeric ones turn a failure into 0. The frame handle and the
 * quitting mark are kept for the whole process; acadRunCommand needs the frame handle to move the
 * focus.
 */
#include "shell/HostCommands.h"

#include <cwchar>

#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "datamodel/AcadOpenClassList.h"
#include "dbopen/AcadOpenObj.h"
#include "foundation/CivilNames.h"
#include "foundation/qorMessage.h"
#include "foundation/qorUtils.h"
#include "platform/acad/DbObject.h"
#include "platform/acad/Documents.h"
#include "platform/acad/Editor.h"
#include "platform/acad/HostWindows.h"
#include "platform/acad/RxObject.h"
#include "platform/win/Window.h"

namespace {

win::HWND frameWindow = nullptr;
bool quitting = false;

// The buffer sizes of the readers, the terminator included.
constexpr size_t kNumberInput = 133;
constexpr size_t kTextInput = 1024;

// The focus moves to the frame while the host takes up a command and back to
// the window that was in front, unless that changed meanwhile.
template <class Action>
void withFrameFocus(Action action) {
  const win::HWND foreground = win::GetForegroundWindow();
  win::SetFocus(_GetAppFrameWindow());
  action();
  if (win::GetForegroundWindow() != foreground) _SetWindowFocus(foreground);
}

// One blank-ended word from the command line; false when nothing was read or it
// did not fit the buffer.
bool readWord(wchar_t* buffer, size_t size) {
  // Emptied first, so the buffer holds a valid string even when the host writes nothing.
  buffer[0] = 0;
  return acad::acedGetString(0, L"", buffer, size) == acad::RTNORM;
}

// The word as exactly one number of the format; the neutral value otherwise.
template <class Number>
Number readNumber(const wchar_t* format) {
  wchar_t word[kNumberInput];
  Number value = 0;
  // A word such as abc converts nothing and an empty word gives EOF, so both end as 0. The caller
  // cannot tell this from a typed 0.
  if (!readWord(word, kNumberInput) || std::swscanf(word, format, &value) != 1) return 0;
  return value;
}

}  // namespace

void acadRunCommand(acad::AcApDocument* document, qorString command, bool echo) {
  if (!document) return;
  if (command == L"qorBreak") {
    // An idle document has nothing to cancel, so even the focus stays where it is.
    if (qorDataManager::IsDocumentBusy(document)) withFrameFocus([] { acad::acedPostCommand(L"CANCELCMD"); });
    return;
  }
  // The line break acts as Enter; without it the text would wait on the command line for the user.
  const qorString line = command + L"\n";
  const acad::ErrorStatus status =
      acad::acDocManagerPtr()->sendStringToExecute(document, line.GetWide(), true, true, echo);
  withFrameFocus([] {
    // A mouse move over the drawing makes the host take up the queued string at once.
    if (mfc::CView* view = acad::acedGetAcadDwgView()) win::SendMessageW(view->m_hWnd, win::WM_MOUSEMOVE, 0, 0);
  });
  if (status != acad::eOk && status != acad::eInvalidInput) {
    qorString message;
    message.Format(L"%s: sendStringToExecute %s (%s)", L"acadRunCommand", command.GetWide(),
                   acad::acadErrorStatusText(status));
    _PrintMessage(message);
  }
}

std::uint64_t _ReadUInt64FromCommandLine() { return readNumber<unsigned long long>(L"%llu"); }

std::int64_t _ReadInt64FromCommandLine() { return readNumber<long long>(L"%lld"); }

// A failed read arrives here as 0, which is the null id.
acad::AcDbObjectId _ReadIdFromCommandLine() { return acad::AcDbObjectId::fromOldId(_ReadInt64FromCommandLine()); }

qorString _ReadStringFromCommandLine() {
  wchar_t text[kTextInput];
  return readWord(text, kTextInput) ? qorString(text) : qorString();
}

qorString _GetClassDxfName(qorString className) {
  // The cast also turns an entry of another type into null, and the name then stays empty.
  auto* classes = dynamic_cast<acad::AcRxDictionary*>(acad::acrxSysRegistry()->at(L"ClassDictionary"));
  qorString dxfName;
  if (!classes) return dxfName;
  // The walk has no early end. Once a name is found, the IsEmpty test passes over the remaining
  // entries, so the first match with a DXF name wins.
  classes->forEach([&](const std::wstring&, acad::AcRxObject* entry) {
    auto* rxClass = dynamic_cast<acad::AcRxClass*>(entry);
    if (rxClass && dxfName.IsEmpty() && rxClass->name() == className.GetWideText()) dxfName = rxClass->dxfName().c_str();
  });
  return dxfName;
}

qorString _GetCivilClassName(std::uint64_t userClass) {
  // The reserved values 153 and 152 are no object ids and must be caught before the conversion
  // below.
  if (userClass == cCivilCogoPointClass) return cCivilLandClassNames[cCivilLandCogoPoint];
  if (userClass == cCivilFaceClass) return cCivilLandClassNames[cCivilLandFace];
  const acad::AcDbObjectId classId = acad::AcDbObjectId::fromOldId(static_cast<std::int64_t>(userClass));
  qorString name;
  // The id leads to its own drawing, so the class list is the right one even when another document
  // is active.
  CDocData* data = qorDataManager::GetDocDataByDb(classId.database());
  if (data && data->GetOpenClassList()) name = data->GetOpenClassList()->GetClassName(classId);
  // Both manhole classes count as structures and both pipe classes as pipes; a name that matches
  // none of the four falls through to the user class.
  if (name == _GetClsNameSchacht() || name == _GetClsNameAnschlussSchacht())
    return cCivilNetClassNames[cCivilNetStructure];
  if (name == _GetClsNameHaltung() || name == _GetClsNameAnschlussLeitung()) return cCivilNetClassNames[cCivilNetPipe];
  return cCivilNetClassNames[cCivilNetUserClass];
}

qorString _GetObjectDxfName(acad::AcDbObjectId id) {
  if (id.isNull()) return qorString();
  TAcadOpenObj* record = _OpenAcDbObject(id.database(), id, acad::kForRead, L"_GetObjectDxfName");
  if (!record) return qorString();
  // Read while the object is open; the record is not used after the close.
  const qorString dxfName = record->Object->isA()->dxfName().c_str();
  // Each successful open needs this close, or the object would stay open for reading and block a
  // later open for writing.
  _CloseAcDbObject(&record, false, L"_GetObjectDxfName");
  return dxfName;
}

win::HWND _GetAppFrameWindow() {
  // Just a found handle is cached. A call made before the frame exists answers null, and the next
  // one looks again.
  if (frameWindow) return frameWindow;
  mfc::CMDIFrameWnd* frame = acad::acedGetApplicationFrame();
  if (frame) frameWindow = frame->m_hWnd;
  return frameWindow;
}

win::HWND _GetMainWindowHandle() {
  mfc::CWnd* window = acad::AcUiMainWindow();
  return window ? window->m_hWnd : nullptr;
}

std::intptr_t _SetWindowFocus(win::HWND window) {
  // The first test keeps a null window from matching a missing main window, which is null too.
  if (window && window == _GetMainWindowHandle()) return win::PostMessageW(window, win::WM_SETFOCUS, 0, 0);
  return reinterpret_cast<std::intptr_t>(win::SetFocus(window));
}

void _SetQuitting(bool mark) {
  if (mark != quitting) quitting = mark;
}

bool _IsQuitting() { return quitting; }

// The exports call these hooks by name, so they must exist although their bodies are empty.
void _ApiTraceInt(acad::AcApDocument*, const char*, const void*, int) {}
void _ApiTraceEnum(acad::AcApDocument*, const char*, const void*, int) {}
void _ApiTraceString(acad::AcApDocument*, const char*, const void*, const char*) {}
void _ApiTraceHandle(acad::AcApDocument*, const char*, const void*, const void*) {}
void _ApiTraceDouble(acad::AcApDocument*, const char*, const void*, double) {}
void _ApiTraceStart() {}
