#include "platform/acad/ModelerBody.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepLib.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GProp_GProps.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <Precision.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>
#include <gp_Elips.hxx>
#include <gp_Trsf.hxx>

#include <cstring>
#include <iostream>
#include <locale>
#include <memory>
#include <sstream>

#include "platform/acad/DbCurve.h"
#include "platform/acad/DbCurves.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/IsolatedCheck.h"

namespace acad::detail {

namespace {

gp_Pnt toPnt(const AcGePoint3d& p) { return {p.x, p.y, p.z}; }

// OpenCASCADE's readers tell what they did not understand on the standard
// streams; the stand-in reports a status instead and keeps its output clean.
class QuietStandardStreams {
 public:
  QuietStandardStreams() : out_(std::cout.rdbuf(sink_.rdbuf())), err_(std::cerr.rdbuf(sink_.rdbuf())) {}
  ~QuietStandardStreams() {
    std::cout.rdbuf(out_);
    std::cerr.rdbuf(err_);
  }
  QuietStandardStreams(const QuietStandardStreams&) = delete;
  QuietStandardStreams& operator=(const QuietStandardStreams&) = delete;

 private:
  std::ostringstream sink_;
  std::streambuf* out_;
  std::streambuf* err_;
};

// The reader trusts the counts of its tables and loops over them; a damaged
// count must not make it run long or allocate without end. No table can have
// more entries than the text has characters.
bool tableCountsFit(const std::string& text) {
  static const char* const kTables[] = {
      "Locations", "Curve2ds",       "Curves",  "Polygon3D", "PolygonOnTriangulations",
      "Surfaces",  "Triangulations", "TShapes", "Polygon2D"};
  if (text.find("CASCADE Topology V") == std::string::npos) return false;
  std::istringstream lines(text);
  lines.imbue(std::locale::classic());
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    words.imbue(std::locale::classic());
    std::string word;
    long long count = 0;
    if (!(words >> word)) continue;
    for (const char* table : kTables) {
      if (word != table) continue;
      if (!(words >> count) || count < 0 || static_cast<unsigned long long>(count) > text.size()) return false;
    }
  }
  return true;
}

// OpenCASCADE's reader, and the shape it gives only when it is valid.
bool readShape(const std::string& text, TopoDS_Shape& shape) {
  return modelerCall([&] {
           QuietStandardStreams quiet;
           std::istringstream in(text);
           in.imbue(std::locale::classic());
           // The reader loops until it finds what it expects; at the end of a
           // cut text it would wait for ever. A failed read throws instead.
           in.exceptions(std::ios::failbit | std::ios::badbit);
           BRep_Builder builder;
           BRepTools::Read(shape, in, builder);
           return !shape.IsNull() && BRepCheck_Analyzer(shape).IsValid() ? eOk : eInvalidInput;
         }) == eOk;
}

bool textReads(const std::string& text) {
  TopoDS_Shape shape;
  return readShape(text, shape);
}

gp_Trsf toTrsf(const AcGeMatrix3d& m) {
  gp_Trsf trsf;
  trsf.SetValues(m(0, 0), m(0, 1), m(0, 2), m(0, 3), m(1, 0), m(1, 1), m(1, 2), m(1, 3), m(2, 0), m(2, 1), m(2, 2),
                 m(2, 3));
  return trsf;
}

gp_Dir toDir(const AcGeVector3d& v) { return {v.x, v.y, v.z}; }

// Points along a curve evenly in its parameter, for curves that are neither
// lines nor conics nor break up into such.
constexpr int kSamplesPerCurve = 128;

ErrorStatus sampledEdge(const AcDbCurve* curve, std::vector<TopoDS_Edge>& edges) {
  double start = 0, end = 0;
  if (curve->getStartParam(start) != eOk || curve->getEndParam(end) != eOk || !(end > start)) return eInvalidInput;
  const bool closed = curve->isClosed();
  // A closed curve is interpolated periodically, through its start once.
  const int count = closed ? kSamplesPerCurve : kSamplesPerCurve + 1;
  Handle(TColgp_HArray1OfPnt) points = new TColgp_HArray1OfPnt(1, count);
  for (int i = 0; i < count; ++i) {
    AcGePoint3d p;
    if (curve->getPointAtParam(start + (end - start) * i / kSamplesPerCurve, p) != eOk) return eInvalidInput;
    points->SetValue(i + 1, toPnt(p));
  }
  GeomAPI_Interpolate interpolation(points, closed, Precision::Confusion());
  interpolation.Perform();
  if (!interpolation.IsDone()) return eInvalidInput;
  edges.push_back(BRepBuilderAPI_MakeEdge(interpolation.Curve()).Edge());
  return eOk;
}

// The edges of a curve entity, in the curve's direction: lines, circles, arcs
// and ellipses exactly; curves that break up into those (polylines) through
// their pieces; any other curve through points along it.
ErrorStatus edgesOfCurve(const AcDbEntity* entity, std::vector<TopoDS_Edge>& edges, bool piece = false) {
  auto* curve = AcDbCurve::cast(const_cast<AcDbEntity*>(entity));
  if (!curve) return eInvalidInput;
  if (const AcDbLine* line = AcDbLine::cast(curve)) {
    const gp_Pnt start = toPnt(line->startPoint()), end = toPnt(line->endPoint());
    if (start.Distance(end) <= Precision::Confusion()) return piece ? eOk : eInvalidInput;
    edges.push_back(BRepBuilderAPI_MakeEdge(start, end).Edge());
    return eOk;
  }
  if (const AcDbCircle* circle = AcDbCircle::cast(curve)) {
    if (circle->radius() <= Precision::Confusion()) return eInvalidInput;
    const gp_Circ geometry(gp_Ax2(toPnt(circle->center()), toDir(circle->normal())), circle->radius());
    edges.push_back(BRepBuilderAPI_MakeEdge(geometry).Edge());
    return eOk;
  }
  if (const AcDbArc* arc = AcDbArc::cast(curve)) {
    // The arc runs counter-clockwise about its normal from its start point.
    AcGePoint3d start;
    const double radius = arc->radius(), sweep = arc->totalAngle();
    if (radius <= Precision::Confusion() || arc->getStartPoint(start) != eOk) return eInvalidInput;
    const gp_Pnt center = toPnt(arc->center());
    const gp_Circ geometry(gp_Ax2(center, toDir(arc->normal()), gp_Vec(center, toPnt(start))), radius);
    edges.push_back(BRepBuilderAPI_MakeEdge(geometry, 0, sweep).Edge());
    return eOk;
  }
  if (const AcDbEllipse* ellipse = AcDbEllipse::cast(curve)) {
    // The ellipse's parameter is the eccentric angle from its major axis
    // towards its minor axis, as OpenCASCADE's.
    const AcGeVector3d major = ellipse->majorAxis(), minor = ellipse->minorAxis();
    double start = 0, end = 0;
    if (minor.length() <= Precision::Confusion() || ellipse->getStartParam(start) != eOk ||
        ellipse->getEndParam(end) != eOk)
      return eInvalidInput;
    const gp_Elips geometry(gp_Ax2(toPnt(ellipse->center()), toDir(major.crossProduct(minor)), toDir(major)),
                            major.length(), minor.length());
    edges.push_back(ellipse->isClosed() ? BRepBuilderAPI_MakeEdge(geometry).Edge()
                                        : BRepBuilderAPI_MakeEdge(geometry, start, end).Edge());
    return eOk;
  }
  if (!piece) {
    AcDbVoidPtrArray pieces;
    if (curve->explode(pieces) == eOk && !pieces.isEmpty()) {
      ErrorStatus status = eOk;
      for (void* part : pieces) {
        auto* entity = static_cast<AcDbEntity*>(part);
        if (status == eOk) status = edgesOfCurve(entity, edges, true);
        delete entity;
      }
      return status;
    }
  }
  return sampledEdge(curve, edges);
}

gp_Pnt startOf(const TopoDS_Edge& edge) { return BRep_Tool::Pnt(TopExp::FirstVertex(edge, true)); }
gp_Pnt endOf(const TopoDS_Edge& edge) { return BRep_Tool::Pnt(TopExp::LastVertex(edge, true)); }

}  // namespace

std::string ModelerBody::text() const {
  if (shape.IsNull()) return {};
  std::ostringstream out;
  out.imbue(std::locale::classic());
  BRepTools::Write(shape, out, false, false, TopTools_FormatVersion_CURRENT);
  return out.str();
}

ErrorStatus ModelerBody::setText(const std::string& text, bool fromOutside) {
  if (text.empty()) {
    shape.Nullify();
    return eOk;
  }
  if (!tableCountsFit(text)) return eInvalidInput;
  if (fromOutside && !checkedInIsolation(textReads, text)) return eInvalidInput;
  TopoDS_Shape read;
  if (!readShape(text, read)) return eInvalidInput;
  shape = read;
  return eOk;
}

ErrorStatus ModelerBody::area(double& area) const {
  area = 0;
  if (isNull()) return eOk;
  return modelerCall([&] {
    GProp_GProps properties;
    BRepGProp::SurfaceProperties(shape, properties);
    area = properties.Mass();
    return eOk;
  });
}

ErrorStatus ModelerBody::perimeter(double& perimeter) const {
  perimeter = 0;
  if (isNull()) return eOk;
  return modelerCall([&] {
    // Each edge once: faces of a region may share none after a union, but a
    // loop's edges are walked once per face that uses them.
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(shape, TopAbs_EDGE, edges);
    for (int i = 1; i <= edges.Extent(); ++i) {
      const TopoDS_Edge& edge = TopoDS::Edge(edges(i));
      if (!BRep_Tool::Degenerated(edge)) perimeter += GCPnts_AbscissaPoint::Length(BRepAdaptor_Curve(edge), 1e-12);
    }
    return eOk;
  });
}

ErrorStatus ModelerBody::extents(AcDbExtents& extents) const {
  extents = AcDbExtents();
  if (shape.IsNull()) return eNullExtents;
  if (!boxed_.IsNull() && boxed_.IsEqual(shape)) {
    extents = box_;
    return eOk;
  }
  Bnd_Box box;
  const ErrorStatus status = modelerCall([&] {
    BRepBndLib::AddOptimal(shape, box, false, false);
    return box.IsVoid() ? eNullExtents : eOk;
  });
  if (status != eOk) return eNullExtents;
  double x0, y0, z0, x1, y1, z1;
  box.Get(x0, y0, z0, x1, y1, z1);
  extents = AcDbExtents({x0, y0, z0}, {x1, y1, z1});
  boxed_ = shape;
  box_ = extents;
  return eOk;
}

ErrorStatus ModelerBody::transform(const AcGeMatrix3d& transform) {
  if (!transform.isUniScaledOrtho()) return eCannotScaleNonUniformly;
  if (shape.IsNull()) return eOk;
  TopoDS_Shape moved;
  const ErrorStatus status = modelerCall([&] {
    moved = BRepBuilderAPI_Transform(shape, toTrsf(transform), true).Shape();
    return moved.IsNull() ? eGeneralModelingFailure : eOk;
  });
  if (status == eOk) shape = moved;
  return status;
}

ErrorStatus ModelerBody::fileOut(AcDbDwgFiler* filer) const {
  // An undo image is read back into this body only: it keeps the shape itself.
  if (filer->filerType() == kUndoFiler) {
    atUndo_ = shape;
    return filer->writeString(std::wstring());
  }
  const std::string ascii = text();
  return filer->writeString(std::wstring(ascii.begin(), ascii.end()));
}

ErrorStatus ModelerBody::fileIn(AcDbDwgFiler* filer) {
  std::wstring wide;
  if (filer->readString(&wide) != eOk) return filer->filerStatus();
  if (filer->filerType() == kUndoFiler) {
    shape = atUndo_;
    atUndo_.Nullify();
    return eOk;
  }
  std::string ascii;
  ascii.reserve(wide.size());
  for (wchar_t c : wide) {
    if (c > 0x7F) return eInvalidDwgFile;
    ascii.push_back(static_cast<char>(c));
  }
  return setText(ascii, filer->filerType() == kFileFiler) == eOk ? eOk : eInvalidDwgFile;
}

ErrorStatus wireOfCurve(const AcDbEntity* curve, TopoDS_Wire& wire) {
  std::vector<TopoDS_Edge> edges;
  const ErrorStatus status = edgesOfCurve(curve, edges);
  if (status != eOk) return status;
  return modelerCall([&] {
    BRepBuilderAPI_MakeWire joined;
    for (const TopoDS_Edge& edge : edges) joined.Add(edge);
    if (!joined.IsDone()) return eInvalidInput;
    wire = joined.Wire();
    return eOk;
  });
}

ErrorStatus loopsOfCurves(const std::vector<const AcDbEntity*>& curves, std::vector<TopoDS_Wire>& loops) {
  std::vector<TopoDS_Edge> edges;
  for (const AcDbEntity* curve : curves) {
    if (!curve) return eInvalidInput;
    const ErrorStatus status = edgesOfCurve(curve, edges);
    if (status != eOk) return status;
  }
  return modelerCall([&] {
    // Chains edges end to start in list order; each loop starts at the first
    // edge not yet used, so loops come in the order of their first curve. The
    // vertices' own tolerance is the one that joins them into a wire.
    const double tolerance = Precision::Confusion();
    std::vector<bool> used(edges.size(), false);
    for (size_t first = 0; first < edges.size(); ++first) {
      if (used[first]) continue;
      used[first] = true;
      BRepBuilderAPI_MakeWire loop(edges[first]);
      const gp_Pnt start = startOf(edges[first]);
      gp_Pnt end = endOf(edges[first]);
      bool open = false;
      while (!open && start.Distance(end) > tolerance) {
        open = true;
        for (size_t next = first + 1; next < edges.size(); ++next) {
          if (used[next]) continue;
          const bool forward = startOf(edges[next]).Distance(end) <= tolerance;
          if (!forward && endOf(edges[next]).Distance(end) <= tolerance)
            edges[next].Reverse();
          else if (!forward)
            continue;
          used[next] = true;
          loop.Add(edges[next]);
          if (!loop.IsDone()) return eInvalidInput;
          end = endOf(edges[next]);
          open = false;
          break;
        }
      }
      if (!open) loops.push_back(loop.Wire());
    }
    return eOk;
  });
}

ErrorStatus combined(const TopoDS_Shape& shape, const TopoDS_Shape& tool, BoolOperType operation,
                     TopoDS_Shape& result) {
  return modelerCall([&] {
    std::unique_ptr<BRepAlgoAPI_BooleanOperation> boolean;
    switch (operation) {
      case kBoolUnite:
        boolean = std::make_unique<BRepAlgoAPI_Fuse>(shape, tool);
        break;
      case kBoolIntersect:
        boolean = std::make_unique<BRepAlgoAPI_Common>(shape, tool);
        break;
      case kBoolSubtract:
        boolean = std::make_unique<BRepAlgoAPI_Cut>(shape, tool);
        break;
      default:
        return eInvalidInput;
    }
    if (!boolean->IsDone() || boolean->HasErrors()) return eGeneralModelingFailure;
    result = tidied(boolean->Shape());
    return eOk;
  });
}

TopoDS_Shape tidied(const TopoDS_Shape& shape) {
  if (shape.IsNull()) return shape;
  ShapeUpgrade_UnifySameDomain unify(shape, true, true, false);
  unify.Build();
  const TopoDS_Shape merged = unify.Shape().IsNull() ? shape : unify.Shape();
  // A result of solids keeps only its solids, each turned outward; a result of
  // faces (a region's) only its faces.
  const TopAbs_ShapeEnum kind = TopExp_Explorer(merged, TopAbs_SOLID).More() ? TopAbs_SOLID : TopAbs_FACE;
  std::vector<TopoDS_Shape> parts;
  for (TopExp_Explorer it(merged, kind); it.More(); it.Next()) {
    TopoDS_Shape part = it.Current();
    if (kind == TopAbs_SOLID) {
      TopoDS_Solid solid = TopoDS::Solid(part);
      BRepLib::OrientClosedSolid(solid);
      part = solid;
    }
    parts.push_back(part);
  }
  if (parts.size() == 1) return parts.front();
  TopoDS_Compound compound;
  BRep_Builder builder;
  builder.MakeCompound(compound);
  for (const TopoDS_Shape& part : parts) builder.Add(compound, part);
  return parts.empty() ? TopoDS_Shape() : compound;
}

}  // namespace acad::detail
