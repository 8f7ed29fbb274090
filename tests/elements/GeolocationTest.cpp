// The coordinate system of the drawing's geographic location, read from the
// host's definition.
#include "elements/Geolocation.h"

#include "elements/ElementFixture.h"
#include "platform/acad/Alert.h"
#include "platform/acad/DbGeoData.h"
#include "platform/acad/GeoCoordinateSystems.h"
#include "support/GeoLocation.h"

namespace {

using Geolocation = qortest::ElementTest;
using qortest::addGeoLocation;
using qortest::aliasDefinition;

// These tests put a geographic location into the drawing, by a helper or by
// _acedSetCoordinateSystem, and read its numeric id, key name and definition text back. A drawing
// holds one location at most, which decides the order of steps in several tests. The last test
// needs no location: it lists the catalogue and shows who releases the objects.
TEST_F(Geolocation, ADrawingWithoutLocationHasNoSystem) {
  acad::AlertBox::clear();
  // The two failing calls treat their output differently: the id is reset from 7 to 0, while the
  // definition text keeps what it had.
  std::int32_t id = 7;
  EXPECT_FALSE(_GetCoordinateSystemId(db, id));
  EXPECT_EQ(id, 0);
  qorString definition = L"kept";
  EXPECT_FALSE(_acedGetCoordinateSystemDefinition(db, definition));
  EXPECT_EQ(definition, L"kept");
  EXPECT_EQ(_GetCoordinateSystemValue(db, 0), L"");
  EXPECT_FALSE(_GetCoordinateSystemId(nullptr, id));
  EXPECT_TRUE(acad::AlertBox::shown().empty()) << "a missing location is no fault";
  EXPECT_EQ(openCount(), 0);
}

TEST_F(Geolocation, TheHostsSystemGivesItsAliasAndKeyName) {
  addGeoLocation(db, L"ETRS89.UTM-32N");
  std::int32_t id = 0;
  ASSERT_TRUE(_GetCoordinateSystemId(db, id));
  EXPECT_EQ(id, 25832);
  // The key name is given only for the id of the drawing's own system; another id, such as 31467,
  // gives an empty text.
  EXPECT_EQ(_GetCoordinateSystemValue(db, 25832), L"ETRS89.UTM-32N");
  EXPECT_EQ(_GetCoordinateSystemValue(db, 31467), L"");
  qorString definition;
  ASSERT_TRUE(_acedGetCoordinateSystemDefinition(db, definition));
  EXPECT_NE(definition.GetWideText().find(L"<Alias id=\"25832\""), std::wstring::npos);
  EXPECT_EQ(openCount(), 0);
}

TEST_F(Geolocation, TheAliasElementIsReadAsTheHostWritesIt) {
  struct Case {
    const char* name;
    std::wstring definition;
    bool found;
    std::int32_t id;
    const wchar_t* keyName;
  };
  const std::wstring key = L"<ObjectId>LOCAL.SITE</ObjectId>";
  // Leading digits are enough for an id, so 31467x gives 31467. An id that is 0 or no number fails
  // but still delivers the key name, whereas an empty id, a missing objectid or an alias of
  // another type leaves both outputs empty.
  const Case cases[] = {
      {"plain", aliasDefinition(L"99001", key), true, 99001, L"LOCAL.SITE"},
      {"other letter case",
       L"<dictionary><alias id=\"12\" type=\"coordinatesystem\"><objectid>A</objectid></alias></dictionary>", true, 12,
       L"A"},
      {"digits before other text", aliasDefinition(L"31467x", key), true, 31467, L"LOCAL.SITE"},
      {"id 0", aliasDefinition(L"0", key), false, 0, L"LOCAL.SITE"},
      {"id not a number", aliasDefinition(L"EPSG", key), false, 0, L"LOCAL.SITE"},
      {"empty id", aliasDefinition(L"", key), false, 0, L""},
      {"no objectid", aliasDefinition(L"99001", L"<Name>LOCAL.SITE</Name>"), false, 0, L""},
      {"alias of a datum", aliasDefinition(L"99001", key, L"Datum"), false, 0, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    acad::AcDbObjectId location = addGeoLocation(db, c.definition.c_str());
    // Both outputs start with values that no case expects, so the failing cases also prove that
    // they are overwritten.
    std::int32_t id = -1;
    qorString keyName = L"stale";
    EXPECT_EQ(_ParseCoordinateSystemDefinition(db, id, keyName), c.found);
    EXPECT_EQ(id, c.id);
    EXPECT_EQ(keyName, c.keyName);
    acad::AcDbGeoData* geo = nullptr;
    ASSERT_EQ(acad::acdbOpenObject(geo, location, acad::kForWrite), acad::eOk);
    // The location has to go before the next round, because the drawing takes only one. It is
    // opened for write for this, and is closed even though it is erased.
    ASSERT_EQ(geo->eraseFromDb(), acad::eOk);
    geo->close();
  }
}

TEST_F(Geolocation, ANewLocationIsPostedIntoModelSpaceAndReadBack) {
  const acad::AcDbObjectId id = _acedSetCoordinateSystem(db, L"ETRS89.UTM-32N");
  ASSERT_FALSE(id.isNull());
  acad::AcDbObjectId found;
  ASSERT_EQ(acad::acdbGetGeoDataObjId(db, found), acad::eOk);
  EXPECT_EQ(found, id);
  acad::AcDbGeoData* geo = nullptr;
  ASSERT_EQ(acad::acdbOpenObject(geo, id, acad::kForRead), acad::eOk);
  EXPECT_EQ(geo->coordinateType(), acad::AcDbGeoData::kCoordTypLocal);
  EXPECT_EQ(geo->blockTableRecordId(), modelSpaceId());
  geo->close();
  std::int32_t alias = 0;
  ASSERT_TRUE(_GetCoordinateSystemId(db, alias));
  EXPECT_EQ(alias, 25832);
  EXPECT_EQ(openCount(), 0);

  clearPrinted();
  // The second call fails because the location made above is still in the drawing. The message
  // goes on with the host's error in brackets, so only its fixed beginning is compared.
  EXPECT_TRUE(_acedSetCoordinateSystem(db, L"ETRS89.UTM-33N").isNull()) << "one location per drawing";
  EXPECT_NE(printed().find(L"_acedSetCoordinateSystem: can't write CoordinateSystem to database ("), std::wstring::npos)
      << printed();
  EXPECT_EQ(openCount(), 0);
}

TEST_F(Geolocation, AModelSpaceThatCannotBeOpenedForWriteGivesNoLocation) {
  acad::AcDbBlockTableRecord* block = nullptr;
  // While this read access is held, model space cannot be opened for write, which is what makes
  // the next call fail. The block is closed before the lookup, which then confirms that no
  // location was left behind.
  ASSERT_EQ(acad::acdbOpenObject(block, modelSpaceId(), acad::kForRead), acad::eOk);
  EXPECT_TRUE(_acedSetCoordinateSystem(db, L"ETRS89.UTM-32N").isNull());
  block->close();
  acad::AcDbObjectId found;
  EXPECT_NE(acad::acdbGetGeoDataObjId(db, found), acad::eOk);
}

TEST_F(Geolocation, TheCatalogueIsListedByCategoryOrWhole) {
  acad::AcArray<acad::AcDbGeoCoordinateSystemCategory*> categories = _GetGeoCoordinateSystemCategories();
  ASSERT_EQ(categories.length(), 3);
  acad::AcArray<acad::AcDbGeoCoordinateSystemCategory*> first;
  first.append(categories[0]);
  // The caller owns the categories. Only the first is handed on below, so the others are deleted
  // here.
  for (int i = 1; i < categories.length(); ++i) delete categories[i];
  // Takes over the categories passed in: it deletes them and empties the array, so the first one
  // must not be deleted again.
  acad::AcArray<acad::AcDbGeoCoordinateSystem*> ofFirst = _GetGeoCoordinateSystems(first);
  EXPECT_TRUE(first.isEmpty()) << "the categories are released";
  acad::AcArray<acad::AcDbGeoCoordinateSystemCategory*> none;
  // An empty list of categories stands for the whole catalogue, hence the larger count below. The
  // systems returned by both calls belong to the caller.
  acad::AcArray<acad::AcDbGeoCoordinateSystem*> all = _GetGeoCoordinateSystems(none);
  EXPECT_GT(ofFirst.length(), 0);
  EXPECT_GT(all.length(), ofFirst.length());
  for (int i = 0; i < ofFirst.length(); ++i) delete ofFirst[i];
  for (int i = 0; i < all.length(); ++i) delete all[i];

  acad::acadScriptGeoCatalogueStatus(acad::eInvalidInput);
  EXPECT_TRUE(_GetGeoCoordinateSystemCategories().isEmpty()) << "a failing host leaves nothing";
  // The scripted status outlasts the call, so it is set back for the tests that run later.
  acad::acadScriptGeoCatalogueStatus(acad::eOk);
}

}  // namespace
