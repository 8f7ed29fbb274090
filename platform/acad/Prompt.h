// Inside the host only: the loop every prompt of the editor runs (point,
// number, text and selection prompts), the posted cancel that ends waiting
// input, and the reading of typed points.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/acad/Editor.h"
#include "platform/acad/Geometry.h"

namespace acad {

class AcApDocument;

// While an input waits (a prompt, a selection, a drag), the document's command
// input is active. Inputs nest: a keyword callback may ask a prompt of its own.
struct PromptInDocument {
  explicit PromptInDocument(AcApDocument* waiting);
  ~PromptInDocument();
  PromptInDocument(const PromptInDocument&) = delete;
  PromptInDocument& operator=(const PromptInDocument&) = delete;
  // How many inputs wait in the document now.
  static int waitingInputs(const AcApDocument* document);
  AcApDocument* document;
};

namespace detail {

// A keyword list in the host's syntax: the local words, then after "_" the
// global words in the same order ("Fenster FPolygon _ Fenster FPolygon"),
// separated by blanks.
class KeywordList {
 public:
  KeywordList() = default;
  explicit KeywordList(const wchar_t* text);
  bool empty() const { return local_.empty() && global_.empty(); }
  // The number of the keyword that the answer names by its local or its
  // global word (without case), from 0; -1 for none.
  int find(std::wstring_view answer) const;
  // The global word of a keyword, its local one where the list has none.
  const std::wstring& global(int index) const;

 private:
  std::vector<std::wstring> local_, global_;
};

// What acedInitGet set for the prompt that runs.
struct PromptOptions {
  int flags = 0;
  KeywordList keywords;
};

// A reader's answer besides the result codes: the answer was taken without a
// result (a cursor move); the next answer is read without a new prompt.
inline constexpr int kPromptWait = 1;

// Shows the prompt and takes scripted answers until the reader accepts one.
// The reader gets each answer that is no keyword of acedInitGet and not
// empty; it answers a result code, RTREJ to prompt again or kPromptWait. A
// cancel, also one posted from a callback that the reader ran, answers RTCAN.
using PromptReader = std::function<int(const std::wstring& answer, const PromptOptions& options)>;
int askPrompt(const wchar_t* text, const PromptReader& read);

// The next scripted answer for an input that reads its answers itself (the
// jig); a posted cancel comes first.
ScriptedInput::Answer takeAnswer();

// True when a "CANCELCMD" was posted for the input that waits. The innermost
// input that sees it leaves it for the inputs around it; the outermost one
// takes it away.
bool takePostedCancel();
// A cancel that no input took ends when its command returns to the top level.
void dropPostedCancel();

// The point the current input-point filter makes of a cursor position: the
// filter hears it with what lies under the aperture (InputPoints.h).
AcGePoint3d filteredPoint(const AcGePoint3d& point);

// "x,y" or "x,y,z" (blanks around the numbers allowed); false for other text.
bool parsePoint(const std::wstring& text, AcGePoint3d& point);

}  // namespace detail
}  // namespace acad
