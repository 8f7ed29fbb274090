/*
 * Brings the module's persistent classes and services up when the host loads it and takes them
 * down at unload. Both directions work on objectMap, whose registered flags tell the classes this
 * copy registered from those whose descriptor it merely cached. Init must run the rxInit calls
 * before the hierarchy is built, and unload relies on the resulting parent links to delete
 * children first.
 */
#include "objects/qorObjApp.h"

#include "dbopen/AcadOpenObj.h"
#include "dbopen/ShellServices.h"
#include "foundation/qorModuleLifetime.h"
#include "objects/qorAttrDef.h"
#include "objects/qorAttrValue.h"
#include "objects/qorClass.h"
#include "objects/qorDbData.h"
#include "objects/qorModul.h"
#include "objects/qorObject.h"
#include "objects/qorProjSetVars.h"
#include "objects/qorVar.h"
#include "platform/acad/DynamicLinker.h"

using namespace acad;

namespace {

struct ObjectMapEntry {
  AcRxClass* (*desc)();
  void (*rxInit)();
  AcRxClass** descriptor;  // the class's cache, forgotten when the class goes
  bool registered;
};

template <class T>
constexpr ObjectMapEntry entryOf() {
  return {&T::desc, &T::rxInit, &T::gpDesc, false};
}

// The object map, in the order of registration.
ObjectMapEntry objectMap[] = {
    entryOf<qorObject>(), entryOf<qorClass>(), entryOf<qorAttrDef>(), entryOf<qorAttrValue>(),
    entryOf<qorModul>(),  entryOf<qorVar>(),   entryOf<qorDbData>(),  entryOf<qorProjSetVars>(),
};

// Children before parents: every registered entry whose class derives directly
// from this one goes first.
void unregister(ObjectMapEntry& entry) {
  // An entry may already have gone as the child of an earlier one; the cleared flag turns the
  // second visit from the unload loop into a no-op.
  if (!entry.registered) return;
  entry.registered = false;
  AcRxClass* rxClass = entry.desc();
  for (ObjectMapEntry& other : objectMap)
    if (other.registered && other.desc() && other.desc()->myParent() == rxClass) unregister(other);
  // The cached pointer dangles once the class is deleted. With it cleared, desc() searches by name
  // again and a later rxInit registers afresh.
  deleteAcRxClass(rxClass);
  *entry.descriptor = nullptr;
}

}  // namespace

const wchar_t* const kQorServicesRegistered[8] = {
    L"QORMODUL_DBXSERVICE",     L"QORCLASS_DBXSERVICE", L"QOROBJECT_DBXSERVICE", L"QORATTRDEF_DBXSERVICE",
    L"QORATTRVALUE_DBXSERVICE", L"QORVAR_DBXSERVICE",   L"QORDBDATA_DBXSERVICE", L"QORPROJSETVARS_DBXSERVICE",
};

const wchar_t* const kQorServicesRemoved[8] = {
    L"QORMODUL_DBXSERVICE", L"QORATTRVALUE_DBXSERVICE", L"QORATTRDEF_DBXSERVICE", L"QOROBJECT_DBXSERVICE",
    L"QORCLASS_DBXSERVICE", L"QORVAR_DBXSERVICE",       L"QORDBDATA_DBXSERVICE",  L"QORPROJSETVARS_DBXSERVICE",
};

CqorObjApp& _GetObjApp() {
  static CqorObjApp app;
  return app;
}

int CqorObjApp::On_kInitAppMsg(void* appId) {
  _ModuleSetReleaseAtUnload(false);
  if (m_bUnlocked) DynamicLinker::instance().unlockApplication(appId);
  if (m_bMDIAware) DynamicLinker::instance().registerAppMDIAware(appId);
  _UseObjectModuleBehaviour(true);
  RegisterServerComponents();
  int registered = 0;
  for (ObjectMapEntry& entry : objectMap) {
    entry.rxInit();
    entry.registered = true;
    ++registered;
  }
  // Resolves the parent names given at registration into class links, so it has to follow the last
  // rxInit.
  if (registered > 0) acrxBuildClassHierarchy();
  for (const wchar_t* service : kQorServicesRegistered) acrxRegisterService(service);
  _ObjectCacheCreate();
  return 0;
}

int CqorObjApp::On_kUnloadAppMsg(void* /*appId*/) {
  for (ObjectMapEntry& entry : objectMap) unregister(entry);
  _ObjectCacheFree();
  // remove only detaches the entry and hands it back, so it is deleted here.
  for (const wchar_t* service : kQorServicesRemoved) delete acrxServiceDictionary()->remove(service);
  // The host unloads the module next: what it keeps for its lifetime goes too.
  _ModuleSetReleaseAtUnload(true);
  return 0;
}

void _ForgetObjectClassDescriptors() {
  // Descriptors of registered entries stay, since unregister still needs them to delete the
  // classes.
  for (ObjectMapEntry& entry : objectMap)
    if (!entry.registered) *entry.descriptor = nullptr;
}

int CqorObjApp::OnOtherMessage(int /*message*/, void* /*appId*/) { return 0; }
