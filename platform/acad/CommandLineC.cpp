/*
 * Wraps the host's print, text prompt and object handles for C callers, converting between wide
 * and ANSI text. Results go into the caller's buffer whole or not at all.
 */
#include "platform/acad/CommandLineC.h"

#include <cstring>
#include <vector>

#include "platform/acad/AdsResult.h"
#include "platform/acad/CommandLine.h"
#include "platform/acad/DbObjectId.h"
#include "platform/acad/Editor.h"
#include "platform/win/CodePage.h"

extern "C" void acadPrintAnsi(const char* text) {
  if (text) acad::CommandLine::instance().print(win::WideFromAnsi(text));
}

extern "C" int acadGetStringAnsi(const char* prompt, char* result, size_t length) {
  if (!result || length == 0) return acad::RTERROR;
  // The host's prompt takes any length; the C caller's buffer decides.
  std::vector<wchar_t> answer(4096);
  // Any status but RTNORM goes back as it is, with the buffer untouched.
  const int status =
      acad::acedGetString(1, win::WideFromAnsi(prompt ? prompt : "").c_str(), answer.data(), answer.size());
  if (status != acad::RTNORM) return status;
  const std::string text = win::AnsiFromWide(answer.data());
  // Measured in ANSI bytes after conversion; an equal size is refused too, as four bytes need a
  // buffer of five for the terminator.
  if (text.size() >= length) return acad::RTERROR;
  std::memcpy(result, text.c_str(), text.size() + 1);
  return status;
}

extern "C" int acadObjectHandleText(int64_t id, char* text, size_t length) {
  const acad::AcDbObjectId object = acad::AcDbObjectId::fromOldId(id);
  // The id is checked before its handle is asked for.
  if (!text || length == 0 || !object.isValid()) return 0;
  const std::string handle = win::AnsiFromWide(object.handle().getIntoAsciiBuffer());
  if (handle.size() >= length) return 0;
  std::memcpy(text, handle.c_str(), handle.size() + 1);
  return 1;
}
