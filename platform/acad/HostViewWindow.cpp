#include "platform/acad/HostViewWindow.h"

#include <map>

#include "platform/acad/DbViewTables.h"
#include "platform/acad/Documents.h"
#include "platform/acad/GsView.h"

namespace acad {

namespace {

struct Window {
  int width = 1600, height = 900;
  bool captioned = false;
  std::wstring caption;
};

// Never destroyed: a database closed at the program's end, by the document
// manager's own static, still forgets itself here.
std::map<const AcDbDatabase*, Window>& windows() {
  static auto* all = new std::map<const AcDbDatabase*, Window>;
  return *all;
}

Window of(const AcDbDatabase* database) {
  const auto found = windows().find(database);
  return found == windows().end() ? Window{} : found->second;
}

std::vector<std::pair<std::wstring, std::wstring>>& captions() {
  static std::vector<std::pair<std::wstring, std::wstring>> set;
  return set;
}

}  // namespace

AcGePoint2d acadScreenSize(const AcDbDatabase* database) {
  const Window window = of(database);
  return {static_cast<double>(window.width), static_cast<double>(window.height)};
}

ErrorStatus acadSetScreenSize(AcDbDatabase* database, int width, int height) {
  if (!database) return eNullObjectPointer;
  if (width < 1 || height < 1) return eInvalidInput;
  Window& window = windows()[database];
  window.width = width;
  window.height = height;
  AcDbViewportTableRecord* live = detail::liveView(database);
  live->setWidth(live->height() * width / height);
  return eOk;
}

ErrorStatus acadSetWindowCaption(AcApDocument* document, const wchar_t* caption) {
  if (!document || !document->database()) return eNoDocument;
  Window& window = windows()[document->database()];
  window.captioned = true;
  window.caption = caption ? caption : L"";
  captions().emplace_back(document->fileName(), window.caption);
  return eOk;
}

std::wstring acadWindowCaption(const AcApDocument* document) {
  if (!document) return {};
  const Window window = of(document->database());
  return window.captioned ? window.caption : document->fileName();
}

const std::vector<std::pair<std::wstring, std::wstring>>& acadWindowCaptions() { return captions(); }

void detail::forgetWindow(const AcDbDatabase* database) {
  windows().erase(database);
  forgetGraphicsViews(database);
}

}  // namespace acad
