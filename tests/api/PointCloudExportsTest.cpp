// The point-cloud exports: a file the host cannot load still registered, the
// position that must be given, and what the readers give for a cloud, for
// another object and for no object.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "ObjectExportsFixture.h"
#include "support/TempFolder.h"

namespace {

// Static initialization registers the environment in time for the test run, and googletest deletes
// it afterwards.
const testing::Environment* const environment = testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

// The temporary folder gives the tests paths of their own, for files that exist and for files that
// do not.
class PointCloudExports : public qortest::ObjectExports {
 protected:
  std::string fileNameOf(TObjectHandle cloud) {
    const int size = ObjectGetPointCloudFileName(model, cloud, nullptr);
    // At least one character, so there is a valid place to write to even for a size of 0.
    // Returning c_str cuts the text at the terminator that the size includes.
    std::string buffer(size > 0 ? size : 1, '?');
    EXPECT_EQ(ObjectGetPointCloudFileName(model, cloud, buffer.data()), size);
    return buffer.c_str();
  }
  qortest::TempFolder folder;
};

TEST_F(PointCloudExports, AFileThatDoesNotLoadIsRegisteredAllTheSame) {
  // Only the name is formed and no file is written, so loading has to fail.
  const std::string missing = folder.file("Scan 7.rcp");
  const TCADVec3 position{1, 2, 3};
  const int before = modelSpaceCount();
  clearPrinted();
  const TObjectHandle cloud = ObjectStoPointCloud(model, "Scan", missing.c_str(), &position, 2, nullptr);
  ASSERT_NE(cloud, nullptr);
  const std::wstring message = L"_ObjectStoPointCloud: could not load (";
  const std::wstring said = printed();
  ASSERT_NE(said.find(message), std::wstring::npos) << said;
  // The second search starts one character after the first hit, so it finds only a repeated
  // message.
  EXPECT_EQ(said.find(message, said.find(message) + 1), std::wstring::npos) << "one message";
  EXPECT_EQ(fileNameOf(cloud), missing);
  EXPECT_EQ(modelSpaceCount(), before) << "no entity";

  // The position must be given: nothing is made without it.
  clearPrinted();
  EXPECT_EQ(ObjectStoPointCloud(model, "Scan", missing.c_str(), nullptr, 1, nullptr), nullptr);
  // The missing position is refused silently, and the refusal leaves no kernel lock behind.
  EXPECT_EQ(printed(), L"");
  EXPECT_EQ(data()->GetLockCount(), 0);
}

TEST_F(PointCloudExports, WhatTheReadersGive) {
  const std::string scan = folder.file("scan.rcp");
  std::ofstream(scan) << "points";
  const TCADVec3 position{1, 2, 3};
  const TObjectHandle cloud = ObjectStoPointCloud(model, "Scan", scan.c_str(), &position, 2, nullptr);
  const TObjectHandle line = ObjectStoLine(model, 0, 0, 0, 1, 0, 0, nullptr);
  ASSERT_TRUE(cloud && line);
  // The values expected after the call: position and scale equal to the prefilled 7, 8, 9 and 5.0
  // mean that the reader wrote nothing.
  struct Case {
    const char* name;
    TObjectHandle handle;
    TCADVec3 position;
    double scale;
    std::string fileName;
  } cases[] = {
      {"cloud", cloud, {0, 0, 0}, 1.0, scan},
      {"line", line, {7, 8, 9}, 5.0, ""},
      {"none", nullptr, {7, 8, 9}, 5.0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearPrinted();
    // Filled anew for each case. For the cloud they are overwritten with 0, 0, 0 and 1.0, not with
    // the 1, 2, 3 and 2 it was made with, and the return value is still false.
    TCADVec3 at{7, 8, 9};
    double scale = 5.0;
    EXPECT_FALSE(ObjectGetPointCloud(model, c.handle, &at, &scale));
    EXPECT_EQ(at.x, c.position.x);
    EXPECT_EQ(at.y, c.position.y);
    EXPECT_EQ(at.z, c.position.z);
    EXPECT_EQ(scale, c.scale);
    char name[4] = "??";
    // Size 1 is the terminator alone: the name reads as empty for the cloud as well, while its
    // file name comes back in full.
    EXPECT_EQ(ObjectGetPointCloudName(model, c.handle, nullptr), 1);
    EXPECT_EQ(ObjectGetPointCloudName(model, c.handle, name), 1);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(fileNameOf(c.handle), c.fileName);
    EXPECT_EQ(printed(), L"");
  }
  // Both outputs may be null, even for a real cloud.
  EXPECT_FALSE(ObjectGetPointCloud(model, cloud, nullptr, nullptr));
}

}  // namespace
