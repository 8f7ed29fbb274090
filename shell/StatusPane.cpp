/*
 * Keeps a document's status pane in step with a text and runs the host's progress meter with that
 * text as its label. _SetStatusText and _GetStatusText reach the pane through the document's data;
 * without a document, data or pane the text is not set, or comes back empty. Each _ProgressStart
 * needs its _ProgressEnd, which restores the bar and closes the busy phase.
 */
#include "shell/StatusPane.h"

#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "foundation/qorMessage.h"
#include "foundation/qorSound.h"
#include "platform/acad/Documents.h"

namespace {
constexpr int kPaneWidth = 200;
}  // namespace

qorAcPane::qorAcPane() {
  Enable(false);
  SetVisible(false);
  SetMinWidth(kPaneWidth);
  SetMaxWidth(kPaneWidth);
}

qorAcPane::qorAcPane(const qorAcPane& other) : acad::AcPane(), text_(other.text_) {
  Enable(other.IsEnabled());
  SetVisible(other.IsVisible());
  // Goes straight to the base class: text_ already holds this text, so the pane's own SetText
  // would take it for unchanged and never pass it to the host.
  AcPane::SetText(text_);
  SetMinWidth(kPaneWidth);
  SetMaxWidth(kPaneWidth);
}

qorAcPane::~qorAcPane() = default;

int qorAcPane::SetText(const qorString& text) {
  if (text == text_) return 0;
  const int result = AcPane::SetText(text) ? 1 : 0;
  SetToolTipText(text);
  if (text.IsEmpty() && IsVisible()) {
    SetVisible(false);
  } else if (!text.IsEmpty() && !IsVisible()) {
    SetVisible(true);
  }
  // Kept whatever the host answered, so the same text given again returns 0 without another host
  // call.
  text_ = text;
  return result;
}

// The host's text query cannot fail.
int qorAcPane::GetText(qorString& text) const {
  text = AcPane::GetText();
  return 1;
}

bool AcApStatusBar_Add(acad::AcApDocument* document, qorAcPane* pane) {
  acad::AcApStatusBar* bar = document->drawingStatusBar();
  if (!bar) return false;
  if (bar->Add(pane, true) == -1) {
    _PrintMessage(L"AcApStatusBar_Add: error adding pane");
    return false;
  }
  return true;
}

bool AcApStatusBar_Remove(acad::AcApDocument* document, qorAcPane* pane) {
  acad::AcApStatusBar* bar = document ? document->drawingStatusBar() : nullptr;
  if (!bar) return false;
  if (!bar->Remove(pane, false)) {
    _PrintMessage(L"AcApStatusBar_Remove: error removing pane");
    return false;
  }
  return true;
}

void _SetStatusText(acad::AcApDocument* document, const qorString& text) {
  if (!document) return;
  CDocData* data = qorDataManager::GetDocData(document);
  if (qorAcPane* pane = data ? data->GetStatusPane() : nullptr) pane->SetText(text);
  if (acad::AcApStatusBar* bar = document->drawingStatusBar()) bar->Update();
}

qorString _GetStatusText(acad::AcApDocument* document) {
  qorString text;
  CDocData* data = document ? qorDataManager::GetDocData(document) : nullptr;
  if (data && data->GetStatusPane()) data->GetStatusPane()->GetText(text);
  return text;
}

void _ProgressStart(acad::AcApDocument* document, int count) {
  if (!document) return;
  // _ProgressEnd asks for the sound setting anew, so busy begin and done pair up only while the
  // setting stays the same between the two.
  if (_SoundsEnabled()) _ProcessBusyInit();
  const qorString label = _GetStatusText(document);
  acad::acedSetStatusBarProgressMeter(label.IsEmpty() ? nullptr : label.GetWide(), 0, count);
}

void _ProgressSetPos(acad::AcApDocument* document, int position) {
  if (document) acad::acedSetStatusBarProgressMeterPos(position);
}

void _ProgressUpdate(acad::AcApDocument* document, int position) { _ProgressSetPos(document, position); }

void _ProgressEnd(acad::AcApDocument* document) {
  if (!document) return;
  acad::acedRestoreStatusBar();
  if (_SoundsEnabled()) _ProcessBusyDone();
}
