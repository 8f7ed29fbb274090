/*
 * Passes notices to the document's data, or to the trace when there is none, and reads or clears
 * the log kept there.
 */
#include "shell/Notices.h"

#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "foundation/qorMessage.h"
#include "foundation/qorSound.h"

void _NoticeOut(acad::AcApDocument* document, const qorString& message, bool commandLine) {
  // Asking HasDocData first keeps a mere notice from creating data.
  if (document && qorDataManager::HasDocData(document)) {
    qorDataManager::GetDocData(document)->PutMessage(message, commandLine);
  } else {
    _PrintTrace(message);
  }
  if (!commandLine && _SoundsEnabled()) _SoundPlay(kSoundWarn);
}

void _NoticeListClear(acad::AcApDocument* document) {
  // A null document skips the lookup and clears nothing.
  if (CDocData* data = document ? qorDataManager::GetDocData(document) : nullptr) data->ClearNoticeLog();
}

qorString _NoticeListGet(acad::AcApDocument* document) {
  qorString log;
  if (CDocData* data = document ? qorDataManager::GetDocData(document) : nullptr) data->GetNoticeLog(log);
  return log;
}
