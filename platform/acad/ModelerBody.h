// The body of a 3D solid or a region: an OpenCASCADE shape, and what both
// classes do with it alike (shape text, filing, extents, transformation).
// Internal to the stand-in: only the solid and region sources include it, so
// no user of the stand-in sees OpenCASCADE.
#pragma once

#include <TopoDS_Shape.hxx>
#include <TopoDS_Wire.hxx>

#include <string>
#include <vector>

#include "platform/acad/DbEntity.h"
#include "platform/acad/DbModelerEntity.h"

namespace acad::detail {

class ModelerBody {
 public:
  bool isNull() const { return shape.IsNull(); }
  void clear() { shape.Nullify(); }

  // The shape as OpenCASCADE's BRep text (ASCII, without triangulation); empty
  // for no shape.
  std::string text() const;
  // Reads a text of text(); an empty text clears the body. A damaged text
  // gives eInvalidInput and leaves the body as it was. A text from outside (a
  // drawing or DXF file) is tried in a helper process first, since the
  // modeller's reader trusts its input; texts this process wrote are not.
  ErrorStatus setText(const std::string& text, bool fromOutside);

  // A tight box around the exact geometry; eNullExtents for no shape.
  ErrorStatus extents(AcDbExtents& extents) const;
  // The faces' area and the length of the edges, each edge once; 0 for no
  // shape.
  ErrorStatus area(double& area) const;
  ErrorStatus perimeter(double& perimeter) const;
  // Uniform scalings, rotations, mirrors and moves; a non-uniform scaling gives
  // eCannotScaleNonUniformly, as the host's modeller answers.
  ErrorStatus transform(const AcGeMatrix3d& transform);

  // The text as one string item after the entity's own fields.
  ErrorStatus fileOut(AcDbDwgFiler* filer) const;
  // eInvalidDwgFile for a shape text that does not read. Texts of a file
  // filer come from outside.
  ErrorStatus fileIn(AcDbDwgFiler* filer);

  TopoDS_Shape shape;

 private:
  // The modeller never changes a shape in place (every step makes a new one),
  // so the box of the shape last measured holds while it is the same shape,
  // and an undo image need only keep the shape, not its text.
  mutable TopoDS_Shape boxed_;
  mutable AcDbExtents box_;
  mutable TopoDS_Shape atUndo_;
};

// Runs a modelling step; an exception of OpenCASCADE becomes
// eGeneralModelingFailure, so no failure of the modeller leaves the stand-in.
template <class Step>
ErrorStatus modelerCall(Step&& step) noexcept {
  try {
    return step();
  } catch (...) {
    return eGeneralModelingFailure;
  }
}

// The closed loops that the curves form, one wire per loop, in the order of the
// first curve of each loop; curves that close no loop are left out. Lines,
// circles, arcs and ellipses are converted exactly, curves that explode into
// them (polylines) piece by piece, other curves (splines) through 129 points
// evenly in their parameter. eInvalidInput for an entity that is no curve or a
// degenerate one.
ErrorStatus loopsOfCurves(const std::vector<const AcDbEntity*>& curves, std::vector<TopoDS_Wire>& loops);

// The edges of one curve joined into one wire, in the curve's direction.
ErrorStatus wireOfCurve(const AcDbEntity* curve, TopoDS_Wire& wire);

// The Boolean operation of two bodies, tidied; eGeneralModelingFailure when the
// modeller cannot make it.
ErrorStatus combined(const TopoDS_Shape& shape, const TopoDS_Shape& tool, BoolOperType operation, TopoDS_Shape& result);

// Every solid of a result turned outward, and faces of one surface merged, as
// the host's modeller keeps its bodies.
TopoDS_Shape tidied(const TopoDS_Shape& shape);

}  // namespace acad::detail
