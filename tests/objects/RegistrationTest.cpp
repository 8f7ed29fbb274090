// The registration of the eight classes and their services, and the kernel's
// copy of the class code meeting the registered descriptors.
#include <gtest/gtest.h>

#include <string>

#include "ObjectModuleFixture.h"
#include "objects/qorAttrDef.h"
#include "objects/qorAttrValue.h"
#include "objects/qorClass.h"
#include "objects/qorDbData.h"
#include "objects/qorModul.h"
#include "objects/qorObjApp.h"
#include "objects/qorObject.h"
#include "objects/qorProjSetVars.h"
#include "objects/qorVar.h"
#include "platform/acad/DbProxy.h"

namespace {

using namespace acad;
using qortest::ObjectModule;

// GoogleTest takes ownership of the environment and deletes it. Registering it in a static
// initialiser puts it in place before main runs the tests, so its set-up comes before the first of
// them.
const testing::Environment* const environment = testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

// One row of expectations per class. kernelDesc holds the address of the class's static desc(), so
// the kernel's descriptor can be compared by pointer with the one found by name.
struct ClassCase {
  const wchar_t* name;
  const wchar_t* dxfName;
  int proxyFlags;
  AcRxClass* (*kernelDesc)();
};
// The DXF names are compared exactly, and qorProjSetVars keeps its mixed case where the other rows
// are upper case. The row of qorModul alone has a non-zero proxyFlags value.
const ClassCase kClasses[] = {
    {L"qorObject", L"QOROBJECT", 0, qorObject::desc},
    {L"qorClass", L"QORCLASS", 0, qorClass::desc},
    {L"qorAttrDef", L"QORATTRDEF", 0, qorAttrDef::desc},
    {L"qorAttrValue", L"QORATTRVALUE", 0, qorAttrValue::desc},
    {L"qorModul", L"QORMODUL", 1024, qorModul::desc},
    {L"qorVar", L"QORVAR", 0, qorVar::desc},
    {L"qorDbData", L"QORDBDATA", 0, qorDbData::desc},
    {L"qorProjSetVars", L"qorProjSetVars", 0, qorProjSetVars::desc},
};

using Registration = ObjectModule;

TEST_F(Registration, EightClassesWithTheirParameters) {
  for (const ClassCase& c : kClasses) {
    SCOPED_TRACE(c.name);
    AcRxClass* registered = acrxFindClass(c.name);
    // A failed ASSERT leaves the whole test, so the classes after a missing one are not checked in
    // that run.
    ASSERT_NE(registered, nullptr);
    EXPECT_EQ(registered->dxfName(), c.dxfName);
    EXPECT_EQ(registered->proxyFlags(), c.proxyFlags);
    EXPECT_EQ(registered->dwgVersion(), 33);
    EXPECT_EQ(registered->maintenanceVersion(), 424);
    ASSERT_NE(registered->myParent(), nullptr) << "the hierarchy is built";
    EXPECT_EQ(registered->myParent()->name(), L"AcDbObject");
    // rfind with position 0 can match only at the start of the string, which makes this a prefix
    // test: 0 on a match, npos otherwise.
    EXPECT_EQ(registered->appName().rfind(L"QOROBJAPP |", 0), 0u);
    EXPECT_EQ(c.kernelDesc(), registered) << "the kernel's copy finds the module's descriptor";
    // The new object belongs to no database, so the test owns it and deletes it directly instead
    // of closing it.
    AcRxObject* made = registered->create();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->isA(), registered);
    delete made;
  }
}

TEST_F(Registration, ServicesOnePerClass) {
  for (const wchar_t* service : kQorServicesRegistered) EXPECT_TRUE(acrxServiceIsRegistered(service)) << service;
  // The names of this second list are expected to be registered at this point as well, just like
  // those of the first.
  for (const wchar_t* service : kQorServicesRemoved) EXPECT_TRUE(acrxServiceIsRegistered(service)) << service;
}

TEST_F(Registration, RxInitOfTheRegisteredClassChangesNothing) {
  AcRxClass* before = acrxFindClass(L"qorVar");
  qorVar::rxInit();
  EXPECT_EQ(qorVar::desc(), before);
  EXPECT_EQ(acrxFindClass(L"qorVar"), before);
}

// EXPECT_DEATH runs the block in a child process, so the altered qorVar::gpDesc never reaches the
// other tests. The block must end the process with "Class mismatch" on stderr.
TEST(RegistrationDeathTest, ADifferentDescriptorIsAClassMismatch) {
  EXPECT_DEATH(
      {
        qorVar::desc();
        qorVar::gpDesc = acrxFindClass(L"qorClass");
        qorVar::rxInit();
      },
      "Class mismatch");
}

TEST_F(Registration, KernelObjectsAreObjectsOfTheRegisteredClass) {
  AcDbDatabase database;
  auto* variable = new qorVar;
  variable->put_Int(7);
  variable->put_String(L"Wert");
  const AcDbObjectId id = add(database, variable);
  // The id taken from the first database is used to open the object in the reread one, so ids must
  // stay valid across a save and read.
  auto read = reread(database);
  qorVar* back = openIn<qorVar>(*read, id);
  ASSERT_NE(back, nullptr) << "read back as the class, not as a proxy";
  EXPECT_EQ(back->get_Int(), 7);
  EXPECT_EQ(back->get_String().GetWideText(), L"Wert");
  back->close();
}

TEST_F(Registration, NewerVersionsStayProxiesThatSurviveASave) {
  struct Case {
    AcDbObject* object;
    const wchar_t* className;
    bool warned;
  };
  AcDbDatabase database;
  // Each object is filed with a version number of its own (11, 4 and 5). The first two also pass a
  // function that writes an extra field; the third passes none.
  const Case cases[] = {
      {new qortest::Versioned<qorDbData>(11, [](AcDbDwgFiler* f) { f->writeString(L"künftig"); }), L"qorDbData", true},
      {new qortest::Versioned<qorModul>(4, [](AcDbDwgFiler* f) { f->writeInt32(5); }), L"qorModul", false},
      {new qortest::Versioned<qorObject>(5, nullptr), L"qorObject", true},
  };
  std::vector<AcDbObjectId> ids;
  for (const Case& c : cases) ids.push_back(add(database, c.object));
  auto read = reread(database);
  EXPECT_EQ(read->proxyWarnings(), (std::vector<std::wstring>{L"qorDbData", L"qorObject"}))
      << "no warning for module records";
  // This second round trip starts from the database that already holds proxies, so the comparison
  // below shows what a proxy writes, not what the original object wrote.
  auto again = reread(*read);
  for (size_t i = 0; i < ids.size(); ++i) {
    SCOPED_TRACE(cases[i].className);
    AcDbProxyObject* first = openIn<AcDbProxyObject>(*read, ids[i]);
    AcDbProxyObject* second = openIn<AcDbProxyObject>(*again, ids[i]);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->originalClassName(), cases[i].className);
    EXPECT_EQ(first->data(), second->data()) << "the filed data survives the save";
    // Erasing needs the object open for write. Upgrading first makes sure that the refusal below
    // comes from the proxy and not from the open mode.
    ASSERT_EQ(first->upgradeOpen(), eOk);
    EXPECT_NE(first->erase(), eOk) << "proxies of these classes cannot be erased";
    EXPECT_EQ(first->clone(), nullptr) << "nor cloned";
    first->close();
    second->close();
  }
}

}  // namespace
