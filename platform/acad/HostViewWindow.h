// The document's window as the drawing's views see it: its size in pixels
// (SCREENSIZE) and its caption. The host's colour settings are
// HostServices.h's (acedGetCurrentColors).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/acad/ErrorStatus.h"
#include "platform/acad/Geometry.h"

namespace acad {

class AcApDocument;
class AcDbDatabase;

// The current viewport's size in pixels, per document window: 1600 x 900
// unless a test set another. The live view keeps its height and takes the
// window's shape. eInvalidInput for a size below one pixel.
AcGePoint2d acadScreenSize(const AcDbDatabase* database);
ErrorStatus acadSetScreenSize(AcDbDatabase* database, int width, int height);

// The title of the document's window; the file name until one is set.
// Every caption set is recorded (document file name, caption).
ErrorStatus acadSetWindowCaption(AcApDocument* document, const wchar_t* caption);
std::wstring acadWindowCaption(const AcApDocument* document);
const std::vector<std::pair<std::wstring, std::wstring>>& acadWindowCaptions();

namespace detail {
// Called by the database when it is cleared or goes.
void forgetWindow(const AcDbDatabase* database);
}  // namespace detail

}  // namespace acad
