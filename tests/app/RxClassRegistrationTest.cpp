// The kernel's own run-time classes as its start-up registers them and its
// unload deletes them.
#include "app/RxClassRegistration.h"

#include <gtest/gtest.h>

#include "app/DocManReactor.h"
#include "app/ObjOverrule.h"

namespace {

using namespace acad;

// A registration holds no class until Register() makes one; a second call returns the same
// pointer. When the class is deleted behind its back and another takes the name, Register() aborts
// instead of adopting the stranger, and once the name is free it makes a new class.
TEST(RxClassRegistration, AcceptsItsOwnClassMakesItAgainAndAbortsOnAnother) {
  qorRxClassRegistration registration(L"qorTestRegistered", L"AcRxObject", nullptr);
  EXPECT_EQ(registration.Desc(), nullptr);
  AcRxClass* made = registration.Register();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->name(), L"qorTestRegistered");
  EXPECT_EQ(made->parentName(), L"AcRxObject");
  EXPECT_EQ(registration.Register(), made) << "the class registered before";
  EXPECT_EQ(registration.Desc(), made);

  // Another module took the name meanwhile. The placeholder keeps the new
  // class from the freed class's place.
  deleteAcRxClass(made);
  AcRxClass* placeholder = newAcRxClass(L"qorTestPlaceholder", L"AcRxObject", 0, 0, 0, nullptr, nullptr, nullptr);
  AcRxClass* other = newAcRxClass(L"qorTestRegistered", L"AcRxObject", 0, 0, 0, nullptr, nullptr, nullptr);
  // The death test runs the call in a child process, so the abort leaves this process's classes in
  // place for the deletes below.
  EXPECT_DEATH(registration.Register(), "Class mismatch");
  deleteAcRxClass(other);
  deleteAcRxClass(placeholder);

  AcRxClass* again = registration.Register();
  ASSERT_NE(again, nullptr) << "made again once the name is free";
  registration.Delete();
  EXPECT_EQ(acrxFindClass(L"qorTestRegistered"), nullptr);
  EXPECT_FALSE(registration.IsRegistered());
  // A second Delete() with nothing registered must simply return.
  registration.Delete();
}

TEST(RxClassRegistration, TheKernelsTwoClasses) {
  struct Case {
    const wchar_t* name;
    const wchar_t* parent;
    void (*init)();
    void (*uninit)();
    AcRxClass* (*desc)();
    bool constructs;
  };
  const Case cases[] = {
      {L"qorDocManReactor", L"AcApDocManagerReactor", qorDocManReactor::rxInit, qorDocManReactor::rxUninit,
       qorDocManReactor::desc, true},
      {L"qorObjOverrule", L"AcDbObjectOverrule", qorObjOverrule::rxInit, qorObjOverrule::rxUninit,
       qorObjOverrule::desc, false},
  };
  for (const Case& c : cases) {
    c.init();
    AcRxClass* rxClass = c.desc();
    ASSERT_NE(rxClass, nullptr);
    EXPECT_EQ(rxClass->name(), c.name);
    EXPECT_EQ(rxClass->parentName(), c.parent);
    // A class registered without a constructor yields null here, and deleting null does nothing,
    // so both cases share the same lines.
    AcRxObject* made = rxClass->create();
    EXPECT_EQ(made != nullptr, c.constructs);
    delete made;
    // Each pass undoes its own registration, and desc() must then be null again.
    c.uninit();
    EXPECT_EQ(c.desc(), nullptr);
  }
}

}  // namespace
