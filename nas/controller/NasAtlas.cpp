// The atlas of the cadastral map: a grid of equal sheets over the data, one
// drawing file per sheet that shows a parcel, and an overview drawing with the
// grid.
#include "nas/controller/NasAtlas.h"

#include <cmath>

#include "datamodel/ObjectDelete.h"
#include "elements/AcadOpenLayer.h"
#include "elements/Line.h"
#include "elements/Views.h"
#include "foundation/IniFile.h"
#include "foundation/qorMessage.h"
#include "foundation/qorPaths.h"
#include "nas/adapter/NasDbAdapt.h"
#include "nas/controller/Nas.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/Documents.h"
#include "platform/acad/Editor.h"
#include "shell/DocForwarders.h"
#include "shell/HostPaths.h"
#include "shell/ShellUtils.h"
#include "shell/StatusPane.h"

namespace {

constexpr TqorModul kModulNas = 23;

// The kind of the parcel table, the only table whose elements make a sheet worth saving.
constexpr int kParcelTableKind = 1;

// The grid lines: visible, dark grey, 0.09 mm, annotative; no layer, no line style.
TObjectParams gridLineParams() {
  TObjectParams params{};
  params.Visible = true;
  params.Color = 0x202020;
  params.LineWidth = 0.09;
  params.Reserved1 = true;
  params.Scaleable = true;
  params.Reserved2 = true;
  return params;
}

}  // namespace

bool _NasAtlasGrid(double minX, double minY, double maxX, double maxY, double width, double ratio,
                   TNasAtlasGrid& grid) {
  const double dx = maxX - minX, dy = maxY - minY;
  // Written so that NaN fails as well.
  if (!(width > 0.0) || !(ratio > 0.0) || !(dx > 0.0) || !(dy > 0.0)) return false;
  const double height = ratio * width;
  grid.width = width;
  grid.height = height;
  grid.columns = static_cast<int>(std::ceil(dx / width));
  grid.rows = static_cast<int>(std::ceil(dy / height));
  grid.x0 = minX - (grid.columns * width - dx) * 0.5;
  grid.y0 = minY - (grid.rows * height - dy) * 0.5;
  return true;
}

qorString _NasAtlasSheetName(const qorString& prefix, int column, int row) {
  qorString name;
  name.Format(L"%sKarte_%03d_%03d.dwg", prefix.GetWideText().c_str(), column, row);
  return name;
}

qorString _NasAtlasOverviewName() {
  qorString name;
  name.Format(L"%sKarte_\u00DCbersicht.dwg", _GetTempDir().GetWideText().c_str());
  return name;
}

double _NasAtlasSheetWidth() { return NasAtlasSheetWidth; }
void _NasSetAtlasSheetWidth(double width) { NasAtlasSheetWidth = width; }

bool TNas::GetAtlasGrid(double minX, double minY, double maxX, double maxY, TNasAtlasGrid& grid) {
  if (!tablesIni_) LoadIniFiles();
  const double width = tablesIni_ ? tablesIni_->GetDouble(L"rasterize", L"width", 1000.0) : 1000.0;
  const double ratio = tablesIni_ ? tablesIni_->GetDouble(L"rasterize", L"ratio", 0.707) : 0.707;
  if (_NasAtlasGrid(minX, minY, maxX, maxY, width, ratio, grid)) return true;
  // Without a grid there is no sheet to write.
  qorString message;
  message.Format(L"%s: Blattgr\u00F6\u00DFe ung\u00FCltig", L"TNas::CreateAtlas");
  _PrintMessage(message);
  return false;
}

bool TNas::SaveAtlasDrawing(const qorString& file) {
  acad::AcDbDatabase* database = document_ ? document_->database() : nullptr;
  if (!database) return false;
  return database->saveAs(file.GetWideText().c_str(), false,
                          static_cast<acad::AcDbDwgVersion>(_GetSaveAsDwgVersion())) == acad::eOk;
}

void TNas::CreateAtlasOverview(const acad::AcDbObjectId&, double x0, double y0, int columns, int rows, double width,
                               double height) {
  const TObjectParams params = gridLineParams();
  qorArray<acad::AcDbObjectId> lines;
  auto add = [&](double x1, double y1, double x2, double y2) {
    const acad::AcDbObjectId id =
        _ObjectStoLine(kModulNas, document_, acad::AcGePoint3d(x1, y1, 0), acad::AcGePoint3d(x2, y2, 0), &params);
    if (!id.isNull()) lines.Add(id);
  };
  for (int k = 0; k <= columns; ++k) add(x0 + k * width, y0, x0 + k * width, y0 + rows * height);
  for (int k = 0; k <= rows; ++k) add(x0, y0 + k * height, x0 + columns * width, y0 + k * height);
  // The overview is saved inside the bracket, with the grid as it stands.
  BeginDrawUpdate();
  SetStatic(true);
  SaveAtlasDrawing(_NasAtlasOverviewName());
  SetStatic(false);
  EndDrawUpdate();
  for (int i = 0; i < lines.GetCount(); ++i) _ObjectDelete(document_->database(), lines[i], true);
}

void TNas::CreateAtlas(const acad::AcDbObjectId& viewport, const qorString& prefix) {
  NAS::NasDbAdapt* adapter = GetDbAdapt();
  if (!adapter || !adapter->getLageMan()) return;
  acad::AcGePoint3d min, max;
  if (!GetDataExtents(GetDatabaseCrsName(), min, max)) return;
  TNasAtlasGrid grid;
  if (!GetAtlasGrid(min.x, min.y, max.x, max.y, grid)) return;
  CreateAtlasOverview(viewport, grid.x0, grid.y0, grid.columns, grid.rows, grid.width, grid.height);

  acad::AcDbDatabase* database = document_->database();
  // Also after a throw: a width left set would keep every later pass from
  // re-levelling views of another width.
  struct TAtlasRun {
    acad::AcApDocument* document;
    TAtlasRun(acad::AcApDocument* doc, double width, int sheets) : document(doc) {
      _NasSetAtlasSheetWidth(width);
      _BeginWaitCursor();
      _ProgressStart(document, sheets);
    }
    ~TAtlasRun() {
      _ProgressEnd(document);
      _EndWaitCursor();
      _NasSetAtlasSheetWidth(0.0);
    }
    TAtlasRun(const TAtlasRun&) = delete;
    TAtlasRun& operator=(const TAtlasRun&) = delete;
  } run(document_, grid.width, grid.columns * grid.rows);
  int sheet = 0;
  for (int i = 0; i < grid.rows; ++i) {
    const double top = (i + 1) * grid.height + grid.y0, bottom = top - grid.height;
    for (int j = 0; j < grid.columns; ++j) {
      const double right = (j + 1) * grid.width + grid.x0, left = right - grid.width;
      _ProgressSetPos(document_, ++sheet);
      _ViewSetWind(database, viewport, acad::AcGePoint3d(left, bottom, 0), acad::AcGePoint3d(right, top, 0), 0, 0, 0);
      // The view change only queues a redraw for later: the pass runs here,
      // so that the list holds the sheet's elements when they are counted.
      BeginDrawUpdate();
      DrawView(viewport, false);
      EndDrawUpdate();
      status_.Change(StatusDrawAbort | StatusDrawing, false);
      int parcels = 0;
      for (const auto& [key, element] : GetElementList(viewport)->GetMap())
        if (element && adapter->getTableType(element->GetClassName(), true) == kParcelTableKind) ++parcels;
      if (parcels < 1) continue;
      const qorString file = _NasAtlasSheetName(prefix, j, i);
      acad::acutPrintf(L"\n%ls", file.GetWide());
      BeginDrawUpdate();
      SetStatic(true);
      EndDrawUpdate();
      // A failed save leaves the sheet out; the others are still written.
      SaveAtlasDrawing(file);
      SetStatic(false);
    }
  }
}
