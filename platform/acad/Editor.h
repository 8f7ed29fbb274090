// The host's editor: printing, system variables, the colour palette, prompts with
// scripted answers, result codes, the editor reactor and the modeless-operation
// notices.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/acad/AdsResult.h"
#include "platform/acad/DbIdMapping.h"
#include "platform/acad/ResBuf.h"
#include "platform/acad/RxObject.h"

namespace acad {

class AcDbDatabase;

// The host's result codes of editor calls (AdsResult.h), and the failure of a
// call that could not be made at all.
inline constexpr int RTFAIL = -5004;

// Prints formatted wide text on the command line (swprintf conventions: %ls for
// wide strings).
int acutPrintf(const wchar_t* format, ...);

// System variables by name (without case): 16-bit integers (RTSHORT), reals
// (RTREAL), strings (RTSTR) and points (RTPOINT / RT3DPOINT). Unknown names, a
// value of the wrong type or a read-only variable give RTERROR. acedGetVar hands
// a string as a copy in rstring that the caller frees (delete[] or acutRelRb).
int acedGetVar(const wchar_t* name, resbuf* result);
int acedSetVar(const wchar_t* name, const resbuf* value);
// Puts every variable back to its default (for tests).
void acedResetSystemVariables();
// A change the host makes itself, to read-only variables too (its own parts and
// tests); the same types as acedSetVar, and sysVarChanged is told.
int acadSetHostVariable(const wchar_t* name, const resbuf* value);

// The palette colour of a colour index as red in the low byte, green in the
// second and blue in the third; 0 (black) outside 1..255.
uint32_t acedGetRGB(int colorIndex);

// Prompts. Each takes the next scripted answer; without one it answers RTCAN.
// acedInitGet's keywords (blank-separated) and flags hold for the next prompt:
// an answer that matches a keyword without case gives RTKWORD and the keyword
// through acedGetInput. RSG_NONULL refuses an empty answer.
enum InitGetFlags : int { RSG_NONULL = 1, RSG_NOZERO = 2, RSG_NONEG = 4 };
int acedInitGet(int flags, const wchar_t* keywords);
int acedGetInt(const wchar_t* prompt, int* result);
int acedGetReal(const wchar_t* prompt, double* result);
int acedGetString(int allowBlanks, const wchar_t* prompt, wchar_t* result, size_t length);
int acedGetKword(const wchar_t* prompt, wchar_t* result, size_t length);
int acedGetInput(wchar_t* result, size_t length);
// A 16-bit integer, as acedGetInt asks for one.
int acedGetShort(const wchar_t* prompt, short* result);
// The file dialog: the answer is the file name; a name without extension gets
// "." and ext when ext is given. RTNORM with the name as a string in result
// (the caller frees it with acutRelRb's rules: delete[] of rstring).
int acedGetFileD(const wchar_t* title, const wchar_t* defaultName, const wchar_t* ext, int flags, resbuf* result);
// The file dialogs asked for, in order: title, default name, extension, flags (for tests).
struct FileDialogCall {
  std::wstring title, defaultName, ext;
  int flags = 0;
};
const std::vector<FileDialogCall>& acadFileDialogCalls();
void acadClearFileDialogCalls();

// Posts a command to the current document's command line. "CANCELCMD"
// (without case) cancels what runs there: the prompt that waits, or the next
// one the running command asks, answers RTCAN; with nothing running it does
// nothing. Any other text runs as a queued string does. False without a
// current document. Every call is recorded (postedCommands).
bool acedPostCommand(const wchar_t* command);
const std::vector<std::wstring>& acadPostedCommands();
void acadClearPostedCommands();

// Scripted answers for the prompts, taken in order.
class ScriptedInput {
 public:
  enum class Kind { kValue, kNone, kCancel };
  struct Answer {
    Kind kind;
    std::wstring text;
  };
  static ScriptedInput& instance();
  void push(Kind kind, std::wstring text = {});
  // Answers that come before those already waiting (a queued command's own).
  void prepend(const std::vector<Answer>& answers);
  bool empty() const { return answers_.empty(); }
  size_t pending() const { return answers_.size(); }
  void clear() { answers_.clear(); }
  // The next answer; a cancel when there is none.
  Answer take();

 private:
  std::deque<Answer> answers_;
};

class AcEditorReactor {
 public:
  virtual ~AcEditorReactor() = default;
  virtual void commandWillStart(const wchar_t* /*command*/) {}
  virtual void commandEnded(const wchar_t* /*command*/) {}
  virtual void commandCancelled(const wchar_t* /*command*/) {}
  virtual void commandFailed(const wchar_t* /*command*/) {}
  virtual void beginSave(AcDbDatabase*, const wchar_t* /*fileName*/) {}
  virtual void saveComplete(AcDbDatabase*, const wchar_t* /*fileName*/) {}
  virtual void sysVarChanged(const wchar_t* /*name*/, bool /*success*/) {}
  virtual void modelessOperationWillStart(const wchar_t* /*context*/) {}
  virtual void modelessOperationEnded(const wchar_t* /*context*/) {}
  // A deep clone: begin, then xlation once the copies exist (a reactor may set
  // the status to stop it), then end; abort instead when it fails.
  virtual void beginDeepClone(AcDbDatabase* /*to*/, AcDbIdMapping&) {}
  virtual void beginDeepCloneXlation(AcDbIdMapping&, ErrorStatus* /*status*/) {}
  virtual void abortDeepClone(AcDbIdMapping&) {}
  virtual void endDeepClone(AcDbIdMapping&) {}
  virtual void viewChanged() {}
  // The pick-first selection of the current document changed.
  virtual void pickfirstModified() {}
  // Refuses the operation being announced (beginSave); eNotApplicable outside a
  // notification that can be vetoed.
  ErrorStatus veto();
};

// The host editor, entry "AcEditor" of the system registry. Reactors are told in
// order of adding.
class AcEditor : public AcRxObject {
 public:
  ACAD_DECLARE_MEMBERS(AcEditor)
  void addReactor(AcEditorReactor* reactor);
  void removeReactor(AcEditorReactor* reactor);

  // Sent by the host's parts; each tells every reactor.
  void commandWillStart(const wchar_t* command);
  void commandEnded(const wchar_t* command);
  void commandCancelled(const wchar_t* command);
  void commandFailed(const wchar_t* command);
  // False when a reactor vetoed the save.
  bool beginSave(AcDbDatabase* database, const wchar_t* fileName);
  void saveComplete(AcDbDatabase* database, const wchar_t* fileName);
  void sysVarChanged(const wchar_t* name, bool success);
  void modelessOperationWillStart(const wchar_t* context);
  void modelessOperationEnded(const wchar_t* context);
  void beginDeepClone(AcDbDatabase* to, AcDbIdMapping& idMap);
  void beginDeepCloneXlation(AcDbIdMapping& idMap, ErrorStatus* status);
  void abortDeepClone(AcDbIdMapping& idMap);
  void endDeepClone(AcDbIdMapping& idMap);
  void viewChanged();
  void pickfirstModified();

 private:
  friend class AcEditorReactor;
  template <class Call>
  void tell(Call call);
  std::vector<AcEditorReactor*> reactors_;
  bool vetoable_ = false, vetoed_ = false;
};

AcEditor* acedEditor();

// Announce the start and end of a modeless operation (the document lock of a
// modeless dialog).
bool acedSendModelessOperationStart(const wchar_t* context);
bool acedSendModelessOperationEnded(const wchar_t* context);

}  // namespace acad
