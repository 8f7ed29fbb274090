// The registration of one of the kernel's own run-time classes, as the host's
// application framework does it.
//
// The host's class dictionary outlives the kernel: its unload deletes the
// kernel's classes, and a later load registers them anew. The descriptor is
// therefore looked up by name whenever it is asked for, never kept across an
// unload.
#pragma once

#include "platform/acad/RxObject.h"

class qorRxClassRegistration {
 public:
  qorRxClassRegistration(const wchar_t* name, const wchar_t* parentName,
                         acad::AcRxClass::PseudoConstructor constructor)
      : name_(name), parentName_(parentName), constructor_(constructor) {}

  // The first registration makes the class. A later one accepts the class of
  // that name when it is the one registered before, makes it again when it has
  // gone, and aborts the host with "Class mismatch" when the dictionary holds a
  // different class under the name.
  acad::AcRxClass* Register();
  // The registered class of the name; null when none is registered.
  acad::AcRxClass* Desc() const;
  // Deletes the class of the name and forgets the registration; nothing when
  // the class was not registered here.
  void Delete();
  bool IsRegistered() const { return registered_ != nullptr; }

 private:
  const wchar_t* name_;
  const wchar_t* parentName_;
  acad::AcRxClass::PseudoConstructor constructor_;
  // Only compared, never followed: the class may have gone meanwhile.
  acad::AcRxClass* registered_ = nullptr;
};
