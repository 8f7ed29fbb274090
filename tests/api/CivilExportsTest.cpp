// The pipe-network exports on a kernel document with Civil 3D running: the
// networks and their names, the current networks, the pipe-network classes,
// the element operations on a part's user object, and the failure values.
#include <gtest/gtest.h>

#include <string>

#include "UserDataExportsFixture.h"
#include "platform/acad/Alert.h"
#include "platform/civil/Civil.h"

namespace {

using acad::AcDbObjectId;

// The interface passes object ids as opaque handles; the old-style id is the value both sides
// compare.
TObjectHandle handleOf(AcDbObjectId id) { return reinterpret_cast<TObjectHandle>(id.asOldId()); }

class CivilExports : public qortest::UserDataExports {
 protected:
  // Each test starts with one network in the document, and none is stored as the current one yet.
  void SetUp() override {
    UserDataExports::SetUp();
    civil::setRunning(true);
    database = document->database();
    civil::loadPartsList(database, std::string(QOR_TEST_DATA_DIR) + "/civil/parts.txt");
    network = civil::addNetwork(database, L"Kanalnetz");
  }
  // Faults and the running flag are set outside the document, so they are reset here; a fault that
  // was not used up would otherwise hit a later test.
  void TearDown() override {
    civil::clearFaults();
    civil::setRunning(false);
    UserDataExports::TearDown();
  }
  acad::AcDbDatabase* database = nullptr;
  AcDbObjectId network;
};

TEST_F(CivilExports, NetworksAndTheirNames) {
  EXPECT_EQ(CivilGetNetCount(model), 1);
  EXPECT_EQ(CivilGetNetObject(model, 0), handleOf(network));
  EXPECT_EQ(CivilGetNetObject(model, 1), nullptr) << "beyond the collection";
  // A null buffer asks for the size, terminator included: nine characters of "Kanalnetz" and one
  // more give 10.
  const int size = CivilGetNetName(model, handleOf(network), nullptr);
  ASSERT_EQ(size, 10);
  // Two bytes longer than needed and filled with 'x', so that a write behind index 9 would show.
  std::string name(12, 'x');
  EXPECT_EQ(CivilGetNetName(model, handleOf(network), name.data()), 10);
  EXPECT_STREQ(name.c_str(), "Kanalnetz");
  EXPECT_EQ(name[10], 'x') << "nothing past the terminator";
  // Size 1 is the terminator alone, unlike the 0 that a null model gives.
  EXPECT_EQ(CivilGetNetName(model, nullptr, nullptr), 1) << "a null network has the empty name";
}

TEST_F(CivilExports, TheCurrentNetworks) {
  // Both start as non-null handles, so a null afterwards must have been written by the call.
  TObjectHandle main = handleOf(network), connection = handleOf(network);
  ASSERT_TRUE(CivilGetNetAct(model, &main, &connection));
  EXPECT_EQ(main, handleOf(network)) << "the only network, not stored, is the main one";
  EXPECT_EQ(connection, nullptr);
  const AcDbObjectId other = civil::addNetwork(database, L"Anschl\u00FCsse");
  ASSERT_TRUE(CivilSetNetAct(model, handleOf(other), handleOf(other)));
  ASSERT_TRUE(CivilGetNetAct(model, &main, &connection));
  EXPECT_EQ(main, handleOf(other));
  EXPECT_EQ(connection, nullptr) << "the same id twice leaves no connection network";
  // A missing output pointer makes the call fail, yet the output that was given is still set to
  // null.
  EXPECT_FALSE(CivilGetNetAct(model, &main, nullptr));
  EXPECT_EQ(main, nullptr) << "the outputs are cleared first";
}

TEST_F(CivilExports, PipeNetworkClasses) {
  const TCADUsrAttrDesc attributes[] = {qortest::attrDesc("Name", 11)};
  // The four classes share the same attributes and differ by name alone, so the name decides: the
  // two CLS_ names count as pipe-network classes, the CMP_ name and the bare "Deckel" do not.
  const TUsrClassHandle manholes = UsrClassCreate(model, "CLS_qorMod01_Schacht", attributes, 1);
  const TUsrClassHandle pipes = UsrClassCreate(model, "CLS_qorMod01_Haltung", attributes, 1);
  const TUsrClassHandle components = UsrClassCreate(model, "CMP_qorMod01_Deckel", attributes, 1);
  const TUsrClassHandle plain = UsrClassCreate(model, "Deckel", attributes, 1);
  ASSERT_NE(manholes, nullptr);
  EXPECT_TRUE(CivilIsCivilClass(model, manholes));
  EXPECT_TRUE(CivilIsCivilClass(model, pipes));
  EXPECT_FALSE(CivilIsCivilClass(model, components));
  EXPECT_FALSE(CivilIsCivilClass(model, plain));
  EXPECT_FALSE(CivilIsCivilClass(nullptr, manholes));

  // A part's user object: its colour and visibility go to the part; a user
  // object of no part keeps the size it was given.
  const TObjectHandle pipe = UsrObjectCreate(model, pipes);
  ASSERT_NE(pipe, nullptr);
  EXPECT_TRUE(CivilSetElemColor(model, pipe, 3));
  EXPECT_TRUE(CivilSetElemDontDraw(model, pipe, true));
  // The next size is strictly larger than the one passed in; for the object without a part below,
  // 0.25 comes back as it went in.
  EXPECT_GT(CivilGetPartNextSize(model, pipe, 0.1), 0.1);
  const TObjectHandle other = UsrObjectCreate(model, plain);
  EXPECT_EQ(CivilGetPartNextSize(model, other, 0.25), 0.25);
  EXPECT_FALSE(CivilSetElemColor(model, other, 3));
}

TEST_F(CivilExports, FailuresGiveTheFailureValues) {
  EXPECT_EQ(CivilGetNetCount(nullptr), 0);
  EXPECT_EQ(CivilGetNetName(nullptr, handleOf(network), nullptr), 0);
  // The size passed in doubles as the failure value, so a caller can't tell a failure from a part
  // that has no larger size by the number alone.
  EXPECT_EQ(CivilGetPartNextSize(nullptr, nullptr, 0.3), 0.3);
  TObjectHandle main = handleOf(network), connection = handleOf(network);
  EXPECT_FALSE(CivilGetNetAct(nullptr, &main, &connection));
  EXPECT_EQ(main, nullptr);
  EXPECT_EQ(connection, nullptr);

  // A collection handed out as null is reported by the frame.
  acad::AlertBox::clear();
  // Armed for a single call: the first count fails with 0 and one alert, the second reads the
  // collection again and gives 1.
  civil::nullOnce(L"IAeccPipeDatabase::get_PipeNetworks");
  EXPECT_EQ(CivilGetNetCount(model), 0);
  // An ASSERT, since the next line reads the first alert.
  ASSERT_EQ(acad::AlertBox::shown().size(), 1u);
  EXPECT_NE(acad::AlertBox::shown()[0].find(L"Exception in (CivilGetNetCount)"), std::wstring::npos);
  EXPECT_EQ(CivilGetNetCount(model), 1) << "one call used the fault up";
}

}  // namespace
