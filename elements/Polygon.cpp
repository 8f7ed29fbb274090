/*
 * Creates, reads, rewrites, measures, transforms and converts the host's polyline classes and
 * multilines behind one vertex-list interface. Functions taking an id open the object for read and
 * call their Ent twin, which raises the entity to write through TRaised when it changes something.
 * 2D and 3D polylines keep their vertices as objects of their own, so visitVertices and
 * rewriteVertices walk them; light-weight polylines and multilines are edited by index.
 * Transformation is a read of points and bulges, a product with the matrix and a rewrite. The
 * rewriting functions empty the lists they are given.
 */
#include "elements/Polygon.h"

#include <memory>

#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "dbopen/AcadOpenObj.h"
#include "dbopen/AcadTypedOpen.h"
#include "elements/Area.h"
#include "elements/CurveFrame.h"
#include "elements/CurveSampling.h"
#include "elements/DrawingConversions.h"
#include "elements/ElementFrame.h"
#include "elements/GeometryMath.h"
#include "elements/XData.h"
#include "foundation/qorMessage.h"
#include "platform/acad/DbMline.h"
#include "platform/acad/DbPolyline.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/DbVertexPolylines.h"
#include "platform/acad/ErrorStatus.h"
#include "platform/acad/ge/GePlane.h"

using namespace acad;

namespace {

const wchar_t kCreatePolygon[] = L"_ObjectCreatePolygon";
const wchar_t kStoPolygon[] = L"_ObjectStoPolygon";
const wchar_t kGetPolygon[] = L"_ObjectGetPolygon";
const wchar_t kSetPolygon[] = L"_ObjectSetPolygon";
const wchar_t kGetPolygonPoints[] = L"_ObjectGetPolygonPoints";
const wchar_t kSetPolygonPoints[] = L"_ObjectSetPolygonPoints";
const wchar_t kSetPolygonWidth[] = L"_ObjectSetPolygonWidth";
const wchar_t kGetPolygonProperties[] = L"_ObjectGetPolygonProperties";
const wchar_t kConvertPoly[] = L"_ConvertPoly2D3D";

void report(const wchar_t* format, const wchar_t* caller, ErrorStatus status) {
  qorString message;
  message.Format(format, caller, acadErrorStatusText(status));
  _PrintMessage(message);
}

void reportFewPoints(const wchar_t* caller, const AcGePoint3dArray& points) {
  // Only a message: the callers carry on with one point or none.
  if (points.length() >= 2) return;
  qorString message;
  message.Format(L"%s: less than 2 points", caller);
  _PrintMessage(message);
}

// Every type other than cPolygonSimple becomes a cubic spline. Reading maps back just as coarsely:
// any host type that is not simple reads as cPolygonFitted.
Poly3dType polyType3d(int type) { return type == cPolygonSimple ? k3dSimplePoly : k3dCubicSplinePoly; }
Poly2dType polyType2d(int type) { return type == cPolygonSimple ? k2dSimplePoly : k2dCubicSplinePoly; }

// The raise to write for one change, lowered again by the caller through
// lower(), whose result the rewriting functions answer. An entity the caller
// already holds for write stays so.
class TRaised {
 public:
  // Raises only when the entity is not yet open for write. After a failed raise upgraded_ is
  // cleared, so that neither lower() nor the destructor lowers something that was never raised;
  // callers must test ok() before changing anything.
  TRaised(AcDbEntity* entity, const wchar_t* caller)
      : entity_(entity), caller_(caller), upgraded_(!entity->isWriteEnabled()) {
    ok_ = !upgraded_ || _UpgradeOpen(entity, caller);
    if (!ok_) upgraded_ = false;
  }
  bool ok() const { return ok_; }
  // The flag is cleared before the lowering, which makes a second call, such as the destructor's
  // after an explicit one, do nothing and answer true. True is also the answer when there was
  // nothing to lower.
  bool lower() {
    if (!upgraded_) return true;
    upgraded_ = false;
    return _DowngradeOpen(entity_, caller_);
  }
  ~TRaised() { lower(); }

 private:
  AcDbEntity* entity_;
  const wchar_t* caller_;
  bool upgraded_ = false, ok_ = true;
};

// The words of the vertex walk of one polyline class and function.
struct TVertexWords {
  // Each format below takes the caller's name and then the status text, as report() passes them.
  // colorFailed serves vertices appended to a polyline in a database, outsideColorFailed those of
  // one outside it.
  const wchar_t* caller;
  const wchar_t* eraseFailed;
  const wchar_t* layerFailed;
  const wchar_t* colorFailed;
  const wchar_t* outsideColorFailed;
  // Refusals of moving a kept vertex, reported where the function names them.
  const wchar_t* positionFailed = nullptr;
  const wchar_t* bulgeFailed = nullptr;
};

AcGePoint3d vertexPosition(const AcDb3dPolylineVertex& vertex) { return vertex.position(); }
AcGePoint3d vertexPosition(const AcDb2dVertex& vertex) { return vertex.position(); }
// These overloads let the vertex templates treat both classes alike. A 3D vertex has no bulge: it
// reads as 0, and setting one succeeds without doing anything.
double vertexBulge(const AcDb3dPolylineVertex&) { return 0.0; }
double vertexBulge(const AcDb2dVertex& vertex) { return vertex.bulge(); }
ErrorStatus setVertexBulge(AcDb3dPolylineVertex&, double) { return eOk; }
ErrorStatus setVertexBulge(AcDb2dVertex& vertex, double bulge) {
  return _ValIsEqual(vertex.bulge(), bulge) ? eOk : vertex.setBulge(bulge);
}
AcDb3dPolylineVertex* newVertex(const AcDb3dPolyline&, const AcGePoint3d& point, double) {
  return new AcDb3dPolylineVertex(point);
}
// The first parameter only selects the overload. The two zeros are the start and end width of the
// new vertex.
AcDb2dVertex* newVertex(const AcDb2dPolyline&, const AcGePoint3d& point, double bulge) {
  return new AcDb2dVertex(point, bulge, 0.0, 0.0);
}

template <class Vertex>
const wchar_t* vertexOpenName(bool write) {
  if constexpr (std::is_same_v<Vertex, AcDb3dPolylineVertex>)
    return write ? L"set Vertex-3Poly" : L"get Vertex-3Poly";
  else
    return write ? L"set Vertex-2Poly" : L"get Vertex-2Poly";
}

// Each vertex that is not erased, in order: opened through the shared list
// for a polyline in a database, taken as it is outside one.
template <class Vertex, class Poly, class Visit>
void visitVertices(const Poly& polyline, bool write, const wchar_t* closeName, Visit visit) {
  // A null database marks a polyline not yet stored: its vertices have no ids to open, so the
  // iterator's own entity is used and the visitor gets a null id.
  AcDbDatabase* database = polyline.database();
  for (auto it = polyline.vertexIterator(); !it->done(); it->step()) {
    if (!database) {
      if (auto* vertex = AcRxObject::cast<Vertex>(it->entity())) visit(*vertex, AcDbObjectId());
      continue;
    }
    const AcDbObjectId id = it->objectId();
    if (id.isNull() || id.isErased()) continue;
    TAcadOpenObj* record = _OpenAcDbObject(database, id, write ? kForWrite : kForRead, vertexOpenName<Vertex>(write));
    // A vertex that does not open is left out without a call to the visitor, so a visitor that
    // counts, as in rewriteVertices, does not use up a point for it.
    if (!record) continue;
    if (auto* vertex = AcRxObject::cast<Vertex>(record->Object)) visit(*vertex, id);
    _CloseAcDbObject(&record, write, closeName);
  }
}

// Vertex i moved onto point i (and given bulge i when bulges are given) while
// points remain, or all erased when keep is clear; surplus vertices erased
// (outside a database, where a vertex cannot be erased, moved onto the last
// point); the remaining points appended on the polyline's layer and in its
// colour.
template <class Vertex, class Poly>
void rewriteVertices(Poly& polyline, const AcGePoint3dArray& points, const AcGeDoubleArray* bulges, bool keep,
                     const TVertexWords& words) {
  AcDbDatabase* database = polyline.database();
  // Counts the points used and carries over from the walk to the append loop. With 5 vertices and
  // 3 points, vertices 0 to 2 are moved, 3 and 4 erased, and nothing is appended. With 3 vertices
  // and 5 points, points 3 and 4 are appended. With keep clear it stays 0 during the walk, so all
  // points are appended.
  int next = 0;
  visitVertices<Vertex>(polyline, true, words.caller, [&](Vertex& vertex, AcDbObjectId) {
    if (keep && next < points.length()) {
      // A vertex already in place is not written again.
      if (!_Vec3Equal(vertexPosition(vertex).asVector(), points[next].asVector()))
        if (const ErrorStatus status = vertex.setPosition(points[next]); status != eOk && words.positionFailed)
          report(words.positionFailed, words.caller, status);
      // When the bulge list is shorter than the point list, the remaining kept vertices retain
      // their old bulge, whereas appended ones start with 0.
      if (bulges && next < bulges->length())
        if (const ErrorStatus status = setVertexBulge(vertex, (*bulges)[next]); status != eOk && words.bulgeFailed)
          report(words.bulgeFailed, words.caller, status);
      ++next;
      return;
    }
    const ErrorStatus status = vertex.erase();
    if (status == eOk) return;
    // In a database a refused erase can only be reported. Outside one the vertex is folded onto
    // the last point instead, which adds no length; without any point there is nowhere to put it,
    // hence the test for an empty list.
    if (database || points.isEmpty()) {
      report(words.eraseFailed, words.caller, status);
      return;
    }
    vertex.setPosition(points.last());
  });
  // Read once for all new vertices. A colour of none is not passed on, and the vertex keeps what
  // it was made with.
  const AcCmColor color = polyline.color();
  for (; next < points.length(); ++next) {
    Vertex* vertex = newVertex(polyline, points[next], bulges && next < bulges->length() ? (*bulges)[next] : 0.0);
    if (!database) {
      if (polyline.appendVertex(vertex) != eOk) {
        // A vertex the polyline refused still belongs to this loop. Once accepted it belongs to
        // the polyline and must not be deleted here.
        delete vertex;
        continue;
      }
      if (!color.isNone())
        if (const ErrorStatus status = vertex->setColor(color); status != eOk)
          report(words.outsideColorFailed, words.caller, status);
      continue;
    }
    AcDbObjectId id;
    if (polyline.appendVertex(id, vertex) != eOk) {
      delete vertex;
      continue;
    }
    // Layer and colour are set while the appended vertex is still open from its creation; only
    // then is it closed, which saves opening it again by id.
    if (const ErrorStatus status = vertex->setLayer(polyline.layerId()); status != eOk)
      report(words.layerFailed, words.caller, status);
    if (!color.isNone())
      if (const ErrorStatus status = vertex->setColor(color); status != eOk)
        report(words.colorFailed, words.caller, status);
    _CloseNewlyAcDbObject(database, &vertex, L"");
  }
}

template <class Vertex, class Poly>
void readVertexPoints(const Poly& polyline, AcGePoint3dArray& points, AcGeDoubleArray& bulges) {
  visitVertices<Vertex>(polyline, false, kGetPolygonPoints, [&](const Vertex& vertex, AcDbObjectId) {
    // One point and one bulge per vertex keep the two lists parallel, as _ObjectGetPolygonEnt
    // relies on when it indexes both.
    points.append(vertexPosition(vertex));
    bulges.append(vertexBulge(vertex));
  });
}

bool anyPointOffThePlan(const AcGePoint3dArray& points) {
  for (int i = 0; i < points.length(); ++i)
    if (!_ValIsZero(points[i].z)) return true;
  return false;
}

double celtscaleOf(AcDbDatabase* database) { return database ? database->celtscale() : 1.0; }

}  // namespace

// --- Creation ---------------------------------------------------------------

AcDbEntity* _ObjectCreatePolygon(TqorModul owner, AcApDocument* document, int type, const AcGePoint3dArray& points,
                                 bool closed, const TObjectParams* params) {
  // A 3D polyline needs two things: the document does not have polygon type 0, and either an owner
  // is given or some point has a z. Without document data the first counts as met. So owner 0 with
  // flat points gives a plan polyline, and polygon type 0 does so whatever the z: the simple
  // points (0,0,5) and (1,0,5) become the vertices (0,0) and (1,0).
  CDocData* data = document ? qorDataManager::GetDocData(document) : nullptr;
  AcDbDatabase* database = ElementFrame::DatabaseOf(document);
  const bool threeD = (!data || data->GetPolygonType() != 0) && (owner != 0 || anyPointOffThePlan(points));
  AcDbEntity* entity = nullptr;
  if (threeD) {
    entity = new AcDb3dPolyline(polyType3d(type), points, closed);
  } else if (type == cPolygonSimple) {
    auto* polyline = new AcDbPolyline(static_cast<unsigned int>(points.length()));
    // Each point goes in at the current vertex count, not at i, so that after a refused point the
    // following ones still find a valid index.
    for (int i = 0; i < points.length(); ++i)
      if (const ErrorStatus status = polyline->addVertexAt(polyline->numVerts(), {points[i].x, points[i].y}, 0, -1, -1);
          status != eOk)
        report(L"%s: add polyline-point (%s)", kCreatePolygon, status);
    polyline->setClosed(closed);
    polyline->setPlinegen(true);
    entity = polyline;
  } else {
    auto* polyline = new AcDb2dPolyline(k2dCubicSplinePoly, points, 0.0, closed, 0.0, 0.0);
    if (const ErrorStatus status = polyline->setLinetypeGenerationOn(); status != eOk)
      report(L"%s: unable set LinetypeGenerationOn (%s)", kCreatePolygon, status);
    entity = polyline;
  }
  // Set before the parameters, which thus have the last word on anything they set as well. The
  // entity returned belongs to no database yet; storing or deleting it is up to the caller.
  entity->setLinetypeScale(celtscaleOf(database));
  _ObjectSetParamsEnt(entity, params, database);
  return entity;
}

AcDbObjectId _ObjectStoPolygon(AcDbObjectId& id, TqorModul owner, AcApDocument* document, int type,
                               const AcGePoint3dArray& points, bool closed, const TObjectParams* params) {
  reportFewPoints(kStoPolygon, points);
  // The line-type scale and the properties come with the creation.
  id = ElementFrame::StoreEntity(owner, document, nullptr, kStoPolygon, {.lineTypeScale = false},
                                 [&] { return _ObjectCreatePolygon(owner, document, type, points, closed, params); });
  return id;
}

// --- Reading ----------------------------------------------------------------

int _ObjectGetPolygon(AcDbDatabase* database, AcDbObjectId id, std::uint8_t& type, AcGePoint3dArray& points,
                      bool& closed) {
  TAcadOpenObj* record = _OpenAcDbObject(database, id, kForRead, kGetPolygon);
  if (!record) return 0;
  const int count = _ObjectGetPolygonEnt(AcDbEntity::cast(record->Object), type, points, closed);
  _CloseAcDbObject(&record, false, kGetPolygon);
  return count;
}

// Appends to the caller's list and answers its whole length, not the number added: with 4 points
// already there and 3 new ones the result is 7. An entity of another class leaves type, closed and
// the list untouched and answers the length as it was; only null answers 0.
int _ObjectGetPolygonEnt(const AcDbEntity* entity, std::uint8_t& type, AcGePoint3dArray& points, bool& closed) {
  if (!entity) return 0;
  AcGePoint3dArray vertices;
  AcGeDoubleArray bulges;
  // Read before the class is known; for another class both lists stay empty and the last branch
  // below returns.
  _ObjectGetPolygonPointsEnt(entity, vertices, bulges);
  if (const auto* poly3d = AcRxObject::cast<AcDb3dPolyline>(entity)) {
    type = poly3d->polyType() == k3dSimplePoly ? cPolygonSimple : cPolygonFitted;
    closed = poly3d->isClosed();
  } else if (const auto* poly2d = AcRxObject::cast<AcDb2dPolyline>(entity)) {
    type = poly2d->polyType() == k2dSimplePoly ? cPolygonSimple : cPolygonFitted;
    closed = poly2d->isClosed();
  } else if (const auto* polyline = AcRxObject::cast<AcDbPolyline>(entity)) {
    type = cPolygonSimple;
    closed = polyline->isClosed();
  } else if (const auto* mline = AcRxObject::cast<AcDbMline>(entity)) {
    type = cPolygonSimple;
    closed = mline->closedMline();
  } else {
    return points.length();
  }
  // A chain of its own, so that the join never turns what the list held.
  AcGePoint3dArray chain;
  // A closed outline of 3 vertices has the segments 0-1, 1-2 and 2-0, the modulo leading back to
  // the start; an open one has only the first two. An open polyline with a single vertex has no
  // segment and so yields no points. With no vertices the loop does not run, so the modulo never
  // divides by 0.
  const int count = vertices.length();
  const int segments = closed ? count : count - 1;
  for (int i = 0; i < segments; ++i) _GetBulgeSegmentPoints(vertices[i], vertices[(i + 1) % count], bulges[i], chain);
  for (int i = 0; i < chain.length(); ++i) points.append(chain[i]);
  return points.length();
}

bool _ObjectGetPolygonPoints(AcDbDatabase* database, AcDbObjectId id, AcGePoint3dArray& points,
                             AcGeDoubleArray& bulges) {
  TAcadOpenObj* record = _OpenAcDbObject(database, id, kForRead, kGetPolygonPoints);
  if (!record) return false;
  const bool read = _ObjectGetPolygonPointsEnt(AcDbEntity::cast(record->Object), points, bulges);
  _CloseAcDbObject(&record, false, kGetPolygonPoints);
  return read;
}

bool _ObjectGetPolygonPointsEnt(const AcDbEntity* entity, AcGePoint3dArray& points, AcGeDoubleArray& bulges) {
  // The lists may already hold entries, so success means that this call added at least one point.
  const int before = points.length();
  if (const auto* poly3d = AcRxObject::cast<AcDb3dPolyline>(entity)) {
    readVertexPoints<AcDb3dPolylineVertex>(*poly3d, points, bulges);
  } else if (const auto* poly2d = AcRxObject::cast<AcDb2dPolyline>(entity)) {
    readVertexPoints<AcDb2dVertex>(*poly2d, points, bulges);
  } else if (const auto* polyline = AcRxObject::cast<AcDbPolyline>(entity)) {
    for (unsigned int i = 0; i < polyline->numVerts(); ++i) {
      AcGePoint3d point;
      double bulge = 0.0;
      // Both reads must succeed before either list grows, or points and bulges would no longer
      // match by index.
      if (polyline->getPointAt(i, point) != eOk || polyline->getBulgeAt(i, bulge) != eOk) continue;
      points.append(point);
      bulges.append(bulge);
    }
  } else if (const auto* mline = AcRxObject::cast<AcDbMline>(entity)) {
    for (int i = 0; i < mline->numVertices(); ++i) {
      points.append(mline->vertexAt(i));
      bulges.append(0.0);
    }
  } else {
    return false;
  }
  return points.length() > before;
}

// --- Rewriting --------------------------------------------------------------

bool _ObjectSetPolygon(AcDbDatabase* database, AcDbObjectId id, int type, AcGePoint3dArray& points, bool closed) {
  TAcadOpenObj* record = _OpenAcDbObject(database, id, kForRead, kSetPolygon);
  if (!record) {
    points.removeAll();
    return false;
  }
  // The Ent twin empties the list it gets, so it works on a copy here; the caller's list comes
  // back empty whether or not the object opened.
  AcGePoint3dArray copy = points;
  points.removeAll();
  const bool changed = _ObjectSetPolygonEnt(AcDbEntity::cast(record->Object), type, copy, closed);
  _CloseAcDbObject(&record, true, kSetPolygon);
  return changed;
}

bool _ObjectSetPolygonEnt(AcDbEntity* entity, int type, AcGePoint3dArray& points, bool closed) {
  reportFewPoints(kSetPolygon, points);
  // Used as a scope guard, not for ownership: the deleter empties the caller's list on every
  // return below, including the early ones, and frees nothing. The list stays readable until the
  // function ends.
  const std::unique_ptr<AcGePoint3dArray, void (*)(AcGePoint3dArray*)> consumed(
      &points, [](AcGePoint3dArray* list) { list->removeAll(); });
  if (!entity) return false;
  // The class is checked before the raise, so an entity of another class is never opened for
  // write.
  const bool known = AcDb3dPolyline::cast(entity) || AcDb2dPolyline::cast(entity) || AcDbPolyline::cast(entity) ||
                     AcDbMline::cast(entity);
  if (!known) return false;
  TRaised raised(entity, kSetPolygon);
  if (!raised.ok()) return false;
  if (auto* poly3d = AcDb3dPolyline::cast(entity)) {
    poly3d->setPolyType(polyType3d(type));
    closed ? poly3d->makeClosed() : poly3d->makeOpen();
    rewriteVertices<AcDb3dPolylineVertex>(
        *poly3d, points, nullptr, true,
        {kSetPolygon, L"%s: unable erase p3poly-vertex (%s)", L"%s: unable set layer to 3dVertex (%s)",
         L"%s: unable set color to 3dVertex (%s)", L"%s: unable set color to dyn 3dVertex (%s)"});
  } else if (auto* poly2d = AcDb2dPolyline::cast(entity)) {
    // No bulges are passed: vertices that are moved keep theirs, and appended ones get 0.
    poly2d->setPolyType(polyType2d(type));
    closed ? poly2d->makeClosed() : poly2d->makeOpen();
    rewriteVertices<AcDb2dVertex>(
        *poly2d, points, nullptr, true,
        {kSetPolygon, L"%s: unable erase p2poly-vertex (%s)", L"%s: unable set layer to 2dVertex (%s)",
         L"%s: unable set color to 2dVertex (%s)", L"%s: unable set color to dyn 2dVertex (%s)"});
  } else if (auto* polyline = AcDbPolyline::cast(entity)) {
    const int count = points.length();
    for (int i = 0; i < count; ++i) {
      // The z is dropped, since a light-weight polyline stores plan points only.
      const AcGePoint2d point(points[i].x, points[i].y);
      ErrorStatus status;
      if (static_cast<unsigned int>(i) < polyline->numVerts()) {
        status = polyline->setPointAt(i, point);
      } else {
        // A closed outline given with its first point again at the end does
        // not gain that point as a vertex.
        if (closed && i == count - 1 && count > 1 && points[i].isEqualTo(points[0])) continue;
        status = polyline->addVertexAt(i, point, 0, -1, -1);
      }
      if (status != eOk) report(L"%s: unable set polyline-point (%s)", kSetPolygon, status);
    }
    // Surplus vertices go from the end, so the indices of those already set do not shift. The
    // break is needed because the count would not fall after a refusal and the loop would not end.
    while (polyline->numVerts() > static_cast<unsigned int>(count)) {
      if (const ErrorStatus status = polyline->removeVertexAt(polyline->numVerts() - 1); status != eOk) {
        report(L"%s: unable to remove polyline-point (%s)", kSetPolygon, status);
        break;
      }
    }
    polyline->setClosed(closed);
  } else if (auto* mline = AcDbMline::cast(entity)) {
    const int count = points.length();
    for (int i = 0; i < count; ++i) {
      // A multiline grows and shrinks only at its end here: existing vertices are moved by index,
      // further points appended as segments, and surplus ones removed from the last backwards.
      const ErrorStatus status =
          i < mline->numVertices() ? mline->moveVertexAt(i, points[i]) : mline->appendSeg(points[i]);
      if (status != eOk) report(L"%s: unable set multiline-point (%s)", kSetPolygon, status);
    }
    while (mline->numVertices() > count) {
      AcGePoint3d last;
      if (const ErrorStatus status = mline->removeLastSeg(last); status != eOk) {
        report(L"%s: unable to remove multiline-point (%s)", kSetPolygon, status);
        break;
      }
    }
    mline->setClosedMline(closed);
  }
  // Lowered before _EvaluateReactorHatch gets the entity. The result tells only about the
  // lowering: vertices the host refused are reported in messages and do not turn it false.
  const bool lowered = raised.lower();
  _EvaluateReactorHatch(entity->database(), entity, kSetPolygon);
  return lowered;
}

bool _ObjectSetPolygonPoints(AcDbDatabase* database, AcDbObjectId id, AcGePoint3dArray& points,
                             AcGeDoubleArray& bulges) {
  TAcadOpenObj* record = _OpenAcDbObject(database, id, kForRead, kSetPolygonPoints);
  if (!record) {
    points.removeAll();
    bulges.removeAll();
    return false;
  }
  // No copy is needed here: the Ent twin empties both lists itself, so they come back empty as in
  // the failed open above.
  const bool changed = _ObjectSetPolygonPointsEnt(AcDbEntity::cast(record->Object), points, bulges);
  _CloseAcDbObject(&record, true, kSetPolygonPoints);
  return changed;
}

bool _ObjectSetPolygonPointsEnt(AcDbEntity* entity, AcGePoint3dArray& points, AcGeDoubleArray& bulges) {
  reportFewPoints(kSetPolygonPoints, points);
  // Empties both lists on every return. It holds references, so the lists can be read until the
  // function ends.
  struct TConsume {
    AcGePoint3dArray& points;
    AcGeDoubleArray& bulges;
    ~TConsume() {
      points.removeAll();
      bulges.removeAll();
    }
  } consume{points, bulges};
  if (!entity) return false;
  const bool known = AcDb3dPolyline::cast(entity) || AcDb2dPolyline::cast(entity) || AcDbPolyline::cast(entity) ||
                     AcDbMline::cast(entity);
  if (!known) return false;
  // From here on only points and bulges change; unlike _ObjectSetPolygonEnt this function leaves
  // the fit type and the closed state as they are.
  TRaised raised(entity, kSetPolygonPoints);
  if (!raised.ok()) return false;
  // For light-weight polylines a missing bulge counts as 0: with bulges {0.5} and 3 points, vertex
  // 0 gets 0.5 while vertices 1 and 2 become straight. The 3D and multiline branches do not use
  // the bulges.
  auto bulgeAt = [&](int i) { return i < bulges.length() ? bulges[i] : 0.0; };
  if (auto* poly3d = AcDb3dPolyline::cast(entity)) {
    // In a drawing the vertices are made anew; outside one they are moved.
    rewriteVertices<AcDb3dPolylineVertex>(
        *poly3d, points, nullptr, poly3d->database() == nullptr,
        {kSetPolygonPoints, L"%s: unable erase p3poly-vertex (%s)", L"%s: unable set layer to p3poly-vertex (%s)",
         L"%s: unable set color to p3poly-vertex (%s)", L"%s: unable set color to p3poly-vertex (%s)"});
  } else if (auto* poly2d = AcDb2dPolyline::cast(entity)) {
    rewriteVertices<AcDb2dVertex>(
        *poly2d, points, &bulges, true,
        {kSetPolygonPoints, L"%s: unable erase p2poly-vertex (%s)", L"%s: unable set layer to p2poly-vertex (%s)",
         L"%s: unable set color to p2poly-vertex (%s)", L"%s: unable set color to p2poly-vertex (%s)",
         L"%s: unable setPosition p2poly-vertex (%s)", L"%s: unable setBulge p2poly-vertex (%s)"});
  } else if (auto* polyline = AcDbPolyline::cast(entity)) {
    const unsigned int count = static_cast<unsigned int>(points.length());
    for (unsigned int i = 0; i < count; ++i) {
      const AcGePoint2d point(points[i].x, points[i].y);
      ErrorStatus status;
      if (i < polyline->numVerts()) {
        double bulge = 0.0;
        // The new bulge is written only if the old one was read and differs; the assignment inside
        // the condition runs last, so a message appears only for a refused write.
        if (polyline->getBulgeAt(i, bulge) == eOk && !_ValIsEqual(bulge, bulgeAt(i)) &&
            (status = polyline->setBulgeAt(i, bulgeAt(i))) != eOk)
          report(L"%s: unable set BulgeAt (%s)", kSetPolygonPoints, status);
        if ((status = polyline->setPointAt(i, point)) != eOk)
          report(L"%s: unable set PointAt (%s)", kSetPolygonPoints, status);
      } else if ((status = polyline->addVertexAt(i, point, bulgeAt(i), -1, -1)) != eOk) {
        report(L"%s: unable add VertexAt (%s)", kSetPolygonPoints, status);
      }
    }
    while (polyline->numVerts() > count) {
      if (const ErrorStatus status = polyline->removeVertexAt(polyline->numVerts() - 1); status != eOk) {
        report(L"%s: unable to remove polyline-point (%s)", kSetPolygonPoints, status);
        break;
      }
    }
  } else if (auto* mline = AcDbMline::cast(entity)) {
    const int count = points.length();
    for (int i = 0; i < count; ++i) {
      if (i < mline->numVertices()) {
        if (const ErrorStatus status = mline->moveVertexAt(i, points[i]); status != eOk)
          report(L"%s: unable move VertexAt (%s)", kSetPolygonPoints, status);
      } else if (const ErrorStatus status = mline->appendSeg(points[i]); status != eOk) {
        report(L"%s: unable append VertexAt (%s)", kSetPolygonPoints, status);
      }
    }
    while (mline->numVertices() > count) {
      AcGePoint3d last;
      if (const ErrorStatus status = mline->removeLastSeg(last); status != eOk) {
        report(L"%s: unable to remove multiline-point (%s)", kSetPolygonPoints, status);
        break;
      }
    }
  }
  // The same order as in _ObjectSetPolygonEnt: the raise ends first, then the entity is passed on.
  const bool lowered = raised.lower();
  _EvaluateReactorHatch(entity->database(), entity, kSetPolygonPoints);
  return lowered;
}

bool _ObjectSetPolygonWidth(AcDbDatabase* database, AcDbObjectId id, double width) {
  TAcadOpenObj* record = _OpenAcDbObject(database, id, kForRead, kSetPolygonWidth);
  if (!record) return false;
  const bool changed = _ObjectSetPolygonWidthEnt(AcDbEntity::cast(record->Object), width);
  _CloseAcDbObject(&record, changed, kSetPolygonWidth);
  return changed;
}

bool _ObjectSetPolygonWidthEnt(AcDbEntity* entity, double width) {
  // At most one of the two casts succeeds; 3D polylines, multilines and null fail both and are
  // turned away before any raise.
  auto* polyline = AcDbPolyline::cast(entity);
  auto* poly2d = AcDb2dPolyline::cast(entity);
  if (!polyline && !poly2d) return false;
  TRaised raised(entity, kSetPolygonWidth);
  if (!raised.ok()) return false;
  const ErrorStatus status = polyline ? polyline->setConstantWidth(width) : poly2d->setConstantWidth(width);
  if (status != eOk)
    report(polyline ? L"%s: error setting width at polyline (%s)" : L"%s: error setting width at 2D-polyline (%s)",
           kSetPolygonWidth, status);
  // The result of the lowering is ignored here: the answer is whether the host accepted the width.
  raised.lower();
  return status == eOk;
}

// --- Measures ---------------------------------------------------------------

bool _ObjectGetPolygonProperties(AcDbDatabase* database, AcDbObjectId id, double& area, double& length,
                                 AcGePoint3d& point) {
  // Cleared before the open, so the caller reads zeros, not old values, when the object does not
  // open or is of another class.
  area = 0.0;
  length = 0.0;
  point = AcGePoint3d();
  TAcadOpenObj* record = _OpenAcDbObject(database, id, kForRead, kGetPolygonProperties);
  if (!record) return false;
  const AcDbObject* object = record->Object;
  bool result = false;
  if (const auto* poly3d = AcRxObject::cast<AcDb3dPolyline>(object)) {
    result = ElementFrame::CurveLengthAndArea(*poly3d, area, length);
    if (!result && poly3d->isClosed()) {
      // Out of its plane: the area of its plan.
      const AcGePlane plan(AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis);
      // The host makes a new curve outside the database, which this function must delete. Only the
      // area is taken from it: a closed outline (0,0,0), (10,0,0), (10,10,5), (0,10,0) gives the
      // 100 of its plan square. An open polyline does not get this second try.
      AcDbCurve* projected = nullptr;
      if (poly3d->getOrthoProjectedCurve(plan, projected) == eOk && projected) {
        result = projected->getArea(area) == eOk;
        delete projected;
      }
    }
  } else if (AcRxObject::cast<AcDb2dPolyline>(object) || AcRxObject::cast<AcDbPolyline>(object)) {
    result = ElementFrame::CurveLengthAndArea(*AcRxObject::cast<AcDbCurve>(object), area, length);
  } else if (const auto* mline = AcRxObject::cast<AcDbMline>(object)) {
    // Sums the distances between neighbouring vertices and, for a closed multiline, the way back
    // unless its last vertex already lies on the first. Closed (0,0), (3,0), (3,4) gives 3 + 4 + 5
    // = 12. The area stays 0.
    const int count = mline->numVertices();
    for (int i = 1; i < count; ++i) length += mline->vertexAt(i - 1).distanceTo(mline->vertexAt(i));
    if (mline->closedMline() && count > 1 && !mline->vertexAt(0).isEqualTo(mline->vertexAt(count - 1)))
      length += mline->vertexAt(count - 1).distanceTo(mline->vertexAt(0));
    result = true;
  }
  _CloseAcDbObject(&record, false, kGetPolygonProperties);
  return result;
}

// --- Transformation ---------------------------------------------------------

bool _ObjectTransformPolylineEnt(AcDbEntity* entity, const AcGeMatrix3d& matrix) {
  // Only the points go through the matrix. A bulge is the tangent of a quarter of the arc's angle,
  // which moving, turning in the plane and uniform scaling leave alone, so the bulges are written
  // back unchanged.
  AcGePoint3dArray points;
  AcGeDoubleArray bulges;
  if (!_ObjectGetPolygonPointsEnt(entity, points, bulges)) return false;
  for (int i = 0; i < points.length(); ++i) points[i].setToProduct(matrix, points[i]);
  return _ObjectSetPolygonPointsEnt(entity, points, bulges);
}

bool _ObjectTransformPolyline(AcDbDatabase* database, AcDbObjectId id, const AcGeMatrix3d& matrix) {
  // The same steps by id: the object is opened and closed twice, once for reading and once for
  // writing, and is not held during the computation.
  AcGePoint3dArray points;
  AcGeDoubleArray bulges;
  if (!_ObjectGetPolygonPoints(database, id, points, bulges)) return false;
  for (int i = 0; i < points.length(); ++i) points[i].setToProduct(matrix, points[i]);
  return _ObjectSetPolygonPoints(database, id, points, bulges);
}

// --- Conversion between 2D and 3D -------------------------------------------

namespace {

// The new entity takes the old one's place (handle, extended data, extension
// dictionary); false, and the new one deleted, when the host refuses.
bool replaceEntity(AcDbDatabase* database, TAcadOpenObj*& record, AcDbEntity* replacement, int type, bool to2D) {
  AcDbEntity* old = AcDbEntity::cast(record->Object);
  // Taken while the old entity can still be read: the hand-over closes it.
  replacement->setPropertiesFrom(old);
  // eObjectToBeDeleted is the host's success here: the old entity has left the database and its
  // memory passes to the caller, hence the delete at the end. On refusal the old entity keeps its
  // place and the record stays open for the caller to close.
  if (!_UpgradeOpen(old, kConvertPoly) || old->handOverTo(replacement, true, true) != eObjectToBeDeleted) {
    delete replacement;
    return false;
  }
  // The record's object has left the drawing: the close lets it go.
  _CloseAcDbObject(&record, true, kConvertPoly);
  AcDbEntity* stored = replacement;
  // Only a simple polyline becomes light-weight, since that class has no spline fit; a fitted one
  // remains a 2D polyline. If the conversion fails, the 2D polyline already in place is kept.
  if (to2D && type == cPolygonSimple) {
    auto* polyline = new AcDbPolyline;
    // A second pointer, because convertFrom takes it by reference and may change it.
    AcDbEntity* from = replacement;
    // The light-weight polyline takes the 2D polyline's properties and place.
    if (polyline->convertFrom(from, true) == eOk) {
      polyline->setPlinegen(true);
      stored = polyline;
    } else {
      delete polyline;
    }
  } else if (auto* poly2d = AcDb2dPolyline::cast(replacement)) {
    poly2d->setLinetypeGenerationOn();
  }
  stored->downgradeOpen();
  _CloseNewlyAcDbObject(database, &stored, kConvertPoly);
  delete old;
  return true;
}

}  // namespace

int _ConvertPoly2D3D(AcApDocument* document, bool to2D) {
  AcDbDatabase* database = ElementFrame::DatabaseOf(document);
  if (!database) return 0;
  TAcadOpenObj* modelSpace = _OpenModelSpace(database, kForWrite);
  if (!modelSpace) return 0;
  // With recording switched off, the replacements leave nothing to undo. The earlier state is
  // remembered so that recording is switched on again below only if it was on before.
  const bool undo = database->undoRecording();
  if (undo) database->disableUndoRecording(true);
  int count = 0;
  std::vector<AcDbObjectId> ids;
  // The ids are gathered first because the loop below replaces entities in this same block, and an
  // iterator should not walk a block that is changing.
  for (auto it = modelSpace->GetBlockRecord()->newIterator(); !it->done(); it->step()) ids.push_back(it->getEntityId());
  for (const AcDbObjectId& id : ids) {
    TAcadOpenObj* record = _OpenAcDbObject(database, id, kForRead, kConvertPoly);
    if (!record) continue;
    const auto* entity = AcDbEntity::cast(record->Object);
    const bool kernel = entity && HasqorXDataEnt(entity);
    const bool from3d = AcDb3dPolyline::cast(record->Object) != nullptr;
    const bool from2d = AcDb2dPolyline::cast(record->Object) || AcDbPolyline::cast(record->Object);
    // Only entities carrying the kernel's extended data and of the class to be converted are
    // touched; one already in the wanted form is left alone and not counted.
    if (kernel && (to2D ? from3d : from2d)) {
      std::uint8_t type = cPolygonSimple;
      bool closed = false;
      AcGePoint3dArray points;
      // The points come with bulges already resolved into chains of points, so arcs survive as
      // short straight segments: the new vertices are made without bulges.
      _ObjectGetPolygonEnt(entity, type, points, closed);
      AcDbEntity* replacement = nullptr;
      if (to2D) {
        // At elevation 0, whatever the points' z.
        AcGePoint3dArray plan;
        for (int i = 0; i < points.length(); ++i) plan.append(AcGePoint3d(points[i].x, points[i].y, 0.0));
        replacement = new AcDb2dPolyline(polyType2d(type), plan, 0.0, closed, 0.0, 0.0);
      } else {
        replacement = new AcDb3dPolyline(polyType3d(type), points, closed);
      }
      // On refusal the replacement has already been deleted inside. The record is passed by
      // reference so that the test below sees what the hand-over left of it and closes only what
      // is still open.
      if (replaceEntity(database, record, replacement, type, to2D)) ++count;
    }
    if (record) _CloseAcDbObject(&record, false, kConvertPoly);
  }
  if (undo) database->disableUndoRecording(false);
  _CloseAcDbObject(&modelSpace, true, kConvertPoly);
  return count;
}
