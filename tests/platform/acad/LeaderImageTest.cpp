// Leaders and their annotation, raster images with their definitions and the
// picture headers they read, and point-cloud definitions; each through the
// drawing file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "platform/acad/CommandLine.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbLeader.h"
#include "platform/acad/DbMText.h"
#include "platform/acad/DbRasterImage.h"
#include "platform/acad/DbSymbolTables.h"
#include "support/TempFolder.h"
#include "tests/platform/acad/ModelSpaceFixture.h"

namespace {

using namespace acad;

class Annotation : public acadtest::ModelSpaceFixture {
 protected:
  AcDbObjectId text(const AcGePoint3d& at) {
    auto* mtext = new AcDbMText;
    mtext->setLocation(at);
    mtext->setContents(L"Schacht");
    return append(mtext);
  }
  AcDbObjectId leader(std::initializer_list<AcGePoint3d> vertices) {
    auto* entity = new AcDbLeader;
    for (const AcGePoint3d& p : vertices) entity->appendVertex(p);
    return append(entity);
  }
};

TEST_F(Annotation, AttachedLeadersReactToTheirTextAndFollowIt) {
  const AcDbObjectId textId = text({10, 5, 0});
  const AcDbObjectId leaderId = leader({{0, 0, 0}, {3, 3, 0}});
  AcDbLeader* entity = nullptr;
  ASSERT_EQ(acdbOpenObject(entity, leaderId, kForWrite), eOk);
  // The caller holds the text open for read, as the kernel does when it attaches.
  AcDbMText* reading = nullptr;
  ASSERT_EQ(acdbOpenObject(reading, textId, kForRead), eOk);
  ASSERT_EQ(entity->attachAnnotation(textId), eOk);
  reading->close();
  EXPECT_EQ(entity->annotationObjId(), textId);
  EXPECT_EQ(entity->numVertices(), 2);
  EXPECT_TRUE(entity->lastVertex().isEqualTo({10, 5, 0})) << "attaching evaluates the leader";
  EXPECT_TRUE(entity->firstVertex().isEqualTo({0, 0, 0}));
  entity->close();
  EXPECT_EQ(reactorsOf(textId), std::vector<AcDbObjectId>{leaderId});

  AcDbMText* moving = nullptr;
  ASSERT_EQ(acdbOpenObject(moving, textId, kForWrite), eOk);
  moving->setLocation({20, 8, 0});
  moving->close();
  ASSERT_EQ(acdbOpenObject(entity, leaderId, kForWrite), eOk);
  ASSERT_EQ(entity->evaluateLeader(), eOk);
  EXPECT_TRUE(entity->lastVertex().isEqualTo({20, 8, 0}));
  ASSERT_EQ(entity->detachAnnotation(), eOk);
  EXPECT_TRUE(entity->annotationObjId().isNull());
  entity->close();
  EXPECT_TRUE(reactorsOf(textId).empty()) << "detaching removes the reactor";

  // A leader of one vertex gets the attachment point as its second.
  const AcDbObjectId shortId = leader({{1, 1, 0}});
  ASSERT_EQ(acdbOpenObject(entity, shortId, kForWrite), eOk);
  ASSERT_EQ(entity->attachAnnotation(textId), eOk);
  EXPECT_EQ(entity->numVertices(), 2);
  entity->close();
}

TEST_F(Annotation, AttachingIsRefusedForWhatCannotCarryTheLeader) {
  const AcDbObjectId textId = text({1, 1, 0});
  const AcDbObjectId lineText = leader({{0, 0, 0}, {1, 0, 0}});  // a leader is no text
  const AcDbObjectId leaderId = leader({{0, 0, 0}, {1, 1, 0}});
  AcDbDatabase other;
  AcDbLeader loose;
  EXPECT_EQ(loose.attachAnnotation(textId), eNotInDatabase);
  AcDbLeader* entity = nullptr;
  ASSERT_EQ(acdbOpenObject(entity, leaderId, kForWrite), eOk);
  EXPECT_EQ(entity->attachAnnotation(AcDbObjectId()), eNullObjectId);
  EXPECT_EQ(entity->attachAnnotation(lineText), eInvalidInput);
  EXPECT_EQ(entity->attachAnnotation(other.blockTableId()), eWrongDatabase);
  entity->close();
  AcDbObject* erased = nullptr;
  ASSERT_EQ(acdbOpenAcDbObject(erased, textId, kForWrite), eOk);
  erased->erase();
  erased->close();
  ASSERT_EQ(acdbOpenObject(entity, leaderId, kForWrite), eOk);
  EXPECT_EQ(entity->attachAnnotation(textId), eWasErased);
  entity->close();

  AcDbLeader* reading = nullptr;
  ASSERT_EQ(acdbOpenObject(reading, leaderId, kForRead), eOk);
  EXPECT_FALSE(reading->setVertexAt(0, {5, 5, 5})) << "not open for write";
  EXPECT_FALSE(reading->appendVertex({5, 5, 5}));
  reading->close();
}

TEST_F(Annotation, LeaderKeepsItsStyleAndAnnotationThroughTheDrawingFile) {
  const AcDbObjectId textId = text({4, 4, 0});
  const AcDbObjectId leaderId = leader({{0, 0, 0}, {2, 1, 0}, {3, 3, 0}});
  AcDbLeader* entity = nullptr;
  ASSERT_EQ(acdbOpenObject(entity, leaderId, kForWrite), eOk);
  entity->setDimtad(1);
  entity->setDimgap(0.05);
  entity->setDimasz(1.0);
  entity->setDimldrblk(L"_DOT");
  entity->disableArrowHead();
  EXPECT_EQ(entity->setDimtad(9), eInvalidInput);
  entity->attachAnnotation(textId);
  double length = 0;
  ASSERT_EQ(entity->getDistAtParam(2, length), eOk) << "leaders are curves, the vertex number their parameter";
  EXPECT_NEAR(length, std::sqrt(5.0) + std::sqrt(13.0), 1e-12) << "the last vertex went to the text";
  entity->close();

  auto copy = reread(db);
  ASSERT_EQ(acdbOpenObject(entity, sameHandle(*copy, leaderId), kForRead), eOk);
  EXPECT_EQ(entity->numVertices(), 3);
  EXPECT_TRUE(entity->vertexAt(1).isEqualTo({2, 1, 0}));
  EXPECT_TRUE(entity->lastVertex().isEqualTo({4, 4, 0}));
  EXPECT_EQ(entity->dimtad(), 1);
  EXPECT_EQ(entity->dimgap(), 0.05);
  EXPECT_EQ(entity->dimasz(), 1.0);
  EXPECT_EQ(entity->dimldrblk(), L"_DOT");
  EXPECT_FALSE(entity->hasArrowHead());
  EXPECT_EQ(entity->annotationObjId().handle(), textId.handle());
  entity->close();
  EXPECT_EQ(reactorsOf(sameHandle(*copy, textId)), std::vector<AcDbObjectId>{sameHandle(*copy, leaderId)});
}

// Picture headers, the least each format needs for its size.
std::vector<uint8_t> png(uint32_t w, uint32_t h) {
  std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  for (uint32_t v : {w, h})
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
  return b;
}

std::vector<uint8_t> jpeg(uint16_t w, uint16_t h) {
  // An application segment before the frame header, as cameras write it.
  std::vector<uint8_t> b = {0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x06, 'E', 'x', 'i', 'f'};
  for (uint8_t v : {0xFF, 0xC2, 0x00, 0x11, 0x08}) b.push_back(v);
  for (uint16_t v : {h, w}) {
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
  }
  b.resize(b.size() + 10, 0);
  return b;
}

std::vector<uint8_t> tiff(bool little, uint32_t w, uint32_t h) {
  std::vector<uint8_t> b;
  auto u16 = [&](uint32_t v) {
    if (little) b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8)});
    else b.insert(b.end(), {uint8_t(v >> 8), uint8_t(v)});
  };
  auto u32 = [&](uint32_t v) {
    if (little) u16(v & 0xFFFF), u16(v >> 16);
    else u16(v >> 16), u16(v & 0xFFFF);
  };
  b = little ? std::vector<uint8_t>{'I', 'I'} : std::vector<uint8_t>{'M', 'M'};
  u16(42);
  u32(8);
  u16(2);
  u16(256), u16(3), u32(1), u16(w), u16(0);  // width as SHORT
  u16(257), u16(4), u32(1), u32(h);           // height as LONG
  u32(0);
  return b;
}

std::vector<uint8_t> bmp(int32_t w, int32_t h) {
  std::vector<uint8_t> b = {'B', 'M'};
  b.resize(14, 0);
  auto le32 = [&](uint32_t v) {
    for (int s = 0; s < 32; s += 8) b.push_back(static_cast<uint8_t>(v >> s));
  };
  le32(40);
  le32(static_cast<uint32_t>(w));
  le32(static_cast<uint32_t>(h));
  b.resize(54, 0);
  return b;
}

TEST(ImageHeaders, SizesComeFromEveryFormatsHeaderAndDamageGivesAStatus) {
  qortest::TempFolder folder;
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    ErrorStatus status;
    int width, height;
  };
  const std::vector<uint8_t> bigTiff = tiff(false, 300, 70000), smallPng = png(1, 1), smallJpeg = jpeg(5, 5);
  const Case cases[] = {
      {"png", png(640, 480), eOk, 640, 480},
      {"jpeg after an application segment", jpeg(1024, 768), eOk, 1024, 768},
      {"tiff little-endian", tiff(true, 200, 100), eOk, 200, 100},
      {"tiff big-endian", bigTiff, eOk, 300, 70000},
      {"bmp top down", bmp(33, -17), eOk, 33, 17},
      {"png cut in its header", std::vector<uint8_t>(smallPng.begin(), smallPng.begin() + 20), eInvalidInput, 0, 0},
      {"png of width 0", png(0, 5), eInvalidInput, 0, 0},
      {"jpeg cut before its frame", std::vector<uint8_t>(smallJpeg.begin(), smallJpeg.begin() + 12), eInvalidInput,
       0, 0},
      {"jpeg with a zero segment length", {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x00, 0xFF, 0xC0}, eInvalidInput, 0, 0},
      {"tiff whose directory lies beyond the end", {'I', 'I', 42, 0, 0xFF, 0xFF, 0, 0}, eInvalidInput, 0, 0},
      {"tiff cut in its directory", std::vector<uint8_t>(bigTiff.begin(), bigTiff.begin() + 20), eInvalidInput, 0, 0},
      {"bmp of a small header", {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0},
       eInvalidInput, 0, 0},
      {"text", {'h', 'a', 'l', 'l', 'o'}, eInvalidInput, 0, 0},
      {"empty", {}, eInvalidInput, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = folder.file("picture");
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(c.bytes.data()),
                                                static_cast<std::streamsize>(c.bytes.size()));
    int width = 0, height = 0;
    EXPECT_EQ(detail::readImageSize(fromUtf8(file), width, height), c.status);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
  }
  int width = 0, height = 0;
  EXPECT_EQ(detail::readImageSize(fromUtf8(folder.file("missing.png")), width, height), eFileNotFound);
  EXPECT_EQ(detail::readImageSize(fromUtf8(folder.path()), width, height), eFileNotFound) << "a folder";
  EXPECT_EQ(detail::readImageSize(L"", width, height), eFileNotFound);
}

TEST_F(Annotation, ImagesShareTheirDefinitionFromTheImageDictionary) {
  qortest::TempFolder folder;
  const std::string file = folder.file("Luftbild.png");
  const std::vector<uint8_t> header = png(400, 200);
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(header.data()), header.size());

  EXPECT_TRUE(AcDbRasterImageDef::imageDictionary(&db).isNull());
  AcDbObjectId dictionaryId, again;
  ASSERT_EQ(AcDbRasterImageDef::createImageDictionary(&db, dictionaryId), eOk);
  ASSERT_EQ(AcDbRasterImageDef::createImageDictionary(&db, again), eOk);
  EXPECT_EQ(again, dictionaryId) << "made once";
  EXPECT_EQ(AcDbRasterImageDef::imageDictionary(&db), dictionaryId);

  auto* definition = new AcDbRasterImageDef;
  EXPECT_EQ(definition->load(), eFileNotFound) << "no source yet";
  ASSERT_EQ(definition->setSourceFileName(fromUtf8(file).c_str()), eOk);
  ASSERT_EQ(definition->load(), eOk);
  EXPECT_TRUE(definition->isLoaded());
  AcDbDictionary* dictionary = nullptr;
  ASSERT_EQ(acdbOpenObject(dictionary, dictionaryId, kForWrite), eOk);
  AcDbObjectId definitionId;
  ASSERT_EQ(dictionary->setAt(fromUtf8(file).c_str(), definition, definitionId), eOk);
  definition->close();
  dictionary->close();

  auto* image = new AcDbRasterImage;
  EXPECT_EQ(image->setImageDefId(modelSpace), eInvalidInput) << "no image definition";
  ASSERT_EQ(image->setImageDefId(definitionId), eOk);
  EXPECT_FALSE(image->setOrientation({0, 0, 0}, {100, 0, 0}, {200, 0, 0})) << "edges in one line";
  ASSERT_TRUE(image->setOrientation({1, 2, 0}, {100, 0, 0}, {0, 50, 0}));
  image->setDisplayOpt(AcDbRasterImage::kShow, true);
  image->setImageTransparency(true);
  const AcDbObjectId imageId = append(image);
  const AcDbObjectId reactorId = linkImageReactor(imageId, definitionId);
  AcDbRasterImage* placed = nullptr;
  ASSERT_EQ(acdbOpenObject(placed, imageId, kForRead), eOk);
  EXPECT_EQ(placed->imageWidth(), 100);
  EXPECT_EQ(placed->imageHeight(), 50);
  EXPECT_EQ(placed->imageSize().x, 400);
  EXPECT_EQ(placed->imageSize(true).y, 200);
  placed->close();
  AcDbRasterImageDef* opened = nullptr;

  auto copy = reread(db);
  ASSERT_EQ(acdbOpenObject(placed, sameHandle(*copy, imageId), kForRead), eOk);
  AcGePoint3d origin;
  AcGeVector3d u, v;
  placed->getOrientation(origin, u, v);
  EXPECT_TRUE(origin.isEqualTo({1, 2, 0}));
  EXPECT_TRUE(u.isEqualTo({100, 0, 0}));
  EXPECT_TRUE(v.isEqualTo({0, 50, 0}));
  EXPECT_TRUE(placed->isImageTransparent());
  EXPECT_TRUE(placed->isSetDisplayOpt(AcDbRasterImage::kShow));
  EXPECT_EQ(placed->imageSize(true).x, 400) << "the cached size is filed";
  EXPECT_EQ(placed->reactorId().handle(), reactorId.handle());
  EXPECT_EQ(placed->imageDefId().handle(), definitionId.handle());
  placed->close();
  EXPECT_EQ(reactorsOf(sameHandle(*copy, definitionId)), std::vector<AcDbObjectId>{sameHandle(*copy, reactorId)});
  ASSERT_EQ(acdbOpenObject(opened, sameHandle(*copy, definitionId), kForRead), eOk);
  EXPECT_EQ(opened->sourceFileName(), fromUtf8(file));
  EXPECT_EQ(opened->size().x, 400);
  opened->close();
  EXPECT_EQ(AcDbRasterImageDef::imageDictionary(copy.get()).handle(), dictionaryId.handle());
}

TEST_F(Annotation, PointCloudDefinitionsLiveWithoutOwner) {
  qortest::TempFolder folder;
  auto* cloud = new AcDbPointCloudDefEx;
  ASSERT_EQ(cloud->setSourceFileName(fromUtf8(folder.file("Scan.rcs")).c_str()), eOk);
  EXPECT_EQ(cloud->load(), eFileNotFound) << "the file is not there";
  EXPECT_FALSE(cloud->isLoaded());
  AcDbObjectId id;
  ASSERT_EQ(db.addAcDbObject(id, cloud), eOk) << "registered all the same";
  cloud->close();
  std::ofstream(folder.file("Scan.rcs")) << "points";
  ASSERT_EQ(acdbOpenObject(cloud, id, kForWrite), eOk);
  EXPECT_EQ(cloud->load(), eOk);
  cloud->close();

  auto copy = reread(db);
  ASSERT_EQ(acdbOpenObject(cloud, sameHandle(*copy, id), kForRead), eOk);
  EXPECT_TRUE(cloud->ownerId().isNull());
  EXPECT_EQ(cloud->sourceFileName(), fromUtf8(folder.file("Scan.rcs")));
  EXPECT_TRUE(cloud->isLoaded());
  cloud->close();
}

}  // namespace
