// Many cycles of create, change and end in both modes, and a document closed
// while it holds dynamic objects: run under AddressSanitizer, nothing may leak.
#include "interaction/ObjectIdHandles.h"
#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "interaction/DynamicObjectsFixture.h"
#include "interaction/TaggedObjects.h"

namespace {

using namespace acad;

class DynamicObjectCycles : public qortest::DynamicObjectTest {};

TEST_F(DynamicObjectCycles, ThousandCyclesInBothModes) {
  const AcDbObjectId symbol = kinds()[3].store(*this);
  const AcDbObjectId line = kinds()[1].store(*this);
  // The host keeps every live object in a list of its own, so that leaked
  // previews and parts stay reachable for the leak checker: they are counted.
  setMode(0);
  const std::size_t outside = detail::objectsOutsideDatabases();
  for (int cycle = 0; cycle < 1000; ++cycle) {
    setMode(cycle % 2);
    TDynObjHandle fresh = _DynObjectStoLine(kOwner, document, {0, 0, 0}, {double(cycle), 1, 0}, nullptr);
    ASSERT_NE(fresh, nullptr);
    ASSERT_TRUE(_DynObjectSetLine(document, fresh, {1, 1, 0}, {2, double(cycle), 0}));
    _ObjectInitDynamic(kOwner, document, symbol);
    _ObjectInitDynamic(kOwner, document, line);
    ASSERT_TRUE(_DynObjectSetSymbol(document, handleOf(symbol), {double(cycle), 0, 0}, AcGeScale3d(1), {0, 0, 0}));
    // False when the reference uses that definition already.
    _DynObjectSetSybID(document, handleOf(symbol), cycle % 4 < 2 ? kreuz : marke);
    ASSERT_TRUE(_DynObjectSetLine(document, handleOf(line), {0, 0, 0}, {1, double(cycle), 0}));
    _ObjectExitDynamicObj(document, line, static_cast<std::uint8_t>(cycle % 3 == 0));
    _ObjectExitDynamic(document, static_cast<std::uint8_t>(cycle % 5 == 0));
    ASSERT_TRUE(_DynObjectDelete(document, fresh, false));
  }
  EXPECT_EQ(data()->GetJigList()->GetCount(), 0);
  EXPECT_EQ(data()->GetDynBackups().length(), 0);
  EXPECT_EQ(detail::objectsOutsideDatabases(), outside);
}

TEST_F(DynamicObjectCycles, ClosingADocumentThatHoldsDynamicObjects) {
  for (const int mode : {0, 1}) {
    const std::size_t outside = detail::objectsOutsideDatabases();
    AcApDocument* other = acDocManagerPtr()->newDocument();
    qorDataManager::GetDocData(other)->SetJigEvent(mode);
    const AcDbObjectId element = _ObjectStoLine(kOwner, other, {0, 0, 0}, {1, 1, 0}, nullptr);
    _ObjectInitDynamic(kOwner, other, element);
    TDynObjHandle handle = nullptr;
    ASSERT_TRUE(_ObjectIsDynamic(other, element, handle));
    ASSERT_TRUE(_DynObjectSetLine(other, handle, {2, 2, 0}, {3, 3, 0}));
    ASSERT_NE(_DynObjectStoLine(kOwner, other, {0, 0, 0}, {1, 0, 0}, nullptr), nullptr);
    ASSERT_NE(_DynObjectStoText(kOwner, other, L"Offen", {0, 0, 0}, {1, 0, 0}, AcGeVector3d::kZAxis, {}, plainText(),
                                nullptr),
              nullptr);
    if (mode) {
      EXPECT_GT(detail::objectsOutsideDatabases(), outside);
    }
    _DPLTag(other, element, 1);
    ASSERT_EQ(acDocManagerPtr()->closeDocument(other), eOk);
    EXPECT_FALSE(qorDataManager::HasDocData(other));
    EXPECT_EQ(detail::objectsOutsideDatabases(), outside);
  }
}

}  // namespace
