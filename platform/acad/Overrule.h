// Overrules: objects of the system that take over an operation of the host's
// objects. An overrule added to a class is asked for objects of that class and
// of every class derived from it; overrules of the object's own class come
// first, those of its parents after, each class's in the order of adding
// (addAtLast false puts one in front). A call goes through the chain: each
// overrule's base implementation hands on to the next, the last to the host's
// own operation. Nothing is overruled while overruling is off, as it is until
// someone switches it on.
#pragma once

#include "platform/acad/DbIdMapping.h"
#include "platform/acad/ErrorStatus.h"
#include "platform/acad/RxObject.h"

namespace acad {

class AcDbObject;

class AcRxOverrule : public AcRxObject {
 public:
  ACAD_DECLARE_MEMBERS(AcRxOverrule)
  // Asked before every call for the object at hand.
  virtual bool isApplicable(const AcRxObject* overruledSubject) const = 0;

  // eInvalidInput for a null class or overrule; eDuplicateKey when the
  // overrule is on the class already.
  static ErrorStatus addOverrule(AcRxClass* rxClass, AcRxOverrule* overrule, bool addAtLast = false);
  // eKeyNotFound when it is not on the class. A removed overrule is not called
  // again, not even by a call that is under way.
  static ErrorStatus removeOverrule(AcRxClass* rxClass, AcRxOverrule* overrule);
  // The host's one switch for all overrules.
  static void setIsOverruling(bool on);
  static bool isOverruling();
  // Whether an overrule of that kind would be asked for the object.
  static bool hasOverrule(const AcRxObject* subject, AcRxClass* overruleClass);
};

// Overrules of the database object's erase and clones, reached from
// AcDbObject::erase, deepClone and wblockClone.
class AcDbObjectOverrule : public AcRxOverrule {
 public:
  ACAD_DECLARE_MEMBERS(AcDbObjectOverrule)
  bool isApplicable(const AcRxObject*) const override { return true; }
  virtual ErrorStatus erase(AcDbObject* subject, bool erasing);
  virtual ErrorStatus deepClone(const AcDbObject* subject, AcDbObject* owner, AcDbObject*& clone,
                                AcDbIdMapping& idMap, bool isPrimary = true);
  virtual ErrorStatus wblockClone(const AcDbObject* subject, AcRxObject* owner, AcDbObject*& clone,
                                  AcDbIdMapping& idMap, bool isPrimary = true);
};

namespace detail {
// For deleteAcRxClass: the class's overrules go with it.
void forgetOverrules(const AcRxClass* rxClass);
}  // namespace detail

}  // namespace acad
