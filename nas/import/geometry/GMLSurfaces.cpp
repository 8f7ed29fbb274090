// The readers of polygons, surfaces and the geometry collections.
#include <utility>

#include "nas/import/geometry/ArrayGrowth.h"
#include "nas/import/geometry/GMLParser.h"

namespace NAS {

namespace {

using Node = PAX_XML::Node;

// The exterior of a polygon or patch: GML 3's name first, then GML 2's.
const Node* exteriorOf(const XmlNodeUtil& nodes, const Node* owner) {
  const Node* exterior = nodes.firstChildByName(owner, L"exterior");
  return exterior ? exterior : nodes.firstChildByName(owner, L"outerBoundaryIs");
}

XmlNodeUtil::NodeList interiorsOf(const XmlNodeUtil& nodes, const Node* owner) {
  XmlNodeUtil::NodeList interiors = nodes.childrenByName(owner, L"interior");
  return interiors.empty() ? nodes.childrenByName(owner, L"innerBoundaryIs") : interiors;
}

// The ring an interior holds: its one LinearRing, else its one Ring of curves;
// null for anything else, which is passed over.
const Node* interiorRingOf(const XmlNodeUtil& nodes, const Node* interior) {
  for (std::wstring_view kind : {std::wstring_view(L"LinearRing"), std::wstring_view(L"Ring")})
    if (nodes.countChildrenByName(interior, kind) == 1) return nodes.firstChildByName(interior, kind);
  return nullptr;
}

}  // namespace

LinearRing GMLParser::readBoundaryRing(const Node* ring, int axisOrder, int dimension) {
  return nodes_.hasLocalName(ring, L"Ring") ? parseRing(ring, axisOrder, dimension)
                                            : parseLinearRing(ring, axisOrder, dimension);
}

void GMLParser::checkRingSize(const LinearRing& ring, const wchar_t* method) {
  if (ring.points.GetCount() < 3) report(cMalformed, L"%s: Polygon needs more then two points!", method);
}

std::unique_ptr<Polygon> GMLParser::parsePolygon(const Node* node, int axisOrder) {
  static constexpr const wchar_t* cMethod = L"NAS::GMLParser::parsePolygon";
  const int dimension = getDimensions(node);
  RingList rings;
  if (const Node* exterior = exteriorOf(nodes_, node)) {
    // Whatever its name: a Ring of curves, otherwise read as a linear ring.
    if (const Node* child = nodes_.firstElementChild(exterior)) {
      LinearRing ring = readBoundaryRing(child, axisOrder, dimension);
      checkRingSize(ring, cMethod);
      addGrowing(rings, std::move(ring));
    }
  } else {
    report(cMalformed, L"%s: Polygon with no exterior: no use", cMethod);
  }
  for (const Node* interior : interiorsOf(nodes_, node)) {
    if (errorCode_ != cNoError) return nullptr;
    const Node* child = interiorRingOf(nodes_, interior);
    if (!child) continue;
    LinearRing ring = readBoundaryRing(child, axisOrder, dimension);
    checkRingSize(ring, cMethod);
    addGrowing(rings, std::move(ring));
  }
  if (errorCode_ != cNoError) return nullptr;
  auto polygon = std::make_unique<Polygon>(std::move(rings), dimension);
  polygon->srsName = getSrsName(node);
  return polygon;
}

std::unique_ptr<AbstractGeometry> GMLParser::parseSurface(const Node* node, int axisOrder) {
  static constexpr const wchar_t* cMethod = L"NAS::GMLParser::parseSurface";
  const int dimension = getDimensions(node);
  const Node* container = nodes_.firstChildByName(node, L"patches");
  if (!container) container = nodes_.firstChildByName(node, L"polygonPatches");
  const XmlNodeUtil::NodeList patches =
      container ? nodes_.childrenByName(container, L"PolygonPatch") : XmlNodeUtil::NodeList();
  // A surface without patches has no exterior either.
  if (patches.empty()) report(cMalformed, L"%s: Polygon with no exterior: no use", cMethod);

  // Every patch is read, even after a failure; the rings of each make one area.
  std::vector<RingList> areas;
  for (const Node* patch : patches) {
    RingList& rings = areas.emplace_back();
    const Node* exterior = exteriorOf(nodes_, patch);
    const Node* child = exterior ? nodes_.firstElementChild(exterior) : nullptr;
    if (!exterior) {
      report(cMalformed, L"%s: Polygon with no exterior: no use", cMethod);
    } else if (child && (nodes_.hasLocalName(child, L"LinearRing") || nodes_.hasLocalName(child, L"Ring"))) {
      LinearRing ring = readBoundaryRing(child, axisOrder, dimension);
      checkRingSize(ring, cMethod);
      addGrowing(rings, std::move(ring));
    } else {
      report(cMalformed, L"%s: PolygonPatch-Exterior with no Ring or LinearRing", cMethod);
    }
    for (const Node* interior : interiorsOf(nodes_, patch)) {
      const Node* ringNode = interiorRingOf(nodes_, interior);
      if (!ringNode) continue;
      LinearRing ring = readBoundaryRing(ringNode, axisOrder, dimension);
      checkRingSize(ring, cMethod);
      addGrowing(rings, std::move(ring));
    }
  }
  if (errorCode_ != cNoError) return nullptr;

  // One polygon per patch: the rings of a second patch are no holes of the first.
  const qorString srsName = getSrsName(node);
  if (areas.size() == 1) {
    auto polygon = std::make_unique<Polygon>(std::move(areas.front()), dimension);
    polygon->srsName = srsName;
    return polygon;
  }
  PolygonList polygons;
  reserveFor(polygons, static_cast<int>(areas.size()));
  for (RingList& rings : areas) addGrowing(polygons, Polygon(std::move(rings), dimension));
  auto multi = std::make_unique<MultiPolygon>(std::move(polygons), dimension);
  multi->srsName = srsName;
  return multi;
}

// Each member element of that name that holds exactly one geometry of the kind
// is read with the reader; any other is reported with code 10.
template <class Read>
void GMLParser::readSoleMembers(const Node* node, std::wstring_view memberName, std::wstring_view kind,
                                const wchar_t* unhandled, const wchar_t* method, Read read) {
  for (const Node* member : nodes_.childrenByName(node, memberName)) {
    if (nodes_.countChildrenByName(member, kind) == 1)
      read(nodes_.firstChildByName(member, kind));
    else
      report(cUnexpectedMember, unhandled, method);
  }
}

MultiPoint GMLParser::parseMultiPoint(const Node* node, int axisOrder) {
  static constexpr const wchar_t* cMethod = L"NAS::GMLParser::parseMultiPoint";
  const int dimension = getDimensions(node);
  PointList points;
  auto add = [&](const Node* child) {
    if (auto point = parsePoint(child, axisOrder)) appendDistinctPoint(points, *point);
  };
  readSoleMembers(node, L"pointMember", L"Point", L"%s: unhandled MultiPoint format", cMethod, add);
  const XmlNodeUtil::NodeList lists = nodes_.childrenByName(node, L"pointMembers");
  if (lists.size() == 1)
    for (const Node* child : nodes_.childrenByName(lists.front(), L"Point")) add(child);
  MultiPoint multi(std::move(points), dimension);
  // Cannot fail while the constructor keeps the dimension it is given.
  if (multi.dimension != dimension) report(cDimensionMismatch, L"%s: invalid dimension", cMethod);
  multi.srsName = getSrsName(node);
  return multi;
}

MultiLineString GMLParser::parseMultiLineString(const Node* node, int axisOrder) {
  const int dimension = getDimensions(node);
  LineStringList lines;
  readSoleMembers(node, L"lineStringMember", L"LineString", L"%s: unhandled MultiLineString format",
                  L"NAS::GMLParser::parseMultiLineString",
                  [&](const Node* child) { addGrowing(lines, parseLineString(child, axisOrder)); });
  MultiLineString multi(std::move(lines), dimension);
  multi.srsName = getSrsName(node);
  return multi;
}

MultiPolygon GMLParser::parseMultiPolygon(const Node* node, int axisOrder) {
  static constexpr const wchar_t* cMethod = L"NAS::GMLParser::parseMultiPolygon";
  const int dimension = getDimensions(node);
  PolygonList polygons;
  for (const Node* member : nodes_.childrenByName(node, L"polygonMember")) {
    if (errorCode_ != cNoError) break;
    const Node* child = nodes_.firstChildByName(member, L"Polygon");
    if (!child) {
      report(cUnexpectedMember, L"%s: invalid polygon member", cMethod);
      break;
    }
    if (auto polygon = parsePolygon(child, axisOrder)) addGrowing(polygons, std::move(*polygon));
  }
  MultiPolygon multi(std::move(polygons), dimension);
  multi.srsName = getSrsName(node);
  return multi;
}

void GMLParser::addSurfaceMember(const Node* child, int axisOrder, PolygonList& polygons) {
  if (child && nodes_.hasLocalName(child, L"Polygon")) {
    if (auto polygon = parsePolygon(child, axisOrder)) addGrowing(polygons, std::move(*polygon));
    return;
  }
  if (child && nodes_.hasLocalName(child, L"Surface")) {
    // A surface of several patches contributes one polygon each.
    std::unique_ptr<AbstractGeometry> surface = parseSurface(child, axisOrder);
    if (auto* polygon = dynamic_cast<Polygon*>(surface.get())) addGrowing(polygons, std::move(*polygon));
    if (auto* multi = dynamic_cast<MultiPolygon*>(surface.get()))
      for (Polygon& part : multi->polygons) addGrowing(polygons, std::move(part));
    return;
  }
  report(cUnexpectedMember, L"%s: MultiSurface: 'surfaceMember' > 'Polygon,Surface' expected only",
         L"NAS::GMLParser::parseMultiSurface");
}

MultiPolygon GMLParser::parseMultiSurface(const Node* node, int axisOrder) {
  const int dimension = getDimensions(node);
  PolygonList polygons;
  for (const Node* member : nodes_.childrenByName(node, L"surfaceMember")) {
    if (errorCode_ != cNoError) break;
    addSurfaceMember(nodes_.firstElementChild(member), axisOrder, polygons);
  }
  // The members of a surfaceMembers list are read whatever the error code.
  if (const Node* list = nodes_.firstChildByName(node, L"surfaceMembers"))
    for (const Node* member : nodes_.elementChildren(list)) addSurfaceMember(member, axisOrder, polygons);

  MultiPolygon multi(std::move(polygons), dimension);
  multi.srsName = getSrsName(node);
  return multi;
}

}  // namespace NAS
