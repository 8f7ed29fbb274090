// The status pane of a document in the host's drawing status bar, the status
// text that modules and long work put there, and the progress meter that takes
// that text as its label. None of these takes the document lock.
#pragma once

#include "foundation/qorString.h"
#include "platform/acad/StatusBar.h"

namespace acad {
class AcApDocument;
}

class qorAcPane : public acad::AcPane {
 public:
  // Disabled and invisible, 200 wide, without text.
  qorAcPane();
  // The other pane's enabled and visible state and text, 200 wide.
  qorAcPane(const qorAcPane& other);
  qorAcPane& operator=(const qorAcPane&) = delete;
  ~qorAcPane() override;

  // Changes the host pane only for a new text (compared case-sensitively;
  // 0 otherwise), with the same tool tip; an empty text hides the pane and a
  // text shows it again. Answers the host call's result.
  virtual int SetText(const qorString& text);
  // What the host pane shows.
  virtual int GetText(qorString& text) const;

 private:
  qorString text_;
};

// Into the document's drawing status bar; false (with a message where the host
// refused) when the pane is not in it afterwards.
bool AcApStatusBar_Add(acad::AcApDocument* document, qorAcPane* pane);
bool AcApStatusBar_Remove(acad::AcApDocument* document, qorAcPane* pane);

// The text of the document's pane (its data made on first use); the bar is
// asked to update itself in any case.
void _SetStatusText(acad::AcApDocument* document, const qorString& text);
qorString _GetStatusText(acad::AcApDocument* document);

// The host's progress meter, labelled with the pane's text (none when it is
// empty), from 0 to count. Within a busy phase when sounds are on, so that long
// work ends with the done sound; the phases nest.
void _ProgressStart(acad::AcApDocument* document, int count);
void _ProgressSetPos(acad::AcApDocument* document, int position);
void _ProgressUpdate(acad::AcApDocument* document, int position);
void _ProgressEnd(acad::AcApDocument* document);
