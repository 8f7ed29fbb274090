// The messages of refused host calls in the element functions: the caller's
// name, what was refused, for what (a name or an object's handle) and the
// host's text for the status, through _PrintMessage.
#pragma once

#include "foundation/qorMessage.h"
#include "foundation/qorString.h"
#include "platform/acad/DbObject.h"
#include "platform/acad/ErrorStatus.h"

namespace ElementReports {

// format takes the caller and the status text ("%s: ... (%s)").
inline void Report(const wchar_t* format, const qorString& caller, acad::ErrorStatus status) {
  qorString message;
  message.Format(format, caller.GetWide(), acad::acadErrorStatusText(status));
  _PrintMessage(message);
}

// format takes the caller, the name and the status text.
inline void ReportNamed(const wchar_t* format, const qorString& caller, const qorString& name,
                        acad::ErrorStatus status) {
  qorString message;
  message.Format(format, caller.GetWide(), name.GetWide(), acad::acadErrorStatusText(status));
  _PrintMessage(message);
}

inline void ReportWithHandle(const wchar_t* format, const qorString& caller, const acad::AcDbObject* object,
                             acad::ErrorStatus status) {
  ReportNamed(format, caller, _GetObjectHandleString(object), status);
}

}  // namespace ElementReports
