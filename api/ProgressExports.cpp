// Progress meters, waiting meters and the three sounds for modules. Meters act
// on the host's current document; each start with sounds on opens a busy
// phase, so that only long work ends with the done sound. The sounds forward
// without frame.
#include "api/ExportFrame.h"
#include "api/qorInterface.h"
#include "shell/StatusPane.h"
#include "foundation/qorSound.h"
#include "platform/acad/Documents.h"
#include "platform/acad/StatusBar.h"

namespace {

acad::AcApDocument* currentDocument() { return acad::acDocManagerPtr()->curDocument(); }

bool play(TSoundKind kind) { return _SoundsEnabled() && _SoundPlay(kind) == kSoundPlayed; }

}  // namespace

void ProgressInit(int maximum) {
  _ExportRunVoid("ProgressInit", [&] {
    acad::AcApDocument* document = currentDocument();
    TDocumentLock lock(document);
    _ProgressStart(document, maximum);
  });
}

void ProgressShow(int position) {
  _ExportRunVoid("ProgressShow", [&] {
    acad::AcApDocument* document = currentDocument();
    TDocumentLock lock(document);
    _ProgressSetPos(document, position);
  });
}

void ProgressDisp(int position) {
  _ExportRunVoid("ProgressDisp", [&] {
    acad::AcApDocument* document = currentDocument();
    TDocumentLock lock(document);
    _ProgressUpdate(document, position);
  });
}

void ProgressDone(void) {
  _ExportRunVoid("ProgressDone", [&] {
    acad::AcApDocument* document = currentDocument();
    TDocumentLock lock(document);
    _ProgressEnd(document);
  });
}

void ProcessBusyInit(void) {
  _ExportRunVoid("ProcessBusyInit", [&] {
    // The phase opens before the lock, so that the lock's own work counts.
    if (_SoundsEnabled()) _ProcessBusyInit();
    TDocumentLock lock(currentDocument());
    acad::acedSetStatusBarProgressMeter(L"Bitte warten ..", 0, 0);
  });
}

void ProcessBusyDone(void) {
  _ExportRunVoid("ProcessBusyDone", [&] {
    {
      TDocumentLock lock(currentDocument());
      acad::acedRestoreStatusBar();
    }
    if (_SoundsEnabled()) _ProcessBusyDone();
  });
}

bool SoundPlayError(void) {
  return _ExportRun("SoundPlayError", false, [&](bool& played) { played = play(kSoundError); });
}

bool SoundPlayWarn(void) {
  return _ExportRun("SoundPlayWarn", false, [&](bool& played) { played = play(kSoundWarn); });
}

bool SoundPlayDone(void) {
  return _ExportRun("SoundPlayDone", false, [&](bool& played) { played = play(kSoundDone); });
}
