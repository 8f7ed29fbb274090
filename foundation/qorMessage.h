// Message output: error messages, time-stamped traces, alerts and the reports of
// exceptions that reach an exported function.
//
// Error messages go to the current document's pipe-network bridge when the
// document already has its per-document state (see qorDocumentErrorOutput),
// otherwise to the command line behind "\n qor: "; the error sound follows when
// sounds are on. None of these routines reports anything about itself.
#pragma once

#include <exception>
#include <utility>

#include "foundation/qorString.h"
#include "platform/acad/DbObjectId.h"
#include "platform/acad/ErrorStatus.h"
#include "platform/mfc/Exceptions.h"
#include "platform/win/Types.h"

// The road of an error message into a document: filled in by the application
// shell, whose per-document state owns the pipe-network bridge.
class qorDocumentErrorOutput {
 public:
  virtual ~qorDocumentErrorOutput() = default;
  // Hands the text to the bridge of the current document when the document
  // already has per-document state with one; false when there is none, so that
  // the text goes to the command line instead.
  virtual bool PutError(const qorString& text) = 0;
};

// Installs the document road (null: none, every message goes to the command line).
void _SetDocumentErrorOutput(qorDocumentErrorOutput* output);

// The object module's form of the output: every message in a modal message box
// ("\n qor: " and the text) with an OK button, and no sound.
void _SetMessageBoxOutput(bool on);

void _PrintMessage(qorString text);
// Nothing for eOk; otherwise "%s %s (%s)" with the object's handle and the host's
// text for the status, or "%s (%s)" without an object.
void _PrintAcadError(qorString text, const acad::AcDbObject* object, acad::ErrorStatus status);
// The handle as hexadecimal text; empty for no object.
qorString _GetObjectHandleString(const acad::AcDbObject* object);
qorString _GetHandleString(const acad::AcDbHandle& handle);
// "%s\n error %d: %s" with the system's text for the code, in a message box or as
// a message; nothing when the system has no text for the code.
void _PrintSystemError(qorString text, win::DWORD code, bool box);
void _PrintLastError(qorString text, bool box);
// The same with a reason of the caller's on its own line below the system's
// text (the dynamic linker's reason for a library that does not load).
void _PrintLastError(qorString text, bool box, const qorString& reason);
// A failed host call: its name with the thread's last error and its text, or with
// the host's result code when the last error is 0.
void _PrintCallError(int result, qorString callName);

// "\n hh:mm:ss - qor: text\n" on the command line.
void _PrintTrace(qorString text);
// The text between the seconds stamp and the prefix of a trace ("%.2d:%.2d:%.2d - ").
qorString _FormatTraceStamp(int hour, int minute, int second);

// The host's alert box with "qor: " and the text; true when the host answered RTNORM.
bool _Alert(qorString text);
void _ReportException(qorString functionName, qorString detail);
void _ReportCException(qorString functionName, const mfc::CException* exception);
void _ReportStdException(qorString functionName, const std::exception& exception);
void _ReportExceptionIn(qorString functionName, qorString context, qorString detail);
void _ReportCExceptionIn(qorString functionName, qorString context, const mfc::CException* exception);
void _ReportStdExceptionIn(qorString functionName, qorString context, const std::exception& exception);

// Runs body inside the five handlers of an exported function: a thrown text, an
// MFC exception (deleted after the report), a standard exception, anything else
// ("unknown reason"), each reported as an alert under the function's name. True
// when the body returned normally. The name becomes a text only for a report,
// so that guarding costs a call nothing.
template <class Name, class Body>
bool _RunGuarded(const Name& functionName, Body&& body) {
  try {
    std::forward<Body>(body)();
    return true;
  } catch (char* text) {
    _ReportException(functionName, text);
  } catch (const char* text) {
    _ReportException(functionName, text);
  } catch (mfc::CException* exception) {
    _ReportCException(functionName, exception);
    if (exception) exception->Delete();
  } catch (const std::exception& exception) {
    _ReportStdException(functionName, exception);
  } catch (...) {
    _ReportException(functionName, "unknown reason");
  }
  return false;
}

// The same with the reports that name a context (the cadastral database code).
template <class Body>
bool _RunGuardedIn(const qorString& functionName, const qorString& context, Body&& body) {
  try {
    std::forward<Body>(body)();
    return true;
  } catch (char* text) {
    _ReportExceptionIn(functionName, context, text);
  } catch (const char* text) {
    _ReportExceptionIn(functionName, context, text);
  } catch (mfc::CException* exception) {
    _ReportCExceptionIn(functionName, context, exception);
    if (exception) exception->Delete();
  } catch (const std::exception& exception) {
    _ReportStdExceptionIn(functionName, context, exception);
  } catch (...) {
    _ReportExceptionIn(functionName, context, "unknown reason");
  }
  return false;
}
