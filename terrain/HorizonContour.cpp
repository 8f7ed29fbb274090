// Contour lines of a horizon: the mesh's for an own horizon; for a Civil 3D
// surface, one piece per triangle the bridge delivers, chained here.
#include "terrain/HorizonContour.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "elements/GeometryMath.h"
#include "platform/bridge/Orvane/OvDgm.h"
#include "platform/civil/CivilAutomation.h"
#include "terrain/Dgm.h"
#include "terrain/Mesh.h"
#include "terrain/Vertex.h"

namespace {

// The bound of the crossings' inside test (the sub-areas' sum less the
// triangle's area), as the mesh contours take it.
constexpr double kInsideBound = 4e-3;

// True when the level cannot give the triangle a piece: every corner lies on
// one side beyond the terrain tolerance and no edge line meets the level close
// enough to the triangle for the inside test to take the point (margin four).
// Spares the crossing search for the far triangles only.
bool levelMisses(const TVertex& a, const TVertex& b, const TVertex& c, double level) {
  const double da = a.z() - level, db = b.z() - level, dc = c.z() - level;
  const bool above = da >= cTerrainTolerance && db >= cTerrainTolerance && dc >= cTerrainTolerance;
  const bool below = da <= -cTerrainTolerance && db <= -cTerrainTolerance && dc <= -cTerrainTolerance;
  if (!above && !below) return false;
  const double area = 0.5 * std::fabs((b.x() - a.x()) * (c.y() - a.y()) - (c.x() - a.x()) * (b.y() - a.y()));
  const double distances[3] = {std::fabs(da), std::fabs(db), std::fabs(dc)};
  for (int i = 0; i < 3; ++i) {
    const double rise = std::fabs(distances[i] - distances[(i + 1) % 3]);
    if (rise == 0) continue;
    if (area * std::fmin(distances[i], distances[(i + 1) % 3]) < 2 * kInsideBound * rise) return false;
  }
  return true;
}

template <class I>
void release(I*& pointer) {
  if (pointer) pointer->Release();
  pointer = nullptr;
}

// The plan polyline at the level's height.
acad::AcGePoint3dArray partAt(const acad::AcGePoint2dArray& polyline, double level) {
  acad::AcGePoint3dArray part;
  for (const acad::AcGePoint2d& point : polyline) part.append(acad::AcGePoint3d(point.x, point.y, level));
  return part;
}

}  // namespace

bool _ContourPieceOfTriangle(const TVertex& c1, const TVertex& c2, const TVertex& c3, double level,
                             TContourPiece& piece) {
  if (levelMisses(c1, c2, c3, level)) return false;
  TVertex a, b;
  if (!c1.getLevelCrossings(c2, c3, level, a, b)) return false;
  // The edge order meets a first corner on the level twice; the piece runs on
  // to the opposite edge when the other corners lie on either side.
  const bool firstOnLevel = _ValIsEqualTol(c1.z(), level, cTerrainTolerance);
  const bool othersApart =
      (_ValIsGreaterTol(c2.z(), level, cTerrainTolerance) && _ValIsLessTol(c3.z(), level, cTerrainTolerance)) ||
      (_ValIsLessTol(c2.z(), level, cTerrainTolerance) && _ValIsGreaterTol(c3.z(), level, cTerrainTolerance));
  if (firstOnLevel && othersApart) {
    TVertex beside;
    if (c1.getLevelCrossingBeside(c2, c3, c1, beside)) {
      a = c1;
      b = beside;
    }
  }
  piece.a.set(a.x(), a.y());
  piece.b.set(b.x(), b.y());
  return true;
}

TContourLine* CAD_HorizonContourLine(acad::AcApDocument*, CADHorData* horizon, double level) {
  if (!horizon || !horizon->mesh) return nullptr;
  qorArray<acad::AcGePoint2dArray> polylines;
  if (!horizon->mesh->getContourLines(level, polylines)) return nullptr;
  std::vector<acad::AcGePoint2dArray> lines;
  for (const acad::AcGePoint2dArray& polyline : polylines)
    if (polyline.length() > 1) lines.push_back(polyline);
  _DropPlacesOnOtherParts(lines);
  auto* contour = new TContourLine(level);
  for (const acad::AcGePoint2dArray& polyline : lines) contour->addPart(partAt(polyline, level));
  return contour;
}

TContourLine* TDgm::HorizonCreateContourline(std::int64_t id, double level) {
  CADHorData* horizon = nullptr;
  if (FindOwnHorizon(id, &horizon)) return CAD_HorizonContourLine(document_, horizon, level);

  civil::IAeccDatabase* database = GetDatabase();
  if (!database) return nullptr;
  release(database);
  if (!hasSurface(id)) return nullptr;
  std::vector<double> X, Y, Z;
  const auto documentKey = static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(document_));
  if (!GetBridge()->Triangles(documentKey, id, X, Y, Z)) return nullptr;

  std::vector<TContourPiece> pieces;
  const size_t triangles = std::min({X.size(), Y.size(), Z.size()}) / 3;
  for (size_t t = 0; t < triangles; ++t) {
    const size_t i = 3 * t;
    const TVertex c1(X[i], Y[i], Z[i]), c2(X[i + 1], Y[i + 1], Z[i + 1]), c3(X[i + 2], Y[i + 2], Z[i + 2]);
    TContourPiece piece;
    if (_ContourPieceOfTriangle(c1, c2, c3, level, piece)) pieces.push_back(piece);
  }
  if (pieces.empty()) return nullptr;

  auto* contour = new TContourLine(level);
  std::vector<acad::AcGePoint2dArray> lines = _ChainContourPieces(pieces);
  _DropPlacesOnOtherParts(lines);
  for (const acad::AcGePoint2dArray& polyline : lines) contour->addPart(partAt(polyline, level));
  return contour;
}
