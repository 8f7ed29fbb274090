// The bodies of solids and regions as filed: round trips through the drawing
// file and the shape text, and damaged shape texts that must give a status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "ModelerTestSupport.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbRegion.h"
#include "platform/acad/DbSolid.h"
#include "platform/acad/DbSymbolTables.h"
#include "support/TempFolder.h"

namespace {

using namespace acad;
using acadtest::appendToModelSpace;
using acadtest::volumeOf;
using std::numbers::pi;

double areaOf(const AcDbRegion& region) {
  double area = 0;
  EXPECT_EQ(region.getArea(area), eOk);
  return area;
}

// Handles are taken while their drawing is open: an id of a deleted drawing has none.
AcDbObjectId idOf(AcDbDatabase& db, AcDbHandle saved) {
  AcDbObjectId id;
  EXPECT_EQ(db.getAcDbObjectId(id, false, saved), eOk);
  return id;
}

// A sphere minus a box, turned and far from the origin, as survey drawings
// place them; a disc with a hole.
AcDb3dSolid* cutSphere() {
  auto* solid = new AcDb3dSolid;
  AcDb3dSolid tool;
  EXPECT_EQ(solid->createSphere(2), eOk);
  EXPECT_EQ(tool.createBox(1, 1, 1), eOk);
  EXPECT_EQ(tool.transformBy(AcGeMatrix3d::translation({1.5, 0, 0})), eOk);
  EXPECT_EQ(solid->booleanOper(kBoolSubtract, &tool), eOk);
  EXPECT_EQ(solid->transformBy(AcGeMatrix3d::translation({5432109.87, 5678901.23, 412.5}) *
                               AcGeMatrix3d::rotation(0.3, {1, 1, 1})),
            eOk);
  return solid;
}

AcDbRegion* ring() {
  AcDbCircle outer({100, 200, 0}, 3), inner({100, 200, 0}, 1);
  AcDbVoidPtrArray curves, regions, holes;
  curves.append(&outer);
  EXPECT_EQ(AcDbRegion::createFromCurves(curves, regions), eOk);
  curves.setLogicalLength(0);
  curves.append(&inner);
  EXPECT_EQ(AcDbRegion::createFromCurves(curves, holes), eOk);
  auto* region = static_cast<AcDbRegion*>(regions[0]);
  auto* hole = static_cast<AcDbRegion*>(holes[0]);
  EXPECT_EQ(region->booleanOper(kBoolSubtract, hole), eOk);
  delete hole;
  return region;
}

TEST(ModelerBody, SolidsAndRegionsSurviveSaveAndOpen) {
  qortest::TempFolder folder;
  const std::string path = folder.file("bodies.qdwg");
  const std::wstring file(path.begin(), path.end());
  double volume = 0, area = 0;
  AcDbHandle solidId, regionId, emptyId;
  {
    AcDbDatabase db;
    AcDb3dSolid* solid = cutSphere();
    AcDbRegion* region = ring();
    volume = volumeOf(*solid);
    area = areaOf(*region);
    solidId = appendToModelSpace(db, solid).handle();
    regionId = appendToModelSpace(db, region).handle();
    emptyId = appendToModelSpace(db, new AcDb3dSolid).handle();
    ASSERT_EQ(db.saveAs(file.c_str()), eOk);
  }
  AcDbDatabase db(false);
  ASSERT_EQ(db.readDwgFile(file.c_str()), eOk) << std::string(db.lastError().begin(), db.lastError().end());
  AcDb3dSolid* solid = nullptr;
  AcDbRegion* region = nullptr;
  ASSERT_EQ(acdbOpenObject(solid, idOf(db, solidId), kForRead), eOk);
  EXPECT_NEAR(volumeOf(*solid) / volume, 1, 1e-9);
  solid->close();
  ASSERT_EQ(acdbOpenObject(region, idOf(db, regionId), kForRead), eOk);
  EXPECT_NEAR(areaOf(*region) / area, 1, 1e-9);
  EXPECT_NEAR(area, pi * 8, 1e-9);
  region->close();
  ASSERT_EQ(acdbOpenObject(solid, idOf(db, emptyId), kForRead), eOk);
  EXPECT_TRUE(solid->isNull());
  solid->close();
}

TEST(ModelerBody, ShapeTextRoundTrip) {
  std::unique_ptr<AcDb3dSolid> solid(cutSphere());
  std::unique_ptr<AcDbRegion> region(ring());
  const std::string solidText = solid->shapeText(), regionText = region->shapeText();
  ASSERT_FALSE(solidText.empty());
  EXPECT_TRUE(std::all_of(solidText.begin(), solidText.end(), [](char c) { return c > 0 && c < 0x7F; }))
      << "the text is ASCII, for DXF groups";

  AcDb3dSolid solidBack;
  AcDbRegion regionBack;
  ASSERT_EQ(solidBack.setShapeText(solidText), eOk);
  ASSERT_EQ(regionBack.setShapeText(regionText), eOk);
  EXPECT_NEAR(volumeOf(solidBack) / volumeOf(*solid), 1, 1e-9);
  EXPECT_NEAR(areaOf(regionBack) / areaOf(*region), 1, 1e-9);

  EXPECT_EQ(solidBack.setShapeText(regionText), eInvalidInput) << "a region's body is no solid";
  EXPECT_EQ(regionBack.setShapeText(solidText), eInvalidInput) << "a solid's body is no region";
  ASSERT_EQ(solidBack.setShapeText(""), eOk);
  EXPECT_TRUE(solidBack.isNull());
}

TEST(ModelerBody, DamagedShapeTextsGiveAStatus) {
  std::unique_ptr<AcDb3dSolid> solid(cutSphere());
  const std::string text = solid->shapeText();
  auto replaced = [&](const std::string& what, const std::string& with) {
    std::string changed = text;
    const size_t at = changed.find(what);
    EXPECT_NE(at, std::string::npos) << what;
    return at == std::string::npos ? changed : changed.replace(at, what.size(), with);
  };
  const size_t tshapes = text.find("TShapes");
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"not a shape text", "Hallo Welt"},
      {"cut in the middle", text.substr(0, text.size() / 2)},
      {"cut after the geometry", text.substr(0, tshapes + 12)},
      {"cut at the header", text.substr(0, 30)},
      {"a huge table count", replaced("TShapes", "TShapes 999999999999 ")},
      {"a negative table count", replaced("Surfaces", "Surfaces -5 ")},
      {"another format", replaced("CASCADE Topology V", "CASCADE Topology W")},
      {"letters among numbers", replaced("Surfaces", "Surfaces x")},
      // The reader builds a trimmed surface on a basis it could not read and
      // would crash this process.
      {"a trimmed surface without its basis", "CASCADE Topology V3, (c) Open Cascade\ns 0\n3 0 s\nSurfaces 1\n11 3 0"},
  };
  for (const Case& c : cases) {
    AcDb3dSolid target;
    ASSERT_EQ(target.createBox(1, 1, 1), eOk);
    EXPECT_EQ(target.setShapeText(c.text), eInvalidInput) << c.what;
    EXPECT_NEAR(volumeOf(target), 1, 1e-9) << c.what << ": the body stays";
  }
  // The helper that the last case killed is made anew.
  AcDb3dSolid again;
  ASSERT_EQ(again.setShapeText(text), eOk);
  EXPECT_NEAR(volumeOf(again) / volumeOf(*solid), 1, 1e-9);
}

// Set in the test's handler of fatal signals, as a fuzzer sets its own to
// record the input that crashed it.
char crashMarker[512];

void recordCrash(int) {
  const int file = ::open(crashMarker, O_WRONLY | O_CREAT, 0600);
  if (file >= 0) ::close(file);
  ::_exit(1);
}

TEST(ModelerBody, AHelperThatCrashesLeavesNoCrashRecord) {
  const char* crashing = "CASCADE Topology V3, (c) Open Cascade\ns 0\n3 0 s\nSurfaces 1\n11 3 0";
  AcDb3dSolid target;
  // Ends a helper made before the handlers, so that the next is forked with them.
  ASSERT_EQ(target.setShapeText(crashing), eInvalidInput);
  const qortest::TempFolder folder;
  const std::string marker = folder.file("crashed");
  ASSERT_LT(marker.size(), sizeof crashMarker);
  std::strcpy(crashMarker, marker.c_str());
  struct sigaction record {}, oldSegv{}, oldAbort{};
  record.sa_handler = recordCrash;
  ::sigaction(SIGSEGV, &record, &oldSegv);
  ::sigaction(SIGABRT, &record, &oldAbort);
  EXPECT_EQ(target.setShapeText(crashing), eInvalidInput);
  ::sigaction(SIGSEGV, &oldSegv, nullptr);
  ::sigaction(SIGABRT, &oldAbort, nullptr);
  EXPECT_NE(::access(marker.c_str(), F_OK), 0) << "the helper ran the handler of this process";
}

TEST(ModelerBody, ShapeTextsOfAFileAreReadInTheHelper) {
  // A solid's fields as a drawing file holds them, its text one that would
  // crash the reader: the entity's fields, then the text as the last item.
  AcDbDatabase db;
  AcDb3dSolid empty;
  MemoryFiler out(&db, kFileFiler);
  ASSERT_EQ(empty.dwgOutFields(&out), eOk);
  std::vector<uint8_t> fields = out.bytes();
  const size_t emptyString = 1 + sizeof(uint32_t);
  fields.resize(fields.size() - emptyString);
  MemoryFiler damaged(&db, kFileFiler);
  damaged.writeRaw(fields);
  damaged.writeString(L"CASCADE Topology V3, (c) Open Cascade\ns 0\n3 0 s\nSurfaces 1\n11 3 0");

  MemoryFiler in(&db, damaged.takeBytes(), kFileFiler);
  AcDb3dSolid solid;
  EXPECT_EQ(solid.dwgInFields(&in), eInvalidDwgFile);
}

TEST(ModelerBody, DamagedShapeInADrawingFailsItsReading) {
  std::vector<uint8_t> bytes;
  {
    AcDbDatabase db;
    appendToModelSpace(db, cutSphere());
    bytes = db.writeDrawing();
  }
  // Same length, so that only the shape text is damaged, not the file's frame.
  const std::string format = "CASCADE Topology V";
  auto at = std::search(bytes.begin(), bytes.end(), format.begin(), format.end());
  ASSERT_NE(at, bytes.end());
  at[17] = 'W';
  AcDbDatabase db(false);
  EXPECT_EQ(db.readDrawing(bytes, false), eInvalidDwgFile);
  const std::wstring& why = db.lastError();
  EXPECT_NE(why.find(L"AcDb3dSolid"), std::wstring::npos) << std::string(why.begin(), why.end());
}

}  // namespace
