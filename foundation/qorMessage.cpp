#include "foundation/qorMessage.h"

#include <ctime>

#include "foundation/qorSound.h"
#include "platform/acad/Alert.h"
#include "platform/acad/CommandLine.h"
#include "platform/acad/DbObject.h"
#include "platform/win/ErrorText.h"

namespace {

const wchar_t kProductPrefix[] = L"qor";

qorDocumentErrorOutput* documentOutput = nullptr;
bool messageBoxOutput = false;

// The system's text for a code, with its own line break; empty when there is none.
qorString systemText(win::DWORD code) {
  wchar_t* text = nullptr;
  const win::DWORD length = win::FormatMessageW(
      win::FORMAT_MESSAGE_ALLOCATE_BUFFER | win::FORMAT_MESSAGE_FROM_SYSTEM | win::FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, win::LANG_USER_DEFAULT, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  qorString result;
  if (length && text) result = text;
  win::LocalFree(text);
  return result;
}

qorString exceptionMessage(const mfc::CException* exception) {
  wchar_t buffer[200] = {};
  if (!exception || !exception->GetErrorMessage(buffer, 200)) return qorString();
  return buffer;
}

}  // namespace

bool _Alert(qorString text) {
  qorString shown;
  shown.Format(L"%s: %s", kProductPrefix, text.GetWide());
  return acad::acedAlert(shown) == acad::RTNORM;
}

namespace {

// An exception report: the head, then ": \n" and the detail when there is one.
void alertException(qorString head, const qorString& detail) {
  if (!detail.IsEmpty()) head += qorString(L": \n") + detail;
  _Alert(head);
}

}  // namespace

void _SetDocumentErrorOutput(qorDocumentErrorOutput* output) { documentOutput = output; }

void _SetMessageBoxOutput(bool on) { messageBoxOutput = on; }

void _PrintMessage(qorString text) {
  if (messageBoxOutput) {
    qorString box;
    box.Format(L"\n %s: %s", kProductPrefix, text.GetWide());
    mfc::AfxMessageBox(box, win::MB_OK);
    return;
  }
  if (!documentOutput || !documentOutput->PutError(text)) {
    qorString line;
    line.Format(L"\n %s: %s", kProductPrefix, text.GetWide());
    acad::CommandLine::instance().print(line.GetWideText());
  }
  if (_SoundsEnabled()) _SoundPlay(kSoundError);
}

void _PrintAcadError(qorString text, const acad::AcDbObject* object, acad::ErrorStatus status) {
  if (status == acad::eOk) return;
  qorString message;
  if (object) {
    message.Format(L"%s %s (%s)", text.GetWide(), _GetObjectHandleString(object).GetWide(),
                   acad::acadErrorStatusText(status));
  } else {
    message.Format(L"%s (%s)", text.GetWide(), acad::acadErrorStatusText(status));
  }
  _PrintMessage(message);
}

qorString _GetHandleString(const acad::AcDbHandle& handle) { return handle.getIntoAsciiBuffer().c_str(); }

qorString _GetObjectHandleString(const acad::AcDbObject* object) {
  if (!object) return qorString();
  acad::AcDbHandle handle;
  object->getAcDbHandle(handle);
  return _GetHandleString(handle);
}

namespace {

void printSystemError(const qorString& text, win::DWORD code, bool box, const qorString& reason) {
  const qorString system = systemText(code);
  if (system.IsEmpty()) return;
  qorString message;
  message.Format(L"%s\n error %d: %s", text.GetWide(), static_cast<int>(code), system.GetWide());
  // The system's text ends its line.
  if (!reason.IsEmpty()) message += qorString(L" ") + reason;
  if (box) {
    mfc::AfxMessageBox(message, win::MB_OK);
  } else {
    _PrintMessage(message);
  }
}

}  // namespace

void _PrintSystemError(qorString text, win::DWORD code, bool box) { printSystemError(text, code, box, qorString()); }

void _PrintLastError(qorString text, bool box) { _PrintSystemError(std::move(text), win::GetLastError(), box); }

void _PrintLastError(qorString text, bool box, const qorString& reason) {
  printSystemError(text, win::GetLastError(), box, reason);
}

void _PrintCallError(int result, qorString callName) {
  const win::DWORD error = win::GetLastError();
  qorString message;
  if (error != 0) {
    message.Format(L"%s: error %d: %s", callName.GetWide(), static_cast<int>(error), systemText(error).GetWide());
  } else {
    message.Format(L"%s: error %d", callName.GetWide(), result);
  }
  _PrintMessage(message);
}

qorString _FormatTraceStamp(int hour, int minute, int second) {
  qorString stamp;
  stamp.Format(L"%.2d:%.2d:%.2d - ", hour, minute, second);
  return stamp;
}

void _PrintTrace(qorString text) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  qorString line;
  line.Format(L"\n %s%s: %s\n", _FormatTraceStamp(local.tm_hour, local.tm_min, local.tm_sec).GetWide(), kProductPrefix,
              text.GetWide());
  acad::CommandLine::instance().print(line.GetWideText());
}

void _ReportExceptionIn(qorString functionName, qorString context, qorString detail) {
  qorString head;
  head.Format(L"Exception in (%s) %s", functionName.GetWide(), context.GetWide());
  alertException(head, detail);
}

void _ReportException(qorString functionName, qorString detail) {
  qorString head;
  head.Format(L"Exception in (%s)", functionName.GetWide());
  alertException(head, detail);
}

void _ReportCException(qorString functionName, const mfc::CException* exception) {
  _ReportException(std::move(functionName), exceptionMessage(exception));
}

void _ReportStdException(qorString functionName, const std::exception& exception) {
  _ReportException(std::move(functionName), exception.what());
}

void _ReportCExceptionIn(qorString functionName, qorString context, const mfc::CException* exception) {
  _ReportExceptionIn(std::move(functionName), std::move(context), exceptionMessage(exception));
}

void _ReportStdExceptionIn(qorString functionName, qorString context, const std::exception& exception) {
  _ReportExceptionIn(std::move(functionName), std::move(context), exception.what());
}
