// The readers of curves, curve segments and rings made of curves; circular arcs
// are replaced by points along them.
#include <cwctype>
#include <utility>

#include "nas/import/geometry/ArrayGrowth.h"
#include "nas/import/geometry/GMLParser.h"

namespace NAS {

namespace {

bool equalsIgnoringCase(std::wstring_view text, std::wstring_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (std::towlower(static_cast<wint_t>(text[i])) != std::towlower(static_cast<wint_t>(word[i]))) return false;
  return true;
}

}  // namespace

int GMLParser::segmentDimension(const Node* segment, int dimension) {
  if (!nodes_.attribute(segment, L"srsDimension").Trim().IsEmpty()) return getDimensions(segment);
  for (std::wstring_view name : {std::wstring_view(L"posList"), std::wstring_view(L"pos")})
    if (const Node* list = nodes_.firstChildByName(segment, name))
      if (!nodes_.attribute(list, L"srsDimension").Trim().IsEmpty()) return getDimensions(list);
  return dimension;
}

LineString GMLParser::parseCurve(const Node* node, int axisOrder) {
  const int dimension = getDimensions(node);
  PointList points;
  for (const Node* child : node->children)
    if (child->type == Node::cElement && nodes_.hasLocalName(child, L"segments"))
      appendDistinctPoints(points, parseSegment(child, axisOrder, dimension));
  LineString line(std::move(points), dimension);
  line.srsName = getSrsName(node);
  return line;
}

// Besides line segments and single arcs, the exchange standard allows arc
// strings (consecutive arcs, each sharing its end with the next one's start)
// and circles (three points on the circle).
PointList GMLParser::parseSegment(const Node* node, int axisOrder, int dimension) {
  static constexpr const wchar_t* cMethod = L"NAS::GMLParser::parseSegment";
  PointList points;
  if (!equalsIgnoringCase(nodes_.localNameView(node), L"segments")) return points;
  for (const Node* child : node->children) {
    if (child->type != Node::cElement) continue;
    const bool arc = nodes_.hasLocalName(child, L"Arc");
    const bool arcString = nodes_.hasLocalName(child, L"ArcString");
    const bool circle = nodes_.hasLocalName(child, L"Circle");
    if (!arc && !arcString && !circle && !nodes_.hasLocalName(child, L"LineStringSegment")) {
      report(cMalformed, L"%s: parseRing => LineStringSegment expected (ONLY), not %s", cMethod,
             nodes_.localName(child));
      continue;
    }
    // A segment or its position list may declare its own dimension; 3D
    // positions in a 2D curve are read as 2D, the height dropped.
    const int own = segmentDimension(child, dimension);
    LinearRing read = parseLinearRing(child, axisOrder, own);
    if (own == 3 && dimension == 2)
      for (Point& point : read.points) point = Point(point.x, point.y);
    const PointList& given = read.points;
    const int count = given.GetCount();
    if (!arc && !arcString && !circle) {
      appendDistinctPoints(points, std::move(read.points));
    } else if (arc && count != 3) {
      report(cMalformed, L"%s: parse ARC => three ARC-Points expected!", cMethod);
    } else if (arcString && (count < 3 || count % 2 == 0)) {
      report(cMalformed, L"%s: parse ARCSTRING => an odd number of three or more points expected!", cMethod);
    } else if (circle && count != 3) {
      report(cMalformed, L"%s: parse CIRCLE => three CIRCLE-Points expected!", cMethod);
    } else if (circle) {
      PointList along = arcs_.circleToPoints(given[0], given[1], given[2]);
      if (along.IsEmpty())
        report(cMalformed, L"%s: parse CIRCLE => no circle through the points", cMethod);
      else
        appendDistinctPoints(points, std::move(along));
    } else {
      for (int i = 0; i + 2 < count; i += 2) {
        PointList along = arcs_.arcToPoints(given[i], given[i + 1], given[i + 2]);
        if (along.IsEmpty()) {
          report(cMalformed, L"%s: parse ARC => radius too large", cMethod);
          break;
        }
        appendDistinctPoints(points, std::move(along));
      }
    }
  }
  return points;
}

LinearRing GMLParser::parseRing(const Node* node, int axisOrder, int dimension) {
  static constexpr const wchar_t* cMethod = L"NAS::GMLParser::parseRing";
  PointList points;
  bool anyMember = false;
  for (const Node* member : node->children) {
    if (member->type != Node::cElement || !nodes_.hasLocalName(member, L"curveMember")) continue;
    anyMember = true;
    const Node* curve = nodes_.firstElementChild(member);
    if (!curve || !nodes_.hasLocalName(curve, L"Curve")) {
      report(cMalformed, L"%s: parseRing => Curve expected (ONLY!)", cMethod);
      continue;
    }
    appendDistinctPoints(points, std::move(parseCurve(curve, axisOrder).points));
  }
  if (!anyMember) report(cMalformed, L"%s: parseRing => curveMember expected", cMethod);
  return LinearRing(std::move(points), dimension);
}

MultiLineString GMLParser::readCurveMembers(const Node* node, int axisOrder, const wchar_t* method,
                                            const wchar_t* unexpectedMember, bool refuseCurveMembers) {
  const int dimension = getDimensions(node);
  LineStringList lines;
  for (const Node* member : node->children) {
    if (member->type != Node::cElement || !nodes_.hasLocalName(member, L"curveMember")) continue;
    const Node* curve = nodes_.firstElementChild(member);
    if (curve && nodes_.hasLocalName(curve, L"LineString"))
      addGrowing(lines, parseLineString(curve, axisOrder));
    else if (curve && nodes_.hasLocalName(curve, L"Curve"))
      addGrowing(lines, parseCurve(curve, axisOrder));
    else
      report(cMalformed, unexpectedMember, method);
  }
  if (refuseCurveMembers && nodes_.firstChildByName(node, L"curveMembers"))
    report(cMalformed, L"%s: MultiCurve: 'curveMembers' > not realized", method);
  MultiLineString multi(std::move(lines), dimension);
  // Cannot fail while the constructor keeps the dimension it is given; the
  // guard of the collection's contract all the same.
  if (multi.dimension != dimension) report(cDimensionMismatch, L"%s: invalid dimension", method);
  multi.srsName = getSrsName(node);
  return multi;
}

MultiLineString GMLParser::parseMultiCurve(const Node* node, int axisOrder) {
  return readCurveMembers(node, axisOrder, L"NAS::GMLParser::parseMultiCurve",
                          L"%s: MultiCurve: 'curveMember' > 'LineString,Curve' expected only", true);
}

MultiLineString GMLParser::parseCompositeCurve(const Node* node, int axisOrder) {
  return readCurveMembers(node, axisOrder, L"NAS::GMLParser::parseCompositeCurve",
                          L"%s: MultiCurve: 'curveMembers' > not realized", false);
}

}  // namespace NAS
