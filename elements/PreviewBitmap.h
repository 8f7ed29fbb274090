// A picture of a window of the drawing for the modules: the window shown in
// the current viewport, its pixels taken from the host's graphics view (or a
// screen shot of the viewport) and written as a 24-bit BMP file. The view,
// the undo recording and the document's transaction are put back.
#pragma once

#include <cstdint>

#include "foundation/qorString.h"
#include "platform/acad/ge/GePoint3d.h"

namespace acad {
class AcApDocument;
class AcGsView;
struct AcGsDCPoint;
}  // namespace acad

// Shows the window from the base point (its size the x component of the x
// vector and the y component of the y vector, turned as the x vector is),
// writes its picture to the file and puts the view back. The integer and the
// two flags are not read. No file under the name is the only sign of failure.
void _ModelGetPreviewBmp(acad::AcApDocument* document, qorString fileName, const acad::AcGePoint3d& base,
                         const acad::AcGeVector3d& xVector, const acad::AcGeVector3d& yVector, int unused,
                         bool unusedFlag1, bool unusedFlag2);
// The picture of the world window (x1, y1) to (x2, y2) in the current
// viewport; true also when the host offers no pixels at all (nothing is
// written then).
bool GetViewDetails(acad::AcApDocument* document, qorString fileName, double x1, double y1, double x2, double y2);
// The view's width x height pixels from the offset on, written to the file.
bool snapGSView(acad::AcGsView* view, int width, int height, qorString fileName, const acad::AcGsDCPoint& offset);
// Writes the buffer (width x height pixels of 4 bytes, top row first, the
// first three bytes of each written) as a BMP file, rows bottom-up. The file
// is written beside its name ("<file>.part") and renamed over it when whole;
// on any failure there is no file under the name afterwards, except one that
// could not be deleted, which is left and gives false.
bool _WriteBmpFile(const std::uint8_t* pixels, int width, int height, std::int64_t dataSize, qorString fileName);
// "<temporary folder>tmpXXXXXX.bmp", the unique part made by the system
// (which creates the file without extension), into the 260 characters.
bool _GetTempBmpFileName(wchar_t* buffer);
