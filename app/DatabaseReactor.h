// The kernel's reactor on the databases of the open drawings: each drawing's
// load adds it to its database and its unload removes it. One instance while
// the kernel is loaded. It notes the changes that must wait for the deferred
// lists (DeferredChanges.h) and tells the cadastral controller of viewport
// records.
#pragma once

#include "platform/acad/DbDatabase.h"

class qorDatabaseReactor : public acad::AcDbDatabaseReactor {
 public:
  void objectAppended(const acad::AcDbDatabase* database, const acad::AcDbObject* object) override;
  void objectModified(const acad::AcDbDatabase* database, const acad::AcDbObject* object) override;
  void objectErased(const acad::AcDbDatabase* database, const acad::AcDbObject* object, bool erased) override;
};
