#include "app/DocManReactor.h"

#include "shell/DataManager.h"
#include "elements/DeferredChanges.h"
#include "shell/DocData.h"
#include "shell/HostCommands.h"
#include "shell/Models.h"
#include "app/ObjOverrule.h"
#include "app/RxClassRegistration.h"
#include "commands/ContextMenus.h"
#include "modulehost/ModulHost.h"

using acad::AcApDocument;

namespace {

acad::AcRxObject* makeReactor() { return new qorDocManReactor; }

qorRxClassRegistration registration(L"qorDocManReactor", L"AcApDocManagerReactor", makeReactor);

}  // namespace

qorDocManReactor::qorDocManReactor() { Attach(); }

qorDocManReactor::~qorDocManReactor() { Detach(); }

acad::AcRxClass* qorDocManReactor::desc() { return registration.Desc(); }
acad::AcRxClass* qorDocManReactor::isA() const { return desc(); }
void qorDocManReactor::rxInit() { registration.Register(); }
void qorDocManReactor::rxUninit() { registration.Delete(); }
bool qorDocManReactor::rxIsRegistered() { return registration.IsRegistered(); }

// Classes loaded since the start, the Civil 3D ones above all, get the
// overrule. The start-up adds it before it makes this reactor and the unload
// removes it after deleting the reactor, so "again" means: while it is there.
void qorDocManReactor::documentCreated(AcApDocument*) {
  if (qorObjOverrule::Instance()) qorObjOverrule::AddOverrule();
}

void qorDocManReactor::documentToBeDestroyed(AcApDocument* document) {
  _LineStyleHandlesDocumentToBeDestroyed(document);
  _ModelsDocumentToBeDestroyed(document);
}

void qorDocManReactor::documentDestroyed(const wchar_t* fileName) {
  _LineStyleHandlesDocumentDestroyed(fileName);
  _ModelsDocumentDestroyed(fileName);
}

void qorDocManReactor::documentBecameCurrent(AcApDocument* document) {
  if (qorDataManager::HasDocData(document)) _UpdateContextMenus(document);
}

void qorDocManReactor::documentToBeActivated(AcApDocument*) {}

void qorDocManReactor::documentToBeDeactivated(AcApDocument* document) {
  if (!qorDataManager::HasDocData(document)) return;
  CDocData* data = qorDataManager::GetDocData(document);
  data->ProjSettingsDocDeactivated();
  _ModulSendToActive(document, CADApplEventModelDeActivate);
}

void qorDocManReactor::documentActivated(AcApDocument* document) {
  if (!qorDataManager::HasDocData(document)) return;
  CDocData* data = qorDataManager::GetDocData(document);
  data->ProjSettingsDocActivated();
  _ModulSendToActive(document, CADApplEventModelActivate);
  // Entities changed while another drawing was current are redrawn now.
  if (!_ModelExternalChanges().IsEmpty()) acadRunCommand(document, L"qorFlushChanges", true);
  _UpdateContextMenus(document);
}

void qorDocManReactor::Attach() {
  Detach();
  if (acad::AcApDocManager* documents = Subject()) {
    documents->addReactor(this);
    attached_ = true;
  }
}

void qorDocManReactor::Detach() {
  if (!attached_) return;
  if (acad::AcApDocManager* documents = Subject()) documents->removeReactor(this);
  attached_ = false;
}

acad::AcApDocManager* qorDocManReactor::Subject() const { return acad::acDocManagerPtr(); }
