// Point clouds: registered as a definition without owner, whether its file
// loads or not, with the owner entry; what the three readers give for a cloud
// and for other objects.
#include "elements/PointCloud.h"

#include <fstream>

#include "elements/ElementFixture.h"
#include "platform/acad/DbRasterImage.h"

namespace {

using namespace acad;

// Stores point cloud definitions in the drawing and checks what is registered, printed and read
// back. One test stores a definition for a file that exists, for one that does not and for an
// empty file name; the other hands the readers a line and a null id pointer. Output variables
// start at 9, which shows whether a reader wrote to them.
class PointClouds : public qortest::ElementTest {};

TEST_F(PointClouds, RegisteredWhetherTheFileLoadsOrNot) {
  qortest::TempFolder folder;
  const std::string scan = folder.file("scan.rcp");
  std::ofstream(scan) << "points";
  const std::string missing = folder.file("fehlt.rcp");
  struct Case {
    const char* name;
    std::string path;
    bool loaded;
    std::wstring message;
  } cases[] = {
      {"file", scan, true, L""},
      {"missing file", missing, false,
       L"\n qor: _ObjectStoPointCloud: could not load (" + std::wstring(acadErrorStatusText(eFileNotFound)) + L")"},
  };
  // A definition is no entity, so this count must be the same after both rows.
  const int before = modelSpaceCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearPrinted();
    AcDbObjectId id;
    const AcDbObjectId result =
        _ObjectStoPointCloud(id, kOwner, document, L"Scan", fromUtf8(c.path).c_str(), 1, 2, 3, 4, nullptr);
    ASSERT_FALSE(id.isNull());
    EXPECT_EQ(result, id);
    EXPECT_EQ(printed(), c.message);
    EXPECT_EQ(openCount(), 0);
    read<AcDbPointCloudDefEx>(id, [&](const AcDbPointCloudDefEx& definition) {
      EXPECT_EQ(definition.isLoaded(), c.loaded);
      EXPECT_TRUE(definition.ownerId().isNull());
    });
    EXPECT_EQ(ownerOf(id), kOwner);

    // The path is kept even when the file could not be loaded, so the definition still tells which
    // file it wants.
    EXPECT_EQ(_ObjectGetPointCloudFileName(db, &id), fromUtf8(c.path).c_str());
    EXPECT_EQ(_ObjectGetPointCloudName(db, &id), L"");
    double x = 9, y = 9, z = 9, scale = 9;
    // For a definition the reader returns false and yet resets its outputs to the origin and a
    // scale of 1. For a line or a null pointer, in the next test, it leaves them alone.
    EXPECT_FALSE(_ObjectGetPointCloud(db, &id, x, y, z, scale));
    EXPECT_EQ(AcGePoint3d(x, y, z), AcGePoint3d::kOrigin);
    EXPECT_EQ(scale, 1.0);
    EXPECT_EQ(openCount(), 0);
  }
  EXPECT_EQ(modelSpaceCount(), before) << "no entity";
  EXPECT_TRUE(redraws().empty());

  AcDbObjectId id;
  clearPrinted();
  // An empty source name is refused before anything is registered: the returned id is null and the
  // message names the failed step.
  EXPECT_TRUE(_ObjectStoPointCloud(id, kOwner, document, L"", L"", 0, 0, 0, 0, nullptr).isNull());
  EXPECT_EQ(printed(), L"\n qor: _ObjectStoPointCloud: could not set SourceFileName (" +
                           std::wstring(acadErrorStatusText(eInvalidInput)) + L")");
}

TEST_F(PointClouds, OtherObjectsReadAsNothing) {
  const AcDbObjectId line = add(new AcDbLine);
  for (const AcDbObjectId* id : {&line, static_cast<const AcDbObjectId*>(nullptr)}) {
    double x = 9, y = 9, z = 9, scale = 9;
    EXPECT_FALSE(_ObjectGetPointCloud(db, id, x, y, z, scale));
    EXPECT_EQ(AcGePoint3d(x, y, z), AcGePoint3d(9, 9, 9));
    EXPECT_EQ(scale, 9);
    EXPECT_EQ(_ObjectGetPointCloudFileName(db, id), L"");
    EXPECT_EQ(_ObjectGetPointCloudName(db, id), L"");
  }
  EXPECT_EQ(openCount(), 0);
  EXPECT_EQ(printed(), L"");
}

}  // namespace
