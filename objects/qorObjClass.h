// What the eight persistent classes share: their runtime class members, the
// frame of their filing and the test of the ids they hand out.
//
// The object module registers the classes (rxInit); the kernel compiles the
// same code and never registers them: `desc` finds the descriptor by class name
// in the host's class dictionary and caches it once found, so that objects made
// by either module are objects of the one registered class. A look-up before
// the registration gives null and caches nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/qorString.h"
#include "platform/acad/DbDxfFiler.h"
#include "platform/acad/DbFiler.h"
#include "platform/acad/DbObject.h"

// Every class's parent, drawing version and maintenance release.
inline constexpr const wchar_t* kQorObjParentClass = L"AcDbObject";
inline constexpr int kQorObjDwgVersion = 33;
inline constexpr int kQorObjMaintenanceVersion = 424;

// Registers the class with the registration parameters of the object module, or
// answers the descriptor already cached; a class of that name registered under
// another descriptor stops the host ("Class mismatch").
void _QorRxInit(acad::AcRxClass*& descriptor, const wchar_t* className, const wchar_t* dxfName, int proxyFlags,
                acad::AcRxClass::PseudoConstructor constructor);

// The filing frame: the base object's data, then the class's format version.
// The read form answers eMakeMeProxy for a version newer than the class knows.
acad::ErrorStatus _QorDwgOutBegin(const acad::AcDbObject* object, acad::AcDbDwgFiler* filer, std::uint32_t version);
acad::ErrorStatus _QorDwgInBegin(acad::AcDbObject* object, acad::AcDbDwgFiler* filer, std::uint32_t currentVersion,
                                 std::uint32_t& version);
// DXF filing is the DWG filing's fields, written once: after the base object's
// groups and the subclass marker of the class's name, each field the class's
// dwgOutFields files becomes one group whose code says its type (the version
// first, as 91), and dxfInFields reads them back through the class's
// dwgInFields, versions and make-me-a-proxy included. The codes:
//   Bool 290, UInt8 280, Int16 70, Int32 90, UInt32 91, Double 40,
//   String 1 (a text over 250 characters: its leading parts as 3, the rest 1),
//   Bytes 310 (hexadecimal chunks), soft and hard pointers 330 and 340,
//   soft and hard ownership 350 and 360, points 10.
// A record without the class's marker (written with the base data alone) has
// no fields to read: eMakeMeProxy, so that the host keeps it as it is.
acad::ErrorStatus _QorDxfOutFields(const acad::AcDbObject* object, acad::AcDbDxfFiler* filer, const wchar_t* className);
acad::ErrorStatus _QorDxfInFields(acad::AcDbObject* object, acad::AcDbDxfFiler* filer, const wchar_t* className);
// A block of bytes of the length, read as one field. What is held grows with
// the data the filer has: a length beyond the bytes left in a byte stream is
// a damaged file (eInvalidDwgFile, nothing allocated), the DXF groups are
// taken as they come. The filer's status is the answer.
acad::ErrorStatus _QorReadBlock(acad::AcDbDwgFiler* filer, std::uint32_t length, std::vector<std::uint8_t>& block);
// qorString fields through the filer's wide strings.
void _QorWriteString(acad::AcDbDwgFiler* filer, const qorString& text);
void _QorReadString(acad::AcDbDwgFiler* filer, qorString& text);

// The key under which the object's owner dictionary holds it, looked up once
// into the cache: the owner is opened for read under openLabel and closed
// unchanged under closeLabel; an owner that cannot be opened leaves it empty.
const qorString& _QorGetNameInOwner(acad::AcDbObject* object, qorString& cache, const wchar_t* openLabel,
                                    const wchar_t* closeLabel);

// The id when it names a live object of the object's own database, else null.
acad::AcDbObjectId _QorLiveId(const acad::AcDbObject* object, acad::AcDbObjectId id);

// Declares the runtime class members of a persistent class.
#define QOR_DECLARE_MEMBERS(CLASS)                                                                           \
 public:                                                                                                     \
  static acad::AcRxClass* gpDesc;                                                                            \
  static acad::AcRxClass* desc();                                                                            \
  acad::AcRxClass* isA() const override;                                                                     \
  static CLASS* cast(acad::AcRxObject* object) { return acad::AcRxObject::cast<CLASS>(object); }             \
  static const CLASS* cast(const acad::AcRxObject* object) { return acad::AcRxObject::cast<CLASS>(object); } \
  static const wchar_t* className() { return kClassName; }                                                   \
  static void rxInit();                                                                                      \
  acad::ErrorStatus dwgInFields(acad::AcDbDwgFiler* filer) override;                                         \
  acad::ErrorStatus dwgOutFields(acad::AcDbDwgFiler* filer) const override;                                 \
  acad::ErrorStatus dxfInFields(acad::AcDbDxfFiler* filer) override;                                         \
  acad::ErrorStatus dxfOutFields(acad::AcDbDxfFiler* filer) const override;

// Defines them; the class declares kClassName, kDxfName, kProxyFlags and
// kCurrentVersionNumber.
#define QOR_DEFINE_MEMBERS(CLASS)                                                                                    \
  acad::AcRxClass* CLASS::gpDesc = nullptr;                                                                          \
  acad::AcRxClass* CLASS::desc() { return acad::acrxCachedClass(gpDesc, kClassName); }                               \
  acad::AcRxClass* CLASS::isA() const { return CLASS::desc(); }                                                      \
  void CLASS::rxInit() {                                                                                             \
    _QorRxInit(gpDesc, kClassName, kDxfName, kProxyFlags, [] { return static_cast<acad::AcRxObject*>(new CLASS); }); \
  }                                                                                                                  \
  acad::ErrorStatus CLASS::dxfInFields(acad::AcDbDxfFiler* filer) { return _QorDxfInFields(this, filer, kClassName); } \
  acad::ErrorStatus CLASS::dxfOutFields(acad::AcDbDxfFiler* filer) const {                                           \
    return _QorDxfOutFields(this, filer, kClassName);                                                                \
  }
