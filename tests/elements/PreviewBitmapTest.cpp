// Preview bitmaps: the BMP writer's headers and rows read back by PIL, its
// failures leaving no file under the name, and the preview of a drawing
// window through the host's graphics view and through a screen shot, with
// the view, undo recording and the document's transaction put back.
#include "elements/PreviewBitmap.h"

#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <vector>

#include "shell/DocData.h"
#include "elements/ElementFixture.h"
#include "elements/Views.h"
#include "foundation/qorPaths.h"
#include "platform/acad/DbLimits.h"
#include "platform/acad/GsView.h"
#include "platform/acad/HostServices.h"
#include "platform/acad/Transactions.h"
#include "platform/win/CodePage.h"

namespace {

using acad::AcGePoint3d;
using acad::AcGeVector3d;
namespace fs = std::filesystem;

// width x height pixels of 4 bytes, each a colour of its own.
std::vector<std::uint8_t> pattern(int width, int height) {
  // Blue grows with x, green with y and red with both, so swapped rows, columns or channels show
  // up. The pixel at x = 2, y = 1 is stored as 40, 50, 4, 255.
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixels.insert(pixels.end(), {std::uint8_t(20 * x), std::uint8_t(50 * y), std::uint8_t(x + y + 1), 255});
  return pixels;
}

// The red, green and blue bytes of the pixels top row first, as PIL gives them.
std::string rgbHex(const std::vector<std::uint8_t>& pixels) {
  // The buffer holds blue, green, red and a fourth byte that is left out. The stored pixel 40, 50,
  // 4, 255 becomes "043228".
  std::string hex;
  char digits[8];
  for (size_t at = 0; at + 3 < pixels.size() + 3 && at < pixels.size(); at += 4) {
    std::snprintf(digits, sizeof digits, "%02x%02x%02x", pixels[at + 2], pixels[at + 1], pixels[at]);
    hex += digits;
  }
  return hex;
}

// "BMP <width> <height>" and the pixels in hex, as PIL reads the file.
std::string readByPil(const std::string& path) {
  // The dash makes Python read the program from its standard input, and the path arrives as its
  // first argument. A decoder independent of the writer shows that the file is a valid picture,
  // beyond having the expected bytes.
  const qortest::ProgramResult result = qortest::runProgram(
      "/usr/bin/python3 - '" + path + "'",
      "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\n"
      "print(im.format, im.size[0], im.size[1])\nprint(im.convert('RGB').tobytes().hex())\n");
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  return result.output;
}

// The line breaks match those of the two print calls, so both texts can be compared whole.
std::string pilExpects(int width, int height, const std::vector<std::uint8_t>& pixels) {
  std::ostringstream text;
  text << "BMP " << width << " " << height << "\n" << rgbHex(pixels) << "\n";
  return text.str();
}

std::vector<std::uint8_t> bytesOf(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

// Reads a little-endian number by starting at its highest byte: the bytes 42 4D give 0x4D42. The
// checked access throws when the file is too short.
std::uint32_t field(const std::vector<std::uint8_t>& bytes, size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes.at(at + i);
  return value;
}

bool bmp(const std::vector<std::uint8_t>& pixels, int width, int height, const std::string& path) {
  return _WriteBmpFile(pixels.data(), width, height, static_cast<std::int64_t>(pixels.size()),
                       win::WideFromUtf8(path).c_str());
}

TEST(BmpFile, HeadersAndRowsBottomUp) {
  qortest::TempFolder folder;
  // A row takes 3 bytes a pixel, rounded up to a multiple of 4, after 54 bytes of headers. For 10
  // x 3 that is 30, rounded to 32, and 54 + 3 * 32 = 150. The width of 4 needs no padding, the
  // others do.
  const struct {
    int width, height;
    std::uint32_t stride, fileSize;
  } cases[] = {{10, 3, 32, 150}, {4, 1, 12, 66}, {1, 2, 4, 62}, {3, 3, 12, 90}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    const std::string path = folder.file("p.bmp");
    const std::vector<std::uint8_t> pixels = pattern(c.width, c.height);
    ASSERT_TRUE(bmp(pixels, c.width, c.height, path));
    const std::vector<std::uint8_t> bytes = bytesOf(path);
    ASSERT_EQ(bytes.size(), c.fileSize);
    // The letters "BM" that open a bitmap file.
    EXPECT_EQ(field(bytes, 0, 2), 0x4D42u);
    EXPECT_EQ(field(bytes, 2, 4), c.fileSize);
    // The pixels begin behind the file header of 14 bytes and the info header of 40.
    EXPECT_EQ(field(bytes, 10, 4), 54u);
    EXPECT_EQ(field(bytes, 14, 4), 40u);
    EXPECT_EQ(field(bytes, 18, 4), std::uint32_t(c.width));
    // A positive height declares rows stored from the bottom up, which the check of the first
    // pixel byte below relies on.
    EXPECT_EQ(field(bytes, 22, 4), std::uint32_t(c.height));
    EXPECT_EQ(field(bytes, 26, 2), 1u);
    EXPECT_EQ(field(bytes, 28, 2), 24u);
    // The picture size counts the padding but not the headers.
    EXPECT_EQ(field(bytes, 34, 4), c.stride * c.height);
    // The last row of the buffer comes first; padding bytes are zero.
    EXPECT_EQ(bytes[54], pixels[(c.height - 1) * c.width * 4]);
    for (std::uint32_t pad = 3 * c.width; pad < c.stride; ++pad) EXPECT_EQ(bytes[54 + pad], 0) << pad;
    EXPECT_EQ(readByPil(path), pilExpects(c.width, c.height, pixels));
  }
  // The writer's intermediate file must be gone after a success.
  EXPECT_FALSE(fs::exists(folder.file("p.bmp.part")));
}

// Every failure leaves no file under the name, or the one that could not be
// deleted.
TEST(BmpFile, FailuresLeaveNoFile) {
  qortest::TempFolder folder;
  const std::string path = folder.file("p.bmp");
  const std::vector<std::uint8_t> pixels = pattern(10, 10);
  // An old file is put in place first, so that its absence afterwards shows a deletion and not
  // merely that nothing was written.
  const auto writeOver = [&](const std::uint8_t* data, std::int64_t size, const std::string& target) {
    std::ofstream(target) << "old";
    return _WriteBmpFile(data, 10, 10, size, win::WideFromUtf8(target).c_str());
  };
  // The picture of 10 x 10 pixels needs 400 bytes: 398 is no multiple of 4, and 396 is one pixel
  // short.
  const struct {
    const char* name;
    const std::uint8_t* data;
    std::int64_t size;
  } cases[] = {
      {"no buffer", nullptr, 400},
      {"a size not of whole pixels", pixels.data(), 398},
      {"a buffer smaller than the picture", pixels.data(), 396},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(writeOver(c.data, c.size, path)) << c.name;
    // What becomes of the old file when there is no buffer is not pinned down here.
    if (c.data) EXPECT_FALSE(fs::exists(path)) << c.name;
  }

  // The writer does not create a missing folder.
  EXPECT_FALSE(bmp(pixels, 10, 10, folder.file("missing/p.bmp")));
  EXPECT_FALSE(fs::exists(folder.file("missing")));

  // A name that cannot be deleted (a folder with a file in it) stays.
  fs::create_directories(folder.file("held/inside"));
  EXPECT_FALSE(bmp(pixels, 10, 10, folder.file("held")));
  EXPECT_TRUE(fs::is_directory(folder.file("held/inside")));
  EXPECT_FALSE(fs::exists(folder.file("held.part")));

  // A write that fails half-way (the file-size limit) leaves neither the
  // part nor the old file.
  struct rlimit former;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &former), 0);
  // Exceeding the limit raises this signal, which by default ends the process. Ignored, it lets
  // the write fail with an error that the writer can handle.
  const auto formerHandler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = former;
  // The picture takes 374 bytes, so 100 stops it part of the way, while the three bytes of the old
  // file still fit. Lowering the soft limit alone allows it to be raised again afterwards.
  small.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool written = writeOver(pixels.data(), 400, path);
  // The limit holds for the whole process, so it is lifted before the checks, whose output may
  // itself go to a file.
  setrlimit(RLIMIT_FSIZE, &former);
  signal(SIGXFSZ, formerHandler);
  EXPECT_FALSE(written);
  EXPECT_FALSE(fs::exists(path));
  EXPECT_FALSE(fs::exists(path + ".part"));

  // An existing file is replaced.
  ASSERT_TRUE(writeOver(pixels.data(), 400, path));
  // Rows of 30 bytes are padded to 32, which makes 374 bytes in all.
  EXPECT_EQ(fs::file_size(path), 54u + 32 * 10);
}

TEST(BmpFile, TemporaryNames) {
  // The buffer has the length of a classic Windows path, 260 characters with the closing zero.
  wchar_t buffer[260] = {};
  ASSERT_TRUE(_GetTempBmpFileName(buffer));
  const std::wstring name = buffer;
  const std::wstring folder = _AddBackslash(_GetTempDir()).GetWideText();
  EXPECT_EQ(name.rfind(folder + L"tmp", 0), 0u) << win::Utf8FromWide(name);
  ASSERT_GT(name.size(), 4u);
  EXPECT_EQ(name.substr(name.size() - 4), L".bmp");
  // The bitmap name is the reserved file's name with ".bmp" appended. The reserved file exists and
  // the bitmap does not yet.
  const std::string reserved = win::Utf8FromWide(name.substr(0, name.size() - 4));
  EXPECT_TRUE(fs::exists(reserved)) << "the system's unique file";
  EXPECT_FALSE(fs::exists(win::Utf8FromWide(name)));
  wchar_t second[260] = {};
  // The first reserved file is still there, so the second call has to arrive at another name.
  ASSERT_TRUE(_GetTempBmpFileName(second));
  EXPECT_NE(name, second);
  // The reserved files stay behind after the call, and whoever asked for the name has to remove
  // them.
  fs::remove(reserved);
  fs::remove(win::Utf8FromWide(std::wstring(second).substr(0, std::wstring(second).size() - 4)));
}

// Model space with a few lines, the model tab showing (0, 0) to (160, 90).
class Preview : public qortest::ElementTest {
 protected:
  // The eight lines run at different slopes, so a shifted or wrongly scaled picture does not look
  // like the right one. The view is set after the base class has prepared the drawing, and the
  // tests count on it.
  void SetUp() override {
    ElementTest::SetUp();
    for (int i = 0; i < 8; ++i)
      add(new acad::AcDbLine(AcGePoint3d(10 * i, 0, 0), AcGePoint3d(160 - 15 * i, 90, 0)));
    _ViewCurrent(active, db);
    _ViewSetWind(db, active, AcGePoint3d(0, 0, 0), AcGePoint3d(160, 90, 0), 0, 0, 0);
    file = dxfFolder.file("preview.bmp");
  }
  // These switches belong to the host and outlast the fixture, so both are turned on again for the
  // tests that follow.
  void TearDown() override {
    acad::acadScriptGraphicsViews(true);
    acad::acadScriptScreenShots(true);
    ElementTest::TearDown();
  }

  struct Window {
    AcGePoint3d lowerLeft, upperRight;
    double tilt = 0, direction = 0, twist = 0;
    bool operator==(const Window&) const = default;
  };
  Window window() {
    Window w;
    _ViewWind(db, active, w.lowerLeft, w.upperRight, w.tilt, w.direction, w.twist);
    return w;
  }

  // What the screen shows of the world box in the current view: the pixels
  // of its rectangle, cut to the viewport.
  std::string screenOf(double x1, double y1, double x2, double y2) {
    const int number = acad::acdbCvport(db);
    acad::AcGsDCPoint p1, p2;
    // Pixel rows count downwards, so the upper left corner of the box comes from the smaller x and
    // the larger y.
    EXPECT_TRUE(acad::acedCoordFromWorldToPixel(number, AcGePoint3d(x1, y2, 0), p1));
    EXPECT_TRUE(acad::acedCoordFromWorldToPixel(number, AcGePoint3d(x2, y1, 0), p2));
    acad::AcGsScreenShot* shot = acad::acgsGetScreenShot(number);
    // This text lacks "BMP ", so the caller's check catches it before it is taken for an expected
    // picture.
    if (!shot) return "no screen";
    int width = 0, height = 0, depth = 0;
    shot->getSize(width, height, depth);
    // The box may reach past the viewport; cutting it here keeps the scan lines within the screen
    // shot.
    const long left = std::max(p1.x, 0L), top = std::max(p1.y, 0L);
    const long right = std::min(p2.x, long(width)), bottom = std::min(p2.y, long(height));
    std::vector<std::uint8_t> pixels;
    for (long row = top; row < bottom; ++row) {
      // Each pixel has 4 bytes, so a row gives four times its width.
      const auto* line = static_cast<const std::uint8_t*>(shot->getScanline(left, row));
      pixels.insert(pixels.end(), line, line + 4 * (right - left));
    }
    shot->release();
    return pilExpects(right - left, bottom - top, pixels);
  }

  // The screen of the window when the view shows it.
  std::string windowOnScreen(const AcGePoint3d& base, double width, double height) {
    // The view is changed for the shot and then put back, so that the preview under test starts
    // from the fixture's window.
    const Window former = window();
    _ViewSetWind(db, active, base, AcGePoint3d(base.x + width, base.y + height, base.z), 0, 0, 0);
    const std::string screen = screenOf(base.x, base.y, base.x + width, base.y + height);
    _ViewSetWind(db, active, former.lowerLeft, former.upperRight, 0, 0, 0);
    return screen;
  }

  void preview(const AcGePoint3d& base, const AcGeVector3d& x, const AcGeVector3d& y) {
    _ModelGetPreviewBmp(document, win::WideFromUtf8(file).c_str(), base, x, y, 0, false, false);
  }

  acad::AcDbObjectId active;
  std::string file;
};

TEST_F(Preview, BothRoadsGiveTheWindowsPixels) {
  const AcGePoint3d base(20, 10, 0);
  // The expected pixels are taken before the preview runs, from a view set to just this window of
  // 80 x 40 units.
  const std::string expected = windowOnScreen(base, 80, 40);
  ASSERT_NE(expected.find("BMP "), std::string::npos);
  const Window former = window();
  for (const bool graphicsView : {true, false}) {
    SCOPED_TRACE(graphicsView ? "graphics view" : "screen shot");
    acad::acadScriptGraphicsViews(graphicsView);
    acad::AcTransactionManager* transactions = document->transactionManager();
    // The document needs a running transaction here, because the test is about what the preview
    // leaves in its place.
    data()->SetTransaction(transactions->startTransaction());
    acad::DisplayRecord::clear();
    preview(base, AcGeVector3d(80, 0, 0), AcGeVector3d(0, 40, 0));
    EXPECT_EQ(acad::DisplayRecord::regens(), 0) << "the pixels are what the host has drawn";
    EXPECT_EQ(readByPil(file), expected);

    const Window after = window();
    for (int axis = 0; axis < 3; ++axis) {
      // The view was changed and set back from computed values, so its corners may differ in the
      // last digits.
      EXPECT_NEAR(after.lowerLeft[axis], former.lowerLeft[axis], 1e-9);
      EXPECT_NEAR(after.upperRight[axis], former.upperRight[axis], 1e-9);
    }
    EXPECT_TRUE(db->undoRecording());
    ASSERT_NE(data()->GetTransaction(), nullptr) << "a new transaction for the bracket";
    // The transaction held for the document must be the manager's current one and the single
    // active one; a leftover from the preview would raise the count.
    EXPECT_EQ(data()->GetTransaction(), transactions->topTransaction());
    EXPECT_EQ(transactions->numActiveTransactions(), 1);
    // Ending the transaction and clearing the pointer lets the second round start like the first.
    transactions->endTransaction();
    data()->SetTransaction(nullptr);
    // Without this the second round could pass on the picture of the first.
    fs::remove(file);
  }
  EXPECT_EQ(printed(), L"");
  EXPECT_EQ(openCount(), 0);
}

TEST_F(Preview, WithoutPixelsNoFile) {
  acad::acadScriptGraphicsViews(false);
  acad::acadScriptScreenShots(false);
  // With recording off beforehand, a preview that simply turned it on at the end would be noticed.
  db->disableUndoRecording(true);
  preview(AcGePoint3d(20, 10, 0), AcGeVector3d(80, 0, 0), AcGeVector3d(0, 40, 0));
  EXPECT_FALSE(fs::exists(file));
  EXPECT_FALSE(db->undoRecording()) << "recording stays as it was";
  EXPECT_EQ(printed(), L"");
}

TEST_F(Preview, AWindowPartlyOffScreenGivesItsVisiblePart) {
  acad::acadScriptGraphicsViews(false);
  // The box begins 40 units left of the fixture's window and reaches 30 above it, so the expected
  // picture is the part that the helper cuts to the viewport.
  const std::string expected = screenOf(-40, 20, 60, 120);
  EXPECT_TRUE(GetViewDetails(document, win::WideFromUtf8(file).c_str(), -40, 20, 60, 120));
  EXPECT_EQ(readByPil(file), expected);
  // The graphics view's rectangle is not cut, and an inverted one is none.
  fs::remove(file);
  // The same switch picks the other way of getting pixels. With x running from 60 to -40 the box
  // is inverted, so the call fails, prints its reason and leaves no file.
  acad::acadScriptGraphicsViews(true);
  EXPECT_FALSE(GetViewDetails(document, win::WideFromUtf8(file).c_str(), 60, 20, -40, 120));
  EXPECT_NE(printed().find(L"snapGSView: failed to calculate image box"), std::wstring::npos) << printed();
  EXPECT_FALSE(fs::exists(file));
}

// A window equal to the view within 1e-8: the view is neither set nor put
// back, so not a bit of it changes.
TEST_F(Preview, TheCurrentViewIsLeftAlone) {
  const Window former = window();
  double width = 0;
  // The stored width is read before and after and compared without tolerance; setting the view and
  // putting it back could change its last bits.
  read<acad::AcDbViewportTableRecord>(active, [&](const acad::AcDbViewportTableRecord& r) { width = r.width(); });
  // The shift of 1e-9 is below the limit of 1e-8, so this window still counts as the current view.
  const AcGePoint3d base(former.lowerLeft.x + 1e-9, former.lowerLeft.y, former.lowerLeft.z);
  preview(base, AcGeVector3d(former.upperRight.x - former.lowerLeft.x, 0, 0),
          AcGeVector3d(0, former.upperRight.y - former.lowerLeft.y, 0));
  EXPECT_EQ(window(), former);
  read<acad::AcDbViewportTableRecord>(active,
                                      [&](const acad::AcDbViewportTableRecord& r) { EXPECT_EQ(r.width(), width); });
  // Leaving the view alone must not mean leaving out the picture.
  EXPECT_TRUE(fs::exists(file));
}

}  // namespace
