/*
 * Holds the hooks through which the shell supplies its services and routes look-ups of
 * per-document state to whoever provides it. The hooks start empty, and an unset one has a fixed
 * answer: not checked out, an empty path, or the fallback holder of the class caches. Look-ups by
 * database first find the document of the database and then ask the current services, so a class
 * is reached from database to document to class list.
 */
#include "datamodel/ShellServices.h"

#include <map>
#include <memory>

#include "datamodel/AcadOpenClassList.h"
#include "foundation/qorMessage.h"
#include "platform/acad/Documents.h"

namespace {
TLongTransCheckedOutQuery checkedOutQuery = nullptr;
bool objectModuleBehaviour = false;
TTemplatePathQuery templatePathQuery = nullptr;
}  // namespace

void _SetLongTransCheckedOutQuery(TLongTransCheckedOutQuery query) { checkedOutQuery = query; }

bool _LongTransIsCheckedOut(acad::AcDbDatabase* database, acad::AcDbObjectId id) {
  return checkedOutQuery && checkedOutQuery(database, id);
}

void _UseObjectModuleBehaviour(bool on) {
  objectModuleBehaviour = on;
  _SetMessageBoxOutput(on);
}

bool _IsObjectModuleBehaviour() { return objectModuleBehaviour; }

void _SetTemplatePathQuery(TTemplatePathQuery query) { templatePathQuery = query; }

qorString _GetTemplatePath() { return templatePathQuery ? templatePathQuery() : qorString(); }

namespace {

// The caches until the shell keeps them in its per-document state.
class DefaultDocData : public TDocDataServices, public acad::AcApDocManagerReactor {
 public:
  TAcadOpenClassList* GetOpenClassList(acad::AcApDocument* document) override {
    if (!document) return nullptr;
    // Registered once, on the first request with a document. Without the reactor a list would
    // outlive its document, and a later document at the same address would get the old cache.
    if (!watching_) {
      acad::acDocManagerPtr()->addReactor(this);
      watching_ = true;
    }
    auto& list = lists_[document];
    if (!list) list = std::make_unique<TAcadOpenClassList>();
    return list.get();
  }
  TKanal* GetKanal(acad::AcApDocument*) override { return nullptr; }
  // Frees the list, so a pointer got from GetOpenClassList must not be used after its document is
  // gone.
  void documentToBeDestroyed(acad::AcApDocument* document) override { lists_.erase(document); }

 private:
  std::map<acad::AcApDocument*, std::unique_ptr<TAcadOpenClassList>> lists_;
  bool watching_ = false;
};

TDocDataServices* docDataServices = nullptr;

TDocDataServices& docData() {
  // Never destroyed: the host's document manager may still call it at exit.
  static DefaultDocData* const fallback = new DefaultDocData;
  // Decided anew on each call: services set later take over at once, but lists already built in
  // the fallback are not carried over.
  return docDataServices ? *docDataServices : *fallback;
}

}  // namespace

void _SetDocDataServices(TDocDataServices* services) { docDataServices = services; }

TAcadOpenClassList* _GetDocOpenClassList(acad::AcApDocument* document) { return docData().GetOpenClassList(document); }

TAcadOpenClassList* _GetDbOpenClassList(acad::AcDbDatabase* database) {
  return database ? _GetDocOpenClassList(acad::acDocManagerPtr()->document(database)) : nullptr;
}

TAcadOpenClass* _GetDbOpenClass(acad::AcDbDatabase* database, acad::AcDbObjectId classId) {
  TAcadOpenClassList* classes = _GetDbOpenClassList(database);
  return classes ? classes->GetItem(classId) : nullptr;
}

TKanal* _GetDbKanal(acad::AcDbDatabase* database) {
  return database ? docData().GetKanal(acad::acDocManagerPtr()->document(database)) : nullptr;
}

TLand* _GetDocLand(acad::AcApDocument* document) { return document ? docData().GetLand(document) : nullptr; }

void _EndDbDynamicState(acad::AcDbDatabase* database, acad::AcDbObjectId object) {
  if (acad::AcApDocument* document = database ? acad::acDocManagerPtr()->document(database) : nullptr)
    docData().EndDynamicState(document, object);
}
