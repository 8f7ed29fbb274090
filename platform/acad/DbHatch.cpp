/*
 * Holds a filled area as loops in a plane set by a normal and an elevation, and works out its
 * pattern lines, area, region and extents from them. A loop is either a polyline with bulges or a
 * list of 2D edges, told apart by one bit of its type, and the geometry code turns either form
 * into edges or outlines when it needs them. Inserting or removing a loop empties the cached
 * pattern lines, which evaluateHatch fills again. Pattern families are kept without angle and
 * scale and are turned and scaled on each use, which DXF reading has to undo. The MPolygon wraps a
 * hatch, checks its own open state first and then works on the hatch's fields, keeping to polyline
 * loops. DWG and DXF writers and readers come in pairs that must agree on the order of their data.
 */
#include "platform/acad/DbHatch.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <fstream>
#include <sstream>

#include "platform/acad/CurvePath.h"
#include "platform/acad/DbCurves.h"
#include "platform/acad/DbDxfFiler.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbObjectAccess.h"
#include "platform/acad/DbPolyline.h"
#include "platform/acad/DbRegion.h"
#include "platform/acad/DbSpline.h"
#include "platform/acad/EntityFields.h"
#include "platform/acad/HatchGeometry.h"
#include "platform/acad/CommandLine.h"
#include "platform/acad/SupportPath.h"

namespace acad {

ACAD_DEFINE_MEMBERS(AcDbHatch, L"AcDbHatch")
ACAD_DEFINE_MEMBERS(AcDbMPolygon, L"AcDbMPolygon")

using detail::HatchLoop;
using detail::readField;
using detail::setField;

namespace detail {

// The edges are owned through unique pointers, so a copy needs its own curve for each edge. copy()
// gives back a general geometry pointer, hence the cast, and the new loop takes ownership of the
// result.
HatchLoop::HatchLoop(const HatchLoop& other)
    : type(other.type), vertices(other.vertices), bulges(other.bulges), ids(other.ids) {
  for (const auto& edge : other.edges) edges.emplace_back(static_cast<AcGeCurve2d*>(edge->copy()));
}

// The copy is made in a temporary, which is then moved in: if copying throws, this loop is
// unchanged. The inner assignment must find the move assignment, otherwise the operator would call
// itself without end.
HatchLoop& HatchLoop::operator=(const HatchLoop& other) {
  if (this != &other) *this = HatchLoop(other);
  return *this;
}

// This bit decides which members count: vertices and bulges when it is set, edges when it is
// clear. Code that changes one form into the other has to change the bit with it.
bool HatchLoop::isPolyline() const { return (type & AcDbHatch::kPolyline) != 0; }

namespace {

std::wstring upper(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
  return text;
}

// Carriage returns are stripped too, because std::getline removes only the line feed of a CR LF
// line. For "  ab \r" the first kept character is at 2 and the last at 3, which gives "ab". A text
// of blanks only gives an empty string.
std::wstring trim(const std::wstring& text) {
  const size_t first = text.find_first_not_of(L" \t\r");
  if (first == std::wstring::npos) return L"";
  return text.substr(first, text.find_last_not_of(L" \t\r") - first + 1);
}

// Pattern files are 8-bit texts of the ANSI code page; names are compared
// without case.
std::wstring fromAnsi(const std::string& line) {
  // Reading the bytes as unsigned char keeps those above 127 from becoming negative, so byte 0xE9
  // becomes character 0xE9 and not a sign-extended value.
  std::wstring text;
  for (unsigned char c : line) text.push_back(static_cast<wchar_t>(c));
  return text;
}

// A family line "angle, x, y, dx, dy [, dash ...]"; false for a line that is
// not one.
bool parseFamily(const std::wstring& line, PatternLine& family) {
  // The line "45, 0,0, 0,0.125" gives an angle of pi/4, the base (0,0), the offset (0,0.125) and
  // no dashes. The family is filled in only after all fields have passed, so a refused line leaves
  // it unchanged.
  std::vector<double> values;
  std::wstringstream fields(line);
  std::wstring field;
  while (std::getline(fields, field, L',')) {
    field = trim(field);
    // An empty field in the middle refuses the line. A comma as the very last character yields no
    // further field from std::getline and is let through.
    if (field.empty()) return false;
    size_t used = 0;
    try {
      // std::stod throws for text that is no number and for one out of range; both simply mean
      // that this is no family line.
      values.push_back(std::stod(field, &used));
    } catch (...) {
      return false;
    }
    // std::stod stops at the first character it cannot use, so "1.5x" is caught by comparing the
    // length used. It also accepts "inf" and "nan", which the second test refuses.
    if (used != field.size() || !std::isfinite(values.back())) return false;
  }
  if (values.size() < 5) return false;
  // Files give degrees, the code works in radians. The offset stays as written, along and across
  // the family's own direction, until drawnFamilies turns it.
  family.angle = values[0] * AcGe::kPi / 180;
  family.base = {values[1], values[2]};
  family.offset = {values[3], values[4]};
  family.dashes.assign(values.begin() + 5, values.end());
  return true;
}

}  // namespace

// Tries the support folders in order and takes the first file that has the pattern; a file without
// it does not end the search. When no folder has it, the result is false and lines keeps what it
// held.
bool readPattern(const std::wstring& fileName, const std::wstring& patternName, std::vector<PatternLine>& lines) {
  const std::wstring wanted = upper(patternName);
  for (const std::wstring& folder : detail::supportFolders()) {
    std::ifstream file(toUtf8(folder + L"/" + fileName + L".pat"));
    if (!file) continue;
    std::string raw;
    bool inPattern = false;
    std::vector<PatternLine> found;
    while (std::getline(file, raw)) {
      std::wstring line = trim(fromAnsi(raw));
      if (line.empty() || line[0] == L';') continue;
      if (line[0] == L'*') {
        // The header of the next pattern ends the one being read.
        if (inPattern) break;
        // In "*ANSI31, text" the comma is at 7, so six characters from position 1 are the name.
        // Without a comma the count becomes a huge number, which substr cuts at the end of the
        // line.
        inPattern = upper(trim(line.substr(1, line.find(L',') - 1))) == wanted;
        continue;
      }
      PatternLine family;
      // A line that is no family, a family beyond the limit or one with too many dashes is
      // dropped, and the pattern is still read. Testing inPattern first spares the parsing of
      // other patterns.
      if (inPattern && parseFamily(line, family) && found.size() < kMaxPatternFamilies &&
          family.dashes.size() <= kMaxPatternDashes)
        found.push_back(std::move(family));
    }
    // The flag is still set both when the next header stopped the reading and when the file ended
    // inside the pattern. A pattern with a header but no usable family counts as found too.
    if (inPattern) {
      lines = std::move(found);
      return true;
    }
  }
  return false;
}

}  // namespace detail

namespace {

// The largest gap, in drawing units, across which the ends of two edges still count as joined.
constexpr double kChainTolerance = 1e-7;
// Bounds on what a file may claim, so that a damaged count stops at once.
constexpr int32_t kMaxItems = 1 << 20;

// The lengths are compared first, so the loop cannot run past the end of b, which must not be
// null.
bool sameName(const std::wstring& a, const wchar_t* b) {
  if (a.size() != std::wcslen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::towupper(a[i]) != std::towupper(b[i])) return false;
  return true;
}

bool validIndex(int index, size_t count) { return index >= 0 && static_cast<size_t>(index) < count; }

// Edges in the hatch's plane from the path of a boundary object.
bool edgesOfObject(const AcDbEntity& entity, const detail::Ocs& ocs,
                   std::vector<std::unique_ptr<AcGeCurve2d>>& edges) {
  // Takes a world point into the hatch's plane and drops its height above it, so an object off the
  // plane is projected along the normal.
  auto flat = [&](const AcGePoint3d& p) {
    const AcGePoint3d q = ocs.fromWorld(p);
    return AcGePoint2d(q.x, q.y);
  };
  auto flatVector = [&](const AcGeVector3d& v) {
    const AcGeVector3d q = ocs.fromWorld(v);
    return AcGeVector2d(q.x, q.y);
  };
  // A spline stays one NURBS edge with its own knots and weights. Flattening the control points is
  // enough, because a parallel projection of a NURBS curve is the curve of the projected control
  // points.
  if (const AcDbSpline* spline = AcRxObject::cast<AcDbSpline>(&entity)) {
    int degree = 0;
    bool rational = false, closed = false, periodic = false;
    AcGePoint3dArray points;
    AcGeDoubleArray knots, weights;
    double pointTolerance = 0, knotTolerance = 0;
    if (spline->getNurbsData(degree, rational, closed, periodic, points, knots, weights, pointTolerance,
                             knotTolerance) != eOk)
      return false;
    AcGePoint2dArray flatPoints;
    for (int i = 0; i < points.length(); ++i) flatPoints.append(flat(points[i]));
    AcGeKnotVector knotVector(knots);
    edges.push_back(std::make_unique<AcGeNurbCurve2d>(degree, knotVector, flatPoints,
                                                      rational ? weights : AcGeDoubleArray(), false));
    return true;
  }
  detail::CurvePath path;
  if (!detail::curvePathOf(entity, path) || path.empty()) return false;
  for (const detail::CurvePiece& piece : path.pieces) {
    // A piece without a finite start and end cannot be part of a closed boundary. Edges of earlier
    // pieces may already have been added by then, so the caller has to drop the list when the
    // result is false.
    if (!std::isfinite(piece.t0) || !std::isfinite(piece.t1)) return false;
    if (piece.kind == detail::CurvePiece::kLine) {
      const AcGePoint2d p = flat(piece.pointAt(piece.t0)), q = flat(piece.pointAt(piece.t1));
      // Lines that shrink to a point, for instance those standing upright on the plane, are left
      // out, so chainEdges does not meet them.
      if (!p.isEqualTo(q)) edges.push_back(std::make_unique<AcGeLineSeg2d>(p, q));
    } else if (piece.kind == detail::CurvePiece::kConic) {
      // c + a·cos θ + b·sin θ with θ running from θ0 by rate.
      const double theta0 = piece.angle0, theta1 = piece.angle0 + piece.rate * (piece.t1 - piece.t0);
      // The axes are projected like the points, so their lengths in the plane decide below between
      // a circle and an ellipse.
      AcGeVector2d a = flatVector(piece.a), b = flatVector(piece.b);
      double from = theta0, to = theta1;
      if (to < from) {
        // Run the other way: θ' = −θ with b turned over.
        b = -b;
        // Turning over both the angle and b leaves the points and their order as they were:
        // cos(-t) equals cos t, and sin(-t) times -b equals sin t times b. A run from pi down to 0
        // becomes one from -pi up to 0.
        from = -theta0;
        to = -theta1;
      }
      detail::PlanarTransform identity;
      const AcGePoint2d c = flat(piece.center);
      AcGeEllipArc2d conic;
      // Axes at right angles (a curve in the plane): an arc of its kind.
      const double ra = a.length(), rb = b.length();
      // An axis of no length means that the curve is seen edge on from the normal and encloses
      // nothing in this plane.
      if (ra == 0 || rb == 0) return false;
      // The radii are compared relative to their size, so the test works alike for small and large
      // circles. A negative cross product means that b lies clockwise of a, and the arc runs
      // clockwise.
      if (std::fabs(ra - rb) <= 1e-12 * ra) {
        edges.push_back(std::make_unique<AcGeCircArc2d>(c, ra, from, to, a / ra, a.crossProduct(b) < 0));
      } else {
        AcGeEllipArc2d arc(c, a / ra, b / rb, ra, rb, from, to);
        edges.push_back(detail::mapEdge(arc, identity));
      }
    } else {
      AcGePoint2dArray points;
      // Other kinds of piece become 64 chords between 65 points spread evenly over the parameter.
      // Both ends are included, so neighbouring pieces still meet.
      for (int i = 0; i <= 64; ++i) points.append(flat(piece.pointAt(piece.t0 + (piece.t1 - piece.t0) * i / 64)));
      for (int i = 0; i < 64; ++i) edges.push_back(std::make_unique<AcGeLineSeg2d>(points[i], points[i + 1]));
    }
  }
  return true;
}

// A boundary object read by the hatch: opened for read, or as it is when its
// caller holds it open for write.
struct BoundaryRead {
  // Null when the object could not be read, which callers must test for.
  AcDbObject* object = nullptr;
  // True only when this reader opened the object itself, and so has to close it.
  bool opened = false;
  // An object that is already open for write cannot be opened again, so its pointer is fetched
  // directly. It then stays under the control of the code that opened it, and opened remains
  // false. Any other failure leaves a null object.
  explicit BoundaryRead(AcDbObjectId id) {
    const ErrorStatus status = acdbOpenAcDbObject(object, id, kForRead);
    opened = status == eOk;
    if (status == eWasOpenForWrite) object = detail::objectOf(id);
    if (!opened && status != eWasOpenForWrite) object = nullptr;
  }
  ~BoundaryRead() {
    if (opened) object->close();
  }
  // A copy would close the same object a second time.
  BoundaryRead(const BoundaryRead&) = delete;
  BoundaryRead& operator=(const BoundaryRead&) = delete;
};

// Chains the edges end to start into one closed loop, turning edges round
// where needed; false when they close no single loop.
bool chainEdges(std::vector<std::unique_ptr<AcGeCurve2d>>& edges) {
  if (edges.empty()) return false;
  const AcGeTol tol = [] {
    AcGeTol t;
    t.setEqualPoint(kChainTolerance);
    return t;
  }();
  // Before each step, the edges in front of done form one connected run. With A (0,0)-(4,0), B
  // (0,0)-(0,3) and C (4,0)-(0,3), the first step finds C at A's end and swaps it in front of B.
  // The second finds B by its end point and turns it round, and the run closes at (0,0). The first
  // edge keeps its direction and sets that of the loop.
  for (size_t done = 1; done < edges.size(); ++done) {
    const AcGePoint2d end = detail::edgeEnd(*edges[done - 1]);
    size_t next = done;
    bool reversed = false;
    for (; next < edges.size(); ++next) {
      // The start is tested before the end, so an edge that already runs the right way is not
      // turned. The first match is taken and not reconsidered if the chain fails later.
      if (detail::edgeStart(*edges[next]).isEqualTo(end, tol)) break;
      if (detail::edgeEnd(*edges[next]).isEqualTo(end, tol)) {
        reversed = true;
        break;
      }
    }
    // Nothing starts or ends here, so the chain is broken. The edges may already be reordered and
    // reversed by now, and the caller must not use them further.
    if (next == edges.size()) return false;
    if (reversed) edges[next]->reverseParam();
    std::swap(edges[done], edges[next]);
  }
  // The last edge must lead back to the first. For a single edge, such as a full circle, this is
  // the only test made.
  return detail::edgeEnd(*edges.back()).isEqualTo(detail::edgeStart(*edges.front()), tol);
}

}  // namespace

// The entity base starts from its defaults, and only the hatch's own fields are taken from the
// other object.
AcDbHatch::AcDbHatch(const AcDbHatch& other) : AcDbEntity() { *this = other; }

// Copies the hatch's fields one by one and leaves the entity base alone. A field added to the
// class has to be added here too, or copies will lose it. The loops bring copies of their edges
// through HatchLoop's copy constructor.
AcDbHatch& AcDbHatch::operator=(const AcDbHatch& other) {
  elevation_ = other.elevation_;
  normal_ = other.normal_;
  associative_ = other.associative_;
  style_ = other.style_;
  patternType_ = other.patternType_;
  patternName_ = other.patternName_;
  patternAngle_ = other.patternAngle_;
  patternScale_ = other.patternScale_;
  patternSpace_ = other.patternSpace_;
  patternDouble_ = other.patternDouble_;
  origin_ = other.origin_;
  background_ = other.background_;
  pattern_ = other.pattern_;
  loops_ = other.loops_;
  lines_ = other.lines_;
  return *this;
}

double AcDbHatch::elevation() const { return readField(this, elevation_); }
ErrorStatus AcDbHatch::setElevation(double elevation) { return setField(this, elevation_, elevation); }
AcGeVector3d AcDbHatch::normal() const { return readField(this, normal_); }
// A zero vector has no direction and is refused. Others are stored at unit length, because
// getPlane multiplies the normal by the elevation to find a point of the plane.
ErrorStatus AcDbHatch::setNormal(const AcGeVector3d& normal) {
  return normal.isZeroLength() ? eInvalidInput : setField(this, normal_, normal.normal());
}

bool AcDbHatch::associative() const { return readField(this, associative_); }
// Switching associativity off drops the boundary ids of the loops, and switching it on again does
// not bring them back. Only loops made from objects while the flag is set record their ids.
ErrorStatus AcDbHatch::setAssociative(bool associative) {
  const ErrorStatus status = setField(this, associative_, associative);
  if (status == eOk && !associative)
    for (HatchLoop& loop : loops_) loop.ids.setLogicalLength(0);
  return status;
}

AcDbHatch::HatchStyle AcDbHatch::hatchStyle() const { return readField(this, style_); }
// An enumeration variable can hold a number outside its names, so the range is tested before it is
// stored.
ErrorStatus AcDbHatch::setHatchStyle(HatchStyle style) {
  return style < kNormal || style > kIgnore ? eInvalidInput : setField(this, style_, style);
}

AcDbHatch::HatchPatternType AcDbHatch::patternType() const { return readField(this, patternType_); }
const wchar_t* AcDbHatch::patternName() const { return readField(this, patternName_).c_str(); }

// Reads the new families into a local list and changes the hatch only after everything has
// succeeded, so a refused name leaves the old pattern in place.
ErrorStatus AcDbHatch::setPattern(HatchPatternType type, const wchar_t* name) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  if (!name) return eInvalidInput;
  std::vector<detail::PatternLine> lines;
  switch (type) {
    case kPreDefined:
      // SOLID needs no file and leaves the list empty. Other names are looked up in acad.pat first
      // and in acadiso.pat only if they are not found there, so the first file wins for a name
      // that both contain.
      if (!sameName(name, L"SOLID") && !detail::readPattern(L"acad", name, lines) &&
          !detail::readPattern(L"acadiso", name, lines))
        return eInvalidInput;
      break;
    case kCustomDefined:
      // A custom pattern lives in a file of its own name, so the one name serves as file name and
      // pattern name.
      if (!*name || !detail::readPattern(name, name, lines)) return eInvalidInput;
      break;
    // No file is read here: drawnFamilies makes the lines from angle, spacing and the double flag.
    case kUserDefined:
      break;
    default:
      return eInvalidInput;
  }
  assertWriteEnabled();
  patternType_ = type;
  // "solid" in any case is stored as "SOLID", because isSolidFill and the DXF code compare the
  // name exactly.
  patternName_ = type == kPreDefined && sameName(name, L"SOLID") ? L"SOLID" : name;
  pattern_ = std::move(lines);
  return eOk;
}

double AcDbHatch::patternAngle() const { return readField(this, patternAngle_); }
ErrorStatus AcDbHatch::setPatternAngle(double angle) {
  return std::isfinite(angle) ? setField(this, patternAngle_, angle) : eInvalidInput;
}
double AcDbHatch::patternScale() const { return readField(this, patternScale_); }
// The scale must stay above zero, since reading DXF divides the families by it. Infinity and NaN
// are refused as well.
ErrorStatus AcDbHatch::setPatternScale(double scale) {
  return std::isfinite(scale) && scale > 0 ? setField(this, patternScale_, scale) : eInvalidInput;
}
double AcDbHatch::patternSpace() const { return readField(this, patternSpace_); }
// The spacing is the distance between the lines of a user-defined pattern; at zero they would all
// fall on one another.
ErrorStatus AcDbHatch::setPatternSpace(double space) {
  return std::isfinite(space) && space > 0 ? setField(this, patternSpace_, space) : eInvalidInput;
}
bool AcDbHatch::patternDouble() const { return readField(this, patternDouble_); }
ErrorStatus AcDbHatch::setPatternDouble(bool isDouble) { return setField(this, patternDouble_, isDouble); }
bool AcDbHatch::isSolidFill() const {
  assertReadEnabled();
  return patternType_ == kPreDefined && patternName_ == L"SOLID";
}
AcGePoint2d AcDbHatch::originPoint() const { return readField(this, origin_); }
ErrorStatus AcDbHatch::setOriginPoint(const AcGePoint2d& origin) { return setField(this, origin_, origin); }
AcCmColor AcDbHatch::backgroundColor() const { return readField(this, background_); }
ErrorStatus AcDbHatch::setBackgroundColor(const AcCmColor& color) { return setField(this, background_, color); }

namespace {

// The families as drawn: a user-defined pattern makes its own, a file's are
// turned by the angle and grown by the scale.
std::vector<detail::PatternLine> drawnFamilies(AcDbHatch::HatchPatternType type, bool solid,
                                               const std::vector<detail::PatternLine>& pattern, double angle,
                                               double scale, double space, bool isDouble) {
  // The result is empty for a solid fill, which patternLines takes as nothing to draw.
  std::vector<detail::PatternLine> families;
  if (solid) return families;
  if (type == AcDbHatch::kUserDefined) {
    // The second pass adds the same lines turned by a right angle. With angle 0 and spacing 2, the
    // offsets are (0,2) for the first family and (-2,0) for the second, each across its own lines.
    for (int i = 0; i < (isDouble ? 2 : 1); ++i) {
      detail::PatternLine family;
      family.angle = angle + i * AcGe::kPi / 2;
      family.offset = AcGeVector2d(-std::sin(family.angle), std::cos(family.angle)) * space;
      families.push_back(family);
    }
    return families;
  }
  for (detail::PatternLine family : pattern) {
    // Each family is a copy, so the stored pattern stays unturned. The angle is changed first,
    // because the directions below are taken from the turned family.
    family.angle += angle;
    // The base point turns and scales about the origin of the plane; the hatch's own origin is
    // added later, in patternLines.
    family.base = AcGePoint2d::kOrigin + family.base.asVector().rotateBy(angle) * scale;
    family.offset = family.offset;
    // The offset is given in the family's own direction: along and across it.
    const AcGeVector2d along(std::cos(family.angle), std::sin(family.angle));
    const AcGeVector2d across(-along.y, along.x);
    // For a family at 45 degrees with offset (0,0.125), pattern angle 0 and scale 2, across is
    // (-0.707,0.707) and the result is about (-0.177,0.177), which is 0.25 at right angles to the
    // lines.
    family.offset = (along * family.offset.x + across * family.offset.y) * scale;
    for (double& dash : family.dashes) dash *= scale;
    families.push_back(std::move(family));
  }
  return families;
}

}  // namespace

// Counts the families as drawn, which matches the indexes getPatternDefinitionAt accepts: none for
// a solid fill, one or two for a user-defined pattern.
int AcDbHatch::numPatternDefinitions() const {
  assertReadEnabled();
  return static_cast<int>(
      drawnFamilies(patternType_, isSolidFill(), pattern_, patternAngle_, patternScale_, patternSpace_, patternDouble_)
          .size());
}

// The values already include the pattern's angle and scale, and the offset is given in the axes of
// the plane, not along the family. With a bad index the outputs are left alone.
ErrorStatus AcDbHatch::getPatternDefinitionAt(int index, double& angle, double& baseX, double& baseY,
                                              double& offsetX, double& offsetY, AcGeDoubleArray& dashes) const {
  assertReadEnabled();
  const auto families =
      drawnFamilies(patternType_, isSolidFill(), pattern_, patternAngle_, patternScale_, patternSpace_, patternDouble_);
  if (!validIndex(index, families.size())) return eInvalidIndex;
  const detail::PatternLine& family = families[index];
  angle = family.angle;
  baseX = family.base.x;
  baseY = family.base.y;
  offsetX = family.offset.x;
  offsetY = family.offset.y;
  dashes.setLogicalLength(0);
  for (double dash : family.dashes) dashes.append(dash);
  return eOk;
}

// Loops

int AcDbHatch::numLoops() const {
  assertReadEnabled();
  return static_cast<int>(loops_.size());
}

// A bad index gives 0, but so does an edge loop stored without flags, so callers that need to tell
// them apart must check the index themselves.
int AcDbHatch::loopTypeAt(int index) const {
  assertReadEnabled();
  return validIndex(index, loops_.size()) ? loops_[index].type : 0;
}

ErrorStatus AcDbHatch::getLoopAt(int index, int& loopType, AcGePoint2dArray& vertices, AcGeDoubleArray& bulges) const {
  assertReadEnabled();
  if (!validIndex(index, loops_.size())) return eInvalidIndex;
  const HatchLoop& loop = loops_[index];
  // A loop of edges cannot be given as vertices; the overload with edge pointers serves both
  // kinds.
  if (!loop.isPolyline()) return eInvalidInput;
  loopType = loop.type;
  vertices = loop.vertices;
  bulges = loop.bulges;
  return eOk;
}

// Also works for a polyline loop, whose segments are turned into edges for the caller. The loop
// type still shows the polyline bit in that case.
ErrorStatus AcDbHatch::getLoopAt(int index, int& loopType, AcGeVoidPointerArray& edgePtrs,
                                 AcGeIntArray& edgeTypes) const {
  assertReadEnabled();
  if (!validIndex(index, loops_.size())) return eInvalidIndex;
  loopType = loops_[index].type;
  edgePtrs.setLogicalLength(0);
  edgeTypes.setLogicalLength(0);
  for (auto& edge : detail::loopEdges(loops_[index])) {
    edgeTypes.append(detail::edgeType(*edge));
    // Ownership passes to the caller, who has to delete each edge; the matching entry of edgeTypes
    // tells which curve class it is.
    edgePtrs.append(edge.release());
  }
  return eOk;
}

// Builds one loop from all the objects together: either the vertices of a single closed polyline,
// or the edges of the objects chained end to end. The hatch itself is not changed here, only the
// loop passed in.
ErrorStatus AcDbHatch::loopFromObjects(int loopType, const AcDbObjectIdArray& ids, HatchLoop& loop) const {
  if (ids.length() == 0) return eInvalidInput;
  const detail::Ocs ocs(normal_);
  std::vector<std::unique_ptr<AcGeCurve2d>> edges;
  for (int i = 0; i < ids.length(); ++i) {
    // Opened for this pass only: the destructor closes the object again at the end of the pass and
    // on the early returns.
    BoundaryRead read(ids[i]);
    const AcDbEntity* entity = AcRxObject::cast<AcDbEntity>(read.object);
    // An object that could not be opened gives a null pointer here and is refused like one that is
    // no curve.
    if (!entity || !AcRxObject::cast<AcDbCurve>(entity)) return eInvalidInput;
    // One closed polyline in the hatch's plane is a polyline loop.
    const AcDbPolyline* polyline = AcRxObject::cast<AcDbPolyline>(entity);
    // Vertices can be taken over unchanged only if the polyline's normal points the same way as
    // the hatch's. isParallelTo also accepts the opposite direction, where the plane's coordinates
    // are mirrored, so the dot product must be positive too. Other polylines go through world
    // coordinates below.
    if (ids.length() == 1 && polyline && polyline->isClosed() && polyline->normal().isParallelTo(normal_) &&
        polyline->normal().dotProduct(normal_) > 0) {
      loop.type = loopType | kPolyline;
      for (unsigned int v = 0; v < polyline->numVerts(); ++v) {
        AcGePoint2d point;
        double bulge = 0;
        polyline->getPointAt(v, point);
        polyline->getBulgeAt(v, bulge);
        loop.vertices.append(point);
        loop.bulges.append(bulge);
      }
      if (associative_) loop.ids = ids;
      return eOk;
    }
    if (!edgesOfObject(*entity, ocs, edges)) return eInvalidInput;
  }
  // Objects may be given in any order and direction, but they must close into a single loop
  // without leftovers.
  if (!chainEdges(edges)) return eInvalidInput;
  // The caller may have passed the polyline bit; it must go, since this loop holds edges.
  loop.type = loopType & ~kPolyline;
  loop.edges = std::move(edges);
  if (associative_) loop.ids = ids;
  return eOk;
}

// The common end of the insertLoopAt overloads. An index equal to the number of loops appends, and
// later loops move up by one. The cached pattern lines no longer fit the new boundary and are
// dropped.
ErrorStatus AcDbHatch::insertLoop(int index, HatchLoop loop) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  if (index < 0 || static_cast<size_t>(index) > loops_.size()) return eInvalidIndex;
  assertWriteEnabled();
  loops_.insert(loops_.begin() + index, std::move(loop));
  lines_.clear();
  return eOk;
}

ErrorStatus AcDbHatch::appendLoop(int loopType, const AcDbObjectIdArray& ids) {
  return insertLoopAt(static_cast<int>(loops_.size()), loopType, ids);
}

ErrorStatus AcDbHatch::appendLoop(int loopType, const AcGePoint2dArray& vertices, const AcGeDoubleArray& bulges) {
  return insertLoopAt(static_cast<int>(loops_.size()), loopType, vertices, bulges);
}

ErrorStatus AcDbHatch::appendLoop(int loopType, const AcGeVoidPointerArray& edgePtrs, const AcGeIntArray& edgeTypes) {
  return insertLoopAt(static_cast<int>(loops_.size()), loopType, edgePtrs, edgeTypes);
}

ErrorStatus AcDbHatch::insertLoopAt(int index, int loopType, const AcDbObjectIdArray& ids) {
  // Tested here as well as in insertLoop, so that no boundary object is opened for a hatch that
  // cannot be changed.
  if (!isWriteEnabled()) return eNotOpenForWrite;
  HatchLoop loop;
  const ErrorStatus status = loopFromObjects(loopType, ids, loop);
  return status == eOk ? insertLoop(index, std::move(loop)) : status;
}

ErrorStatus AcDbHatch::insertLoopAt(int index, int loopType, const AcGePoint2dArray& vertices,
                                    const AcGeDoubleArray& bulges) {
  HatchLoop loop;
  loop.type = loopType | kPolyline;
  for (int i = 0; i < vertices.length(); ++i) {
    if (!std::isfinite(vertices[i].x) || !std::isfinite(vertices[i].y)) return eInvalidInput;
    loop.vertices.append(vertices[i]);
    // A missing or non-finite bulge becomes 0, a straight segment, so the bulge list ends up as
    // long as the vertex list.
    loop.bulges.append(i < bulges.length() && std::isfinite(bulges[i]) ? bulges[i] : 0);
  }
  // The closing vertex is implied: a repeated first vertex goes.
  if (loop.vertices.length() > 1 && loop.vertices[0].isEqualTo(loop.vertices[loop.vertices.length() - 1])) {
    // A square given as five points keeps four. The bulge of the fourth, which describes the
    // segment back to the start, stays; the fifth one's has no segment and goes with it.
    loop.vertices.removeAt(loop.vertices.length() - 1);
    loop.bulges.removeAt(loop.bulges.length() - 1);
  }
  // Two vertices are enough, because two arcs can enclose an area: with a bulge of 1 at each, they
  // make a full circle.
  if (loop.vertices.length() < 2) return eInvalidInput;
  return insertLoop(index, std::move(loop));
}

ErrorStatus AcDbHatch::insertLoopAt(int index, int loopType, const AcGeVoidPointerArray& edgePtrs,
                                    const AcGeIntArray& edgeTypes) {
  if (edgePtrs.length() == 0 || edgePtrs.length() != edgeTypes.length()) return eInvalidInput;
  HatchLoop loop;
  loop.type = loopType & ~kPolyline;
  for (int i = 0; i < edgePtrs.length(); ++i) {
    // The edges are stored in the order given. Unlike loops made from objects, they are not
    // chained or tested for closure, so the caller must pass them connected.
    auto edge = detail::copyEdge(edgePtrs[i], edgeTypes[i]);
    if (!edge) return eInvalidInput;
    loop.edges.push_back(std::move(edge));
  }
  return insertLoop(index, std::move(loop));
}

ErrorStatus AcDbHatch::removeLoopAt(int index) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  if (!validIndex(index, loops_.size())) return eInvalidIndex;
  assertWriteEnabled();
  loops_.erase(loops_.begin() + index);
  lines_.clear();
  return eOk;
}

ErrorStatus AcDbHatch::getAssocObjIdsAt(int loopIndex, AcDbObjectIdArray& ids) const {
  assertReadEnabled();
  if (!validIndex(loopIndex, loops_.size())) return eInvalidIndex;
  ids = loops_[loopIndex].ids;
  return eOk;
}

// Collects the ids of all loops in the order found, each once, since one object may bound several
// loops.
ErrorStatus AcDbHatch::getAssocObjIds(AcDbObjectIdArray& ids) const {
  assertReadEnabled();
  ids.setLogicalLength(0);
  for (const HatchLoop& loop : loops_)
    for (int i = 0; i < loop.ids.length(); ++i)
      if (!ids.contains(loop.ids[i])) ids.append(loop.ids[i]);
  return eOk;
}

// Only the links to the boundary objects go; the loops' geometry and the associative flag stay.
ErrorStatus AcDbHatch::removeAssocObjIds() {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  assertWriteEnabled();
  for (HatchLoop& loop : loops_) loop.ids.setLogicalLength(0);
  return eOk;
}

// Evaluation, area and region

namespace {

struct Filled {
  std::vector<std::vector<AcGePoint2d>> outlines;
};

// The loops that count for the style: all (normal), the outer two levels
// (outer), the outermost (ignore).
bool countsForStyle(AcDbHatch::HatchStyle style, int depth) {
  // Depth 0 is a loop that lies in no other, depth 1 a hole in it, depth 2 an island in that hole,
  // and so on.
  if (style == AcDbHatch::kIgnore) return depth == 0;
  if (style == AcDbHatch::kOuter) return depth <= 1;
  return true;
}

// Where the line base + t·direction crosses the outlines (even-odd), sorted.
std::vector<double> crossings(const std::vector<std::vector<AcGePoint2d>>& outlines, const AcGePoint2d& base,
                              const AcGeVector2d& direction) {
  // The values are distances along the line from base, provided direction has unit length. Only
  // neighbouring points are joined, so an outline must repeat its first point at the end to count
  // as closed.
  std::vector<double> ts;
  const AcGeVector2d across(-direction.y, direction.x);
  for (const auto& outline : outlines) {
    for (size_t i = 0; i + 1 < outline.size(); ++i) {
      const double d0 = (outline[i] - base).dotProduct(across);
      const double d1 = (outline[i + 1] - base).dotProduct(across);
      // A point exactly on the line counts as below it. So a crossing through a vertex is found
      // once, a tip that touches gives none or two, and a closed outline yields an even number.
      // Segments lying on the line are skipped, and the division below cannot be by zero.
      if ((d0 > 0) == (d1 > 0)) continue;
      // From (0,0) to (0,2) against the line y = 1 the distances are -1 and 1, and the fraction
      // -1/(-1-1) = 0.5 gives (0,1).
      const AcGePoint2d hit = outline[i] + (outline[i + 1] - outline[i]) * (d0 / (d0 - d1));
      ts.push_back((hit - base).dotProduct(direction));
    }
  }
  std::sort(ts.begin(), ts.end());
  return ts;
}

// The most segments one evaluation may make before it gives up with eOutOfMemory.
constexpr size_t kMaxHatchLines = 1000000;

}  // namespace

// Works the pattern lines out anew into lines_, which numHatchLines and getHatchLineDataAt read.
// The flag lowers the limit from 1000000 to 100000. With eOutOfMemory, the lines made up to that
// point remain in the list.
ErrorStatus AcDbHatch::evaluateHatch(bool underEstimateNumLines) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  if (loops_.empty()) return eInvalidInput;
  assertWriteEnabled();
  lines_.clear();
  return patternLines(lines_, underEstimateNumLines ? kMaxHatchLines / 10 : kMaxHatchLines);
}

// For each family, finds the parallel lines that can reach the loops, cuts each where it crosses
// the outlines, and breaks the inside parts into dashes. The segments are added to out, which the
// caller has to empty beforehand.
ErrorStatus AcDbHatch::patternLines(std::vector<std::pair<AcGePoint2d, AcGePoint2d>>& out, size_t limit) const {
  assertReadEnabled();
  if (loops_.empty()) return eInvalidInput;
  const auto families =
      drawnFamilies(patternType_, isSolidFill(), pattern_, patternAngle_, patternScale_, patternSpace_, patternDouble_);
  // A solid fill has no lines: its loops need not be looked at.
  if (families.empty()) return eOk;
  const std::vector<int> depths = detail::nestingDepths(loops_);
  std::vector<std::vector<AcGePoint2d>> outlines;
  AcDbExtents2d box;
  bool first = true;
  AcGePoint2d low, high;
  for (size_t i = 0; i < loops_.size(); ++i) {
    // Leaving out the loops that the style ignores is all it takes, since pairing the crossings
    // does the rest.
    if (!countsForStyle(style_, depths[i])) continue;
    outlines.push_back(detail::outline(loops_[i]));
    for (const AcGePoint2d& p : outlines.back()) {
      if (first) low = high = p;
      low = {std::min(low.x, p.x), std::min(low.y, p.y)};
      high = {std::max(high.x, p.x), std::max(high.y, p.y)};
      first = false;
    }
  }
  (void)box;
  for (const detail::PatternLine& family : families) {
    const AcGeVector2d direction(std::cos(family.angle), std::sin(family.angle));
    const AcGeVector2d across(-direction.y, direction.x);
    // Only the part of the offset at right angles to the lines sets their distance. The part along
    // them shifts the dashes from one line to the next.
    const double spacing = family.offset.dotProduct(across);
    // Without a distance, all lines of the family would coincide and the division below would
    // fail.
    if (std::fabs(spacing) < 1e-12) continue;
    const AcGePoint2d base = origin_ + family.base.asVector();
    // The line numbers that reach the loops' box.
    double lo = 1e300, hi = -1e300;
    for (const AcGePoint2d& corner : {low, high, AcGePoint2d(low.x, high.y), AcGePoint2d(high.x, low.y)}) {
      const double k = (corner - base).dotProduct(across) / spacing;
      lo = std::min(lo, k);
      hi = std::max(hi, k);
    }
    double period = 0;
    // Gaps are stored as negative lengths, so the absolute values add up to the length of one
    // repeat.
    for (double dash : family.dashes) period += std::fabs(dash);
    if (!std::isfinite(lo) || !std::isfinite(hi) || !std::isfinite(period)) continue;
    // Tested before the loop starts, so a tiny spacing ends here at once and the loop does not run
    // through a huge range of numbers.
    if (hi - lo > static_cast<double>(limit)) return eOutOfMemory;
    for (long k = static_cast<long>(std::ceil(lo)); k <= static_cast<long>(std::floor(hi)); ++k) {
      const AcGePoint2d lineBase = base + family.offset * static_cast<double>(k);
      const std::vector<double> ts = crossings(outlines, lineBase, direction);
      // The crossings are sorted, so the stretch from an even one to the next is inside the loops
      // and the stretch after it is outside.
      for (size_t i = 0; i + 1 < ts.size(); i += 2) {
        if (period <= 0) {
          out.emplace_back(lineBase + direction * ts[i], lineBase + direction * ts[i + 1]);
        } else {
          // Dashes repeat from the line's base point; dashes too fine to draw
          // stop the evaluation as too many lines would.
          if ((ts[i + 1] - ts[i]) / period * static_cast<double>(family.dashes.size()) > static_cast<double>(limit))
            return eOutOfMemory;
          // Starts at the last repeat at or before the stretch, counted from the line's base, so
          // the dashes of separate stretches line up. With dashes 2 and -1 and a stretch from 4 to
          // 8, t starts at 3: the dash 3-5 is cut to 4-5, the gap runs to 6, and the dash 6-8 is
          // drawn whole.
          double t = std::floor(ts[i] / period) * period;
          for (size_t d = 0; t < ts[i + 1]; d = (d + 1) % family.dashes.size()) {
            const double length = std::fabs(family.dashes[d]);
            const double from = std::max(t, ts[i]), to = std::min(t + length, ts[i + 1]);
            // Negative lengths are gaps and are only stepped over. A length of zero is a dot and
            // comes out as a segment with equal ends, which is why to may equal from.
            if (family.dashes[d] >= 0 && to >= from)
              out.emplace_back(lineBase + direction * from, lineBase + direction * to);
            t += length;
            if (length == 0 && family.dashes.size() == 1) break;
          }
        }
        if (out.size() > limit) return eOutOfMemory;
      }
    }
  }
  return eOk;
}

int AcDbHatch::numHatchLines() const {
  assertReadEnabled();
  return static_cast<int>(lines_.size());
}

ErrorStatus AcDbHatch::getHatchLineDataAt(int index, AcGePoint2d& startPoint, AcGePoint2d& endPoint) const {
  assertReadEnabled();
  if (!validIndex(index, lines_.size())) return eInvalidIndex;
  startPoint = lines_[index].first;
  endPoint = lines_[index].second;
  return eOk;
}

// Even levels add and odd ones subtract. An outline of 100 with a hole of 36 and an island of 4
// gives 68 for normal, 64 for outer and 100 for ignore. The sign of each loop's own area is
// dropped, because loops may run either way.
ErrorStatus AcDbHatch::getArea(double& area) const {
  assertReadEnabled();
  if (loops_.empty()) return eInvalidInput;
  const std::vector<int> depths = detail::nestingDepths(loops_);
  area = 0;
  for (size_t i = 0; i < loops_.size(); ++i)
    if (countsForStyle(style_, depths[i])) area += (depths[i] % 2 ? -1 : 1) * std::fabs(detail::signedArea(loops_[i]));
  return eOk;
}

namespace {

// A world curve of the edge, for the modeller.
AcDbCurve* worldCurve(const AcGeCurve2d& edge, const detail::Ocs& ocs, const AcGeVector3d& normal, double elevation) {
  // Lifts a point of the plane into world coordinates at the hatch's elevation.
  auto world = [&](const AcGePoint2d& p) { return ocs.toWorld(p, elevation); };
  switch (edge.type()) {
    case AcGe::kLineSeg2d:
      return new AcDbLine(world(detail::edgeStart(edge)), world(detail::edgeEnd(edge)));
    case AcGe::kCircArc2d: {
      const auto& arc = static_cast<const AcGeCircArc2d&>(edge);
      const AcGePoint2d s = detail::edgeStart(edge), e = detail::edgeEnd(edge);
      double a0 = (s - arc.center()).angle(), a1 = (e - arc.center()).angle();
      // A full turn has the same start and end point, so the angles taken from them could not tell
      // it from an empty arc; it becomes a circle instead.
      if (arc.endAng() - arc.startAng() >= AcGe::k2Pi - 1e-12)
        return new AcDbCircle(world(arc.center()), normal, arc.radius());
      // AcDbArc runs counter-clockwise from its start angle, so a clockwise edge swaps its ends to
      // cover the same points.
      if (arc.isClockWise()) std::swap(a0, a1);
      return new AcDbArc(world(arc.center()), normal, arc.radius(), a0, a1);
    }
    case AcGe::kEllipArc2d: {
      const auto& arc = static_cast<const AcGeEllipArc2d&>(edge);
      AcGeEllipArc2d ccw = arc;
      // The ellipse entity likewise runs counter-clockwise about its normal, so the edge is turned
      // on a copy first.
      if (ccw.isClockWise()) ccw.reverseParam();
      const AcGeVector2d major = ccw.majorAxis() * ccw.majorRadius();
      // The entity takes the major axis as a vector whose length is the major radius, and the
      // minor one as a ratio to it.
      return new AcDbEllipse(world(ccw.center()), normal, ocs.toWorld(AcGeVector3d(major.x, major.y, 0)),
                             ccw.minorRadius() / ccw.majorRadius(), ccw.startAng(), ccw.endAng());
    }
    case AcGe::kNurbCurve2d: {
      const auto& spline = static_cast<const AcGeNurbCurve2d&>(edge);
      AcGePoint3dArray points;
      AcGeDoubleArray knots, weights;
      for (int i = 0; i < spline.numControlPoints(); ++i) points.append(world(spline.controlPointAt(i)));
      for (int i = 0; i < spline.numKnots(); ++i) knots.append(spline.knotAt(i));
      for (int i = 0; i < spline.numWeights(); ++i) weights.append(spline.weightAt(i));
      return new AcDbSpline(spline.degree(), spline.isRational(), false, false, points, knots, weights);
    }
    default:
      return nullptr;
  }
}

// Returns a new region that the caller must delete, or null when the curves make none. An edge of
// an unknown kind has no world curve and is left out.
AcDbRegion* regionOfLoop(const HatchLoop& loop, const detail::Ocs& ocs, const AcGeVector3d& normal, double elevation) {
  AcDbVoidPtrArray curves, regions;
  for (const auto& edge : detail::loopEdges(loop))
    if (AcDbCurve* curve = worldCurve(*edge, ocs, normal, elevation)) curves.append(curve);
  AcDbRegion* region = nullptr;
  if (AcDbRegion::createFromCurves(curves, regions) == eOk && regions.length() > 0) {
    region = static_cast<AcDbRegion*>(regions[0]);
    // One loop is expected to give one region; further ones are deleted so that they do not leak.
    for (int i = 1; i < regions.length(); ++i) delete static_cast<AcDbRegion*>(regions[i]);
  }
  // The curves served only as input for the modeller and are deleted whether or not a region came
  // out.
  for (int i = 0; i < curves.length(); ++i) delete static_cast<AcDbCurve*>(curves[i]);
  return region;
}

}  // namespace

// Returns a new region owned by the caller, or null without loops or when no loop could be turned
// into one.
AcDbRegion* AcDbHatch::getRegionArea() const {
  assertReadEnabled();
  if (loops_.empty()) return nullptr;
  const std::vector<int> depths = detail::nestingDepths(loops_);
  const detail::Ocs ocs(normal_);
  const int deepest = *std::max_element(depths.begin(), depths.end());
  AcDbRegion* result = nullptr;
  // Level by level from the outside: even levels add, odd ones cut.
  for (int depth = 0; depth <= deepest; ++depth) {
    // Going by depth matters: an island must be united after its surrounding hole has been cut, or
    // the cut would remove it again.
    for (size_t i = 0; i < loops_.size(); ++i) {
      if (depths[i] != depth || !countsForStyle(style_, depth)) continue;
      AcDbRegion* region = regionOfLoop(loops_[i], ocs, normal_, elevation_);
      if (!region) continue;
      if (!result) {
        // Only an even level can start the result; a hole has nothing to be cut from yet.
        if (depth % 2 == 0) result = region;
        else delete region;
        continue;
      }
      // The other region is used up by the operation, but its object still exists and is deleted
      // here.
      result->booleanOper(depth % 2 ? kBoolSubtract : kBoolUnite, region);
      delete region;
    }
  }
  return result;
}

ErrorStatus AcDbHatch::getPlane(AcGePlane& plane, Planarity& type) const {
  assertReadEnabled();
  plane.set(AcGePoint3d::kOrigin + normal_ * elevation_, normal_);
  type = kPlanar;
  return eOk;
}

// The loops alone set the extents: pattern lines are cut at the loops and cannot reach beyond
// them.
ErrorStatus AcDbHatch::subGetGeomExtents(AcDbExtents& extents) const {
  assertReadEnabled();
  if (loops_.empty()) return eNullExtents;
  extents = AcDbExtents();
  const detail::Ocs ocs(normal_);
  for (const HatchLoop& loop : loops_)
    for (const AcGePoint2d& p : detail::outline(loop)) extents.addPoint(ocs.toWorld(p, elevation_));
  return eOk;
}

ErrorStatus AcDbHatch::subTransformBy(const AcGeMatrix3d& transform) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  detail::PlanarTransform planar;
  // Worked out before anything is changed, so a transform that cannot be mapped to the plane
  // leaves the hatch as it was.
  if (!detail::planarTransform(normal_, elevation_, transform, planar)) return eInvalidInput;
  assertWriteEnabled();
  const bool similar = planar.isSimilarity();
  for (HatchLoop& loop : loops_) {
    bool curved = false;
    for (int i = 0; i < loop.bulges.length(); ++i) curved = curved || loop.bulges[i] != 0;
    // Under a similarity a circular arc stays circular and its bulge is unchanged, so moving the
    // vertices is enough. Straight loops can stay polylines under any map accepted here.
    if (loop.isPolyline() && (similar || !curved)) {
      for (int i = 0; i < loop.vertices.length(); ++i) loop.vertices[i] = planar.apply(loop.vertices[i]);
      continue;
    }
    // Arcs under a map that is no similarity become elliptic arcs of an edge loop.
    std::vector<std::unique_ptr<AcGeCurve2d>> edges;
    for (const auto& edge : detail::loopEdges(loop))
      if (auto image = detail::mapEdge(*edge, planar)) edges.push_back(std::move(image));
    // The old form is emptied and the bit cleared together with setting the edges, since the bit
    // tells later code which members to read.
    loop.edges = std::move(edges);
    loop.vertices.setLogicalLength(0);
    loop.bulges.setLogicalLength(0);
    loop.type &= ~kPolyline;
  }
  // The angle is found by mapping a unit vector in the pattern's direction, so rotation and
  // mirroring are both taken into account.
  const AcGeVector2d along = planar.apply(AcGeVector2d(std::cos(patternAngle_), std::sin(patternAngle_)));
  patternAngle_ = along.angle();
  // Only a similarity has a single scale that could be applied to the pattern.
  if (similar) patternScale_ *= planar.scale();
  origin_ = planar.apply(origin_);
  normal_ = planar.normal;
  elevation_ = planar.elevation;
  lines_.clear();
  return eOk;
}

// Filing

namespace {

// The type number comes first, because readEdge chooses by it what to read next. Any change in the
// fields or their order has to be made in both functions.
void writeEdge(AcDbDwgFiler* filer, const AcGeCurve2d& edge) {
  const int type = detail::edgeType(edge);
  filer->writeInt16(static_cast<int16_t>(type));
  switch (type) {
    case AcDbHatch::kLine:
      detail::writePoint2d(filer, detail::edgeStart(edge));
      detail::writePoint2d(filer, detail::edgeEnd(edge));
      break;
    case AcDbHatch::kCirArc: {
      const auto& arc = static_cast<const AcGeCircArc2d&>(edge);
      detail::writePoint2d(filer, arc.center());
      filer->writeDouble(arc.radius());
      filer->writeDouble(arc.startAng());
      filer->writeDouble(arc.endAng());
      // Directions are filed as points measured from the origin; the reader turns them back into
      // vectors.
      detail::writePoint2d(filer, AcGePoint2d::kOrigin + arc.refVec());
      filer->writeBool(arc.isClockWise());
      break;
    }
    case AcDbHatch::kEllArc: {
      const auto& arc = static_cast<const AcGeEllipArc2d&>(edge);
      detail::writePoint2d(filer, arc.center());
      detail::writePoint2d(filer, AcGePoint2d::kOrigin + arc.majorAxis());
      // No direction flag is written for an ellipse: the side on which the minor axis lies tells
      // which way it runs.
      detail::writePoint2d(filer, AcGePoint2d::kOrigin + arc.minorAxis());
      filer->writeDouble(arc.majorRadius());
      filer->writeDouble(arc.minorRadius());
      filer->writeDouble(arc.startAng());
      filer->writeDouble(arc.endAng());
      break;
    }
    case AcDbHatch::kSpline: {
      const auto& spline = static_cast<const AcGeNurbCurve2d&>(edge);
      filer->writeInt32(spline.degree());
      filer->writeBool(spline.isPeriodic());
      filer->writeInt32(spline.numKnots());
      for (int i = 0; i < spline.numKnots(); ++i) filer->writeDouble(spline.knotAt(i));
      filer->writeInt32(spline.numControlPoints());
      // Both counts come before the points, as the reader expects. The number of weights is 0 for
      // a spline without them.
      filer->writeInt32(spline.numWeights());
      for (int i = 0; i < spline.numControlPoints(); ++i) detail::writePoint2d(filer, spline.controlPointAt(i));
      for (int i = 0; i < spline.numWeights(); ++i) filer->writeDouble(spline.weightAt(i));
      break;
    }
  }
}

bool finite(const AcGePoint2d& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

bool soundFamily(const detail::PatternLine& family) {
  // The offset is turned into a point only so that finite can test it.
  if (!std::isfinite(family.angle) || !finite(family.base) || !finite(AcGePoint2d::kOrigin + family.offset))
    return false;
  for (double dash : family.dashes)
    if (!std::isfinite(dash)) return false;
  return true;
}

// A spline's data must make a curve: knots rising, as many as the control
// points and the order.
std::unique_ptr<AcGeCurve2d> makeSpline(int degree, bool periodic, const AcGeDoubleArray& knots,
                                        const AcGePoint2dArray& points, const AcGeDoubleArray& weights) {
  // A spline of degree 3 with 4 control points needs exactly 4 + 3 + 1 = 8 knots.
  if (degree < 1 || degree > 25 || points.length() < degree + 1 || knots.length() != points.length() + degree + 1)
    return nullptr;
  for (int i = 0; i < knots.length(); ++i)
    if (!std::isfinite(knots[i]) || (i > 0 && knots[i] < knots[i - 1])) return nullptr;
  // The curve runs from the knot at the degree to the knot at the number of points, and this
  // stretch must not be empty. For the knots 0,0,0,0,1,1,1,1 it goes from 0 to 1.
  if (!(knots[points.length()] > knots[degree])) return nullptr;
  for (int i = 0; i < points.length(); ++i)
    if (!finite(points[i])) return nullptr;
  for (int i = 0; i < weights.length(); ++i)
    if (!std::isfinite(weights[i]) || weights[i] <= 0) return nullptr;
  // Weights count only if there is one for each control point; otherwise the spline is made
  // without any.
  return std::make_unique<AcGeNurbCurve2d>(degree, AcGeKnotVector(knots), points,
                                           weights.length() == points.length() ? weights : AcGeDoubleArray(),
                                           periodic);
}

// Arcs read from a file: finite, a radius above zero, angles in order.
bool soundArc(const AcGePoint2d& center, double r1, double r2, double start, double end) {
  // The comparisons are false for NaN, so it is refused along with values that are not positive.
  // Only the size of the sweep is limited, to 1e6 radians.
  return finite(center) && std::isfinite(r1) && std::isfinite(r2) && r1 > 0 && r2 > 0 && std::isfinite(start) &&
         std::isfinite(end) && std::fabs(end - start) <= 1e6;
}

// Reads what writeEdge wrote and returns null for an unknown type or unusable data, which inFields
// reports as a damaged file.
std::unique_ptr<AcGeCurve2d> readEdge(AcDbDwgFiler* filer) {
  const int type = detail::readShort(filer);
  switch (type) {
    case AcDbHatch::kLine: {
      const AcGePoint2d p = detail::readPoint2d(filer), q = detail::readPoint2d(filer);
      return finite(p) && finite(q) ? std::make_unique<AcGeLineSeg2d>(p, q) : nullptr;
    }
    case AcDbHatch::kCirArc: {
      const AcGePoint2d c = detail::readPoint2d(filer);
      // The variables of one declaration are initialised from left to right, and the order of the
      // values in the file relies on that.
      const double r = detail::readReal(filer), s = detail::readReal(filer), e = detail::readReal(filer);
      const AcGeVector2d ref = detail::readPoint2d(filer).asVector();
      const bool clockwise = detail::readFlag(filer);
      // Written as a negated comparison so that a NaN length is refused as well as a zero one.
      if (!soundArc(c, r, r, s, e) || !(ref.length() > 0) || !std::isfinite(ref.length())) return nullptr;
      return std::make_unique<AcGeCircArc2d>(c, r, s, e, ref, clockwise);
    }
    case AcDbHatch::kEllArc: {
      const AcGePoint2d c = detail::readPoint2d(filer);
      const AcGeVector2d major = detail::readPoint2d(filer).asVector(), minor = detail::readPoint2d(filer).asVector();
      const double R = detail::readReal(filer), r = detail::readReal(filer);
      const double s = detail::readReal(filer), e = detail::readReal(filer);
      if (!soundArc(c, R, r, s, e) || !(major.length() > 0) || !(minor.length() > 0) ||
          !std::isfinite(major.length() + minor.length()))
        return nullptr;
      // The axes are brought to unit length, since the radii are given separately.
      return std::make_unique<AcGeEllipArc2d>(c, major.normal(), minor.normal(), R, r, s, e);
    }
    case AcDbHatch::kSpline: {
      const int degree = detail::readLong(filer);
      const bool periodic = detail::readFlag(filer);
      AcGeDoubleArray knots, weights;
      AcGePoint2dArray points;
      const int32_t knotCount = detail::readLong(filer);
      // A count is tested before its loop, and the loop stops as soon as the filer reports an
      // error, so a damaged count cannot make the arrays grow without data behind it.
      if (knotCount < 0 || knotCount > kMaxItems) return nullptr;
      for (int i = 0; i < knotCount && filer->filerStatus() == eOk; ++i) knots.append(detail::readReal(filer));
      const int32_t pointCount = detail::readLong(filer), weightCount = detail::readLong(filer);
      if (pointCount < 0 || pointCount > kMaxItems || weightCount < 0 || weightCount > pointCount) return nullptr;
      for (int i = 0; i < pointCount && filer->filerStatus() == eOk; ++i) points.append(detail::readPoint2d(filer));
      for (int i = 0; i < weightCount && filer->filerStatus() == eOk; ++i) weights.append(detail::readReal(filer));
      return makeSpline(degree, periodic, knots, points, weights);
    }
    default:
      return nullptr;
  }
}

}  // namespace

// Writes the hatch's own data without the entity part, so that the MPolygon can file its inner
// hatch with it. inFields must read the same order. The evaluated lines are not filed and have to
// be worked out again after reading.
void AcDbHatch::outFields(AcDbDwgFiler* filer) const {
  filer->writeDouble(elevation_);
  detail::writeVector(filer, normal_);
  filer->writeBool(associative_);
  filer->writeInt16(static_cast<int16_t>(style_));
  filer->writeInt16(static_cast<int16_t>(patternType_));
  filer->writeString(patternName_);
  filer->writeDouble(patternAngle_);
  filer->writeDouble(patternScale_);
  filer->writeDouble(patternSpace_);
  filer->writeBool(patternDouble_);
  detail::writePoint2d(filer, origin_);
  // Method, index and components are all written whatever the method is, which keeps the record
  // the same length; the reader uses only what the method calls for.
  filer->writeUInt8(static_cast<uint8_t>(background_.colorMethod()));
  filer->writeInt16(static_cast<int16_t>(background_.colorIndex()));
  filer->writeUInt8(background_.red());
  filer->writeUInt8(background_.green());
  filer->writeUInt8(background_.blue());
  filer->writeInt32(static_cast<int32_t>(pattern_.size()));
  for (const detail::PatternLine& family : pattern_) {
    filer->writeDouble(family.angle);
    detail::writePoint2d(filer, family.base);
    detail::writePoint2d(filer, AcGePoint2d::kOrigin + family.offset);
    filer->writeInt32(static_cast<int32_t>(family.dashes.size()));
    for (double dash : family.dashes) filer->writeDouble(dash);
  }
  filer->writeInt32(static_cast<int32_t>(loops_.size()));
  for (const HatchLoop& loop : loops_) {
    filer->writeInt32(loop.type);
    if (loop.isPolyline()) {
      filer->writeInt32(loop.vertices.length());
      for (int i = 0; i < loop.vertices.length(); ++i) {
        detail::writePoint2d(filer, loop.vertices[i]);
        filer->writeDouble(loop.bulges[i]);
      }
    } else {
      filer->writeInt32(static_cast<int32_t>(loop.edges.size()));
      for (const auto& edge : loop.edges) writeEdge(filer, *edge);
    }
    // Written for loops without boundary objects too, as a zero count.
    filer->writeInt32(loop.ids.length());
    for (int i = 0; i < loop.ids.length(); ++i) filer->writeSoftPointerId(loop.ids[i]);
  }
}

// Reads what outFields wrote. Single values out of range are replaced by defaults, while bad
// counts, families, vertices or edges mark the file as damaged. There is no return value: callers
// look at the filer's status, and on an error the loops read so far remain.
void AcDbHatch::inFields(AcDbDwgFiler* filer) {
  auto damaged = [&] {
    // An error that the filer already has is kept, since it is nearer to the cause.
    if (filer->filerStatus() == eOk) filer->setFilerStatus(eInvalidDwgFile);
  };
  elevation_ = detail::readReal(filer);
  normal_ = detail::soundNormal(detail::readVector(filer));
  associative_ = detail::readFlag(filer);
  const int16_t style = detail::readShort(filer), type = detail::readShort(filer);
  // An unknown style is read as normal and an unknown pattern type as predefined, so the
  // enumerations hold named values only.
  style_ = style >= kNormal && style <= kIgnore ? static_cast<HatchStyle>(style) : kNormal;
  patternType_ = type >= kUserDefined && type <= kCustomDefined ? static_cast<HatchPatternType>(type) : kPreDefined;
  filer->readString(&patternName_);
  patternAngle_ = detail::readReal(filer);
  patternScale_ = detail::readReal(filer);
  patternSpace_ = detail::readReal(filer);
  patternDouble_ = detail::readFlag(filer);
  origin_ = detail::readPoint2d(filer);
  uint8_t method = 0, red = 0, green = 0, blue = 0;
  filer->readUInt8(&method);
  const int16_t index = detail::readShort(filer);
  filer->readUInt8(&red);
  filer->readUInt8(&green);
  filer->readUInt8(&blue);
  // Stays without colour unless one of the methods below applies; an index outside 1 to 255 does
  // not count.
  background_ = noColor();
  if (method == AcCmColor::kByColor) background_.setRGB(red, green, blue);
  if (method == AcCmColor::kByACI && index >= 1 && index <= 255) background_.setColorIndex(index);
  if (method == AcCmColor::kByLayer) background_.setByLayer();
  if (method == AcCmColor::kByBlock) background_.setByBlock();
  if (!std::isfinite(elevation_)) elevation_ = 0;
  if (!finite(origin_)) origin_ = AcGePoint2d();
  if (!std::isfinite(patternScale_) || patternScale_ <= 0) patternScale_ = 1;
  if (!std::isfinite(patternSpace_) || patternSpace_ <= 0) patternSpace_ = 1;
  if (!std::isfinite(patternAngle_)) patternAngle_ = 0;
  pattern_.clear();
  loops_.clear();
  lines_.clear();
  const int32_t families = detail::readLong(filer);
  if (families < 0 || families > static_cast<int32_t>(detail::kMaxPatternFamilies)) return damaged();
  for (int32_t f = 0; f < families && filer->filerStatus() == eOk; ++f) {
    detail::PatternLine family;
    family.angle = detail::readReal(filer);
    family.base = detail::readPoint2d(filer);
    family.offset = detail::readPoint2d(filer).asVector();
    const int32_t dashes = detail::readLong(filer);
    if (dashes < 0 || dashes > static_cast<int32_t>(detail::kMaxPatternDashes)) return damaged();
    for (int32_t d = 0; d < dashes && filer->filerStatus() == eOk; ++d) family.dashes.push_back(detail::readReal(filer));
    if (!soundFamily(family)) return damaged();
    pattern_.push_back(std::move(family));
  }
  const int32_t loops = detail::readLong(filer);
  if (loops < 0 || loops > kMaxItems) return damaged();
  for (int32_t l = 0; l < loops && filer->filerStatus() == eOk; ++l) {
    HatchLoop loop;
    // The type must be known before the items, since its polyline bit decides whether vertices or
    // edges follow.
    loop.type = detail::readLong(filer);
    const int32_t count = detail::readLong(filer);
    if (count < 0 || count > kMaxItems) return damaged();
    for (int32_t i = 0; i < count && filer->filerStatus() == eOk; ++i) {
      if (loop.isPolyline()) {
        loop.vertices.append(detail::readPoint2d(filer));
        loop.bulges.append(detail::readReal(filer));
        // Vertices and bulges grow together, one pair per pass, so i is the index of the pair just
        // read.
        if (!finite(loop.vertices[i]) || !std::isfinite(loop.bulges[i])) return damaged();
      } else {
        auto edge = readEdge(filer);
        if (!edge) return damaged();
        loop.edges.push_back(std::move(edge));
      }
    }
    const int32_t ids = detail::readLong(filer);
    if (ids < 0 || ids > kMaxItems) return damaged();
    for (int32_t i = 0; i < ids && filer->filerStatus() == eOk; ++i) {
      AcDbObjectId id;
      filer->readSoftPointerId(&id);
      // Null ids are dropped, so the list may end up shorter than the count in the file.
      if (!id.isNull()) loop.ids.append(id);
    }
    loops_.push_back(std::move(loop));
  }
}

ErrorStatus AcDbHatch::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dwgOutFields(filer);
  if (status != eOk) return status;
  outFields(filer);
  return filer->filerStatus();
}

ErrorStatus AcDbHatch::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbEntity::dwgInFields(filer);
  if (status != eOk) return status;
  inFields(filer);
  return filer->filerStatus();
}

// DXF: the groups of the HATCH entity. Loops and edges stand in the plane's
// coordinates; clockwise arcs keep their angles as measured clockwise.

namespace {

// The angle from the major axis of the point at a parameter of an ellipse of
// that ratio, and back; full turns are kept, so both rise together.
double ellipseAngle(double parameter, double ratio) {
  // The parameter is brought into the range from -pi to pi, where atan2 works, and the turns taken
  // off are added again at the end. With ratio 0.5, a parameter of 45 degrees gives about 26.57
  // degrees, and 405 degrees gives 386.57.
  const double turns = std::floor((parameter + AcGe::kPi) / AcGe::k2Pi);
  const double base = parameter - turns * AcGe::k2Pi;
  return std::atan2(ratio * std::sin(base), std::cos(base)) + turns * AcGe::k2Pi;
}

// The inverse of ellipseAngle: with ratio 0.5, about 26.57 degrees gives 45 again. The ratio must
// not be zero.
double ellipseParameter(double angle, double ratio) {
  const double turns = std::floor((angle + AcGe::kPi) / AcGe::k2Pi);
  const double base = angle - turns * AcGe::k2Pi;
  return std::atan2(std::sin(base) / ratio, std::cos(base)) + turns * AcGe::k2Pi;
}

void dxfEdge(AcDbDxfFiler* filer, const AcGeCurve2d& edge) {
  const int type = detail::edgeType(edge);
  filer->writeInt16(72, static_cast<int16_t>(type));
  switch (type) {
    case AcDbHatch::kLine:
      filer->writePoint2d(10, detail::edgeStart(edge));
      filer->writePoint2d(11, detail::edgeEnd(edge));
      break;
    case AcDbHatch::kCirArc: {
      const auto& arc = static_cast<const AcGeCircArc2d&>(edge);
      // Angles from the X axis, clockwise ones measured clockwise.
      const double ref = arc.refVec().angle();
      // The edge's angles count from its reference vector, those in DXF from the X axis. With the
      // reference at 90 degrees, a start of 0 is written as 90, or as -90 for a clockwise arc,
      // whose angles grow the other way.
      const double shift = arc.isClockWise() ? -ref : ref;
      filer->writePoint2d(10, arc.center());
      filer->writeDouble(40, arc.radius());
      filer->writeAngle(50, arc.startAng() + shift);
      filer->writeAngle(51, arc.endAng() + shift);
      filer->writeInt16(73, arc.isClockWise() ? 0 : 1);
      break;
    }
    case AcDbHatch::kEllArc: {
      // The major axis as it is and the angles of the ends (not their
      // parameters), clockwise ones measured clockwise.
      const auto& arc = static_cast<const AcGeEllipArc2d&>(edge);
      const double ratio = arc.minorRadius() / arc.majorRadius();
      filer->writePoint2d(10, arc.center());
      // The major axis is written as a vector from the centre with the radius as its length, so
      // the reader gets the radius back from that length.
      filer->writePoint2d(11, AcGePoint2d::kOrigin + arc.majorAxis() * arc.majorRadius());
      filer->writeDouble(40, ratio);
      filer->writeAngle(50, ellipseAngle(arc.startAng(), ratio));
      filer->writeAngle(51, ellipseAngle(arc.endAng(), ratio));
      filer->writeInt16(73, arc.isClockWise() ? 0 : 1);
      break;
    }
    case AcDbHatch::kSpline: {
      const auto& spline = static_cast<const AcGeNurbCurve2d&>(edge);
      filer->writeInt32(94, spline.degree());
      filer->writeInt16(73, spline.isRational() ? 1 : 0);
      filer->writeInt16(74, spline.isPeriodic() ? 1 : 0);
      filer->writeInt32(95, spline.numKnots());
      filer->writeInt32(96, spline.numControlPoints());
      for (int i = 0; i < spline.numKnots(); ++i) filer->writeDouble(40, spline.knotAt(i));
      for (int i = 0; i < spline.numControlPoints(); ++i) {
        filer->writePoint2d(10, spline.controlPointAt(i));
        if (spline.isRational()) filer->writeDouble(42, spline.weightAt(i));
      }
      // The count of fit points, always zero here. The reader waits for this group before it takes
      // a further 97 as the loop's count of boundary objects.
      filer->writeInt32(97, 0);
      break;
    }
  }
}

}  // namespace

// Writes the groups for both entities; mpolygon switches the ones that differ. dxfInGroup depends
// on this order, as several codes mean different things at different places.
void AcDbHatch::dxfOutHatch(AcDbDxfFiler* filer, bool mpolygon) const {
  filer->writePoint3d(10, AcGePoint3d(0, 0, elevation_));
  filer->writeVector3d(210, normal_);
  filer->writeString(2, patternName_);
  if (mpolygon) {
    // Group 71 is the solid flag here but the associative flag in a hatch, so the MPolygon's
    // reader has to keep it from dxfInGroup.
    filer->writeInt16(71, isSolidFill() ? 1 : 0);
  } else {
    filer->writeInt16(70, isSolidFill() ? 1 : 0);
    filer->writeInt16(71, associative_ ? 1 : 0);
  }
  filer->writeInt32(91, static_cast<int32_t>(loops_.size()));
  for (const HatchLoop& loop : loops_) {
    filer->writeInt32(92, loop.type);
    if (loop.isPolyline()) {
      bool bulged = false;
      for (int i = 0; i < loop.bulges.length(); ++i) bulged = bulged || loop.bulges[i] != 0;
      // Bulges are written only if at least one segment is an arc; the reader assumes 0 for
      // vertices without one.
      filer->writeInt16(72, bulged ? 1 : 0);
      filer->writeInt16(73, 1);
      filer->writeInt32(93, loop.vertices.length());
      for (int i = 0; i < loop.vertices.length(); ++i) {
        filer->writePoint2d(10, loop.vertices[i]);
        if (bulged) filer->writeDouble(42, loop.bulges[i]);
      }
    } else {
      filer->writeInt32(93, static_cast<int32_t>(loop.edges.size()));
      for (const auto& edge : loop.edges) dxfEdge(filer, *edge);
    }
    // Without this count an MPolygon's loop has no closing group, and the reader must tell its end
    // from the number of vertices.
    if (!mpolygon) {
      filer->writeInt32(97, loop.ids.length());
      for (int i = 0; i < loop.ids.length(); ++i) filer->writeObjectId(330, loop.ids[i]);
    }
  }
  if (!mpolygon) filer->writeInt16(75, static_cast<int16_t>(style_));
  filer->writeInt16(76, static_cast<int16_t>(patternType_));
  if (!isSolidFill()) {
    filer->writeAngle(52, patternAngle_);
    // One code carries either the spacing or the scale, depending on the pattern type.
    filer->writeDouble(41, patternType_ == kUserDefined ? patternSpace_ : patternScale_);
    filer->writeInt16(77, patternDouble_ ? 1 : 0);
    // The families are written with angle and scale applied, which is why reading has to pass them
    // through undrawn.
    const auto families = drawnFamilies(patternType_, false, pattern_, patternAngle_, patternScale_, patternSpace_,
                                        patternDouble_);
    filer->writeInt16(78, static_cast<int16_t>(families.size()));
    for (const detail::PatternLine& family : families) {
      filer->writeAngle(53, family.angle);
      filer->writeDouble(43, family.base.x);
      filer->writeDouble(44, family.base.y);
      filer->writeDouble(45, family.offset.x);
      filer->writeDouble(46, family.offset.y);
      filer->writeInt16(79, static_cast<int16_t>(family.dashes.size()));
      for (double dash : family.dashes) filer->writeDouble(49, dash);
    }
  }
  if (mpolygon) {
    filer->writePoint2d(11, origin_);
    filer->writeInt32(99, 0);
  } else {
    // Here the origin has group 10, the code also used for the elevation at the head; the reader
    // tells them apart by its position.
    filer->writeInt32(98, 1);
    filer->writePoint2d(10, origin_);
  }
}

ErrorStatus AcDbHatch::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dxfOutFields(filer);
  if (status != eOk) return status;
  filer->writeSubclassMarker(L"AcDbHatch");
  dxfOutHatch(filer, false);
  return filer->filerStatus();
}

// The reader of the groups, which come in the order the writer puts them.
struct HatchDxfReader {
  // kHead lasts until the number of loops is read, kLoops until the last of them is stored, and
  // kTail from then on.
  enum Where { kHead, kLoops, kPattern, kTail } where = kHead;
  // What the file has announced but not yet delivered: loops, the vertices or edges of the current
  // loop, and its boundary ids.
  int loopsLeft = 0, itemsLeft = 0, idsLeft = 0;
  // counted is set once the current loop has told its number of items, so that a count of zero
  // differs from one not read yet.
  bool polylineLoop = false, bulged = false, counted = false;
  bool noIds = false;  // an MPolygon's loops
  // Set once the spline's own group 97 has passed, so that the next 97 is taken as the loop's.
  bool splineDone = false;
  // The loop being built. A type of -1 means that its group 92 has not come yet.
  HatchLoop loop;
  // The edge being read.
  int edgeType = 0;
  // The groups of the open edge, gathered because an edge can be built only when all of them are
  // known.
  std::vector<DxfGroup> edge;
  int familiesLeft = 0;
  detail::PatternLine family;
  int dashesLeft = 0;
  std::vector<detail::PatternLine> families;
  bool gotScale = false;
  // Held back until all groups are read, when the pattern type tells whether it is a scale or a
  // spacing.
  double scaleOrSpace = 1;
};

namespace {

std::unique_ptr<AcGeCurve2d> dxfInEdge(int type, const std::vector<DxfGroup>& groups) {
  // nth is counted down only on groups with the right code, so 0 finds the first. A missing group
  // gives the origin, as a missing number below gives 0.
  auto point = [&](int code, size_t nth = 0) {
    for (const DxfGroup& g : groups)
      if (g.code == code && nth-- == 0) return AcGePoint2d(g.point.x, g.point.y);
    return AcGePoint2d();
  };
  auto real = [&](int code) {
    for (const DxfGroup& g : groups)
      if (g.code == code) return g.real;
    return 0.0;
  };
  auto integer = [&](int code, int64_t otherwise) {
    for (const DxfGroup& g : groups)
      if (g.code == code) return g.integer;
    return otherwise;
  };
  switch (type) {
    case AcDbHatch::kLine:
      if (!finite(point(10)) || !finite(point(11))) return nullptr;
      return std::make_unique<AcGeLineSeg2d>(point(10), point(11));
    case AcDbHatch::kCirArc: {
      const AcGePoint2d c = point(10);
      const double r = real(40), s = real(50) * AcGe::kPi / 180, e = real(51) * AcGe::kPi / 180;
      if (!soundArc(c, r, r, s, e)) return nullptr;
      // The written angles already include the reference direction, so the X axis takes its place.
      // A missing group 73 means counter-clockwise.
      return std::make_unique<AcGeCircArc2d>(c, r, s, e, AcGeVector2d::kXAxis, integer(73, 1) == 0);
    }
    case AcDbHatch::kEllArc: {
      const AcGePoint2d c = point(10);
      const AcGeVector2d major = point(11).asVector();
      const double ratio = real(40), R = major.length();
      // The minor radius may not exceed the major one, and a ratio of zero would make the
      // conversion of the angles divide by zero.
      if (!(ratio > 0 && ratio <= 1)) return nullptr;
      const double s = ellipseParameter(real(50) * AcGe::kPi / 180, ratio);
      const double e = ellipseParameter(real(51) * AcGe::kPi / 180, ratio);
      if (!soundArc(c, R, ratio * R, s, e)) return nullptr;
      const bool clockwise = integer(73, 1) == 0;
      const AcGeVector2d u = major / R;
      // The minor axis carries the direction: for a major axis along (1,0) it is (0,-1) when
      // clockwise and (0,1) otherwise.
      const AcGeVector2d v = clockwise ? AcGeVector2d(u.y, -u.x) : AcGeVector2d(-u.y, u.x);
      return std::make_unique<AcGeEllipArc2d>(c, u, v, R, ratio * R, s, e);
    }
    case AcDbHatch::kSpline: {
      AcGeDoubleArray knots, weights;
      AcGePoint2dArray points;
      // Knots, points and weights repeat the same codes, so the order of the groups gives their
      // order in the arrays.
      for (const DxfGroup& g : groups) {
        if (g.code == 40) knots.append(g.real);
        if (g.code == 10) points.append(AcGePoint2d(g.point.x, g.point.y));
        if (g.code == 42) weights.append(g.real);
      }
      return makeSpline(static_cast<int>(integer(94, 3)), integer(74, 0) != 0, knots, points, weights);
    }
    default:
      return nullptr;
  }
}

}  // namespace

// Takes one group and moves the reader on. Inside the loops, a code's meaning depends on the
// loop's kind and on what has been counted; outside, the switch at the end sets the fields
// directly. Errors are reported through the filer's status, which the calling loop tests before
// reading on.
void AcDbHatch::dxfInGroup(AcDbDxfFiler* filer, const DxfGroup& item, HatchDxfReader& r) {
  auto damaged = [&] {
    if (filer->filerStatus() == eOk) filer->setFilerStatus(eInvalidDxfCode);
  };
  // An edge has no closing group, so it is built when the next edge or the end of the loop is
  // seen. With no edge open there is nothing to do, which counts as success.
  auto endEdge = [&] {
    if (!r.edgeType) return true;
    auto edge = dxfInEdge(r.edgeType, r.edge);
    r.edgeType = 0;
    r.edge.clear();
    if (!edge) return false;
    r.loop.edges.push_back(std::move(edge));
    return true;
  };
  // Stores the finished loop and resets the reader for the next one. After the last loop, the
  // reader leaves for the tail.
  auto endLoop = [&] {
    if (!endEdge()) return damaged();
    loops_.push_back(std::move(r.loop));
    r.loop = HatchLoop();
    r.loop.type = -1;
    r.counted = false;
    r.bulged = false;
    r.itemsLeft = r.idsLeft = 0;
    --r.loopsLeft;
    if (r.loopsLeft == 0) r.where = HatchDxfReader::kTail;
  };
  // An MPolygon's loop carries no boundary objects: it ends with its last
  // vertex and bulge.
  if (r.where == HatchDxfReader::kLoops && r.noIds && r.loop.type >= 0 && r.counted && r.itemsLeft == 0 &&
      !(item.code == 42 && r.polylineLoop))
    endLoop();
  // Tested again because ending the loop just above may have moved the reader to the tail; the
  // same group is then handled by the switch below.
  if (r.where == HatchDxfReader::kLoops) {
    // Inside a loop: its head, its vertices or edges, its boundary objects.
    if (item.code == 92 && r.loop.type < 0) {
      r.loop.type = static_cast<int>(item.integer);
      r.polylineLoop = (r.loop.type & kPolyline) != 0;
      if (r.noIds && !r.polylineLoop) return damaged();
      return;
    }
    // Between loops, only the type of the next one may come.
    if (r.loop.type < 0) return damaged();
    if (r.polylineLoop) {
      // In a polyline loop, group 72 tells whether bulges follow; in an edge loop, it opens an
      // edge.
      if (item.code == 72 && !r.counted) r.bulged = item.integer != 0;
      else if (item.code == 93 && !r.counted) {
        if (item.integer < 0 || item.integer > kMaxItems) return damaged();
        r.itemsLeft = static_cast<int>(item.integer);
        r.counted = true;
      } else if (item.code == 10 && r.itemsLeft > 0) {
        if (!finite(AcGePoint2d(item.point.x, item.point.y))) return damaged();
        r.loop.vertices.append(AcGePoint2d(item.point.x, item.point.y));
        // A zero bulge goes in with each vertex to keep both lists equally long; a group 42 that
        // follows replaces it.
        r.loop.bulges.append(0);
        --r.itemsLeft;
      } else if (item.code == 42 && r.loop.bulges.length() > 0) {
        if (!std::isfinite(item.real)) return damaged();
        r.loop.bulges[r.loop.bulges.length() - 1] = item.real;
      }
    } else if (item.code == 93 && !r.counted) {
      if (item.integer < 0 || item.integer > kMaxItems) return damaged();
      r.itemsLeft = static_cast<int>(item.integer);
      r.counted = true;
    } else if (item.code == 72 && r.itemsLeft > 0 && !(r.edgeType == kSpline && !r.splineDone)) {
      // Reached for a new edge, so the one before is complete. A group 72 is not taken as a new
      // edge while a spline still waits for its own 97.
      if (!endEdge()) return damaged();
      r.edgeType = static_cast<int>(item.integer);
      r.splineDone = false;
      // Counted when the edge begins, so the last one is still open when the number reaches zero
      // and is closed by the loop's group 97.
      --r.itemsLeft;
      return;
    } else if (item.code == 97 && r.edgeType == kSpline && !r.splineDone) {
      // A spline's fit-data count ends its control data; the loop's count follows.
      r.splineDone = true;
      return;
    } else if (r.edgeType && item.code != 97 && item.code != 330) {
      if (r.edge.size() > static_cast<size_t>(kMaxItems)) return damaged();
      r.edge.push_back(item);
      return;
    }
    // Polyline loops arrive here too, since their branch above does not return. For an edge loop
    // that ends in a spline, this is already the second 97.
    if (item.code == 97 && r.counted && r.itemsLeft == 0) {
      if (!endEdge()) return damaged();
      if (item.integer < 0 || item.integer > kMaxItems) return damaged();
      r.idsLeft = static_cast<int>(item.integer);
      // Without boundary objects no group 330 will follow, so the loop ends at once.
      if (r.idsLeft == 0) endLoop();
      return;
    }
    if (item.code == 330 && r.idsLeft > 0) {
      // A null id is not stored but still counts, or the loop would wait for one more.
      if (!item.id.isNull()) r.loop.ids.append(item.id);
      if (--r.idsLeft == 0) endLoop();
    }
    return;
  }
  switch (item.code) {
    case 10:
      // Before the loops, the point carries the elevation in its z; after them, it is the
      // pattern's origin.
      if (r.where == HatchDxfReader::kHead) elevation_ = item.point.z;
      else origin_ = {item.point.x, item.point.y};
      break;
    case 210:
      normal_ = detail::soundNormal(item.point.asVector());
      break;
    case 2:
      patternName_ = item.text;
      break;
    case 71:
      associative_ = item.integer != 0;
      break;
    case 91:
      if (item.integer < 0 || item.integer > kMaxItems) return damaged();
      r.loopsLeft = static_cast<int>(item.integer);
      r.loop.type = -1;
      // With no loops announced, there is nothing to wait for and the reader goes straight to the
      // tail.
      r.where = r.loopsLeft ? HatchDxfReader::kLoops : HatchDxfReader::kTail;
      break;
    case 75:
      style_ = item.integer >= kNormal && item.integer <= kIgnore ? static_cast<HatchStyle>(item.integer) : kNormal;
      break;
    case 76:
      patternType_ = item.integer >= kUserDefined && item.integer <= kCustomDefined
                         ? static_cast<HatchPatternType>(item.integer)
                         : kPreDefined;
      break;
    case 52:
      patternAngle_ = dxfAngle(item);
      break;
    case 41:
      r.gotScale = true;
      r.scaleOrSpace = item.real;
      break;
    case 77:
      patternDouble_ = item.integer != 0;
      break;
    case 78:
      if (item.integer < 0 || item.integer > static_cast<int64_t>(detail::kMaxPatternFamilies)) return damaged();
      r.familiesLeft = static_cast<int>(item.integer);
      break;
    case 53:
      // More families than group 78 announced mean a damaged file. The groups 43 to 46 and 49 that
      // follow belong to the family begun here.
      if (r.familiesLeft-- <= 0) return damaged();
      r.families.emplace_back();
      r.families.back().angle = dxfAngle(item);
      break;
    case 43:
    case 44:
    case 45:
    case 46:
      if (r.families.empty()) return damaged();
      if (item.code == 43) r.families.back().base.x = item.real;
      if (item.code == 44) r.families.back().base.y = item.real;
      if (item.code == 45) r.families.back().offset.x = item.real;
      if (item.code == 46) r.families.back().offset.y = item.real;
      break;
    case 49:
      if (r.families.empty() || r.families.back().dashes.size() >= detail::kMaxPatternDashes) return damaged();
      r.families.back().dashes.push_back(item.real);
      break;
    case 98:
      r.where = HatchDxfReader::kTail;
      break;
    default:
      break;
  }
}

namespace {

// The file's families are those drawn: back to the pattern's own, before
// angle and scale.
std::vector<detail::PatternLine> undrawn(std::vector<detail::PatternLine> families, double angle, double scale) {
  // Reverses drawnFamilies, so the steps use the drawn angle before it is reduced. At 45 degrees
  // and scale 2, an offset of about (-0.177,0.177) is halved and splits into 0 along and 0.125
  // across. The scale must not be zero.
  for (detail::PatternLine& family : families) {
    const AcGeVector2d along(std::cos(family.angle), std::sin(family.angle));
    const AcGeVector2d across(-along.y, along.x);
    const AcGeVector2d offset = family.offset / scale;
    family.offset = {offset.dotProduct(along), offset.dotProduct(across)};
    family.base = AcGePoint2d::kOrigin + (family.base.asVector() / scale).rotateBy(-angle);
    family.angle -= angle;
    for (double& dash : family.dashes) dash /= scale;
  }
  return families;
}

}  // namespace

ErrorStatus AcDbHatch::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = AcDbEntity::dxfInFields(filer);
  // Also ends here when the data does not stand at the hatch's own section, and the fields then
  // keep their values.
  if (status != eOk || !filer->atSubclassData(L"AcDbHatch")) return filer->filerStatus();
  loops_.clear();
  pattern_.clear();
  lines_.clear();
  HatchDxfReader reader;
  DxfGroup item;
  while (filer->filerStatus() == eOk && filer->readItem(item) == eOk) dxfInGroup(filer, item, reader);
  if (filer->filerStatus() != eOk) return filer->filerStatus();
  // The entity ended before all announced loops were complete.
  if (reader.where == HatchDxfReader::kLoops) return eInvalidDxfCode;
  // A missing or unusable value leaves the current scale and spacing as they are.
  if (reader.gotScale && std::isfinite(reader.scaleOrSpace) && reader.scaleOrSpace > 0) {
    if (patternType_ == kUserDefined) patternSpace_ = reader.scaleOrSpace;
    else patternScale_ = reader.scaleOrSpace;
  }
  if (!std::isfinite(patternAngle_)) patternAngle_ = 0;
  if (!std::isfinite(elevation_)) elevation_ = 0;
  if (!finite(origin_)) origin_ = AcGePoint2d();
  for (const detail::PatternLine& family : reader.families)
    if (!soundFamily(family)) return eInvalidDxfCode;
  // A user-defined pattern makes its lines anew and a solid one has none, so only the others keep
  // families. Angle and scale must have their final values by now, because undrawn divides them
  // out.
  if (patternType_ != kUserDefined && patternName_ != L"SOLID")
    pattern_ = undrawn(std::move(reader.families), patternAngle_, patternScale_);
  return eOk;
}

// AcDbMPolygon

AcDbHatch* AcDbMPolygon::hatch() {
  // The open state tested is that of the MPolygon. The pointer leads to a member, so it is valid
  // only as long as the MPolygon itself and must not be deleted.
  assertReadEnabled();
  return &hatch_;
}
const AcDbHatch* AcDbMPolygon::hatch() const {
  assertReadEnabled();
  return &hatch_;
}

double AcDbMPolygon::elevation() const {
  assertReadEnabled();
  return hatch_.elevation_;
}
// The MPolygon is passed as the object being changed, so its own open state decides, though the
// value lives in the inner hatch.
ErrorStatus AcDbMPolygon::setElevation(double elevation) { return setField(this, hatch_.elevation_, elevation); }
AcGeVector3d AcDbMPolygon::normal() const {
  assertReadEnabled();
  return hatch_.normal_;
}
ErrorStatus AcDbMPolygon::setNormal(const AcGeVector3d& normal) {
  return normal.isZeroLength() ? eInvalidInput : setField(this, hatch_.normal_, normal.normal());
}

ErrorStatus AcDbMPolygon::setPattern(AcDbHatch::HatchPatternType type, const wchar_t* name) {
  // The open state of the MPolygon is tested before the inner hatch is asked, which then makes its
  // own checks of type and name.
  if (!isWriteEnabled()) return eNotOpenForWrite;
  assertWriteEnabled();
  return hatch_.setPattern(type, name);
}

const wchar_t* AcDbMPolygon::patternName() const {
  assertReadEnabled();
  // Points into the stored name, so it becomes invalid when the pattern is changed.
  return hatch_.patternName_.c_str();
}

double AcDbMPolygon::patternScale() const {
  assertReadEnabled();
  return hatch_.patternScale_;
}

ErrorStatus AcDbMPolygon::evaluateHatch(bool underEstimateNumLines) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  assertWriteEnabled();
  return hatch_.evaluateHatch(underEstimateNumLines);
}

AcCmColor AcDbMPolygon::patternColor() const {
  // The pattern's colour is kept as the entity colour of the inner hatch, apart from the colour of
  // the MPolygon itself.
  assertReadEnabled();
  return hatch_.color();
}

ErrorStatus AcDbMPolygon::setPatternColor(const AcCmColor& color) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  assertWriteEnabled();
  return hatch_.setColor(color);
}

namespace {

// The pattern colour follows the MPolygon's data; drawings without it read
// by layer.
AcCmColor byLayerColor() {
  AcCmColor color;
  color.setByLayer();
  return color;
}

}  // namespace

int AcDbMPolygon::numMPolygonLoops() const {
  assertReadEnabled();
  return static_cast<int>(hatch_.loops_.size());
}

namespace {

bool segmentsCross(const AcGePoint2d& a, const AcGePoint2d& b, const AcGePoint2d& c, const AcGePoint2d& d,
                   double tol) {
  // Each product tells on which side of one segment an end of the other lies. For (0,0)-(2,2)
  // against (0,2)-(2,0) they are 4, -4, -4 and 4: opposite signs in both pairs, so the segments
  // cross.
  const double d1 = (b - a).crossProduct(c - a), d2 = (b - a).crossProduct(d - a);
  const double d3 = (d - c).crossProduct(a - c), d4 = (d - c).crossProduct(b - c);
  // The products grow with the length of the segments, so the tolerance is scaled by the longer
  // one, but by no less than 1.
  const double scale = std::max({(b - a).length(), (d - c).length(), 1.0});
  // All four must clear the tolerance, so segments that only touch, share an end or lie on one
  // another do not count as crossing.
  return ((d1 > tol * scale && d2 < -tol * scale) || (d1 < -tol * scale && d2 > tol * scale)) &&
         ((d3 > tol * scale && d4 < -tol * scale) || (d3 < -tol * scale && d4 > tol * scale));
}

bool outlinesCross(const std::vector<AcGePoint2d>& a, const std::vector<AcGePoint2d>& b, bool same, double tol) {
  // For an outline against itself, the inner loop starts two segments further on, because
  // neighbours share an end and each pair needs testing only once.
  for (size_t i = 0; i + 1 < a.size(); ++i)
    for (size_t j = same ? i + 2 : 0; j + 1 < b.size(); ++j) {
      // The first and last segments of a closed outline meet at its start, so they are neighbours
      // too.
      if (same && i == 0 && j + 2 == b.size()) continue;
      if (segmentsCross(a[i], a[i + 1], b[j], b[j + 1], tol)) return true;
    }
  return false;
}

}  // namespace

ErrorStatus AcDbMPolygon::insertMPolygonLoopAt(int index, const AcGePoint2dArray& vertices,
                                               const AcGeDoubleArray& bulges, bool excludeCrossing, double tol) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  if (index < 0 || index > numMPolygonLoops()) return eInvalidIndex;
  // A temporary hatch takes the loop first, which applies the usual checks and removes a repeated
  // closing vertex without touching this object.
  AcDbHatch probe;
  if (probe.appendLoop(AcDbHatch::kExternal, vertices, bulges) != eOk) return eInvalidInput;
  HatchLoop loop = probe.loops_[0];
  int distinct = 1;
  // Counts the vertices that differ from the one before. At least three are needed, so the loop of
  // two arcs that a hatch accepts is refused here.
  for (int i = 1; i < loop.vertices.length(); ++i) distinct += !loop.vertices[i].isEqualTo(loop.vertices[i - 1]);
  if (distinct < 3) return eInvalidInput;
  if (excludeCrossing) {
    const auto mine = detail::outline(loop);
    // The new loop is tested against itself and then against each loop already present, before
    // anything is changed.
    if (outlinesCross(mine, mine, true, tol)) return eInvalidInput;
    for (const HatchLoop& other : hatch_.loops_)
      if (outlinesCross(mine, detail::outline(other), false, tol)) return eInvalidInput;
  }
  assertWriteEnabled();
  // Replaces the type used for the temporary hatch, leaving only the polyline bit.
  loop.type = AcDbHatch::kPolyline;
  hatch_.loops_.insert(hatch_.loops_.begin() + index, std::move(loop));
  hatch_.lines_.clear();
  return eOk;
}

ErrorStatus AcDbMPolygon::appendMPolygonLoop(const AcGePoint2dArray& vertices, const AcGeDoubleArray& bulges,
                                             bool excludeCrossing, double tol) {
  return insertMPolygonLoopAt(numMPolygonLoops(), vertices, bulges, excludeCrossing, tol);
}

ErrorStatus AcDbMPolygon::getMPolygonLoopAt(int index, AcGePoint2dArray& vertices, AcGeDoubleArray& bulges) const {
  assertReadEnabled();
  if (!validIndex(index, hatch_.loops_.size())) return eInvalidIndex;
  // The loop as the host hands it: closed, the first vertex again at the end.
  const HatchLoop& loop = hatch_.loops_[index];
  vertices = loop.vertices;
  bulges = loop.bulges;
  if (vertices.length() > 0) {
    vertices.append(vertices[0]);
    // The repeated vertex begins no segment, so its bulge is 0. insertMPolygonLoopAt removes such
    // a vertex again, so the result can be passed back to it.
    bulges.append(0);
  }
  return eOk;
}

ErrorStatus AcDbMPolygon::removeMPolygonLoopAt(int index) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  if (!validIndex(index, hatch_.loops_.size())) return eInvalidIndex;
  assertWriteEnabled();
  hatch_.loops_.erase(hatch_.loops_.begin() + index);
  hatch_.lines_.clear();
  return eOk;
}

// Sorts the loops from the outside in and gives each the direction its level calls for. Loop
// indexes held by callers may point to other loops afterwards.
ErrorStatus AcDbMPolygon::balanceTree() {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  assertWriteEnabled();
  auto& loops = hatch_.loops_;
  // Taken before any loop is moved, since the depths depend on all the loops being in place.
  const std::vector<int> depths = detail::nestingDepths(loops);
  std::vector<size_t> order(loops.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // The stable sort keeps loops of the same depth in the order they had.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return depths[a] < depths[b]; });
  std::vector<HatchLoop> sorted;
  for (size_t i : order) {
    HatchLoop loop = std::move(loops[i]);
    // Outer loops run counter-clockwise, holes clockwise.
    const bool hole = depths[i] % 2 == 1;
    // A negative area means clockwise, which is right for a hole and wrong for an outer loop; the
    // loop is reversed when the two do not agree.
    if ((detail::signedArea(loop) < 0) != hole) {
      const int n = loop.vertices.length();
      AcGePoint2dArray vertices;
      AcGeDoubleArray bulges;
      // The same first vertex, then the others backwards; each segment keeps
      // its arc, run the other way.
      for (int j = 0; j < n; ++j) {
        // With four vertices, the order becomes 0, 3, 2, 1 and the bulges are taken from 3, 2, 1,
        // 0: the segment from 0 to 3 was the one from 3 to 0, whose bulge is stored at 3. The sign
        // changes because the arc is run backwards.
        vertices.append(loop.vertices[(n - j) % n]);
        bulges.append(-loop.bulges[(2 * n - j - 1) % n]);
      }
      loop.vertices = vertices;
      loop.bulges = bulges;
    }
    sorted.push_back(std::move(loop));
  }
  loops = std::move(sorted);
  return eOk;
}

ErrorStatus AcDbMPolygon::getArea(double& area) const {
  assertReadEnabled();
  return hatch_.getArea(area);
}

ErrorStatus AcDbMPolygon::getPlane(AcGePlane& plane, Planarity& type) const {
  assertReadEnabled();
  return hatch_.getPlane(plane, type);
}

ErrorStatus AcDbMPolygon::subGetGeomExtents(AcDbExtents& extents) const {
  assertReadEnabled();
  return hatch_.getGeomExtents(extents);
}

ErrorStatus AcDbMPolygon::subTransformBy(const AcGeMatrix3d& transform) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  detail::PlanarTransform planar;
  // Worked out here only for the tests, before anything changes. The inner hatch does it again,
  // and would turn arcs under such a map into an edge loop, which an MPolygon may not hold.
  if (!detail::planarTransform(hatch_.normal_, hatch_.elevation_, transform, planar)) return eInvalidInput;
  // Its loops are polyline loops: arcs under a map that is no similarity
  // cannot stay.
  for (const HatchLoop& loop : hatch_.loops_)
    for (int i = 0; i < loop.bulges.length(); ++i)
      if (loop.bulges[i] != 0 && !planar.isSimilarity()) return eCannotScaleNonUniformly;
  assertWriteEnabled();
  return hatch_.transformBy(transform);
}

ErrorStatus AcDbMPolygon::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dwgOutFields(filer);
  if (status != eOk) return status;
  hatch_.outFields(filer);
  // Written after the hatch's data, so the reader can tell by the end of the record whether it is
  // there.
  detail::writeColor(filer, hatch_.color());
  return filer->filerStatus();
}

ErrorStatus AcDbMPolygon::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbEntity::dwgInFields(filer);
  if (status != eOk) return status;
  hatch_.inFields(filer);
  // A memory filer already at its end has no colour left to read, and the inner hatch then keeps
  // the one it has.
  if (auto* memory = dynamic_cast<MemoryFiler*>(filer); !memory || !memory->atEnd())
    hatch_.setColor(detail::readColor(filer, byLayerColor()));
  // Its loops are polyline loops only.
  for (const HatchLoop& loop : hatch_.loops_)
    if (!loop.isPolyline() && filer->filerStatus() == eOk) filer->setFilerStatus(eInvalidDwgFile);
  return filer->filerStatus();
}

ErrorStatus AcDbMPolygon::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dxfOutFields(filer);
  if (status != eOk) return status;
  filer->writeSubclassMarker(L"AcDbMPolygon");
  filer->writeInt16(70, 1);  // the version of the MPolygon's data
  hatch_.dxfOutHatch(filer, true);
  return filer->filerStatus();
}

ErrorStatus AcDbMPolygon::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = AcDbEntity::dxfInFields(filer);
  if (status != eOk || !filer->atSubclassData(L"AcDbMPolygon")) return filer->filerStatus();
  hatch_.loops_.clear();
  hatch_.pattern_.clear();
  HatchDxfReader reader;
  // Tells dxfInGroup to end a loop by its vertex count and to refuse loops of edges.
  reader.noIds = true;
  DxfGroup item;
  while (filer->filerStatus() == eOk && filer->readItem(item) == eOk) {
    if (reader.where == HatchDxfReader::kHead && item.code == 70) continue;  // the version
    // Taken here because dxfInGroup expects the origin under another code. Inside the loops, the
    // groups are passed on untouched.
    if (reader.where != HatchDxfReader::kLoops && (item.code == 11 || item.code == 99 || item.code == 63)) {
      if (item.code == 11) hatch_.origin_ = {item.point.x, item.point.y};
      continue;
    }
    // dxfInGroup would take this group as the associative flag.
    if (reader.where == HatchDxfReader::kHead && item.code == 71) continue;  // the solid flag: the name says it
    hatch_.dxfInGroup(filer, item, reader);
  }
  // The last loop ends with the entity.
  if (reader.where == HatchDxfReader::kLoops && reader.counted && reader.itemsLeft == 0) {
    // A finished loop is stored only when the next group arrives. If the entity ends with its last
    // vertex, an empty group takes that role; should further loops still be announced, it marks
    // the data as damaged.
    DxfGroup end;
    end.code = 0;
    hatch_.dxfInGroup(filer, end, reader);
  }
  if (filer->filerStatus() != eOk) return filer->filerStatus();
  if (reader.where == HatchDxfReader::kLoops) return eInvalidDxfCode;
  for (const HatchLoop& loop : hatch_.loops_)
    if (!loop.isPolyline()) return eInvalidDxfCode;
  if (reader.gotScale && std::isfinite(reader.scaleOrSpace) && reader.scaleOrSpace > 0)
    hatch_.patternScale_ = reader.scaleOrSpace;
  // Tested before the families are taken over, so values that are not finite do not get into the
  // pattern.
  for (const detail::PatternLine& family : reader.families)
    if (!soundFamily(family)) return eInvalidDxfCode;
  if (!finite(hatch_.origin_)) hatch_.origin_ = AcGePoint2d();
  if (!std::isfinite(hatch_.elevation_)) hatch_.elevation_ = 0;
  if (hatch_.patternName_ != L"SOLID")
    hatch_.pattern_ = undrawn(std::move(reader.families), hatch_.patternAngle_, hatch_.patternScale_);
  return eOk;
}

}  // namespace acad
