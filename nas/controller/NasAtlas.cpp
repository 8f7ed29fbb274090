// The atlas of the cadastral map: a grid of equal sheets over the data, one
// drawing file per sheet that shows a parcel, and an overview drawing with the
// grid.
#include "nas/controller/NasAtlas.h"

#include <cmath>

#include "datamodel/ObjectDelete.h"
#include "elements/AcadOpenLayer.h"
#include "elements/Line.h"
#include "foundation/IniFile.h"
#include "foundation/qorMessage.h"
#include "foundation/qorPaths.h"
#include "nas/controller/Nas.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/Documents.h"
#include "shell/DocForwarders.h"
#include "shell/HostPaths.h"

namespace {

double atlasSheetWidth = 0.0;

constexpr TqorModul kModulNas = 23;

// The drawing brackets of the cadastral map: the transaction of module 23
// named "ALKIS" with the document's and the layers' update inside it.
class TNasDrawBracket {
 public:
  explicit TNasDrawBracket(acad::AcApDocument* document) : document_(document) {
    _DocStartTransaction(document_, kModulNas, L"ALKIS", 0);
    _DocBeginUpdate(document_);
    _LayerBeginUpdate(document_);
  }
  ~TNasDrawBracket() {
    _LayerEndUpdate(document_);
    _DocEndUpdate(document_);
    _DocEndTransaction(document_);
  }
  TNasDrawBracket(const TNasDrawBracket&) = delete;
  TNasDrawBracket& operator=(const TNasDrawBracket&) = delete;

 private:
  acad::AcApDocument* document_;
};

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

double _NasAtlasSheetWidth() { return atlasSheetWidth; }
void _NasSetAtlasSheetWidth(double width) { atlasSheetWidth = width; }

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
  {
    // The overview is saved inside the bracket, with the grid as it stands.
    TNasDrawBracket bracket(document_);
    SetStatic(true);
    SaveAtlasDrawing(_NasAtlasOverviewName());
    SetStatic(false);
  }
  for (int i = 0; i < lines.GetCount(); ++i) _ObjectDelete(document_->database(), lines[i], true);
}
