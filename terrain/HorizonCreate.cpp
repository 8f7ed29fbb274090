/*
 * Turns survey points into a terrain horizon: the points are triangulated in plan and each
 * accepted triangle becomes a face on the given layer. _DgmHorizonCreate guards the point count
 * and hands over to TDgm::HorizonCreate, which checks the layer, packs the coordinates, lets
 * _DgmTriangulate run GEOS and draws the result. Layer update, progress and wait cursor are opened
 * after the layer check and closed on the single way out, so the drawing loop must not return
 * early.
 */
#include <cmath>
#include <vector>

#include "elements/AcadOpenLayer.h"
#include "elements/Face.h"
#include "elements/GeometryMath.h"
#include "elements/LayerProperties.h"
#include "elements/ObjectTransform.h"
#include "foundation/qorMessage.h"
#include "foundation/qorModulCodes.h"
#include "records/InterfaceRecords.h"
#include "shell/ShellUtils.h"
#include "shell/StatusPane.h"
#include "terrain/Dgm.h"
#include "terrain/HorizonTriangulation.h"

namespace {

constexpr double kSiteTolerance = 0.05;

// The layer checks both builders make first; false after the message.
bool layerUsable(acad::AcDbObjectId layer, acad::AcApDocument* document, bool checkFaces, const wchar_t* caller) {
  if (layer.isNull() || !_LayerGetById(document, layer)) {
    _PrintMessage(qorString(caller) + L": no valid layer");
    return false;
  }
  // HorizonFromXYZ passes false for checkFaces, having made this test itself before its long
  // reading.
  if (checkFaces && _LayerHasFaces(layer)) {
    _PrintMessage(qorString(caller) + L": the selected layer has faces, not allowed");
    return false;
  }
  return true;
}

}  // namespace

GEOSGeometry* _DgmTriangulate(GEOSContextHandle_t handle, const double* xyz, unsigned count) {
  if (count < 3) return nullptr;
  // One sequence of all sites, copied in one piece; the line only carries it
  // to the builder, which reads the coordinates of any geometry.
  GEOSCoordSequence* sites = GEOSCoordSeq_copyFromBuffer_r(handle, xyz, count, 1, 0);
  if (!sites) return nullptr;
  GEOSGeometry* carrier = GEOSGeom_createLineString_r(handle, sites);
  if (!carrier) {
    GEOSCoordSeq_destroy_r(handle, sites);
    return nullptr;
  }
  // The last argument 0 asks for triangle polygons instead of bare edges, which the drawing loop
  // relies on.
  GEOSGeometry* triangles = GEOSDelaunayTriangulation_r(handle, carrier, kSiteTolerance, 0);
  // The line string owns the sequence since its creation, so this frees both.
  GEOSGeom_destroy_r(handle, carrier);
  return triangles;
}

// Returns true once the layer is accepted, even if no triangle results; a caller that needs to
// know passes drawn, which counts the faces made.
bool TDgm::HorizonCreate(acad::AcApDocument* document, acad::AcDbObjectId layer, bool checkFaces,
                         const acad::AcGePoint3dArray& points, const acad::AcGePoint2dArray& area,
                         bool skipZeroHeights, int* drawn) {
  if (drawn) *drawn = 0;
  if (!layerUsable(layer, document, checkFaces, L"TDgm::HorizonCreate")) return false;

  std::vector<double> xyz;
  xyz.reserve(static_cast<size_t>(points.length()) * 3);
  for (int i = 0; i < points.length(); ++i) {
    const acad::AcGePoint3d& p = points[i];
    if (skipZeroHeights && _ValIsZero(p.z)) continue;
    xyz.insert(xyz.end(), {p.x, p.y, p.z});
  }

  _SetStatusText(document, L"Triangulation");
  _BeginWaitCursor();
  const GEOSContextHandle_t handle = terrainGeosHandle();
  // Three doubles a site: 12 values are 4 sites. Skipped zero heights can leave fewer than 3,
  // which gives null and an empty loop.
  GEOSGeometry* triangles = _DgmTriangulate(handle, xyz.data(), static_cast<unsigned>(xyz.size() / 3));

  _LayerBeginUpdate(document);
  TObjectParams params{};
  params.Order = -50;
  params.Visible = true;
  params.Layer = _LayerGetById(document, layer);
  params.Reserved1 = params.ColorByLayer = params.LineWidthByLayer = params.LineStyleByLayer = params.Scaleable =
      params.Reserved2 = true;

  _SetStatusText(document, L"Horizont zeichnen");
  const int n = triangles ? GEOSGetNumGeometries_r(handle, triangles) : 0;
  _ProgressStart(document, n);
  // With 250 triangles the progress moves at every 25th; below 10 the step is 0 and it moves at
  // each one, the test for 0 sparing the modulo a division by zero.
  const int step = n / 10;
  const bool clipped = area.length() >= 3;
  for (int i = 0; i < n; ++i) {
    // Ring and sequence are borrowed from the collection and are not destroyed here.
    const GEOSGeometry* ring = GEOSGetExteriorRing_r(handle, GEOSGetGeometryN_r(handle, triangles, i));
    const GEOSCoordSequence* sequence = ring ? GEOSGeom_getCoordSeq_r(handle, ring) : nullptr;
    acad::AcGePoint3dArray corners;
    // A triangle's ring is closed, its fourth coordinate repeating the first, so three are read.
    for (unsigned k = 0; sequence && k < 3; ++k) {
      double x = 0, y = 0, z = 0;
      GEOSCoordSeq_getXYZ_r(handle, sequence, k, &x, &y, &z);
      corners.append(acad::AcGePoint3d(x, y, z));
    }
    bool draw = corners.length() == 3;
    // Far-out sites can give corners the arithmetic lost: no face of them.
    for (int k = 0; draw && k < 3; ++k)
      draw = std::isfinite(corners[k].x) && std::isfinite(corners[k].y) && std::isfinite(corners[k].z);
    // One edge failing the test drops the whole triangle; none is cut at the area's border.
    for (int k = 0; draw && clipped && k < 3; ++k) {
      const acad::AcGePoint3d& to = corners[(k + 1) % 3];
      draw = _SegmentInPolygon2d(corners[k], acad::AcGePoint2d(to.x, to.y), area);
    }
    if (draw && !_ObjectStoFace(kModulHost, document, corners, &params, true).isNull() && drawn) ++*drawn;
    const int counted = i + 1;
    if (step == 0 || counted % step == 0) _ProgressSetPos(document, counted);
  }

  _ProgressEnd(document);
  _LayerEndUpdate(document);
  _EndWaitCursor();
  _SetStatusText(document, L"");
  if (triangles) GEOSGeom_destroy_r(handle, triangles);
  return true;
}

bool _DgmHorizonCreate(acad::AcApDocument* document, acad::AcDbObjectId layer, acad::AcGePoint3dArray points) {
  if (points.length() <= 2) {
    _Alert(qorString(L"Zu wenig Punkte (") + qorString::FromInt(points.length()) + L").\r\nEinlesen wird abgebrochen!");
    return false;
  }
  // The empty area switches clipping off.
  const bool created = TDgm::HorizonCreate(document, layer, true, points, {}, true);
  if (created) _Alert(L"Horizont aus " + qorString::FromInt(points.length()) + L" Punkten erzeugt.");
  return created;
}
