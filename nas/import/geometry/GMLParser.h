// The GML geometry of one NAS object, handed over as the XML text of one
// geometry element, turned into one geometry of the import's model.
//
// Every fault is reported with the method's qualified name and stores a numeric
// error code; the readers go on after a fault, so one text may give several
// messages, and parse then discards the geometry. The code is sticky: no parse
// clears it, the caller sets it to 0 before each text.
//
// One parser serves one caller at a time: the element tree and the error code
// are shared by all its readers.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "foundation/PaxDomParser.h"
#include "foundation/qorArray.h"
#include "foundation/qorString.h"
#include "nas/import/geometry/ArcUtil.h"
#include "nas/import/geometry/Envelope.h"
#include "nas/import/geometry/FragmentTree.h"
#include "nas/import/geometry/LineString.h"
#include "nas/import/geometry/LinearRing.h"
#include "nas/import/geometry/MultiLineString.h"
#include "nas/import/geometry/MultiPoint.h"
#include "nas/import/geometry/MultiPolygon.h"
#include "nas/import/geometry/Point.h"
#include "nas/import/geometry/Polygon.h"
#include "nas/import/geometry/XmlNodeUtil.h"

namespace NAS {

class GMLParser {
 public:
  using Node = PAX_XML::Node;

  // The codes a failed check stores; a later failure overwrites an earlier one.
  enum ErrorCode : int {
    cNoError = 0,
    cNoDomParser = 1,
    cNoCoordinateChild = 4,
    cUnsupportedGeometry = 5,
    cNoCoordinateText = 6,
    cMalformed = 7,
    cDimensionMismatch = 8,
    cInvalidEnvelope = 9,
    cUnexpectedMember = 10,
  };

  GMLParser();
  GMLParser(const GMLParser&) = delete;
  GMLParser& operator=(const GMLParser&) = delete;
  virtual ~GMLParser();

  // The geometry of the element the text holds, or null: with no element, when
  // the text is not well-formed XML (code 7, "%s: %s" with the XML parser's
  // message), and whenever the error code is not 0 afterwards. Axis order 2
  // reads the first two values of a position as (second axis, first axis).
  std::unique_ptr<AbstractGeometry> parse(const qorString& text, int axisOrder);

  int getErrorCode() const { return errorCode_; }
  void setErrorCode(int code) { errorCode_ = code; }
  const qorString& getVersion() const { return version_; }

  // The reader chosen by the element's local name; "%s: Geometry %s is not
  // supported" (code 5) for any other.
  std::unique_ptr<AbstractGeometry> parseNode(const Node* node, int axisOrder);

  // The srsDimension (1 to 3), or 2 when there is none or it is malformed.
  int getDimensions(const Node* node);
  qorString getSrsName(const Node* node) const;
  // The numbers of a coordinate element's text, commas and white space alike
  // separating them; a piece that is no number is reported and left out.
  qorArray<double> getCoordinates(const Node* node);
  // The values of a GML 2 coord element: X and Y (Y and X under axis order 2),
  // then Z.
  qorArray<double> parseCoord(const Node* node, int axisOrder);

  // Null when the values make no point.
  std::unique_ptr<Point> parsePoint(const Node* node, int axisOrder);
  LineString parseLineString(const Node* node, int axisOrder);
  LinearRing parseLinearRing(const Node* node, int axisOrder, int dimension);
  Envelope parseEnvelope(const Node* node, int axisOrder);

  // Curves, curve segments and rings made of curves; arcs become points.
  LineString parseCurve(const Node* node, int axisOrder);
  PointList parseSegment(const Node* node, int axisOrder, int dimension);
  // The dimension a segment declares itself or on its positions, else the curve's.
  int segmentDimension(const Node* segment, int dimension);
  LinearRing parseRing(const Node* node, int axisOrder, int dimension);
  MultiLineString parseMultiCurve(const Node* node, int axisOrder);
  // The members stay separate lines.
  MultiLineString parseCompositeCurve(const Node* node, int axisOrder);

  // Polygons, surfaces and collections; null where the error code stops them.
  std::unique_ptr<Polygon> parsePolygon(const Node* node, int axisOrder);
  // A polygon for one patch, a multi-polygon of one polygon per patch for more.
  std::unique_ptr<AbstractGeometry> parseSurface(const Node* node, int axisOrder);
  MultiPoint parseMultiPoint(const Node* node, int axisOrder);
  MultiLineString parseMultiLineString(const Node* node, int axisOrder);
  MultiPolygon parseMultiPolygon(const Node* node, int axisOrder);
  MultiPolygon parseMultiSurface(const Node* node, int axisOrder);

 private:
  // Prints the message formatted with the method's name (and the further texts)
  // and stores the code.
  void report(int code, const wchar_t* format, const wchar_t* method, const wchar_t* detail = nullptr);
  void readCoordinates(const Node* node, qorArray<double>& values);
  // The values of a line string's or ring's position children; false when it
  // has none of the accepted kinds.
  bool readPositionValues(const Node* node, int axisOrder, int threshold, qorArray<double>& values);
  struct PointListRules;
  // The points of a line string or ring; dimension is the caller's or, where
  // the rules say so, set to the element's own once its values are read.
  PointList readPointList(const Node* node, int axisOrder, const PointListRules& rules, int& dimension);
  // The line strings and curves of the curveMember children, as one collection.
  MultiLineString readCurveMembers(const Node* node, int axisOrder, const wchar_t* method,
                                   const wchar_t* unexpectedMember, bool refuseCurveMembers);
  // A ring of a polygon boundary: a Ring of curves or a linear ring.
  LinearRing readBoundaryRing(const Node* ring, int axisOrder, int dimension);
  // "%s: Polygon needs more then two points!" for a ring of two points or fewer.
  void checkRingSize(const LinearRing& ring, const wchar_t* method);
  template <class Read>
  void readSoleMembers(const Node* node, std::wstring_view memberName, std::wstring_view kind, const wchar_t* unhandled,
                       const wchar_t* method, Read read);
  // Adds the areas of a multi-surface member's geometry (a Polygon or a Surface;
  // anything else, or none, is reported).
  void addSurfaceMember(const Node* geometry, int axisOrder, PolygonList& polygons);
  // A fresh XML parser: after a failed parse the old one carries open elements.
  void renewDomParser();

  qorString version_;
  // Plain fragments are read into this tree; the DOM parser reads the others.
  FragmentTree fragmentTree_;
  std::unique_ptr<PAX_XML::PaxDomParser> domParser_;
  int defaultDimension_ = 2;
  XmlNodeUtil nodes_;
  ArcUtil arcs_;
  int errorCode_ = cNoError;
};

}  // namespace NAS
