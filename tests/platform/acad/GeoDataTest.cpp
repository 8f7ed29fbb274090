// The geographic location: the look-up's statuses, giving a drawing a
// location the way the kernel does, the catalogue and its XML definitions
// (read by ezdxf's own reader of them), filing and GEODATA in DXF.
#include <gtest/gtest.h>

#include <string>

#include "platform/acad/CommandLine.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbGeoData.h"
#include "platform/acad/DbObjectAccess.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/GeoCoordinateSystems.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace {

using namespace acad;

AcDbObjectId modelSpace(AcDbDatabase& db) { return detail::findRecord(db.blockTableId(), ACDB_MODEL_SPACE); }

// The kernel's sequence: type, block record, posting with model space open
// for write, then the definition.
ErrorStatus locate(AcDbDatabase& db, const wchar_t* system, AcDbObjectId& id) {
  // The object belongs to this function until postToDb succeeds; from then on the drawing owns it
  // and it is only closed. Each step runs only if the one before it gave eOk, so the first failure
  // is the status returned.
  auto* geo = new AcDbGeoData;
  ErrorStatus status = geo->setCoordinateType(AcDbGeoData::kCoordTypLocal);
  AcDbBlockTableRecord* space = nullptr;
  if (status == eOk) status = acdbOpenObject(space, modelSpace(db), kForWrite);
  if (status == eOk) status = geo->setBlockTableRecordId(space->objectId());
  if (status == eOk) status = geo->postToDb(id);
  // Closed on both paths, before the status is looked at; a model space left open for write would
  // block the next open.
  if (space) space->close();
  if (status != eOk) {
    delete geo;
    return status;
  }
  // The location is already in the drawing at this point. A system that is refused is reported by
  // the status, but the posted object stays.
  status = geo->setCoordinateSystem(system);
  geo->close();
  return status;
}

// Returns the definition and checks on the way that the location names model space and kept its
// type, so each test that calls it checks this too, for drawings read back as well.
std::wstring definitionOf(AcDbDatabase& db) {
  AcDbObjectId id;
  EXPECT_EQ(acdbGetGeoDataObjId(&db, id), eOk);
  AcDbGeoData* geo = nullptr;
  EXPECT_EQ(acdbOpenObject(geo, id, kForRead), eOk);
  if (!geo) return {};
  std::wstring text = geo->coordinateSystem();
  EXPECT_EQ(geo->blockTableRecordId(), modelSpace(db));
  EXPECT_EQ(geo->coordinateType(), AcDbGeoData::kCoordTypLocal);
  geo->close();
  return text;
}

TEST(GeoData, LookUpStatusesAndPosting) {
  AcDbDatabase db;
  AcDbObjectId id;
  // The look-up tells two kinds of absence apart: 16 when model space has no extension dictionary,
  // 22 when it has one without the location in it.
  EXPECT_EQ(acdbGetGeoDataObjId(&db, id), 16) << "model space without extension dictionary";
  EXPECT_TRUE(id.isNull());
  EXPECT_EQ(acdbGetGeoDataObjId(nullptr, id), eNoDatabase);
  {
    AcDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(acdbOpenObject(space, modelSpace(db), kForWrite), eOk);
    ASSERT_EQ(space->createExtensionDictionary(), eOk);
    space->close();
  }
  EXPECT_EQ(acdbGetGeoDataObjId(&db, id), 22) << "an extension dictionary without the key";

  {
    // Model space held open for read elsewhere cannot take the location.
    AcDbBlockTableRecord* reader = nullptr;
    ASSERT_EQ(acdbOpenObject(reader, modelSpace(db), kForRead), eOk);
    auto* geo = new AcDbGeoData;
    ASSERT_EQ(geo->setBlockTableRecordId(modelSpace(db)), eOk);
    // Posting has to write to model space, which an open reader prevents. The drawing did not take
    // the object, so it is deleted here.
    EXPECT_EQ(geo->postToDb(id), eWasOpenForRead);
    delete geo;
    reader->close();
  }
  // The name is given in small letters and still finds the system, whose definition spells it
  // ETRS89.UTM-32N.
  ASSERT_EQ(locate(db, L"etrs89.utm-32n", id), eOk);
  AcDbObjectId found;
  EXPECT_EQ(acdbGetGeoDataObjId(&db, found), eOk);
  EXPECT_EQ(found, id);
  const std::wstring definition = definitionOf(db);
  EXPECT_NE(definition.find(L"<Alias id=\"25832\" type=\"CoordinateSystem\">\n<ObjectId>ETRS89.UTM-32N</ObjectId>"),
            std::wstring::npos)
      << toUtf8(definition);
  AcDbObjectId second;
  EXPECT_EQ(locate(db, L"DHDN.GK-3", second), eDuplicateKey) << "one location per drawing";

  auto* geo = new AcDbGeoData;
  struct Case {
    const char* what;
    ErrorStatus status, expected;
  };
  // The calls are made while the table is filled, from top to bottom and on the same object; the
  // loop only compares. So posting comes after a refused block record and finds none set, and the
  // definition, the one call accepted, is what the object holds at the end.
  const Case cases[] = {
      {"type outside", geo->setCoordinateType(static_cast<AcDbGeoData::TypeOfCoordinates>(4)), eInvalidInput},
      {"no block record", geo->setBlockTableRecordId(db.layerZero()), eInvalidInput},
      {"posting without block record", geo->postToDb(second), eInvalidInput},
      {"an unknown system", geo->setCoordinateSystem(L"Mars.Grid"), eInvalidInput},
      {"an EPSG code is no id", geo->setCoordinateSystem(L"31467"), eInvalidInput},
      {"a definition", geo->setCoordinateSystem(L" <Dictionary/>"), eOk},
  };
  for (const Case& c : cases) EXPECT_EQ(c.status, c.expected) << c.what;
  // A text that is a definition is stored as given, leading space included.
  EXPECT_EQ(std::wstring(geo->coordinateSystem()), L" <Dictionary/>");
  delete geo;
}

TEST(GeoData, CatalogueOfCategoriesAndSystems) {
  AcArray<AcDbGeoCoordinateSystemCategory*> categories;
  ASSERT_EQ(AcDbGeoCoordinateSystemCategory::createAll(categories), eOk);
  std::wstring listed;
  int total = 0;
  for (AcDbGeoCoordinateSystemCategory* category : categories) {
    AcString name;
    category->getId(name);
    // The count is compared with the number of systems listed and is added up, to be held against
    // the full list further down.
    int count = 0;
    category->getNumOfCoordinateSystem(count);
    total += count;
    AcArray<AcDbGeoCoordinateSystem*> systems;
    ASSERT_EQ(AcDbGeoCoordinateSystem::createAll(systems, category), eOk);
    EXPECT_EQ(systems.length(), count);
    listed += std::wstring(name.kwszPtr()) + L":";
    for (AcDbGeoCoordinateSystem* system : systems) {
      AcString id;
      int epsg = 0;
      system->getId(id);
      system->getEpsgCode(epsg);
      listed += L" " + std::wstring(id.kwszPtr()) + L"=" + std::to_wstring(epsg);
      delete system;
    }
    AcDbGeoCoordinateSystem* outside = nullptr;
    // Indexes run from 0 to count - 1, so the count itself is the first one outside.
    EXPECT_EQ(category->getCoordinateSystemAt(count, outside), eInvalidIndex);
    listed += L"\n";
    delete category;
  }
  EXPECT_EQ(listed,
            L"Germany: ETRS89.UTM-32N=25832 ETRS89.UTM-33N=25833 DHDN.GK-2=31466 DHDN.GK-3=31467 DHDN.GK-4=31468\n"
            L"Europe: ETRS89.LL=4258\nWorld: LL84=4326 UTM84-32N=32632\n");
  AcArray<AcDbGeoCoordinateSystem*> all;
  // Without a category all systems are listed, which must be as many as the categories have
  // together: 5 + 1 + 2 = 8.
  ASSERT_EQ(AcDbGeoCoordinateSystem::createAll(all), eOk);
  EXPECT_EQ(all.length(), total);
  for (AcDbGeoCoordinateSystem* system : all) delete system;

  AcDbGeoCoordinateSystem* system = nullptr;
  // Here the EPSG code is accepted as a name, whereas setCoordinateSystem of the location refuses
  // the same text. Part of a name, such as UTM, is not enough.
  ASSERT_EQ(AcDbGeoCoordinateSystem::create(L"31467", system), eOk);
  AcString id, description;
  system->getId(id);
  system->getDescription(description);
  EXPECT_EQ(std::wstring(id.kwszPtr()), L"DHDN.GK-3");
  EXPECT_EQ(std::wstring(description.kwszPtr()), L"DHDN / 3-degree Gauss-Kruger zone 3");
  delete system;
  EXPECT_EQ(AcDbGeoCoordinateSystem::create(L"UTM", system), eInvalidInput);

  // The scripted status holds for the whole process, so it is set back to eOk at the end of the
  // test.
  acadScriptGeoCatalogueStatus(eFileNotFound);
  EXPECT_EQ(AcDbGeoCoordinateSystemCategory::createAll(categories), eFileNotFound);
  EXPECT_FALSE(categories.isEmpty()) << "what the host handed out is the caller's to delete";
  for (AcDbGeoCoordinateSystemCategory* category : categories) delete category;
  acadScriptGeoCatalogueStatus(eOk);
}

TEST(GeoData, FiledAndWrittenAsGeodata) {
  AcDbDatabase db;
  AcDbObjectId id;
  ASSERT_EQ(locate(db, L"DHDN.GK-3", id), eOk);
  const std::wstring definition = definitionOf(db);

  AcDbDatabase read(false);
  ASSERT_EQ(read.readDrawing(db.writeDrawing()), eOk) << toUtf8(read.lastError());
  // The definition goes through the drawing file unchanged, which is compared as a whole and not
  // by its system name.
  EXPECT_EQ(definitionOf(read), definition);

  qortest::TempFolder folder;
  const std::string path = folder.file("geo.dxf");
  ASSERT_EQ(db.dxfOut(fromUtf8(path).c_str()), eOk) << toUtf8(db.lastError());
  const auto result = qortest::runProgram(
      "/usr/bin/python3 -c \"import sys, ezdxf; d = ezdxf.readfile(sys.argv[1]); g = d.modelspace().get_geodata(); "
      "print(g.dxf.coordinate_type, g.dxf.block_record_handle == d.modelspace().block_record.dxf.handle, "
      "*g.get_crs()); print(len(d.audit().errors))\" '" +
      path + "'");
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  // Coordinate type 1, the block record of model space, EPSG code 31467 as ezdxf reads it from the
  // XML definition with its axis order flag, then no audit errors.
  EXPECT_EQ(result.output, "1 True 31467 True\n0\n");

  AcDbDatabase fromDxf(false);
  ASSERT_EQ(fromDxf.dxfIn(fromUtf8(path).c_str()), eOk) << toUtf8(fromDxf.lastError());
  EXPECT_EQ(definitionOf(fromDxf), definition) << "the pieces join again, line feeds and all";
}

}  // namespace
