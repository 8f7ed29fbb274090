#include "datamodel/DocDataServices.h"

#include <cstdint>
#include <map>
#include <memory>

#include "datamodel/AcadOpenClassList.h"
#include "dbopen/AcadOpenObj.h"
#include "foundation/qorModuleLifetime.h"
#include "platform/acad/Documents.h"

namespace {

// The caches until the shell keeps them in its per-document state.
class DefaultDocData : public TDocDataServices, public acad::AcApDocManagerReactor {
 public:
  TAcadOpenClassList* GetOpenClassList(acad::AcApDocument* document) override {
    if (!document) return nullptr;
    if (!watching_) {
      acad::acDocManagerPtr()->addReactor(this);
      watching_ = true;
    }
    auto& list = lists_[document];
    if (!list) list = std::make_unique<TAcadOpenClassList>();
    return list.get();
  }
  TKanalSeam* GetKanal(acad::AcApDocument*) override { return nullptr; }
  void documentToBeDestroyed(acad::AcApDocument* document) override { lists_.erase(document); }

 private:
  std::map<acad::AcApDocument*, std::unique_ptr<TAcadOpenClassList>> lists_;
  bool watching_ = false;
};

TDocDataServices* docDataServices = nullptr;

TDocDataServices& docData() {
  // Never destroyed: the host's document manager may still call it at exit.
  static DefaultDocData* const fallback = _ModuleKeep(new DefaultDocData);
  return docDataServices ? *docDataServices : *fallback;
}

// Counts the changes that could alter a class look-up's answer.
std::uint64_t docClassesGeneration = 1;

// The last answer of _GetDbOpenClass. It is the answer again while the
// generation stands (no cache gained, lost or swapped an entry, no cache went,
// the services stayed), the host holds as many documents (a closed document
// leaves the count before its database goes) and the class id is live in that
// database, which also proves the database is still the one remembered and not
// a new one at its address. A class erased behind the cache's back fails the
// last test and is looked up, and so dropped, as before.
struct TClassMemo {
  acad::AcDbDatabase* database = nullptr;
  acad::AcDbObjectId classId;
  TAcadOpenClass* item = nullptr;
  std::uint64_t generation = 0;
  int documents = 0;
};
TClassMemo classMemo;

}  // namespace

void _DocClassesChanged() { ++docClassesGeneration; }

std::uint64_t _DocClassesGeneration() { return docClassesGeneration; }

void _SetDocDataServices(TDocDataServices* services) {
  docDataServices = services;
  _DocClassesChanged();
}

TAcadOpenClassList* _GetDocOpenClassList(acad::AcApDocument* document) { return docData().GetOpenClassList(document); }

TAcadOpenClassList* _GetDbOpenClassList(acad::AcDbDatabase* database) {
  return database ? _GetDocOpenClassList(acad::acDocManagerPtr()->document(database)) : nullptr;
}

namespace {

// The look-up itself, and the memo of its answer.
[[gnu::noinline]] TAcadOpenClass* findDbOpenClass(acad::AcDbDatabase* database, acad::AcDbObjectId classId) {
  TAcadOpenClassList* classes = _GetDbOpenClassList(database);
  TAcadOpenClass* item = classes ? classes->GetItem(classId) : nullptr;
  // Only answers of a live class are kept; the look-up may have changed the
  // cache, so the generation is taken after it.
  if (item && _ObjectIdLive(database, classId))
    classMemo = {database, classId, item, docClassesGeneration, acad::acDocManagerPtr()->documentCount()};
  else
    classMemo.generation = 0;
  return item;
}

}  // namespace

TAcadOpenClass* _GetDbOpenClass(acad::AcDbDatabase* database, acad::AcDbObjectId classId) {
  // The host's manager is one for the process.
  static acad::AcApDocManager* const host = acad::acDocManagerPtr();
  const TClassMemo& memo = classMemo;
  if (memo.generation == docClassesGeneration && memo.database == database && memo.classId == classId &&
      memo.documents == host->documentCount() && _ObjectIdLive(database, classId))
    return memo.item;
  return findDbOpenClass(database, classId);
}

TKanalSeam* _GetDbKanal(acad::AcDbDatabase* database) {
  return database ? docData().GetKanal(acad::acDocManagerPtr()->document(database)) : nullptr;
}

TLandBridge* _GetDocLand(acad::AcApDocument* document) { return document ? docData().GetLand(document) : nullptr; }

void _EndDbDynamicState(acad::AcDbDatabase* database, acad::AcDbObjectId object) {
  if (acad::AcApDocument* document = database ? acad::acDocManagerPtr()->document(database) : nullptr)
    docData().EndDynamicState(document, object);
}
