/*
 * Takes a picture of a world window in the current viewport and stores it as a BMP file.
 * _ModelGetPreviewBmp ends a running transaction, stops undo recording and sets the view where
 * needed, calls GetViewDetails, then takes these steps back in reverse order. GetViewDetails turns
 * the world corners into pixels and reads them through snapGSView or, without a graphics view,
 * from a screen shot; both ways end in _WriteBmpFile. Pixels stay 4 bytes each and top row first
 * until writeBmp packs them. The reason for a failed write reaches the message through errno, so
 * nothing may change it in between.
 */
#include "elements/PreviewBitmap.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "shell/HostVariables.h"
#include "elements/GeometryMath.h"
#include "elements/Views.h"
#include "foundation/qorMessage.h"
#include "foundation/qorPaths.h"
#include "shell/DocForwarders.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/Documents.h"
#include "platform/acad/GsView.h"
#include "platform/acad/Transactions.h"
#include "platform/win/CodePage.h"
#include "platform/win/Files.h"

using acad::AcGePoint3d;

namespace {

constexpr double kPi = 3.141592653589793;
constexpr int kHeaderSize = 54;
// The terminating null counts, so a name may have at most 259 characters.
constexpr int kBufferCharacters = 260;

void putLittleEndian(std::uint8_t* at, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The 14-byte file header and the 40-byte information header.
void bmpHeader(std::uint8_t* header, int width, int height, std::uint32_t imageSize) {
  std::memset(header, 0, kHeaderSize);
  header[0] = 'B';
  header[1] = 'M';
  putLittleEndian(header + 2, imageSize + kHeaderSize, 4);
  putLittleEndian(header + 10, kHeaderSize, 4);
  putLittleEndian(header + 14, 40, 4);
  putLittleEndian(header + 18, static_cast<std::uint32_t>(width), 4);
  // A positive height tells readers that the bottom row comes first, which is the order writeBmp
  // writes.
  putLittleEndian(header + 22, static_cast<std::uint32_t>(height), 4);
  putLittleEndian(header + 26, 1, 2);
  putLittleEndian(header + 28, 24, 2);
  putLittleEndian(header + 34, imageSize, 4);
}

bool writeAll(int file, const std::uint8_t* data, size_t size) {
  // write may take only part of the data, so the loop goes on from where it stopped; a call broken
  // off by a signal is repeated, and 0 bytes written counts as failure.
  while (size > 0) {
    const ssize_t written = ::write(file, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

bool exists(const std::string& path) {
  struct stat status;
  return ::lstat(path.c_str(), &status) == 0;
}

// Writes the header and the rows, last row first, in batches of rows packed
// to 3 bytes a pixel with their padding.
bool writeBmp(int file, const std::uint8_t* pixels, int width, int height) {
  // Rows are filled up to a multiple of 4 bytes: a width of 5 gives 15 bytes, (15 + 3) & ~3 = 16,
  // so one byte of padding.
  const size_t stride = (3 * static_cast<size_t>(width) + 3) & ~size_t(3);
  std::uint8_t header[kHeaderSize];
  bmpHeader(header, width, height, static_cast<std::uint32_t>(stride * height));
  if (!writeAll(file, header, kHeaderSize)) return false;
  // About 1 MiB per write but at least one row: at width 1920 the stride is 5760 and a batch holds
  // 182 rows. The inner max keeps a width of 0 from dividing by zero.
  const int rowsPerBatch = static_cast<int>(std::max<size_t>(1, (size_t(1) << 20) / std::max<size_t>(stride, 1)));
  // One byte beyond the batch: each pixel is copied as 4 bytes, the fourth
  // overwritten by the next pixel or the padding.
  std::vector<std::uint8_t> batch(stride * rowsPerBatch + 1, 0);
  for (int row = height - 1; row >= 0;) {
    const int rows = std::min(rowsPerBatch, row + 1);
    for (int i = 0; i < rows; ++i, --row) {
      const std::uint8_t* source = pixels + static_cast<size_t>(row) * width * 4;
      std::uint8_t* target = batch.data() + i * stride;
      for (int x = 0; x < width; ++x, source += 4, target += 3) std::memcpy(target, source, 4);
      // At a width divisible by 4 there is no padding, and the stray fourth byte lands in the next
      // row's first byte; filling the rows in rising order overwrites it.
      std::memset(target, 0, stride - 3 * static_cast<size_t>(width));
    }
    if (!writeAll(file, batch.data(), stride * rows)) return false;
  }
  return true;
}

void reportPicture(const wchar_t* format, const wchar_t* routine, const qorString& fileName, const qorString& why) {
  qorString message;
  message.Format(format, routine, fileName.GetWide(), why.GetWide());
  _PrintMessage(message);
}

// The pixel rectangle as text for the failure message.
qorString sizeText(long width, long height) {
  qorString text;
  text.Format(L"%ld x %ld", width, height);
  return text;
}

qorString lastError() { return qorString(win::WideFromUtf8(std::strerror(errno)).c_str()); }

}  // namespace

bool _WriteBmpFile(const std::uint8_t* pixels, int width, int height, std::int64_t dataSize, qorString fileName) {
  if (!pixels) return false;
  const std::string path = win::linuxPath(fileName.GetWideText());
  // An older file goes first, so that a later failure cannot leave it to be taken for the new
  // picture; if it is still there afterwards, it could not be deleted.
  if (exists(path)) ::unlink(path.c_str());
  if (exists(path)) return false;
  // A buffer smaller than the picture would be read beyond its end.
  if (dataSize % 4 != 0 || width < 0 || height < 0 || dataSize < std::int64_t(width) * height * 4) return false;

  const std::string part = path + ".part";
  const int file = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (file < 0) return false;
  bool written = writeBmp(file, pixels, width, height);
  // close comes first in the condition, so the file is closed even after a failed write, and an
  // error that shows only on closing counts as failure.
  written = ::close(file) == 0 && written;
  if (written && ::rename(part.c_str(), path.c_str()) == 0) return true;
  // unlink may overwrite errno, which the callers turn into the message text.
  const int error = errno;
  ::unlink(part.c_str());
  ::unlink(path.c_str());
  errno = error;
  return false;
}

bool snapGSView(acad::AcGsView* view, int width, int height, qorString fileName, const acad::AcGsDCPoint& offset) {
  const wchar_t routine[] = L"snapGSView";
  // The pixel rectangle of the window is not clipped here: an empty or
  // inverted one is no picture.
  if (!view || width <= 0 || height <= 0) {
    reportPicture(L"%s: failed to calculate image box %s (%s)", routine, fileName, sizeText(width, height));
    return false;
  }
  const size_t size = static_cast<size_t>(width) * height * 4;
  std::vector<std::uint8_t> pixels(size);
  if (!view->getSnapShot(pixels.data(), width, height, offset)) {
    reportPicture(L"%s: failed to calculate image box %s (%s)", routine, fileName, L"no snapshot");
    return false;
  }
  if (_WriteBmpFile(pixels.data(), width, height, static_cast<std::int64_t>(size), fileName)) return true;
  reportPicture(L"%s: failed to write image file %s (%s)", routine, fileName, lastError());
  return false;
}

bool GetViewDetails(acad::AcApDocument* document, qorString fileName, double x1, double y1, double x2, double y2) {
  const wchar_t routine[] = L"GetViewDetails";
  acad::AcDbDatabase* database = document ? document->database() : nullptr;
  const int viewport = acadGetVarAsInt(database, L"CVPORT");
  acad::AcGsDCPoint upperLeft, lowerRight;
  // Pixel y grows downwards while world y grows upwards, so the upper left corner pairs x1 with
  // y2. With corners at pixels (100, 50) and (740, 530) the picture is 640 x 480.
  acad::acedCoordFromWorldToPixel(viewport, AcGePoint3d(x1, y2, 0), upperLeft);
  acad::acedCoordFromWorldToPixel(viewport, AcGePoint3d(x2, y1, 0), lowerRight);

  acad::AcGsKernelDescriptor descriptor;
  descriptor.addRequirement(acad::AcGsKernelDescriptor::kDrawing);
  if (acad::AcGsView* view = acad::acgsObtainAcGsView(viewport, descriptor))
    return snapGSView(view, lowerRight.x - upperLeft.x, lowerRight.y - upperLeft.y, fileName, upperLeft);

  acad::AcGsScreenShot* shot = acad::acgsGetScreenShot(viewport);
  if (!shot) return true;
  const std::unique_ptr<acad::AcGsScreenShot, void (*)(acad::AcGsScreenShot*)> release(
      shot, [](acad::AcGsScreenShot* s) { s->release(); });
  int shotWidth = 0, shotHeight = 0, depth = 0;
  shot->getSize(shotWidth, shotHeight, depth);
  // Unlike the graphics view, the screen shot is cut to what it holds: a window from x = -10 to
  // 500 in a shot 400 wide gives a left edge of 0 and a width of 400.
  const long left = std::max(upperLeft.x, 0L), top = std::max(upperLeft.y, 0L);
  const long right = std::min(lowerRight.x, long(shotWidth)), bottom = std::min(lowerRight.y, long(shotHeight));
  const long width = std::max(right - left, 0L), height = std::max(bottom - top, 0L);
  if (width == 0 || height == 0) {
    reportPicture(L"%s: failed to calculate image box %s (%s)", routine, fileName, sizeText(width, height));
    return false;
  }
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  std::vector<std::uint8_t> pixels(rowBytes * height);
  for (long row = 0; row < height; ++row) {
    const void* line = shot->getScanline(static_cast<int>(left), static_cast<int>(top + row));
    // A line the shot does not deliver stays zero from the vector's initialisation.
    if (line) std::memcpy(pixels.data() + row * rowBytes, line, rowBytes);
  }
  if (_WriteBmpFile(pixels.data(), static_cast<int>(width), static_cast<int>(height),
                    static_cast<std::int64_t>(pixels.size()), fileName))
    return true;
  reportPicture(L"%s: failed to write image file %s (%s)", routine, fileName, lastError());
  return false;
}

void _ModelGetPreviewBmp(acad::AcApDocument* document, qorString fileName, const AcGePoint3d& base,
                         const acad::AcGeVector3d& xVector, const acad::AcGeVector3d& yVector, int, bool, bool) {
  acad::AcDbDatabase* database = document ? document->database() : nullptr;
  if (!database) return;
  // The picture needs what is drawn so far: the kernel's open transaction is
  // committed and a new one started afterwards.
  CDocData* data = qorDataManager::HasDocData(document) ? qorDataManager::GetDocData(document) : nullptr;
  acad::AcTransactionManager* transactions = document->transactionManager();
  // True only when the document data holds a transaction and the manager has one open; otherwise
  // none is ended here and none started at the end.
  const bool suspended = data && data->GetTransaction() && transactions && transactions->topTransaction();
  if (suspended) {
    transactions->endTransaction();
    data->SetTransaction(nullptr);
  }
  const bool undo = database->undoRecording();
  if (undo) database->disableUndoRecording(true);

  acad::AcDbObjectId active;
  _ViewCurrent(active, database);
  AcGePoint3d lowerLeft, upperRight;
  double tilt = 0, direction = 0, twist = 0;
  _ViewWind(database, active, lowerLeft, upperRight, tilt, direction, twist);

  const AcGePoint3d corner1 = base, corner2(base.x + xVector.x, base.y + yVector.y, base.z);
  const double length = xVector.length();
  // The angle between the x vector and the world x axis in degrees, from 0 to 180: (1, 1, 0) gives
  // acos(0.7071) = 45. The clamp keeps a quotient rounded to just above 1 from making acos return
  // NaN.
  const double windowTwist =
      length > 0 ? std::acos(std::clamp(xVector.x / length, -1.0, 1.0)) * 180.0 / kPi : 0.0;
  // When the viewport already shows this window, the view is neither set nor put back.
  bool same = _ValIsZero(tilt) && _ValIsZero(direction) && _ValIsEqual(twist, windowTwist);
  for (int axis = 0; axis < 3 && same; ++axis)
    same = _ValIsEqual(lowerLeft[axis], corner1[axis]) && _ValIsEqual(upperRight[axis], corner2[axis]);
  if (!same) _ViewSetWind(database, active, corner1, corner2, 0, 0, windowTwist);

  // What the host has drawn is enough: no regeneration before the pixels.
  _DocUpdateDisplay(document, false, L"_ModelGetPreviewBmp");
  GetViewDetails(document, fileName, base.x, base.y, base.x + xVector.x, base.y + yVector.y);

  // Restored while undo is still off, so that the view change is not recorded; the transaction
  // comes last, as it was ended first.
  if (!same) _ViewSetWind(database, active, lowerLeft, upperRight, tilt, direction, twist);
  if (undo) database->disableUndoRecording(false);
  if (suspended) data->SetTransaction(transactions->startTransaction());
}

bool _GetTempBmpFileName(wchar_t* buffer) {
  if (!buffer) return false;
  const std::string folder = win::linuxPath(_AddBackslash(_GetTempDir()).GetWideText());
  std::string name = folder + "tmpXXXXXX";
  // mkstemp replaces the X characters in name itself and creates that file, which keeps the unique
  // part taken; the name with .bmp is only returned, not created.
  const int file = ::mkstemp(name.data());
  if (file < 0) return false;
  ::close(file);
  const std::wstring bmp = win::WideFromUtf8(name) + L".bmp";
  if (bmp.size() >= kBufferCharacters) return false;
  // wcsncpy fills the rest with nulls, so the caller's buffer must hold the full 260 characters
  // even for a short name.
  std::wcsncpy(buffer, bmp.c_str(), kBufferCharacters);
  return true;
}
