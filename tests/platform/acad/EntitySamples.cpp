/*
 * Draws one sample of each listed entity class into a database and reads it back as a flat list of
 * numbers. Each table row joins a class name, a function that draws, a function that reads the
 * numbers from an object, and a Python expression that takes the same numbers from ezdxf's entity
 * e. The reader and the expression of a row must yield the same values in the same order and
 * units, so they are changed together. drawEntitySamples runs the rows in table order, and its ids
 * match the rows by index. The helpers take over the new objects, add them to their container and
 * close them, so a drawing function works with ids afterwards.
 */
#include "EntitySamples.h"

#include <cmath>
#include <memory>
#include <string>

#include "platform/acad/DbAttributes.h"
#include "platform/acad/DbCurves.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbDimension.h"
#include "platform/acad/DbMLeader.h"
#include "platform/acad/DbSurface.h"
#include "platform/acad/DbFaces.h"
#include "platform/acad/DbHatch.h"
#include "platform/acad/DbLeader.h"
#include "platform/acad/DbMText.h"
#include "platform/acad/DbMline.h"
#include "platform/acad/DbPolyline.h"
#include "platform/acad/DbRasterImage.h"
#include "platform/acad/DbRegion.h"
#include "platform/acad/DbShape.h"
#include "platform/acad/DbSolid.h"
#include "platform/acad/DbUnderlay.h"
#include "platform/acad/DbSpline.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/DbVertexPolylines.h"
#include "platform/acad/DbViewport.h"
#include "platform/acad/ge/GeEllipArc2d.h"

namespace acadtest {

namespace {

using namespace acad;

// Degrees per radian. The classes here hold angles in radians, while DXF, and so ezdxf, gives most
// of them in degrees.
constexpr double kDegrees = 180 / AcGe::kPi;

// Takes over the entity in either case: it is deleted if the block cannot be opened, otherwise the
// database owns it and it is closed here. The caller must not use the pointer again and goes on
// with the id, which is null after a failed open.
AcDbObjectId appendTo(AcDbObjectId blockId, AcDbEntity* entity) {
  AcDbBlockTableRecord* block = nullptr;
  AcDbObjectId id;
  if (acdbOpenObject(block, blockId, kForWrite) != eOk) {
    delete entity;
    return id;
  }
  block->appendAcDbEntity(id, entity);
  entity->close();
  block->close();
  return id;
}

// Opens the block table for a moment to find model space, so the caller must not hold that table
// open for writing.
AcDbObjectId append(AcDbDatabase& db, AcDbEntity* entity) { return appendTo(blockOf(db, ACDB_MODEL_SPACE), entity); }

// Flattens a point to x, y, z, the order in which the expressions unpack ezdxf's vectors with "*".
void add(std::vector<double>& numbers, const AcGePoint3d& p) { numbers.insert(numbers.end(), {p.x, p.y, p.z}); }
void add(std::vector<double>& numbers, const AcGeVector3d& v) { numbers.insert(numbers.end(), {v.x, v.y, v.z}); }

// The points of a curve at its whole parameters: the vertices of polylines.
std::vector<double> verticesOf(const AcDbObject& object) {
  // The cast is unchecked, so this reader is for curve classes only.
  const auto& curve = static_cast<const AcDbCurve&>(object);
  double start = 0, end = 0;
  curve.getStartParam(start);
  curve.getEndParam(end);
  std::vector<double> numbers;
  // The small margin keeps the last vertex if the end parameter is rounded slightly low. A closed
  // polyline of three vertices runs from 0 to 3 and gives four points, twelve numbers; dropping
  // the repeated first point leaves the nine that ezdxf lists.
  for (double param = start; param <= end + 1e-12; param += 1) {
    AcGePoint3d p;
    curve.getPointAtParam(param, p);
    add(numbers, p);
  }
  if (curve.isClosed()) numbers.resize(numbers.size() - 3);  // the last is the first
  return numbers;
}

// cast() takes a pointer to non-const, hence the const_cast; the result is const again. The object
// must be of class T, since the answer of cast() is dereferenced without a check.
template <class T>
const T& as(const AcDbObject& object) {
  return *T::cast(const_cast<AcDbObject*>(&object));
}

// Puts the object under the key of a dictionary ("*" makes a key).
int appendedDimensions(AcDbDatabase&) {
  // Counts for the whole program and not per database, so no number comes twice however many
  // databases are drawn.
  static int count = 0;
  return ++count;
}

// Takes over the object as appendTo does: deleted if the dictionary cannot be opened, otherwise
// stored and closed. The returned id is what a later object needs to refer to this one.
AcDbObjectId addEntry(AcDbObjectId dictionaryId, const wchar_t* key, AcDbObject* object) {
  AcDbDictionary* dictionary = nullptr;
  AcDbObjectId id;
  if (acdbOpenObject(dictionary, dictionaryId, kForWrite) != eOk) {
    delete object;
    return id;
  }
  dictionary->setAt(key, object, id);
  object->close();
  dictionary->close();
  return id;
}


// A dimension drawn from a block of its own, as the host makes one, with its
// text position at (1, 2, 0).
template <class D, class Setup>
AcDbObjectId appendDimension(AcDbDatabase& db, Setup setup) {
  // The block stays empty: the samples compare the dimension's own points, not its drawn picture.
  auto* block = new AcDbBlockTableRecord;
  // The number keeps the names apart, as each dimension sample adds its own block to the same
  // table.
  block->setName((L"Bema\u00dfung " + std::to_wstring(appendedDimensions(db))).c_str());
  AcDbBlockTable* table = nullptr;
  AcDbObjectId blockId;
  if (acdbOpenObject(table, db.blockTableId(), kForWrite) != eOk) return {};
  // Adding the record gives it the id by which the dimension refers to its block, so this has to
  // come before setDimBlockId.
  table->add(blockId, block);
  block->close();
  // The table must be closed before append() below, which opens it again to look up model space.
  table->close();
  auto* dimension = new D;
  dimension->setDimBlockId(blockId);
  dimension->setTextPosition({1, 2, 0});
  // Runs last, on a dimension that is not yet in the database, so a sample can set points without
  // opening anything.
  setup(*dimension);
  return append(db, dimension);
}

// The definition point and text position, then the kind's further points.
std::vector<double> dimensionPoints(const AcDbDimension& d, std::initializer_list<AcGePoint3d> points) {
  // The text position comes after all the given points, so text_midpoint follows the other points
  // in each dimension's expression; single numbers such as an angle are added behind it.
  std::vector<double> n;
  for (const AcGePoint3d& p : points) add(n, p);
  add(n, d.textPosition());
  return n;
}

// A square with one bulged side, a loop of hatches and MPolygons.
void squareLoop(AcGePoint2dArray& vertices, AcGeDoubleArray& bulges) {
  for (const AcGePoint2d& p : {AcGePoint2d(2, 2), AcGePoint2d(4, 2), AcGePoint2d(4, 4), AcGePoint2d(2, 4)})
    vertices.append(p);
  // A bulge belongs to the side that starts at its vertex, so 0.5 bends the side from (4, 2) to
  // (4, 4). A bulge is the tangent of a quarter of the arc's angle. The arc's height is 0.5 times
  // half the side, 0.5, so it bows out to x = 4.5.
  for (double b : {0.0, 0.5, 0.0, 0.0}) bulges.append(b);
}


// Rows are matched by index with the ids of drawEntitySamples, and their order is the drawing
// order. An expression of nullptr means that ezdxf has no such numbers to offer, so only our own
// readings can be compared.
const std::vector<EntitySample> kSamples = {
    {"AcDbLine", [](AcDbDatabase& db) { return append(db, new AcDbLine({1, 2, 3}, {4.25, -5.5, 6})); },
     [](const AcDbObject& e) {
       std::vector<double> n;
       add(n, as<AcDbLine>(e).startPoint());
       add(n, as<AcDbLine>(e).endPoint());
       return n;
     },
     "[*e.dxf.start, *e.dxf.end]"},
    {"AcDbPoint", [](AcDbDatabase& db) { return append(db, new AcDbPoint({-1, 0.1, 7})); },
     [](const AcDbObject& e) {
       std::vector<double> n;
       add(n, as<AcDbPoint>(e).position());
       return n;
     },
     "[*e.dxf.location]"},
    {"AcDbCircle", [](AcDbDatabase& db) { return append(db, new AcDbCircle({3, 4, 0.5}, 2.75)); },
     [](const AcDbObject& e) {
       std::vector<double> n;
       add(n, as<AcDbCircle>(e).center());
       n.push_back(as<AcDbCircle>(e).radius());
       return n;
     },
     "[*e.dxf.center, e.dxf.radius]"},
    {"AcDbArc", [](AcDbDatabase& db) { return append(db, new AcDbArc({10, 5, 0}, 3, 0.25, 2.5)); },
     [](const AcDbObject& e) {
       const auto& arc = as<AcDbArc>(e);
       std::vector<double> n;
       add(n, arc.center());
       // Drawn with 0.25 and 2.5 radians, which are about 14.32 and 143.24 degrees in DXF.
       n.insert(n.end(), {arc.radius(), arc.startAngle() * kDegrees, arc.endAngle() * kDegrees});
       return n;
     },
     "[*e.dxf.center, e.dxf.radius, e.dxf.start_angle, e.dxf.end_angle]"},
    {"AcDbEllipse",
     [](AcDbDatabase& db) {
       // The major axis (4, 3, 0) is 5 long, so the ratio 0.4 makes the minor radius 2. The tilted
       // axis shows up swapped or lost components.
       return append(db, new AcDbEllipse({1, 1, 0}, AcGeVector3d::kZAxis, {4, 3, 0}, 0.4, 0.5, 2.0));
     },
     [](const AcDbObject& e) {
       const auto& ellipse = as<AcDbEllipse>(e);
       double start = 0, end = 0;
       ellipse.getStartParam(start);
       ellipse.getEndParam(end);
       std::vector<double> n;
       add(n, ellipse.center());
       add(n, ellipse.majorAxis());
       // The parameters are in radians on both sides, so they are not converted as the arc's
       // angles are.
       n.insert(n.end(), {ellipse.radiusRatio(), start, end});
       return n;
     },
     "[*e.dxf.center, *e.dxf.major_axis, e.dxf.ratio, e.dxf.start_param, e.dxf.end_param]"},
    {"AcDbRay",
     [](AcDbDatabase& db) {
       auto* ray = new AcDbRay;
       ray->setBasePoint({1, 2, 0});
       // The vector given is 5 long; as a unit vector it is (0.6, 0.8, 0).
       ray->setUnitDir({3, 4, 0});
       return append(db, ray);
     },
     [](const AcDbObject& e) {
       std::vector<double> n;
       add(n, as<AcDbRay>(e).basePoint());
       add(n, as<AcDbRay>(e).unitDir());
       return n;
     },
     "[*e.dxf.start, *e.dxf.unit_vector]"},
    {"AcDbXline",
     [](AcDbDatabase& db) {
       auto* xline = new AcDbXline;
       xline->setBasePoint({-2, 0, 1});
       // Leaves the XY plane: as a unit vector about (0, 0.707, 0.707).
       xline->setUnitDir({0, 1, 1});
       return append(db, xline);
     },
     [](const AcDbObject& e) {
       std::vector<double> n;
       add(n, as<AcDbXline>(e).basePoint());
       add(n, as<AcDbXline>(e).unitDir());
       return n;
     },
     "[*e.dxf.start, *e.dxf.unit_vector]"},
    {"AcDbPolyline",
     [](AcDbDatabase& db) {
       auto* polyline = new AcDbPolyline;
       // After the point come the bulge and the start and end width. The widths are drawn but not
       // among the numbers compared.
       polyline->addVertexAt(0, {0, 0}, 0.5, 0.1, 0.2);
       polyline->addVertexAt(1, {10, 0});
       // A bulge of -1 is a clockwise half circle. It belongs to the closing side, from (10, 5)
       // back to (0, 0), and so depends on setClosed below.
       polyline->addVertexAt(2, {10, 5}, -1);
       polyline->setClosed(true);
       return append(db, polyline);
     },
     [](const AcDbObject& e) {
       const auto& polyline = as<AcDbPolyline>(e);
       std::vector<double> n;
       // Interleaves x, y and bulge per vertex, the grouping that get_points('xyb') gives.
       for (unsigned int i = 0; i < polyline.numVerts(); ++i) {
         AcGePoint2d p;
         double bulge = 0;
         polyline.getPointAt(i, p);
         polyline.getBulgeAt(i, bulge);
         n.insert(n.end(), {p.x, p.y, bulge});
       }
       return n;
     },
     "[c for p in e.get_points('xyb') for c in p]"},
    {"AcDb2dPolyline",
     [](AcDbDatabase& db) {
       AcGePoint3dArray points;
       for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 0), AcGePoint3d(5, 1, 0), AcGePoint3d(6, 7, 0)}) points.append(p);
       // Closed by the last argument, so verticesOf has to drop the repeated first point to match
       // ezdxf's three vertices.
       return append(db, new AcDb2dPolyline(k2dSimplePoly, points, 0, true));
     },
     verticesOf, "[c for v in e.vertices for c in v.dxf.location]"},
    {"AcDb3dPolyline",
     [](AcDbDatabase& db) {
       AcGePoint3dArray points;
       for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 1), AcGePoint3d(5, 1, 2), AcGePoint3d(6, 7, -3)}) points.append(p);
       // No closed flag is given, so nothing is dropped when reading. The heights differ from
       // vertex to vertex, which a 2D polyline could not hold.
       return append(db, new AcDb3dPolyline(k3dSimplePoly, points));
     },
     verticesOf, "[c for v in e.vertices for c in v.dxf.location]"},
    {"AcDbSpline",
     [](AcDbDatabase& db) {
       AcGePoint3dArray points;
       for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 0), AcGePoint3d(2, 3, 0), AcGePoint3d(5, 3, 0), AcGePoint3d(7, 0, 0)})
         points.append(p);
       AcGeDoubleArray knots, weights;
       // A spline needs as many knots as control points plus degree plus 1: 4 + 3 + 1 = 8.
       // Repeating each end value four times makes the curve start and end on its outer control
       // points.
       for (double k : {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0}) knots.append(k);
       // The weights stay empty because the spline is not rational.
       return append(db, new AcDbSpline(3, false, false, false, points, knots, weights));
     },
     [](const AcDbObject& e) {
       int degree = 0;
       bool rational = false, closed = false, periodic = false;
       AcGePoint3dArray points;
       AcGeDoubleArray knots, weights;
       double controlTolerance = 0, knotTolerance = 0;
       // Fills all of its arguments at once; just the points and knots are compared, 4 * 3 + 8 =
       // 20 numbers.
       as<AcDbSpline>(e).getNurbsData(degree, rational, closed, periodic, points, knots, weights, controlTolerance,
                                      knotTolerance);
       std::vector<double> n;
       for (const AcGePoint3d& p : points) add(n, p);
       for (double k : knots) n.push_back(k);
       return n;
     },
     "[*[c for p in e.control_points for c in p], *e.knots]"},
    {"AcDbText",
     [](AcDbDatabase& db) {
       auto* text = new AcDbText({1, 2, 0}, L"Schacht Süd", 0.5);
       text->setRotation(0.25);
       return append(db, text);
     },
     [](const AcDbObject& e) {
       const auto& text = as<AcDbText>(e);
       std::vector<double> n;
       add(n, text.position());
       // The rotation was set as 0.25 radians and is compared as about 14.32 degrees.
       n.insert(n.end(), {text.height(), text.rotation() * kDegrees});
       return n;
     },
     "[*e.dxf.insert, e.dxf.height, e.dxf.rotation]"},
    {"AcDbMText",
     [](AcDbDatabase& db) {
       auto* mtext = new AcDbMText;
       mtext->setLocation({3, 4, 0});
       mtext->setTextHeight(1.25);
       mtext->setWidth(20);
       // The doubled backslash is C++ escaping; the text holds \P, MText's code for a new
       // paragraph.
       mtext->setContents(L"Erste Zeile\\PZweite Zeile");
       return append(db, mtext);
     },
     [](const AcDbObject& e) {
       const auto& mtext = as<AcDbMText>(e);
       std::vector<double> n;
       add(n, mtext.location());
       n.insert(n.end(), {mtext.textHeight(), mtext.width()});
       return n;
     },
     "[*e.dxf.insert, e.dxf.char_height, e.dxf.width]"},
    {"AcDbAttributeDefinition",
     [](AcDbDatabase& db) {
       return append(db, new AcDbAttributeDefinition({2, 8, 0}, L"DN 300", L"NENNWEITE", L"Nennweite?", 0.75));
     },
     [](const AcDbObject& e) {
       const auto& definition = as<AcDbAttributeDefinition>(e);
       std::vector<double> n;
       add(n, definition.position());
       n.push_back(definition.height());
       return n;
     },
     "[*e.dxf.insert, e.dxf.height]"},
    // A block reference with an attribute, of a block with a circle.
    {"AcDbBlockReference",
     [](AcDbDatabase& db) {
       // A block must exist before a reference can name it, so the definition is built first and
       // the reference takes its id.
       AcDbBlockTable* blocks = nullptr;
       acdbOpenObject(blocks, db.blockTableId(), kForWrite);
       auto* tree = new AcDbBlockTableRecord;
       tree->setName(L"Baum");
       AcDbObjectId treeId;
       blocks->add(treeId, tree);
       // The record and the table are closed here because appendTo then opens the record for
       // writing, and append() at the end opens the table again.
       tree->close();
       blocks->close();
       appendTo(treeId, new AcDbCircle({0, 0, 0}, 1));
       auto* reference = new AcDbBlockReference({20, 20, 0}, treeId);
       reference->setRotation(0.5);
       // Attached while the reference is still outside the database, so there is no id to keep and
       // nothing to close here.
       reference->appendAttribute(new AcDbAttribute({20, 21, 0}, L"Linde", L"ART", 0.5));
       return append(db, reference);
     },
     [](const AcDbObject& e) {
       const auto& reference = as<AcDbBlockReference>(e);
       std::vector<double> n;
       add(n, reference.position());
       n.push_back(reference.rotation() * kDegrees);
       for (auto it = reference.attributeIterator(); !it->done(); it->step()) {
         AcDbObject* object = nullptr;
         // The iterator gives ids, so each attribute is opened and closed in turn. One that cannot
         // be opened is left out, which shows as a list shorter than the eight numbers expected:
         // position, rotation, and the attribute's position and height.
         if (acdbOpenAcDbObject(object, it->objectId(), kForRead) != eOk) continue;
         const auto* attribute = AcDbAttribute::cast(object);
         add(n, attribute->position());
         n.push_back(attribute->height());
         object->close();
       }
       return n;
     },
     "[*e.dxf.insert, e.dxf.rotation, *[c for a in e.attribs for c in (*a.dxf.insert, a.dxf.height)]]"},
    {"AcDbMline",
     [](AcDbDatabase& db) {
       auto* mline = new AcDbMline;
       // appendSeg adds one vertex per call, so three points make two segments with a corner at
       // (10, 0).
       for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0), AcGePoint3d(10, 10, 0)})
         mline->appendSeg(p);
       return append(db, mline);
     },
     [](const AcDbObject& e) {
       const auto& mline = as<AcDbMline>(e);
       std::vector<double> n;
       for (int i = 0; i < mline.numVertices(); ++i) add(n, mline.vertexAt(i));
       return n;
     },
     "[c for v in e.vertices for c in v.location]"},
    {"AcDbFace", [](AcDbDatabase& db) { 
       // The second and third edges invisible.
       return append(db, new AcDbFace({0, 0, 0}, {1, 0, 0.5}, {1, 1, 1}, {0, 1, 0.5}, true, false, false, true));
     },
     [](const AcDbObject& e) {
       std::vector<double> n;
       // A face has four corners, and the loop's order is that of vtx0 to vtx3 in the expression.
       for (uint16_t i = 0; i < 4; ++i) {
         AcGePoint3d p;
         as<AcDbFace>(e).getVertexAt(i, p);
         add(n, p);
       }
       return n;
     },
     "[c for p in (e.dxf.vtx0, e.dxf.vtx1, e.dxf.vtx2, e.dxf.vtx3) for c in p]"},
    {"AcDbTrace", [](AcDbDatabase& db) { return append(db, new AcDbTrace({0, 0, 0}, {4, 0, 0}, {0, 1, 0}, {4, 1, 0})); },
     [](const AcDbObject& e) {
       std::vector<double> n;
       // The corners are not in outline order: the third, (0, 1), lies above the first and the
       // fourth, (4, 1), above the second. Reader and expression both keep the stored order.
       for (uint16_t i = 0; i < 4; ++i) {
         AcGePoint3d p;
         as<AcDbTrace>(e).getPointAt(i, p);
         add(n, p);
       }
       return n;
     },
     "[c for p in (e.dxf.vtx0, e.dxf.vtx1, e.dxf.vtx2, e.dxf.vtx3) for c in p]"},
    {"AcDbShape", [](AcDbDatabase& db) { return append(db, new AcDbShape({5, -2, 1.5}, 2.5, L"BAUM", 0.5)); },
     [](const AcDbObject& e) {
       const auto& shape = as<AcDbShape>(e);
       std::vector<double> n;
       add(n, shape.position());
       n.push_back(shape.size());
       // The same factor as kDegrees, written out.
       n.push_back(shape.rotation() * 180 / 3.141592653589793);
       return n;
     },
     "[*e.dxf.insert, e.dxf.size, e.dxf.rotation]"},
    {"AcDbPdfReference",
     [](AcDbDatabase& db) {
       // The definitions sit in a dictionary of their own inside the named objects dictionary, so
       // that one is made first and its id serves as the container below.
       const AcDbObjectId definitions =
           addEntry(db.namedObjectsDictionaryId(), AcDbPdfDefinition::dictionaryKey(), new AcDbDictionary);
       auto* definition = new AcDbPdfDefinition;
       definition->setSourceFileName(L"C:/Pläne/Lageplan.pdf");
       definition->setItemName(L"1");
       auto* underlay = new AcDbPdfReference;
       // The definition is stored first, as the underlay refers to it by the id that storing
       // yields.
       underlay->setDefinitionId(addEntry(definitions, L"Lageplan - 1", definition));
       underlay->setPosition({7, 8, 0.5});
       underlay->setScale(2);
       underlay->setRotation(0.25);
       return append(db, underlay);
     },
     [](const AcDbObject& e) {
       // Read through the underlay base class, which has all the values compared here.
       const auto& underlay = as<AcDbUnderlayReference>(e);
       std::vector<double> n;
       add(n, underlay.position());
       // A single scale is set for the underlay, so the expression compares scale_x alone.
       n.push_back(underlay.scale());
       n.push_back(underlay.rotation() * 180 / 3.141592653589793);
       return n;
     },
     "[*e.dxf.insert, e.dxf.scale_x, e.dxf.rotation]"},
    {"AcDbViewport",
     [](AcDbDatabase& db) {
       auto* viewport = new AcDbViewport;
       viewport->setCenterPoint({100, 80, 0});
       viewport->setWidth(150);
       viewport->setHeight(90);
       viewport->setViewDirection({1, 1, 1});
       // The one sample placed in paper space, so it calls appendTo itself and not append(), which
       // is fixed to model space.
       return appendTo(blockOf(db, ACDB_PAPER_SPACE), viewport);
     },
     [](const AcDbObject& e) {
       const auto& viewport = as<AcDbViewport>(e);
       std::vector<double> n;
       add(n, viewport.centerPoint());
       n.insert(n.end(), {viewport.width(), viewport.height()});
       return n;
     },
     "[*e.dxf.center, e.dxf.width, e.dxf.height]"},
    // ezdxf carries only the shape text of solids and regions: volume and area
    // are ours to compare after our own reading.
    {"AcDb3dSolid",
     [](AcDbDatabase& db) {
       auto* solid = new AcDb3dSolid;
       // Height 4, base radii 2 and 2, top radius 1. The volume is pi * 4 / 3 * (4 + 2 + 1), about
       // 29.32.
       solid->createFrustum(4, 2, 2, 1);
       return append(db, solid);
     },
     [](const AcDbObject& e) {
       // getMassProp has no shorter form here, so the other results need somewhere to go even
       // though only the volume is kept.
       double volume = 0, moments[3], products[3], principal[3], radii[3];
       AcGePoint3d centroid;
       AcGeVector3d axes[3];
       AcDbExtents extents;
       as<AcDb3dSolid>(e).getMassProp(volume, centroid, moments, products, principal, axes, radii, extents);
       return std::vector<double>{volume};
     },
     nullptr},
    {"AcDbRegion",
     [](AcDbDatabase& db) {
       AcDbCircle circle({5, 5, 0}, 2);
       AcDbVoidPtrArray curves, regions;
       // The array just points to the circle on the stack; the circle itself never goes into the
       // database.
       curves.append(&circle);
       // Anything but exactly one region gives a null id. The region made is a new object, and
       // append() takes it over.
       if (AcDbRegion::createFromCurves(curves, regions) != eOk || regions.length() != 1) return AcDbObjectId();
       return append(db, static_cast<AcDbRegion*>(regions.at(0)));
     },
     [](const AcDbObject& e) {
       double area = 0;
       // For the circle of radius 2 the area is 4 * pi, about 12.57.
       as<AcDbRegion>(e).getArea(area);
       return std::vector<double>{area};
     },
     nullptr},
    {"AcDbAlignedDimension",
     [](AcDbDatabase& db) {
       return appendDimension<AcDbAlignedDimension>(db, [](AcDbAlignedDimension& d) {
         // The measured points are 10 apart on the X axis, and the dimension line passes 8 above
         // them.
         d.setDimLinePoint({5, 8, 0}), d.setXLine1Point({0, 0, 0}), d.setXLine2Point({10, 0, 0});
       });
     },
     [](const AcDbObject& e) {
       const auto& d = as<AcDbAlignedDimension>(e);
       return dimensionPoints(d, {d.dimLinePoint(), d.xLine1Point(), d.xLine2Point()});
     },
     "[*e.dxf.defpoint, *e.dxf.defpoint2, *e.dxf.defpoint3, *e.dxf.text_midpoint]"},
    {"AcDbRotatedDimension",
     [](AcDbDatabase& db) {
       return appendDimension<AcDbRotatedDimension>(db, [](AcDbRotatedDimension& d) {
         // The measured points differ in height, so the direction of measurement is not simply
         // theirs; the rotation of 0.5 radians, about 28.65 degrees, sets it.
         d.setDimLinePoint({5, 8, 0}), d.setXLine1Point({0, 0, 0}), d.setXLine2Point({10, 3, 0});
         d.setRotation(0.5);
       });
     },
     [](const AcDbObject& e) {
       const auto& d = as<AcDbRotatedDimension>(e);
       std::vector<double> n = dimensionPoints(d, {d.dimLinePoint(), d.xLine1Point(), d.xLine2Point()});
       n.push_back(d.rotation() * kDegrees);
       return n;
     },
     "[*e.dxf.defpoint, *e.dxf.defpoint2, *e.dxf.defpoint3, *e.dxf.text_midpoint, e.dxf.angle]"},
    {"AcDbArcDimension",
     [](AcDbDatabase& db) {
       return appendDimension<AcDbArcDimension>(db, [](AcDbArcDimension& d) {
         // The extension points lie 10 from the centre on opposite sides, and the arc point lies
         // 12 from it, outside the measured arc.
         d.setArcPoint({0, 12, 0}), d.setXLine1Point({10, 0, 0}), d.setXLine2Point({-10, 0, 0});
         // The leader points are set to distinct values so that an exchange of the two would be
         // noticed.
         d.setCenterPoint({0, 0, 0}), d.setLeader1Point({1, 1, 0}), d.setLeader2Point({2, 2, 0});
       });
     },
     [](const AcDbObject& e) {
       const auto& d = as<AcDbArcDimension>(e);
       // The order follows the DXF points and not the setters: defpoint holds the arc point,
       // defpoint4 the centre.
       return dimensionPoints(d, {d.arcPoint(), d.xLine1Point(), d.xLine2Point(), d.centerPoint(), d.leader1Point(),
                                  d.leader2Point()});
     },
     "[*e.dxf.defpoint, *e.dxf.defpoint2, *e.dxf.defpoint3, *e.dxf.defpoint4, *e.dxf.leader_point1, "
     "*e.dxf.leader_point2, *e.dxf.text_midpoint]"},
    {"AcDbDiametricDimension",
     [](AcDbDatabase& db) {
       return appendDimension<AcDbDiametricDimension>(db, [](AcDbDiametricDimension& d) {
         // The chord points lie 5 to either side of the origin, a diameter of 10.
         d.setFarChordPoint({-5, 0, 0}), d.setChordPoint({5, 0, 0}), d.setLeaderLength(2);
       });
     },
     [](const AcDbObject& e) {
       const auto& d = as<AcDbDiametricDimension>(e);
       // DXF has the second point of this kind in defpoint4, not defpoint2, as the expression
       // shows; the radial dimension does the same.
       std::vector<double> n = dimensionPoints(d, {d.farChordPoint(), d.chordPoint()});
       n.push_back(d.leaderLength());
       return n;
     },
     "[*e.dxf.defpoint, *e.dxf.defpoint4, *e.dxf.text_midpoint, e.dxf.leader_length]"},
    {"AcDbRadialDimension",
     [](AcDbDatabase& db) {
       return appendDimension<AcDbRadialDimension>(db, [](AcDbRadialDimension& d) {
         // The chord point is 5 to the right of the centre, so the radius measured is 5.
         d.setCenter({3, 3, 0}), d.setChordPoint({8, 3, 0}), d.setLeaderLength(1.5);
       });
     },
     [](const AcDbObject& e) {
       const auto& d = as<AcDbRadialDimension>(e);
       std::vector<double> n = dimensionPoints(d, {d.center(), d.chordPoint()});
       n.push_back(d.leaderLength());
       return n;
     },
     "[*e.dxf.defpoint, *e.dxf.defpoint4, *e.dxf.text_midpoint, e.dxf.leader_length]"},
    {"AcDbRadialDimensionLarge",
     [](AcDbDatabase& db) {
       return appendDimension<AcDbRadialDimensionLarge>(db, [](AcDbRadialDimensionLarge& d) {
         // The true centre is 50 from the chord point, by the 30-40-50 triangle; the override
         // centre is the nearer point drawn in its place.
         d.setCenter({0, 0, 0}), d.setChordPoint({30, 40, 0}), d.setOverrideCenter({10, 5, 0});
         d.setJogPoint({12, 10, 0});
       });
     },
     [](const AcDbObject& e) {
       const auto& d = as<AcDbRadialDimensionLarge>(e);
       return dimensionPoints(d, {d.center(), d.chordPoint(), d.overrideCenter(), d.jogPoint()});
     },
     "[*e.dxf.defpoint, *e.dxf.chord_point, *e.dxf.override_center, *e.dxf.jog_point, *e.dxf.text_midpoint]"},
    {"AcDbOrdinateDimension",
     [](AcDbDatabase& db) {
       return appendDimension<AcDbOrdinateDimension>(db, [](AcDbOrdinateDimension& d) {
         // The feature and the leader's end share x = 7, so the leader runs straight up, as fits a
         // reading of the X value.
         d.setOrigin({0, 0, 0}), d.setDefiningPoint({7, 9, 0}), d.setLeaderEndPoint({7, 15, 0}), d.useXAxis();
       });
     },
     [](const AcDbObject& e) {
       const auto& d = as<AcDbOrdinateDimension>(e);
       std::vector<double> n = dimensionPoints(d, {d.origin(), d.definingPoint(), d.leaderEndPoint()});
       // DXF keeps this choice as the bit 64 of the dimension type. The expression masks out the
       // other bits, so both sides give 64 or 0.
       n.push_back(d.isUsingXAxis() ? 64 : 0);
       return n;
     },
     "[*e.dxf.defpoint, *e.dxf.defpoint2, *e.dxf.defpoint3, *e.dxf.text_midpoint, e.dxf.dimtype & 64]"},
    {"AcDb3PointAngularDimension",
     [](AcDbDatabase& db) {
       return appendDimension<AcDb3PointAngularDimension>(db, [](AcDb3PointAngularDimension& d) {
         // The extension points lie on the two axes around the centre, a right angle, and the arc
         // point is on its bisector.
         d.setArcPoint({6, 6, 0}), d.setXLine1Point({10, 0, 0}), d.setXLine2Point({0, 10, 0});
         d.setCenterPoint({0, 0, 0});
       });
     },
     [](const AcDbObject& e) {
       const auto& d = as<AcDb3PointAngularDimension>(e);
       return dimensionPoints(d, {d.arcPoint(), d.xLine1Point(), d.xLine2Point(), d.centerPoint()});
     },
     "[*e.dxf.defpoint, *e.dxf.defpoint2, *e.dxf.defpoint3, *e.dxf.defpoint4, *e.dxf.text_midpoint]"},
    {"AcDb2LineAngularDimension",
     [](AcDbDatabase& db) {
       return appendDimension<AcDb2LineAngularDimension>(db, [](AcDb2LineAngularDimension& d) {
         d.setXLine1Start({0, 0, 0}), d.setXLine1End({10, 0, 0}), d.setXLine2Start({0, 1, 0});
         d.setXLine2End({8, 9, 0}), d.setArcPoint({7, 4, 0});
       });
     },
     [](const AcDbObject& e) {
       const auto& d = as<AcDb2LineAngularDimension>(e);
       // Not in the order of the setters: defpoint holds the end of the second line, defpoint2 to
       // defpoint4 the remaining line ends, and defpoint5 the arc point.
       return dimensionPoints(d, {d.xLine2End(), d.xLine1Start(), d.xLine1End(), d.xLine2Start(), d.arcPoint()});
     },
     "[*e.dxf.defpoint, *e.dxf.defpoint2, *e.dxf.defpoint3, *e.dxf.defpoint4, *e.dxf.defpoint5, "
     "*e.dxf.text_midpoint]"},
    {"AcDbMLeader",
     [](AcDbDatabase& db) {
       auto* leader = new AcDbMLeader;
       AcDbMText text;
       text.setContents(L"Baum 12");
       text.setLocation({40, 30, 0});
       text.setTextHeight(2.5);
       leader->setMText(&text);
       int index = 0;
       // Writes the number of the new line into index, which the two vertex calls below need to
       // extend that same line.
       leader->addLeaderLine({10, 10, 0}, index);
       leader->addLeaderLineVertex(index, {20, 25, 0});
       leader->addLeaderLineVertex(index, {38, 30, 0});
       return append(db, leader);
     },
     [](const AcDbObject& e) {
       const auto& leader = as<AcDbMLeader>(e);
       // mtext() hands over an object that the caller must delete, which the unique_ptr does.
       std::unique_ptr<AcDbMText> text(leader.mtext());
       std::vector<double> n;
       // Without a text nothing is added, so the list comes out three numbers short and no null
       // pointer is followed.
       if (text) add(n, text->location());
       int count = 0;
       leader.numVertices(0, count);
       for (int i = 0; i < count; ++i) {
         AcGePoint3d p;
         leader.getVertex(0, i, p);
         add(n, p);
       }
       return n;
     },
     "[*e.context.mtext.insert, *[c for l in e.context.leaders for ll in l.lines for v in ll.vertices for c in v]]"},
    // A surface carries its shape text only, as a solid does.
    {"AcDbPlaneSurface",
     [](AcDbDatabase& db) {
       AcDbCircle circle({5, 5, 0}, 2);
       AcDbVoidPtrArray curves, regions;
       curves.append(&circle);
       if (AcDbRegion::createFromCurves(curves, regions) != eOk || regions.length() != 1) return AcDbObjectId();
       // Here the region is only the source of the surface and never enters the database, so the
       // unique_ptr frees it. In the region's own sample append() takes it over.
       std::unique_ptr<AcDbRegion> region(static_cast<AcDbRegion*>(regions.at(0)));
       auto* surface = new AcDbPlaneSurface;
       if (surface->createFromRegion(region.get()) != eOk) return AcDbObjectId();
       return append(db, surface);
     },
     [](const AcDbObject& e) {
       AcDbExtents box;
       // The extents stand in for the shape: the circle around (5, 5) with radius 2 spans (3, 3,
       // 0) to (7, 7, 0).
       as<AcDbPlaneSurface>(e).getGeomExtents(box);
       std::vector<double> n;
       add(n, box.minPoint());
       add(n, box.maxPoint());
       return n;
     },
     nullptr},
    // A leader with its annotation attached.
    {"AcDbLeader",
     [](AcDbDatabase& db) {
       auto* text = new AcDbMText;
       text->setLocation({10, 10, 0});
       text->setContents(L"Fl\u00e4che");
       // The text is drawn first because attachAnnotation needs its id. It is an extra entity in
       // model space, not reported by this row.
       const AcDbObjectId textId = append(db, text);
       auto* leader = new AcDbLeader;
       leader->appendVertex({0, 0, 0});
       leader->appendVertex({5, 5, 0});
       leader->setDimgap(0.25);
       // Gap and arrow block are overrides on the leader itself; the reader does not compare them,
       // only the vertices.
       leader->setDimldrblk(L"_DOT");
       leader->attachAnnotation(textId);
       return append(db, leader);
     },
     [](const AcDbObject& e) {
       std::vector<double> n;
       for (int i = 0; i < as<AcDbLeader>(e).numVertices(); ++i) add(n, as<AcDbLeader>(e).vertexAt(i));
       return n;
     },
     "[c for v in e.vertices for c in v]"},
    // An associative user-defined hatch with a loop of drawing objects, one of
    // a polyline and one of an elliptic edge.
    {"AcDbHatch",
     [](AcDbDatabase& db) {
       AcDbObjectIdArray sides;
       // Four entities of their own in model space form the outline: bottom, right side, a half
       // circle on top from (10, 10) to (0, 10), and the left side down. Each starts where the one
       // before ends, so the loop is closed.
       sides.append(append(db, new AcDbLine({0, 0, 0}, {10, 0, 0})));
       sides.append(append(db, new AcDbLine({10, 0, 0}, {10, 10, 0})));
       sides.append(append(db, new AcDbArc({5, 10, 0}, 5, 0, AcGe::kPi)));
       sides.append(append(db, new AcDbLine({0, 10, 0}, {0, 0, 0})));
       auto* hatch = new AcDbHatch;
       hatch->setAssociative(true);
       hatch->setPattern(AcDbHatch::kUserDefined, L"_USER");
       // The spacing and the doubling describe a user-defined pattern, which has no definition of
       // its own to take its lines from.
       hatch->setPatternSpace(0.5);
       hatch->setPatternDouble(true);
       hatch->setPatternAngle(0.5);
       hatch->setOriginPoint({1, 2});
       AcCmColor background;
       background.setColorIndex(3);
       hatch->setBackgroundColor(background);
       // This loop is given by the ids of the entities drawn above, so the hatch can stay tied to
       // them. The two loops below are plain geometry.
       hatch->appendLoop(AcDbHatch::kExternal, sides);
       AcGePoint2dArray square;
       AcGeDoubleArray bulges;
       squareLoop(square, bulges);
       hatch->appendLoop(AcDbHatch::kDefault, square, bulges);
       AcGeEllipArc2d ellipse({6, 6}, AcGeVector2d::kXAxis, AcGeVector2d::kYAxis, 1, 0.5);
       AcGeVoidPointerArray edges;
       AcGeIntArray types;
       // Edges and types are parallel arrays: the entry at an index in types says how to read the
       // untyped pointer at the same index in edges.
       edges.append(&ellipse);
       types.append(AcDbHatch::kEllArc);
       hatch->appendLoop(AcDbHatch::kDefault, edges, types);
       // Comes after the last appendLoop so that the pattern is worked out with all three loops.
       hatch->evaluateHatch();
       return append(db, hatch);
     },
     // The loops and the plane; DxfAreasTest compares the loops' edges.
     [](const AcDbObject& e) {
       // The count is turned into a double to share the list with the elevation; three loops were
       // appended, so it starts with 3.
       return std::vector<double>{double(as<AcDbHatch>(e).numLoops()), as<AcDbHatch>(e).elevation()};
     },
     "[len(e.paths), e.dxf.elevation.z]"},
    {"AcDbMPolygon",
     [](AcDbDatabase& db) {
       auto* polygon = new AcDbMPolygon;
       polygon->setElevation(2);
       polygon->setPattern(AcDbHatch::kPreDefined, L"SOLID");
       AcGePoint2dArray square;
       AcGeDoubleArray bulges;
       squareLoop(square, bulges);
       // The same loop as in the hatch, but this hatch-like polygon is lifted to elevation 2, so
       // reading gives one loop and 2.
       polygon->appendMPolygonLoop(square, bulges, false);
       return append(db, polygon);
     },
     [](const AcDbObject& e) {
       return std::vector<double>{double(as<AcDbMPolygon>(e).numMPolygonLoops()), as<AcDbMPolygon>(e).elevation()};
     },
     "[len(e.paths), e.dxf.elevation.z]"},
    // An image with its definition in the image dictionary and its reactor.
    {"AcDbRasterImage",
     [](AcDbDatabase& db) {
       AcDbObjectId images;
       // The image dictionary has to exist before the definition can be stored in it, and its id
       // comes back in images.
       AcDbRasterImageDef::createImageDictionary(&db, images);
       auto* definition = new AcDbRasterImageDef;
       definition->setSourceFileName(L"C:/Bilder/Luftbild.png");
       const AcDbObjectId definitionId = addEntry(images, L"C:/Bilder/Luftbild.png", definition);
       auto* image = new AcDbRasterImage;
       image->setImageDefId(definitionId);
       // The two vectors span the whole picture, 100 wide and 50 high. DXF stores the vectors of
       // one pixel instead, so the expression multiplies them by the image size.
       image->setOrientation({1, 2, 0}, {100, 0, 0}, {0, 50, 0});
       image->setDisplayOpt(AcDbRasterImage::kTransparent, true);
       // The image goes in before the reactor is made, because the reactor names it as its owner
       // by id.
       const AcDbObjectId imageId = append(db, image);
       auto* reactor = new AcDbRasterImageDefReactor;
       reactor->setOwnerId(imageId);
       AcDbObjectId reactorId;
       // The reactor goes into no dictionary or block, so it is added to the database directly,
       // and then closed like the others.
       db.addAcDbObject(reactorId, reactor);
       reactor->close();
       AcDbRasterImage* placed = nullptr;
       // The reactor's id did not exist when the image was drawn, so the image is opened again to
       // receive it.
       if (acdbOpenObject(placed, imageId, kForWrite) == eOk) {
         placed->setReactorId(reactorId);
         placed->close();
       }
       AcDbRasterImageDef* defined = nullptr;
       if (acdbOpenObject(defined, definitionId, kForWrite) == eOk) {
         // The other half of the link: the definition lists the reactor, while the image holds its
         // id.
         defined->addPersistentReactor(reactorId);
         defined->close();
       }
       // The row stands for the image, so its id is returned and not that of the definition or the
       // reactor.
       return imageId;
     },
     [](const AcDbObject& e) {
       AcGePoint3d origin;
       AcGeVector3d u, v;
       as<AcDbRasterImage>(e).getOrientation(origin, u, v);
       std::vector<double> n;
       add(n, origin);
       // u and v are the full edges of the picture, matching pixel vector times image size in the
       // expression.
       add(n, u);
       add(n, v);
       return n;
     },
     "[*e.dxf.insert, *(e.dxf.u_pixel * e.dxf.image_size.x), *(e.dxf.v_pixel * e.dxf.image_size.y)]"},
    // Ownerless: ezdxf's audit takes it out, so the test reads it before.
    {"AcDbPointCloudDefEx",
     [](AcDbDatabase& db) {
       auto* cloud = new AcDbPointCloudDefEx;
       cloud->setSourceFileName(L"C:/Punkte/Scan.rcs");
       AcDbObjectId cloudId;
       // If the database refuses the object it is still ours and must be deleted; once added, the
       // database owns it and it only has to be closed.
       if (db.addAcDbObject(cloudId, cloud) != eOk) {
         delete cloud;
         return AcDbObjectId();
       }
       cloud->close();
       return cloudId;
     },
     [](const AcDbObject&) { return std::vector<double>(); }, "[]"},
};

}  // namespace

// Looks a block up by name and answers its id, or a null id if the block table cannot be opened.
// The table is closed before returning, so the caller can open the block, or the table, for
// writing.
AcDbObjectId blockOf(AcDbDatabase& db, const wchar_t* name) {
  AcDbBlockTable* blocks = nullptr;
  AcDbObjectId id;
  if (acdbOpenObject(blocks, db.blockTableId(), kForRead) != eOk) return id;
  blocks->getAt(name, id);
  blocks->close();
  return id;
}

// Refers to the table itself, which lasts as long as the program, so references to its rows stay
// valid.
const std::vector<EntitySample>& entitySamples() { return kSamples; }

// The id at an index belongs to the row of entitySamples() at the same index; a sample that fails
// leaves a null id in its place and shifts nothing. Some rows draw helpers too, such as the
// hatch's sides or the leader's text, so the database ends up with more entities than there are
// ids.
std::vector<AcDbObjectId> drawEntitySamples(AcDbDatabase& db) {
  std::vector<AcDbObjectId> ids;
  for (const EntitySample& sample : kSamples) ids.push_back(sample.draw(db));
  return ids;
}

}  // namespace acadtest
