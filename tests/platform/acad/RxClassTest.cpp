// Runtime classes, the class and service dictionaries, the abort routine and the
// status texts.
#include <gtest/gtest.h>

#include "TestRecord.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbEntity.h"
#include "platform/acad/DbProxy.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/RxObject.h"

namespace {

using namespace acad;
using acadtest::TestRecord;

TEST(RxClass, HierarchyAndCasts) {
  AcDbDictionary dictionary;
  EXPECT_EQ(dictionary.isA(), AcDbDictionary::desc());
  EXPECT_TRUE(dictionary.isKindOf(AcDbObject::desc()));
  EXPECT_TRUE(dictionary.isKindOf(AcRxObject::desc()));
  EXPECT_FALSE(dictionary.isKindOf(AcDbEntity::desc()));
  EXPECT_EQ(AcDbDictionary::cast(&dictionary), &dictionary);
  EXPECT_EQ(AcDbEntity::cast(&dictionary), nullptr);
  EXPECT_TRUE(AcDbBlockTableRecord::desc()->isDerivedFrom(AcDbSymbolTableRecord::desc()));
  EXPECT_EQ(AcDbBlockTableRecord::desc()->myParent(), AcDbSymbolTableRecord::desc());
  EXPECT_EQ(AcDbDictionary::desc()->dxfName(), L"DICTIONARY");
  EXPECT_EQ(acrxFindClass(L"AcDbObject"), AcDbObject::desc());
  EXPECT_EQ(acrxFindClass(L"NoSuchClass"), nullptr);
  EXPECT_EQ(acrxSysRegistry()->at(L"ClassDictionary"), acrxClassDictionary());
  EXPECT_EQ(acrxSysRegistry()->at(L"ServiceDictionary"), acrxServiceDictionary());
}

TEST(RxClass, RegisterFindCreateAndDelete) {
  // Asked before the registration: nothing, and the next ask looks again.
  AcRxClass* cache = nullptr;
  EXPECT_EQ(acrxCachedClass(cache, L"TestRecord"), nullptr);
  TestRecord::registerClass(kDisableProxyWarning);
  AcRxClass* registered = acrxFindClass(L"TestRecord");
  ASSERT_NE(registered, nullptr);
  EXPECT_EQ(acrxCachedClass(cache, L"TestRecord"), registered);
  EXPECT_EQ(registered->myParent(), AcDbObject::desc());
  EXPECT_EQ(registered->dxfName(), L"TESTRECORD");
  EXPECT_EQ(registered->appName(), L"TESTAPP | test");
  EXPECT_EQ(registered->proxyFlags(), kDisableProxyWarning);
  EXPECT_EQ(registered->dwgVersion(), 33);
  EXPECT_EQ(registered->maintenanceVersion(), 424);
  // A second registration of the name answers the class that is there.
  EXPECT_EQ(newAcRxClass(L"TestRecord", L"AcDbObject", 0, 0, 0, nullptr, L"", L""), registered);
  AcRxObject* made = registered->create();
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->isKindOf(AcDbObject::desc()));
  delete made;

  bool seen = false;
  acrxClassDictionary()->forEach([&](const std::wstring& name, AcRxObject*) { seen |= name == L"TestRecord"; });
  EXPECT_TRUE(seen);
  TestRecord::unregisterClass();
  EXPECT_EQ(acrxFindClass(L"TestRecord"), nullptr);
}

TEST(RxClass, Services) {
  EXPECT_FALSE(acrxServiceIsRegistered(L"TEST_DBXSERVICE"));
  AcRxService* service = acrxRegisterService(L"TEST_DBXSERVICE");
  EXPECT_EQ(acrxRegisterService(L"TEST_DBXSERVICE"), service);
  EXPECT_TRUE(acrxServiceIsRegistered(L"TEST_DBXSERVICE"));
  EXPECT_EQ(acrxServiceDictionary()->remove(L"TEST_DBXSERVICE"), service);
  delete service;
  EXPECT_FALSE(acrxServiceIsRegistered(L"TEST_DBXSERVICE"));
  EXPECT_EQ(acrxServiceDictionary()->remove(L"TEST_DBXSERVICE"), nullptr);
}

TEST(RxClassDeathTest, AbortStopsTheHostWithTheMessage) {
  EXPECT_DEATH(acrx_abort(L"Class mismatch"), "FATAL ERROR: Class mismatch");
}

TEST(ErrorStatus, TextsOfTheStatusesMessagesEmbed) {
  const struct {
    int value;
    const wchar_t* text;
  } cases[] = {
      {0, L"eOk"},
      {3, L"eInvalidInput"},
      {22, L"eKeyNotFound"},
      {45, L"eNotOpenForWrite"},
      {83, L"eWasOpenForWrite"},
      {87, L"eOnLockedLayer"},
      {93, L"eNullObjectPointer"},
      {100, L"eWasOpenForRead"},
      {124, L"eWasErased"},
      {126, L"eRegappIdNotFound"},
      {136, L"eCannotScaleNonUniformly"},
      {301, L"eMakeMeProxy"},
      {312, L"eNullExtents"},
      {99999, L"eUnknownErrorStatus"},
  };
  for (const auto& c : cases) EXPECT_STREQ(acadErrorStatusText(static_cast<ErrorStatus>(c.value)), c.text) << c.value;
}

}  // namespace
