// The kernel's object overrule: the element protection and the Civil 3D link
// kept out of copies.
//
// One instance per process, on sixteen host entity classes and on the Civil 3D
// classes of structures and pipes. The protection refuses to erase (or
// un-erase) an element of one of the sixteen classes, exactly of that class,
// whose "qor" extended data names an owning application module, unless a
// reference edit (a long transaction) runs in its document; layers that come
// from an external reference are let through. A copy of a Civil 3D structure
// or pipe is made without the entry "qorObject" of its extension dictionary,
// the link to the user object of the copied element.
#pragma once

#include "foundation/qorArray.h"
#include "foundation/qorString.h"
#include "platform/acad/AcArray.h"
#include "platform/acad/Overrule.h"

class qorObjOverrule : public acad::AcDbObjectOverrule {
 public:
  // "qorObjOverrule" below "AcDbObjectOverrule", without a constructor.
  static acad::AcRxClass* desc();
  acad::AcRxClass* isA() const override;
  static void rxInit();
  // Deletes the run-time class (after RemoveOverrule).
  static void rxUninit();

  // Makes the instance when there is none, adds it to the host classes the
  // first time and to the Civil 3D classes the first time they are found, and
  // switches overruling on. Safe to call again: each document creation does.
  static void AddOverrule();
  // Switches overruling off, takes the instance off its classes and deletes it.
  static void RemoveOverrule();
  // The process's instance; null outside AddOverrule and RemoveOverrule.
  static qorObjOverrule* Instance();

  bool isApplicable(const acad::AcRxObject*) const override { return true; }
  acad::ErrorStatus erase(acad::AcDbObject* subject, bool erasing) override;
  acad::ErrorStatus deepClone(const acad::AcDbObject* subject, acad::AcDbObject* owner, acad::AcDbObject*& clone,
                              acad::AcDbIdMapping& idMap, bool isPrimary = true) override;
  acad::ErrorStatus wblockClone(const acad::AcDbObject* subject, acad::AcRxObject* owner, acad::AcDbObject*& clone,
                                acad::AcDbIdMapping& idMap, bool isPrimary = true) override;

  bool protectionActive = true;

 private:
  qorObjOverrule() = default;
  void AddToHostClasses();
  void AddToCivilClasses();
  void RemoveFromClasses();

  // In list order; a class the host lacks stays as a null entry.
  acad::AcArray<acad::AcRxClass*> hostClasses_;
  acad::AcArray<acad::AcRxClass*> civilClasses_;
  qorArray<qorString> civilClassNames_;
};

// The element protection, switched at run time; it starts on at every load of
// the kernel. Without an instance: off, and nothing is changed.
void _SchutzSetActive(bool on);
bool _SchutzIsActive();
// Sets the protection and answers the state before.
bool _SchutzExchangeActive(bool on);
