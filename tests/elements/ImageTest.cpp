// Raster images: creation with the image dictionary, one definition per path
// and the definition reactor, the placement the interface gives and reads,
// the display parameters, the size information of PNG, JPEG and TIFF files,
// the geo-reference, the failures that leave no image, and the survival of
// all three objects through the drawing file.
#include "elements/Image.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "shell/HostVariables.h"
#include "elements/ElementFixture.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbRasterImage.h"

namespace {

using namespace acad;

// Creates raster images in a drawing and checks what the interface functions return as well as
// what they leave in the drawing: image, definition, reactor and dictionary entry. Images in the
// drawing come from storeZ0, which also checks that the creation closed all it opened; the other
// two helpers read the objects behind an image. Printed text, recorded redraws, the scripted
// append refusal and the host colours are shared state, so the tests clear or set them before the
// step they judge. The file names carry the pixel size: w7h3.png is 7 wide and 3 high.
const std::string kImages = QOR_TEST_DATA_DIR "/images/";

class Images : public qortest::ElementTest {
 protected:
  // The placement ObjectStoImageZ0 gives: normal (0, 0, 1), z = 0.
  AcDbObjectId storeZ0(const std::string& path, const AcGePoint3d& point = {10, 20, 0},
                       const AcGeVector3d& u = {100, 0, 0}, double h = 50) {
    AcDbObjectId id;
    const AcDbObjectId result =
        _ObjectStoImage(id, kOwner, document, fromUtf8(path).c_str(), point, AcGeVector3d::kZAxis, u, h, nullptr);
    // The id comes back twice, as out parameter and as return value. The two must agree on failure
    // as well, where both are null.
    EXPECT_EQ(result, id);
    // Holds for the failing creations too, since FailuresLeaveNoImage comes through here: a
    // creation that stops half way must still close what it opened.
    EXPECT_EQ(openCount(), 0);
    return id;
  }
  // Copies the id out of the callback, so that a caller can compare definitions, or read one,
  // without holding the image.
  AcDbObjectId definitionOf(AcDbObjectId image) const {
    AcDbObjectId definition;
    read<AcDbRasterImage>(image, [&](const AcDbRasterImage& entity) { definition = entity.imageDefId(); });
    return definition;
  }
  // Returns -1 if the drawing has no image dictionary, which keeps that state apart from a
  // dictionary without entries, 0. FailuresLeaveNoImage depends on the difference.
  int dictionaryEntries() const {
    const AcDbObjectId dictionary = AcDbRasterImageDef::imageDictionary(db);
    if (dictionary.isNull()) return -1;
    int count = 0;
    read<AcDbDictionary>(dictionary, [&](const AcDbDictionary& entries) { count = entries.numEntries(); });
    return count;
  }
};

// The interface takes a normal, a bottom edge and a height, the image keeps two edge vectors. The
// side edge follows from the cross product of the normal with the unit bottom edge: (0, 0, 1) x
// (1, 0, 0) = (0, 1, 0), times the height 50 gives v = (0, 50, 0).
TEST_F(Images, PlacedAsTheZeroElevationExportGivesIt) {
  const AcDbObjectId id = storeZ0(kImages + "w7h3.png");
  ASSERT_FALSE(id.isNull());
  EXPECT_EQ(printed(), L"");
  AcGePoint3d origin;
  AcGeVector3d u, v;
  EXPECT_TRUE(_ObjectGetImageGeoRef(document, id, origin, u, v));
  EXPECT_EQ(origin, AcGePoint3d(10, 20, 0));
  EXPECT_EQ(u, AcGeVector3d(100, 0, 0));
  EXPECT_EQ(v, AcGeVector3d(0, 50, 0));

  // The same placement in its second form: the side edge is split into a unit direction and a
  // length, while the bottom edge keeps its full length. Here (0, 1, 0) times 50 is the v read
  // above.
  double o[3], side[3], width[3], height = 0;
  EXPECT_TRUE(
      _ObjectGetImage(document, id, o[0], o[1], o[2], side[0], side[1], side[2], width[0], width[1], width[2], height));
  EXPECT_EQ(AcGePoint3d(o[0], o[1], o[2]), AcGePoint3d(10, 20, 0));
  EXPECT_EQ(AcGeVector3d(side[0], side[1], side[2]), AcGeVector3d(0, 1, 0));
  EXPECT_EQ(AcGeVector3d(width[0], width[1], width[2]), AcGeVector3d(100, 0, 0));
  EXPECT_EQ(height, 50);

  // storeZ0 passes no display options, so both flags must come from the creation itself.
  read<AcDbRasterImage>(id, [](const AcDbRasterImage& image) {
    EXPECT_TRUE(image.isSetDisplayOpt(AcDbRasterImage::kShow));
    EXPECT_TRUE(image.isSetDisplayOpt(AcDbRasterImage::kTransparent));
  });
  EXPECT_EQ(ownerOf(id), kOwner);
  // One redraw, for the new image by its handle. A refused append records "view" instead.
  EXPECT_EQ(redraws(), std::vector<std::string>{handleOf(id)});
}

// The second creation finds the definition by its path: a file changed in
// between is not read again.
TEST_F(Images, OnePathOneDefinitionWithAReactorPerImage) {
  // The file is overwritten between the two creations, so the test works on a copy and leaves the
  // shared test data alone.
  qortest::TempFolder folder;
  const std::string path = folder.file("luftbild.png");
  std::filesystem::copy_file(kImages + "w7h3.png", path);
  const AcDbObjectId first = storeZ0(path);
  // A TIFF of 5 by 4 pixels now lies under the .png name. If the second creation loaded the file
  // again, the definition would no longer report the 7 by 3 expected below.
  std::filesystem::copy_file(kImages + "w5h4.tif", path, std::filesystem::copy_options::overwrite_existing);
  const AcDbObjectId second = storeZ0(path, {0, 0, 0});
  ASSERT_FALSE(first.isNull());
  ASSERT_FALSE(second.isNull());
  const AcDbObjectId definition = definitionOf(first);
  EXPECT_EQ(definitionOf(second), definition);
  EXPECT_EQ(dictionaryEntries(), 1);
  read<AcDbRasterImageDef>(definition, [&](const AcDbRasterImageDef& def) {
    EXPECT_EQ(def.sourceFileName(), fromUtf8(path));
    EXPECT_EQ(def.size(), AcGeVector2d(7, 3)) << "loaded once";
  });

  std::vector<AcDbObjectId> reactors;
  read<AcDbRasterImageDef>(definition, [&](const AcDbRasterImageDef& def) { reactors = def.persistentReactors(); });
  // The link is followed all the way round for both images: the image names its reactor, the
  // reactor is owned by that image, and the definition lists the reactor among its persistent
  // ones.
  for (AcDbObjectId image : {first, second}) {
    AcDbObjectId reactor;
    read<AcDbRasterImage>(image, [&](const AcDbRasterImage& entity) { reactor = entity.reactorId(); });
    ASSERT_FALSE(reactor.isNull());
    read<AcDbRasterImageDefReactor>(reactor,
                                    [&](const AcDbRasterImageDefReactor& r) { EXPECT_EQ(r.ownerId(), image); });
    EXPECT_NE(std::find(reactors.begin(), reactors.end(), reactor), reactors.end());
  }
  EXPECT_EQ(printed(), L"");
}

TEST_F(Images, FailuresLeaveNoImage) {
  qortest::TempFolder folder;
  const std::string text = folder.file("kein-bild.png");
  // The stream is a temporary and closes at the end of the statement, so the text is on disk
  // before a creation tries to load it.
  std::ofstream(text) << "no picture";
  const std::string png = kImages + "w7h3.png";
  // The cases run in order on one drawing, so entriesAfter builds up: -1 while there is no
  // dictionary, 0 once the unreadable file has led to an empty one, 1 when the third case leaves
  // its definition, and still 1 when the fourth finds that definition by its path. Another order
  // needs other numbers.
  struct Case {
    const char* name;
    std::string path;
    AcGeVector3d u;
    int entriesAfter;  // -1: no dictionary
    // The whole printed text, compared exactly. Empty means that the creation fails without a
    // word, as for the missing file.
    std::wstring message;
    bool refuseAppend = false;
  } cases[] = {
      {"missing file", folder.file("fehlt.png"), {100, 0, 0}, -1, L""},
      {"no picture",
       text,
       {100, 0, 0},
       0,
       L"\n qor: _ObjectStoImage: unable to load <" + fromUtf8(text) + L"> (" + acadErrorStatusText(eInvalidInput) +
           L")"},
      // The normal is the bottom edge: no side vector. The definition stays.
      {"no orientation",
       png,
       {0, 0, 100},
       1,
       L"\n qor: _ObjectStoImage: unable to set image orientation <" + fromUtf8(png) + L">"},
      // Found by its path, then refused by model space: the view is redrawn.
      {"append refused", png, {100, 0, 0}, 1, L"", true},
  };
  const int before = modelSpaceCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearPrinted();
    DisplayRecord::clear();
    acadScriptAppendRefusal(c.refuseAppend ? eNotOpenForWrite : eOk);
    EXPECT_TRUE(storeZ0(c.path, {0, 0, 0}, c.u).isNull());
    // Lifted before the checks, so that the refusal covers just this one creation and is not
    // carried into the next test.
    acadScriptAppendRefusal(eOk);
    EXPECT_EQ(printed(), c.message);
    EXPECT_EQ(redraws(), c.refuseAppend ? std::vector<std::string>{"view"} : std::vector<std::string>{});
    EXPECT_EQ(modelSpaceCount(), before);
    EXPECT_EQ(dictionaryEntries(), c.entriesAfter);
  }
}

TEST_F(Images, SizeOfPngJpegAndTiffFiles) {
  struct Case {
    const char* file;
    int width, height;
  } cases[] = {{"w7h3.png", 7, 3}, {"w11h5.jpg", 11, 5}, {"w5h4.tif", 5, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // The placed size differs from the pixel size on purpose, to show which of the two each output
    // reports. The width 120.4 is rounded to 120 and the height 49.5 to 50.
    const AcDbObjectId id = storeZ0(kImages + c.file, {0, 0, 0}, {120.4, 0, 0}, 49.5);
    int width = 0, height = 0, bits = 0;
    // The starting values differ from the expected ones, so an output that is never written fails
    // the test.
    std::int64_t size = 0, cached = -1;
    EXPECT_TRUE(_ObjectGetImageInfo(document, id, width, height, bits, size, cached));
    EXPECT_EQ(width, 120);
    EXPECT_EQ(height, 50) << "half to even";
    EXPECT_EQ(bits, 8);
    // Only size and cached depend on the pixels: 7 * 3 = 21 for the PNG, 11 * 5 = 55 for the JPEG
    // and 5 * 4 = 20 for the TIFF.
    EXPECT_EQ(size, c.width * c.height);
    EXPECT_EQ(cached, c.width * c.height);
    EXPECT_EQ(openCount(), 0);
  }
}

TEST_F(Images, DisplayParameters) {
  const AcDbObjectId id = storeZ0(kImages + "w7h3.png");
  AcColorSettings colors;
  // The background reported for an image is the host's model space colour, not a property of the
  // image. A distinct value makes its origin visible.
  colors.dwGfxModelBkColor = 0x00102030;
  acadSetCurrentColors(colors);
  // Three values of IMAGEFRAME fold into a flag: 0 gives 0, 1 and 2 both give 1. The loop ends
  // with 2, which the check after _ObjectSetImageParams relies on.
  for (int imageFrame : {0, 1, 2}) {
    SCOPED_TRACE(imageFrame);
    ASSERT_TRUE(acadSetVarAsInt(db, L"IMAGEFRAME", imageFrame));
    std::uint8_t transparent = 9, frame = 9;
    std::uint32_t background = 0, color = 1;
    EXPECT_TRUE(_ObjectGetImageParams(document, id, transparent, background, frame, color));
    EXPECT_EQ(frame, imageFrame != 0);
    EXPECT_EQ(transparent, 1);
    EXPECT_EQ(background, 0x00102030u);
    EXPECT_EQ(openCount(), 0);
  }

  DisplayRecord::clear();
  // Of the four values only the transparency 0 and the colour 0x00563412 are expected to arrive.
  // Background and frame belong to the host and the drawing, so the arguments 0x00FFFFFF and 0
  // change nothing.
  EXPECT_TRUE(_ObjectSetImageParams(document, id, 0, 0x00FFFFFF, 0, 0x00563412));
  EXPECT_EQ(openCount(), 0);
  EXPECT_EQ(redraws(), std::vector<std::string>{handleOf(id)});
  std::uint8_t transparent = 9, frame = 9;
  std::uint32_t background = 0, color = 0;
  EXPECT_TRUE(_ObjectGetImageParams(document, id, transparent, background, frame, color));
  EXPECT_EQ(color, 0x00563412u);
  EXPECT_EQ(transparent, 0);
  EXPECT_EQ(background, 0x00102030u) << "the host's, not the argument";
  EXPECT_EQ(acadGetVarAsInt(db, L"IMAGEFRAME"), 2) << "the drawing's, not the argument";
  // The colours are set without naming a drawing, so they are put back here for the tests that
  // follow.
  acadSetCurrentColors(AcColorSettings());

  // An entity of another class: all three functions refuse it, and bits keeps its 0.
  const AcDbObjectId line = add(new AcDbLine);
  EXPECT_FALSE(_ObjectGetImageParams(document, line, transparent, background, frame, color));
  EXPECT_FALSE(_ObjectSetImageParams(document, line, 0, 0, 0, 0));
  int width = 0, height = 0, bits = 0;
  std::int64_t size = 0, cached = 0;
  EXPECT_FALSE(_ObjectGetImageInfo(document, line, width, height, bits, size, cached));
  EXPECT_EQ(bits, 0);
  EXPECT_EQ(openCount(), 0);
}

TEST_F(Images, GeoReferenceReadAndWritten) {
  const AcDbObjectId id = storeZ0(kImages + "w7h3.png");
  const AcGePoint3d origin(500000, 5700000, 30);
  // Two perpendicular edges of different length, turned by 45 degrees: 70 * -30 + 70 * 30 = 0.
  // Swapped edges or a lost sign would show in the exact comparison.
  const AcGeVector3d u(70, 70, 0), v(-30, 30, 0);
  DisplayRecord::clear();
  EXPECT_TRUE(_ObjectSetImageGeoRef(document, id, origin, u, v));
  EXPECT_EQ(redraws(), std::vector<std::string>{handleOf(id)});
  AcGePoint3d o;
  AcGeVector3d gu, gv;
  EXPECT_TRUE(_ObjectGetImageGeoRef(document, id, o, gu, gv));
  EXPECT_EQ(o, origin);
  EXPECT_EQ(gu, u);
  EXPECT_EQ(gv, v);

  // Edges in one line: refused and the placement kept; redrawn all the same.
  DisplayRecord::clear();
  // The refused call also passes the zero point as origin. Reading back the old origin shows that
  // not even this part was taken over.
  EXPECT_FALSE(_ObjectSetImageGeoRef(document, id, {}, u, u * 2));
  EXPECT_EQ(redraws(), std::vector<std::string>{handleOf(id)});
  EXPECT_TRUE(_ObjectGetImageGeoRef(document, id, o, gu, gv));
  EXPECT_EQ(o, origin);
  EXPECT_EQ(openCount(), 0);

  // Never added to a drawing and without a definition; the Ent functions need only the entity, no
  // document or id.
  AcDbRasterImage loose;
  EXPECT_TRUE(_ObjectSetImageGeoRefEnt(&loose, origin, u, v));
  EXPECT_TRUE(_ObjectGetImageGeoRefEnt(&loose, o, gu, gv));
  EXPECT_EQ(gv, v);
  AcDbLine line;
  EXPECT_FALSE(_ObjectSetImageGeoRefEnt(&line, origin, u, v));
  EXPECT_FALSE(_ObjectGetImageGeoRefEnt(&line, o, gu, gv));
  EXPECT_FALSE(_ObjectGetImageGeoRef(document, add(new AcDbLine), o, gu, gv));
}

// Image, definition and reactor come back from the drawing file still tied
// together, the definition under its path in the image dictionary.
TEST_F(Images, SurviveSaveAndOpen) {
  const std::string path = kImages + "w11h5.jpg";
  const AcDbObjectId id = storeZ0(path);
  const std::vector<uint8_t> bytes = db->writeDrawing();
  // The first argument leaves out the default drawing, as readDrawing fills the database itself;
  // the second keeps it apart from any document.
  AcDbDatabase reopened(false, true);
  ASSERT_EQ(reopened.readDrawing(bytes), eOk);

  AcDbObjectId image;
  // An object id belongs to one database, the handle is what the drawing file keeps. It leads from
  // the old image to the one read back; false means that an unknown handle is an error and makes
  // no new id.
  ASSERT_EQ(reopened.getAcDbObjectId(image, false, id.handle()), eOk);
  AcDbRasterImage* entity = nullptr;
  ASSERT_EQ(acdbOpenObject(entity, image, kForRead), eOk);
  // Both ids are taken before close(), after which entity may not be used.
  const AcDbObjectId definitionId = entity->imageDefId(), reactorId = entity->reactorId();
  AcGePoint3d origin;
  AcGeVector3d u, v;
  entity->getOrientation(origin, u, v);
  EXPECT_EQ(entity->imageSize(), AcGeVector2d(11, 5));
  entity->close();
  EXPECT_EQ(origin, AcGePoint3d(10, 20, 0));
  EXPECT_EQ(v, AcGeVector3d(0, 50, 0));

  AcDbRasterImageDef* definition = nullptr;
  ASSERT_EQ(acdbOpenObject(definition, definitionId, kForRead), eOk);
  EXPECT_EQ(definition->sourceFileName(), fromUtf8(path));
  // May refer to the definition's own list, so it is searched before the definition is closed.
  const std::vector<AcDbObjectId>& reactors = definition->persistentReactors();
  EXPECT_NE(std::find(reactors.begin(), reactors.end(), reactorId), reactors.end());
  definition->close();
  AcDbRasterImageDefReactor* reactor = nullptr;
  ASSERT_EQ(acdbOpenObject(reactor, reactorId, kForRead), eOk);
  EXPECT_EQ(reactor->ownerId(), image);
  reactor->close();

  AcDbDictionary* dictionary = nullptr;
  ASSERT_EQ(acdbOpenObject(dictionary, AcDbRasterImageDef::imageDictionary(&reopened), kForRead), eOk);
  AcDbObjectId entry;
  EXPECT_EQ(dictionary->getAt(fromUtf8(path).c_str(), entry), eOk);
  EXPECT_EQ(entry, definitionId);
  dictionary->close();
}

}  // namespace
