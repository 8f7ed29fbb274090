// The terrain models of a drawing through the interface (Dgm): model kinds,
// horizons, heights, triangles, profiles along drawing objects, contour lines
// and new horizons from points or XYZ files. Each model export hands the
// drawing's TDgm the call under the drawing's lock; the point-list and
// contour-part exports work on their handles alone.
#include <cstdint>
#include <type_traits>

#include "api/ObjectFrame.h"
#include "api/qorInterface.h"
#include "datamodel/ObjectKind.h"
#include "elements/GeometryMath.h"
#include "elements/ItemListRecord.h"
#include "elements/ObjectTransform.h"
#include "elements/Polygon.h"
#include "interaction/ObjectIdHandles.h"
#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "shell/HostCommands.h"
#include "terrain/ContourLine.h"
#include "terrain/Dgm.h"

using acad::AcApDocument;
using acad::AcDbObjectId;

namespace {

constexpr TCADObjectKind kArcKind = 7;
constexpr TCADObjectKind kEllipseKind = 13;
constexpr TCADObjectKind kPolygonKind = 18;

// Runs work(result, dgm, document) with the TDgm of the model's drawing under
// its lock, then the trace hook; the failure value for an unknown model.
template <class Result, class Work>
Result dgmExport(TExportName name, ModelHandle model, Result failure, Work&& work) {
  AcApDocument* traced = nullptr;
  const Result result = _ModelExport(name, model, true, failure, [&](Result& out, AcApDocument* document) {
    traced = document;
    CDocData* data = qorDataManager::GetDocData(document);
    TDgm* dgm = data ? data->GetDgm() : nullptr;
    if (dgm) work(out, *dgm, document);
  });
  if constexpr (std::is_floating_point_v<Result>)
    _ApiTraceDouble(traced, name.name, nullptr, result);
  else if constexpr (std::is_pointer_v<Result>)
    _ApiTraceHandle(traced, name.name, nullptr, result);
  else
    _ApiTraceInt(traced, name.name, nullptr, static_cast<int>(result));
  return result;
}

TContourLine* contourOf(TContourHandle contour) { return static_cast<TContourLine*>(contour); }

acad::AcGePoint3dArray pointsOf(const TCADVec3* points, int count) {
  acad::AcGePoint3dArray array;
  for (int i = 0; points && i < count; ++i) array.append(_PointOf(points[i]));
  return array;
}

// The plan outline the profile follows: an arc or ellipse at 101 relative
// positions, a polygon's points closed once more; false for other kinds.
bool outlineOf(AcApDocument* document, TObjectHandle object, acad::AcGePoint3dArray& points) {
  acad::AcDbDatabase* database = document->database();
  const AcDbObjectId id = _HandleObjectId(object);
  const TCADObjectKind kind = _ObjectGetKind(database, id);
  if (kind == kArcKind || kind == kEllipseKind) {
    for (int i = 0; i <= 100; ++i) {
      acad::AcGePoint3d point;
      if (_ObjectGetRatPoint(database, id, i / 100.0, point)) points.append(point);
    }
    return true;
  }
  if (kind != kPolygonKind) return false;
  std::uint8_t type = 0;
  bool closed = false;
  _ObjectGetPolygon(database, id, type, points, closed);
  if (closed && points.length() > 0 && !points.first().isEqualTo(points.last(), acad::AcGeContext::gTol))
    points.append(points.first());
  return true;
}

}  // namespace

int DgmModelInit(ModelHandle model) {
  return dgmExport("DgmModelInit", model, -2, [&](int& result, TDgm& dgm, auto*) { result = dgm.Init(); });
}

void DgmModelFree(ModelHandle model) {
  _ExportRunVoid("DgmModelFree", [&] { _ModelGetDocument(model); });
}

int DgmModelDgmExists(ModelHandle model) {
  return dgmExport("DgmModelDgmExists", model, 0, [&](int& result, TDgm& dgm, auto*) {
    result = dgm.ModelHorizonCount(1) > 0 || dgm.ModelHorizonCount(3) > 0 || dgm.ModelHorizonCount(2) > 0;
  });
}

int DgmModelGModelsGet(ModelHandle model, TListHandle list) {
  return dgmExport("DgmModelGModelsGet", model, 0,
                   [&](int& result, TDgm& dgm, auto*) { result = dgm.ModelsGet(list) ? 1 : 0; });
}

int DgmGModelNameGet(ModelHandle model, int64_t kind, char* dst) {
  return dgmExport("DgmGModelNameGet", model, 0, [&](int& result, TDgm&, AcApDocument* document) {
    const TExportResultKey key("DgmGModelNameGet", document);
    result = _ExportString(TExportResultKey(key).Add(kind), TDgm::ModelNameGet(static_cast<int>(kind)), dst);
  });
}

int DgmGModelHorizonsGet(ModelHandle model, int64_t kind, TListHandle list) {
  return dgmExport("DgmGModelHorizonsGet", model, 0, [&](int& result, TDgm& dgm, auto*) {
    dgm.ModelHorizonsGet(static_cast<int>(kind), list);
    result = _ListGetCount(list) > 0 ? 1 : 0;
  });
}

int DgmHorizonNameGet(ModelHandle model, int64_t id, char* dst) {
  return dgmExport("DgmHorizonNameGet", model, 0, [&](int& result, TDgm& dgm, AcApDocument* document) {
    const TExportResultKey key("DgmHorizonNameGet", document);
    result = _ExportString(TExportResultKey(key).Add(id), dgm.HorizonNameGet(id), dst);
  });
}

int DgmHorizonHeightGet(ModelHandle model, int64_t id, double x, double y, double* z) {
  return dgmExport("DgmHorizonHeightGet", model, -2, [&](int& result, TDgm& dgm, auto*) {
    double height = z ? *z : 0;
    result = dgm.HorizonHeightGet(id, x, y, height);
    if (result == 0 && z) *z = height;
  });
}

int DgmHorizonBoxGet(ModelHandle model, int64_t id, double* minX, double* minY, double* minZ, double* maxX,
                     double* maxY, double* maxZ) {
  return dgmExport("DgmHorizonBoxGet", model, 0, [&](int& result, TDgm& dgm, auto*) {
    double box[6] = {0, 0, 0, 0, 0, 0};
    result = dgm.HorizonBoxGet(id, box[0], box[1], box[2], box[3], box[4], box[5]) ? 1 : 0;
    if (!result) return;
    double* outputs[6] = {minX, minY, minZ, maxX, maxY, maxZ};
    for (int i = 0; i < 6; ++i)
      if (outputs[i]) *outputs[i] = box[i];
  });
}

TDGMPoints DgmPointsCreate(void) {
  return _ExportRun("DgmPointsCreate", TDGMPoints{nullptr},
                    [&](TDGMPoints& list) { list = _ListCreate(static_cast<std::int16_t>(kDGMPointSize)); });
}

int DgmPointsCount(TDGMPoints points) {
  return _ExportRun("DgmPointsCount", 0, [&](int& count) { count = _ListGetCount(points); });
}

int DgmPointsGetPoint(TDGMPoints points, int index, TDGMPoint* point) {
  return _ExportRun("DgmPointsGetPoint", 0, [&](int& found) {
    if (!point || index < 0 || index >= _ListGetCount(points)) return;
    _ListGetRecord(points, index, point, sizeof *point);
    found = 1;
  });
}

void DgmPointsFree(TDGMPoints points) {
  _ExportRunVoid("DgmPointsFree", [&] { _ListFree(&points); });
}

int DgmHorizonFindCrossObject(ModelHandle model, int64_t id, TDGMPoints points, TObjectHandle object, bool flag) {
  return dgmExport("DgmHorizonFindCrossObject", model, 0, [&](int& result, TDgm& dgm, AcApDocument* document) {
    acad::AcGePoint3dArray outline;
    if (!outlineOf(document, object, outline)) return;
    result = dgm.HorizonFindCrossObject(id, points, outline, flag);
  });
}

int DgmHorizonTriangleGetByPoint(ModelHandle model, int64_t id, TCADVec3 point, int64_t* h1, int64_t* h2, int64_t* h3) {
  return dgmExport("DgmHorizonTriangleGetByPoint", model, -2, [&](int& result, TDgm& dgm, auto*) {
    std::int64_t handles[3] = {0, 0, 0};
    result = dgm.TriangleGetByPoint(id, _PointOf(point), handles[0], handles[1], handles[2]);
    if (result != 0) return;
    if (h1) *h1 = handles[0];
    if (h2) *h2 = handles[1];
    if (h3) *h3 = handles[2];
  });
}

int DgmHorizonActivPointPointGet(ModelHandle model, int64_t, int64_t handle, TCADVec3* point) {
  return dgmExport("DgmHorizonActivPointPointGet", model, 0, [&](int& result, TDgm& dgm, auto*) {
    acad::AcGePoint3d corner;
    if (!dgm.ActivePointGet(handle, corner)) return;
    if (point) *point = _RecordOf(corner);
    result = 1;
  });
}

int DgmHorizonTriangleListByPoint(ModelHandle model, int64_t id, TCADVec3 point, TListHandle list) {
  return dgmExport("DgmHorizonTriangleListByPoint", model, -2,
                   [&](int& result, TDgm& dgm, auto*) { result = dgm.TriangleListByPoint(id, _PointOf(point), list); });
}

int DgmHorizonTriangleListByPolygon(ModelHandle model, int64_t id, const TCADVec3* points, int count,
                                    TListHandle list) {
  return dgmExport("DgmHorizonTriangleListByPolygon", model, -2, [&](int& result, TDgm& dgm, auto*) {
    result = dgm.TriangleListByPolygon(id, pointsOf(points, count), list);
  });
}

int DgmHorizonTrianglePoints(ModelHandle model, int64_t id, int64_t key, int64_t* h1, int64_t* h2, int64_t* h3) {
  return dgmExport("DgmHorizonTrianglePoints", model, 0, [&](int& result, TDgm& dgm, auto*) {
    std::int64_t handles[3] = {0, 0, 0};
    if (!dgm.TrianglePoints(id, key, handles[0], handles[1], handles[2])) return;
    if (h1) *h1 = handles[0];
    if (h2) *h2 = handles[1];
    if (h3) *h3 = handles[2];
    result = 1;
  });
}

int DgmHorizonFromXYZ(ModelHandle model, int64_t layer, const char* fileNames, const TCADVec2* polygon, int count,
                      bool zeroHeightsInvalid, int level) {
  return dgmExport("DgmHorizonFromXYZ", model, 0, [&](int& result, TDgm&, AcApDocument* document) {
    acad::AcGePoint2dArray area;
    for (int i = 0; polygon && i < count; ++i) area.append(acad::AcGePoint2d(polygon[i].x, polygon[i].y));
    result = TDgm::HorizonFromXYZ(document, AcDbObjectId::fromOldId(layer), fileNames ? fileNames : "", area,
                                  zeroHeightsInvalid, level)
                 ? 1
                 : 0;
  });
}

int DgmHorizonCreate(ModelHandle model, int64_t layer, const TCADVec3* points, int count, bool) {
  return dgmExport("DgmHorizonCreate", model, 0, [&](int& result, TDgm&, AcApDocument* document) {
    result = _DgmHorizonCreate(document, AcDbObjectId::fromOldId(layer), pointsOf(points, count)) ? 1 : 0;
  });
}

TContourHandle DgmHorizonContourCreate(ModelHandle model, int64_t id, double level) {
  return dgmExport(
      "DgmHorizonContourCreate", model, TContourHandle{nullptr},
      [&](TContourHandle& contour, TDgm& dgm, auto*) { contour = dgm.HorizonCreateContourline(id, level); });
}

int DgmHorizonContourPartsCount(TContourHandle contour) {
  return _ExportRun("DgmHorizonContourPartsCount", 0, [&](int& count) {
    if (contour) count = contourOf(contour)->getPartCount();
  });
}

int DgmHorizonContourPartPoints(TContourHandle contour, int part, TCADVec3* points, uint8_t* closed) {
  return _ExportRun("DgmHorizonContourPartPoints", 0, [&](int& count) {
    if (!contour) {
      if (closed) *closed = 0;
      return;
    }
    const TContourLine& line = *contourOf(contour);
    const acad::AcGePoint3dArray& polyline = line.getPart(part);
    count = polyline.length();
    if (points)
      for (int i = 0; i < count; ++i) points[i] = _RecordOf(polyline[i]);
    if (closed) *closed = line.isPartClosed(part) ? 1 : 0;
  });
}

void DgmHorizonContourFree(TContourHandle* contour) {
  _ExportRunVoid("DgmHorizonContourFree", [&] {
    if (!contour || !*contour) return;
    delete contourOf(*contour);
    *contour = nullptr;
  });
}
