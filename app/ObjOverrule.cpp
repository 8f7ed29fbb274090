#include "app/ObjOverrule.h"

#include <iterator>

#include "shell/Notices.h"
#include "app/RxClassRegistration.h"
#include "dbopen/AcadOpenObj.h"
#include "dbopen/AcadTypedOpen.h"
#include "datamodel/ObjectOwner.h"
#include "foundation/CivilNames.h"
#include "foundation/qorMessage.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Documents.h"
#include "platform/acad/LongTransactions.h"

using namespace acad;

namespace {

qorRxClassRegistration registration(L"qorObjOverrule", L"AcDbObjectOverrule", nullptr);
qorObjOverrule* instance = nullptr;

// The host classes of the protection, in list order. The raster image comes
// last: a module of the host supplies it, and it may not be there.
const wchar_t* const kHostClassNames[] = {
    L"AcDbMText",    L"AcDbCircle",     L"AcDbArc",          L"AcDbBlockReference", L"AcDbPoint",
    L"AcDbHatch",    L"AcDbPolyline",   L"AcDb2dPolyline",   L"AcDb3dPolyline",     L"AcDbMPolygon",
    L"AcDbEllipse",  L"AcDbLine",       L"AcDbGroup",        L"AcDb3dSolid",        L"AcDbLayerTableRecord",
    L"AcDbRasterImage"};
const wchar_t kRasterImageClass[] = L"AcDbRasterImage";
// Civil 3D structures and pipes, in look-up order.
const qorString* const kCivilClassNames[] = {&cCivilNetClassNames[cCivilNetStructure],
                                             &cCivilNetClassNames[cCivilNetPipe]};
const wchar_t kUserObjectLink[] = L"qorObject";

// A run-time class of the host's class dictionary; null when the name is
// missing or names something else.
AcRxClass* findClass(const wchar_t* name) {
  auto* classes = AcRxObject::cast<AcRxDictionary>(acrxSysRegistry()->at(L"ClassDictionary"));
  return classes ? AcRxObject::cast<AcRxClass>(classes->at(name)) : nullptr;
}

void noticeFailure(const wchar_t* format, const wchar_t* function, const AcRxClass* rxClass, ErrorStatus status) {
  qorString notice;
  notice.Format(format, function, rxClass->dxfName().c_str(), acadErrorStatusText(status));
  _NoticeOut(acDocManagerPtr()->curDocument(), notice, false);
}

void addTo(AcRxClass* rxClass, qorObjOverrule* overrule) {
  const wchar_t* const function = L"qorObjOverrule::AddOverrule";
  _RunGuarded(function, [&] {
    const ErrorStatus status = AcRxOverrule::addOverrule(rxClass, overrule, true);
    if (status != eOk) noticeFailure(L"%s: overrule %s not added (%s)", function, rxClass, status);
  });
}

// A class that is not the one the overrule was added to answers eKeyNotFound;
// where that can happen the caller lets it pass in silence.
void removeFrom(AcRxClass* rxClass, qorObjOverrule* overrule, bool absentIsGone = false) {
  const ErrorStatus status = AcRxOverrule::removeOverrule(rxClass, overrule);
  if (status == eOk || (absentIsGone && status == eKeyNotFound)) return;
  noticeFailure(L"%s: overrule %s not removed (%s)", L"qorObjOverrule::RemoveOverrule", rxClass, status);
}

bool isListed(const AcArray<AcRxClass*>& classes, const AcRxClass* rxClass) {
  for (int i = 0; i < classes.length(); ++i)
    if (classes[i] && classes[i] == rxClass) return true;
  return false;
}

// A reference edit of the document that holds the database is running.
bool referenceEditRuns(AcDbDatabase* database) {
  const AcApDocument* document = acDocManagerPtr()->document(database);
  return !acapLongTransactionManagerPtr()->currentLongTransactionFor(document).isNull();
}

// Layers of an external reference come and go with the reference, whoever
// owns them.
bool isExternalLayer(const AcDbObject* subject) {
  const auto* layer = AcRxObject::cast<AcDbLayerTableRecord>(subject);
  return layer && layer->isDependent();
}

}  // namespace

AcRxClass* qorObjOverrule::desc() { return registration.Desc(); }
AcRxClass* qorObjOverrule::isA() const { return desc(); }
void qorObjOverrule::rxInit() { registration.Register(); }
void qorObjOverrule::rxUninit() { registration.Delete(); }

qorObjOverrule* qorObjOverrule::Instance() { return instance; }

void qorObjOverrule::AddOverrule() {
  if (!instance) instance = new qorObjOverrule;
  if (instance->hostClasses_.isEmpty()) instance->AddToHostClasses();
  if (instance->civilClasses_.isEmpty()) instance->AddToCivilClasses();
  AcRxOverrule::setIsOverruling(true);
}

void qorObjOverrule::AddToHostClasses() {
  for (const wchar_t* name : kHostClassNames) hostClasses_.append(findClass(name));
  for (int i = 0; i < hostClasses_.length(); ++i)
    if (hostClasses_[i]) addTo(hostClasses_[i], this);
}

void qorObjOverrule::AddToCivilClasses() {
  for (const qorString* name : kCivilClassNames) {
    if (AcRxClass* rxClass = findClass(name->GetWide())) {
      civilClassNames_.Add(*name);
      civilClasses_.append(rxClass);
    }
  }
  for (int i = 0; i < civilClasses_.length(); ++i)
    if (civilClasses_[i]) addTo(civilClasses_[i], this);
}

void qorObjOverrule::RemoveOverrule() {
  if (!instance) return;
  AcRxOverrule::setIsOverruling(false);
  instance->RemoveFromClasses();
  delete instance;
  instance = nullptr;
}

void qorObjOverrule::RemoveFromClasses() {
  const int rasterImage = static_cast<int>(std::size(kHostClassNames)) - 1;
  for (int i = 0; i < hostClasses_.length(); ++i) {
    AcRxClass* rxClass = hostClasses_[i];
    if (!rxClass) continue;
    // The raster image's module may have gone, and its class with it and with
    // the overrules on it. A class of that name now is the one the overrule
    // was added to only when it is the same and still carries the overrule (a
    // new class may take the freed class's place).
    if (i == rasterImage) {
      if (findClass(kRasterImageClass) == rxClass) removeFrom(rxClass, this, true);
      continue;
    }
    removeFrom(rxClass, this);
  }
  // Civil 3D's classes are found again by name: its modules may have gone too.
  for (const qorString& name : civilClassNames_)
    if (AcRxClass* rxClass = findClass(name.GetWide())) removeFrom(rxClass, this);
}

ErrorStatus qorObjOverrule::erase(AcDbObject* subject, bool erasing) {
  if (protectionActive && isListed(hostClasses_, subject->isA()) && _AcDbObjectGetOwnerKind(subject) != 0 &&
      !isExternalLayer(subject) && !referenceEditRuns(subject->database()))
    return eNotApplicable;
  return AcDbObjectOverrule::erase(subject, erasing);
}

ErrorStatus qorObjOverrule::deepClone(const AcDbObject* subject, AcDbObject* owner, AcDbObject*& clone,
                                      AcDbIdMapping& idMap, bool isPrimary) {
  const AcDbObjectId extension = subject->extensionDictionary();
  if (!isListed(civilClasses_, subject->isA()) || extension.isNull())
    return AcDbObjectOverrule::deepClone(subject, owner, clone, idMap, isPrimary);

  AcDbDatabase* database = subject->database();
  // The link leaves the dictionary for the copy, which would take it along, and
  // comes back afterwards; it stays open for write in between.
  AcDbObject* link = nullptr;
  if (TAcadOpenObj* opened = _OpenAcDbObject(database, extension, kForWrite, L"deepClone")) {
    bool removed = false;
    AcDbDictionary* dictionary = opened->GetDictionary();
    AcDbObjectId linkId;
    if (dictionary && dictionary->getAt(kUserObjectLink, linkId) == eOk &&
        acdbOpenAcDbObject(link, linkId, kForWrite) == eOk) {
      removed = dictionary->remove(kUserObjectLink) == eOk;
      if (!removed) {
        link->close();
        link = nullptr;
      }
    }
    _CloseAcDbObject(&opened, removed, L"deepClone");
  }

  const ErrorStatus status = AcDbObjectOverrule::deepClone(subject, owner, clone, idMap, isPrimary);

  if (link) {
    const qorString caller = L"qorObjOverrule::deepClone";
    bool restored = false;
    TAcadOpenObj* opened = _OpenAcDbObject(database, extension, kForWrite, caller);
    if (AcDbDictionary* dictionary = opened ? opened->GetDictionary() : nullptr) {
      AcDbObjectId linkId;
      restored = dictionary->setAt(kUserObjectLink, link, linkId) == eOk;
    }
    _DowngradeOpen(link, caller);
    _CloseNewOrOpenAcDbObject(database, &link, false, caller);
    if (opened) _CloseAcDbObject(&opened, restored, caller);
  }
  return status;
}

ErrorStatus qorObjOverrule::wblockClone(const AcDbObject* subject, AcRxObject* owner, AcDbObject*& clone,
                                        AcDbIdMapping& idMap, bool isPrimary) {
  return AcDbObjectOverrule::wblockClone(subject, owner, clone, idMap, isPrimary);
}

void _SchutzSetActive(bool on) {
  if (instance) instance->protectionActive = on;
}

bool _SchutzIsActive() { return instance && instance->protectionActive; }

bool _SchutzExchangeActive(bool on) {
  if (!instance) return false;
  const bool previous = instance->protectionActive;
  instance->protectionActive = on;
  return previous;
}
