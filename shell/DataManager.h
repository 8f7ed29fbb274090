// The document manager of the kernel: one CDocData per document, made on first
// request and deleted when the host is about to destroy the document.
//
// One process-wide instance lives while the kernel is loaded. It listens to the
// host's document manager and is the road by which the data model (the
// open-class cache and the pipe-network bridge of a document) and the message
// output (errors into the current document's bridge) reach the documents'
// data. Without it every request answers null or false.
#pragma once

#include <map>
#include <memory>

#include "platform/acad/Documents.h"

class CDocData;

class qorDataManager : public acad::AcApDocManagerReactor {
 public:
  qorDataManager();
  // The kernel's unload: the panes of the documents still open leave their
  // status bars, the host and the data model let go of the manager; the
  // documents' data itself stays, and no module is exited.
  ~qorDataManager() override;
  qorDataManager(const qorDataManager&) = delete;
  qorDataManager& operator=(const qorDataManager&) = delete;

  // The manager of the process, or null.
  static qorDataManager* Get();

  // Made on the first request; null for a null document. Every export asks,
  // mostly for the same document: the entry found last is answered inline.
  static CDocData* GetDocData(acad::AcApDocument* document) {
    return document == lastDocument_ ? lastData_ : FindDocData(document);
  }
  // The data of the document that holds the database; null when none does.
  static CDocData* GetDocDataByDb(acad::AcDbDatabase* database);
  // Never makes data.
  static bool HasDocData(acad::AcApDocument* document);
  // True unless the document has no data or is idle: no command running and
  // ready for command input.
  static bool IsDocumentBusy(acad::AcApDocument* document);
  // Busy, and a drag of the selection jig runs.
  static bool IsDocumentInJig(acad::AcApDocument* document);

  void documentToBeDestroyed(acad::AcApDocument* document) override;

 private:
  class Services;
  static CDocData* FindDocData(acad::AcApDocument* document);
  std::map<acad::AcApDocument*, CDocData*> documents_;
  // The entry GetDocData found last, of the manager of the process. Right
  // while set: an entry leaves the map only in documentToBeDestroyed, which
  // forgets it, as the manager's start and end do. Both null when none is
  // remembered, so a null document answers null.
  static inline acad::AcApDocument* lastDocument_ = nullptr;
  static inline CDocData* lastData_ = nullptr;
  std::unique_ptr<Services> services_;
};
