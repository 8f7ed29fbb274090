// Small services for talking to the host: command strings for a document's
// command line (and the cancel of a running command), the argument of a
// built-in command read from the command line, DXF class names, the Civil 3D
// class of the pipe-network user classes, the host's windows and the focus, the
// mark that the host quits, and the empty trace hooks of the exports.
#pragma once

#include <cstdint>

#include "foundation/qorString.h"
#include "platform/acad/DbObjectId.h"
#include "platform/win/Types.h"

namespace acad {
class AcApDocument;
}

// The reserved user-class handles of the Civil 3D survey points and surfaces.
inline constexpr std::uint64_t cCivilCogoPointClass = 153;
inline constexpr std::uint64_t cCivilFaceClass = 152;

// Sends the command text with a line break to the document's command line, so
// that the host runs it as soon as it is idle. "qorBreak" (exactly so) instead
// cancels the command running in a busy document and sends nothing. A refusal
// other than invalid input is reported.
void acadRunCommand(acad::AcApDocument* document, qorString command, bool echo);

// The argument of a built-in command, read from the command line without a
// prompt up to a blank; 0, the null id or the empty text when nothing valid was
// read (more than 132 characters, 1023 for the text, count as nothing).
std::uint64_t _ReadUInt64FromCommandLine();
std::int64_t _ReadInt64FromCommandLine();
acad::AcDbObjectId _ReadIdFromCommandLine();
qorString _ReadStringFromCommandLine();

// The DXF name of the registered class of exactly that name; empty when there
// is none.
qorString _GetClassDxfName(qorString className);
// "AeccDbCogoPoint" and "AeccDbFace" for the reserved handles; for a user class
// "AeccDbStructure" (manholes), "AeccDbPipe" (pipes) or "qorClass".
qorString _GetCivilClassName(std::uint64_t userClass);
// The DXF name of the object's class; empty for the null id or an object that
// cannot be opened (reported by the shared open).
qorString _GetObjectDxfName(acad::AcDbObjectId id);

// The host's application frame (cached once found) and main window; null when
// the host has none.
win::HWND _GetAppFrameWindow();
win::HWND _GetMainWindowHandle();
// The main window is sent WM_SETFOCUS (the result of posting it); any other
// window takes the keyboard focus, and the window that had it is answered as a
// number (0 for none).
std::intptr_t _SetWindowFocus(win::HWND window);

void _SetQuitting(bool quitting);
bool _IsQuitting();

// The hooks every export calls as its last step. They do nothing.
void _ApiTraceInt(acad::AcApDocument* document, const char* exportName, const void* out, int result);
void _ApiTraceEnum(acad::AcApDocument* document, const char* exportName, const void* out, int result);
void _ApiTraceString(acad::AcApDocument* document, const char* exportName, const void* out, const char* result);
void _ApiTraceHandle(acad::AcApDocument* document, const char* exportName, const void* out, const void* result);
void _ApiTraceDouble(acad::AcApDocument* document, const char* exportName, const void* out, double result);
// Called once by the start-up when the built-in commands are registered; empty.
void _ApiTraceStart();
