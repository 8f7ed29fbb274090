// ifcdump <file>: IFC++ reads the file (ReaderSTEP::loadModelFromFile) and
// prints, in UTF-8,
//   schema <FILE_SCHEMA>
//   pset <name>                                  per property set, in file order
//   <set>|<property>|<value>|<IfcType>           per single value of the set
// Reals print with 15 significant digits, booleans as true/false. Messages of
// the reader that are warnings or errors go to standard error; an error makes
// the exit code 2.
//
// ifcdump --model <file>: the model's structure instead of its sets, one
// line each, in file order:
//   root|<GlobalId>|<IfcType>                     every rooted object
//   crs|<name>                                    projected systems
//   map|<target system>|<eastings>|<northings>|<height>
//   aggregate|<relating GlobalId>|<related GlobalId>
//   element|<GlobalId>|<IfcType>|<name>|<container GlobalId or ->|<volume>|
//     <min x,y,z>|<max x,y,z>|<z at min x>|<z at max x>|<curve points>
// An element's points are placed by its placements' locations (no rotation)
// and a map conversion's offset; the volume is that of its closed face sets
// and faceted B-reps; the heights at the ends are the mean of the points
// within 5 mm of the smallest and largest x. Reals print with %.6f.
//
// ifcdump --write <count> <file>: IFC++ builds <count> building element
// proxies as the host's export writes them (a box body, one property set of
// five values each) and writes them with WriterSTEP; prints the seconds the
// building and writing took (the peer of the export's benchmark).
#include <dlfcn.h>
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <locale>
#include <memory>
#include <string>

#include <ifcpp/IFC4/include/IfcAxis2Placement2D.h>
#include <ifcpp/IFC4/include/IfcAxis2Placement3D.h>
#include <ifcpp/IFC4/include/IfcBoolean.h>
#include <ifcpp/IFC4/include/IfcBuildingElementProxy.h>
#include <ifcpp/IFC4/include/IfcCartesianPointList3D.h>
#include <ifcpp/IFC4/include/IfcClosedShell.h>
#include <ifcpp/IFC4/include/IfcCoordinateReferenceSystem.h>
#include <ifcpp/IFC4/include/IfcElement.h>
#include <ifcpp/IFC4/include/IfcFace.h>
#include <ifcpp/IFC4/include/IfcFaceBound.h>
#include <ifcpp/IFC4/include/IfcFacetedBrep.h>
#include <ifcpp/IFC4/include/IfcGeometricCurveSet.h>
#include <ifcpp/IFC4/include/IfcMapConversion.h>
#include <ifcpp/IFC4/include/IfcPolyLoop.h>
#include <ifcpp/IFC4/include/IfcPolyline.h>
#include <ifcpp/IFC4/include/IfcPositiveInteger.h>
#include <ifcpp/IFC4/include/IfcProductRepresentation.h>
#include <ifcpp/IFC4/include/IfcProjectedCRS.h>
#include <ifcpp/IFC4/include/IfcRelAggregates.h>
#include <ifcpp/IFC4/include/IfcRelContainedInSpatialStructure.h>
#include <ifcpp/IFC4/include/IfcRepresentation.h>
#include <ifcpp/IFC4/include/IfcRoot.h>
#include <ifcpp/IFC4/include/IfcSpatialElement.h>
#include <ifcpp/IFC4/include/IfcTriangulatedFaceSet.h>
#include <ifcpp/IFC4/include/IfcCartesianPoint.h>
#include <ifcpp/IFC4/include/IfcDirection.h>
#include <ifcpp/IFC4/include/IfcExtrudedAreaSolid.h>
#include <ifcpp/IFC4/include/IfcGeometricRepresentationContext.h>
#include <ifcpp/IFC4/include/IfcGloballyUniqueId.h>
#include <ifcpp/IFC4/include/IfcIdentifier.h>
#include <ifcpp/IFC4/include/IfcInteger.h>
#include <ifcpp/IFC4/include/IfcLabel.h>
#include <ifcpp/IFC4/include/IfcLengthMeasure.h>
#include <ifcpp/IFC4/include/IfcLocalPlacement.h>
#include <ifcpp/IFC4/include/IfcPositiveLengthMeasure.h>
#include <ifcpp/IFC4/include/IfcProductDefinitionShape.h>
#include <ifcpp/IFC4/include/IfcProfileTypeEnum.h>
#include <ifcpp/IFC4/include/IfcProperty.h>
#include <ifcpp/IFC4/include/IfcPropertySet.h>
#include <ifcpp/IFC4/include/IfcPropertySingleValue.h>
#include <ifcpp/IFC4/include/IfcReal.h>
#include <ifcpp/IFC4/include/IfcRectangleProfileDef.h>
#include <ifcpp/IFC4/include/IfcRelDefinesByProperties.h>
#include <ifcpp/IFC4/include/IfcShapeRepresentation.h>
#include <ifcpp/IFC4/include/IfcValue.h>
#include <ifcpp/model/BuildingModel.h>
#include <ifcpp/reader/ReaderSTEP.h>
#include <ifcpp/writer/WriterSTEP.h>

#include <array>
#include <chrono>
#include <map>
#include <vector>
#include <fstream>
#include <sstream>

// IFC++ switches to the locale "en_US.utf8" (or "en-US") while it reads and
// refuses the file when that is not installed, as on a bare system. Its
// wish stands for the numbers' form only, which the C locale's UTF-8 variant
// gives as well: the tool takes those names to it.
extern "C" __attribute__((visibility("default"))) char* setlocale(int category, const char* locale) {
  using Real = char* (*)(int, const char*);
  // RTLD_NEXT finds the next setlocale after this one, the C library's. Calling the function by
  // its plain name would only come back here. The lookup is done once and kept.
  static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "setlocale"));
  // A null locale only asks for the current setting, so it is passed on unchanged and never
  // compared.
  if (locale &&
      (!std::strcmp(locale, "en-US") || !strcasecmp(locale, "en_US.utf8") || !strcasecmp(locale, "en_US.UTF-8")))
    locale = "C.UTF-8";
  return real(category, locale);
}

namespace {

// Set by onMessage when an error arrives and read at the end of main for the exit code.
bool failed = false;

// Each character is split into groups of six bits behind a lead byte. U+00E4 takes the two-byte
// form: 0xC0 | 3 gives 0xC3 and 0x80 | 0x24 gives 0xA4. U+20AC takes three bytes, 0xE2 0x82 0xAC.
std::string utf8(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) {
    const auto u = static_cast<std::uint32_t>(c);
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

// The way back from utf8, needed for the path on the command line. The lead byte tells how many
// bytes follow: 0xC3 0xA4 gives (3 << 6) | 0x24 = 0xE4. The length is checked before the following
// bytes are read, so a sequence cut off by the end of the text adds nothing.
std::wstring wide(const std::string& utf8Text) {
  std::wstring out;
  for (std::size_t i = 0; i < utf8Text.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8Text[i]);
    if (c < 0x80) {
      out += static_cast<wchar_t>(c);
    } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8Text.size()) {
      out += static_cast<wchar_t>(((c & 0x1F) << 6) | (utf8Text[++i] & 0x3F));
    } else if ((c & 0xF0) == 0xE0 && i + 2 < utf8Text.size()) {
      // The two increments run in the order written, so a takes the second byte and b the third.
      // They also move the loop past both bytes.
      const int a = utf8Text[++i] & 0x3F, b = utf8Text[++i] & 0x3F;
      out += static_cast<wchar_t>(((c & 0x0F) << 12) | (a << 6) | b);
    }
  }
  return out;
}

void onMessage(void*, shared_ptr<StatusCallback::Message> message) {
  // With IFCDUMP_ALL set, messages of every kind are printed with their type number. Warnings and
  // errors then appear a second time below.
  if (std::getenv("IFCDUMP_ALL"))
    std::cerr << "msg " << message->m_message_type << " " << utf8(message->m_message_text) << "\n";
  if (message->m_message_type != StatusCallback::MESSAGE_TYPE_WARNING &&
      message->m_message_type != StatusCallback::MESSAGE_TYPE_ERROR)
    return;
  // Only an error changes the exit code; a warning is just printed. Both go to standard error, so
  // the dump on standard output stays free of them.
  if (message->m_message_type == StatusCallback::MESSAGE_TYPE_ERROR) failed = true;
  std::cerr << utf8(message->m_message_text) << "\n";
}

// The value and its type name; empty type for a value of another type.
std::pair<std::string, std::string> valueOf(const shared_ptr<IfcValue>& value) {
  if (auto v = dynamic_pointer_cast<IfcInteger>(value)) return {std::to_string(v->m_value), "IfcInteger"};
  if (auto v = dynamic_pointer_cast<IfcReal>(value)) {
    char buffer[40];
    // Fifteen digits hide the rounding of binary fractions: 0.1 prints as 0.1, where seventeen
    // digits would show 0.10000000000000001.
    std::snprintf(buffer, sizeof buffer, "%.15g", v->m_value);
    return {buffer, "IfcReal"};
  }
  if (auto v = dynamic_pointer_cast<IfcBoolean>(value)) return {v->m_value ? "true" : "false", "IfcBoolean"};
  if (auto v = dynamic_pointer_cast<IfcLabel>(value)) return {utf8(v->m_value), "IfcLabel"};
  // A value of another type is reported by its class name with an empty text, so its line in the
  // dump still shows what was there. A missing value gets the type $, the sign STEP files use for
  // an unset attribute.
  if (value) return {"", value->className()};
  return {"", "$"};
}

template <class T, class... A>
shared_ptr<T> make(BuildingModel& model, A&&... args) {
  // Creates an entity and enters it in the model, which the writer goes through later. Plain
  // values such as labels and measures are attributes of an entity and not entities themselves, so
  // they are created with make_shared instead.
  auto entity = std::make_shared<T>(std::forward<A>(args)...);
  model.insertEntity(entity);
  return entity;
}

// The point gets as many coordinates as there are values: two for the profile's position, three
// for a place in space.
shared_ptr<IfcCartesianPoint> point(BuildingModel& model, std::initializer_list<double> values) {
  auto p = make<IfcCartesianPoint>(model);
  for (double v : values) p->m_Coordinates.push_back(std::make_shared<IfcLengthMeasure>(v));
  return p;
}

// Writes the serial number in base 64 from the right into an identifier of 22 characters. Serial 1
// ends in 1, serial 64 in 10 and serial 65 in 11. The first character stays 0, since 22 characters
// of six bits hold more than the 128 bits of a GUID and the leading one may only go up to 3.
std::wstring guid(int serial) {
  static const wchar_t digits[] = L"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$";
  std::wstring id(22, L'0');
  id[1] = L'p';
  for (int i = 21; i > 1 && serial > 0; --i, serial /= 64) id[i] = digits[serial % 64];
  return id;
}

int writeProxies(int count, const char* file) {
  // The clock starts before the model is built, so the printed time covers building, formatting
  // and writing to the file.
  const auto start = std::chrono::steady_clock::now();
  auto model = std::make_shared<BuildingModel>();
  BuildingModel& m = *model;
  // Counts through all rooted entities. Each proxy uses three numbers, for itself, its property
  // set and the relation between them, so no identifier occurs twice.
  int serial = 0;
  // The context, the direction and the world placement are created once and referred to by every
  // proxy; the rest is created anew for each.
  auto context = make<IfcGeometricRepresentationContext>(m);
  auto up = make<IfcDirection>(m);
  for (double v : {0.0, 0.0, 1.0}) up->m_DirectionRatios.push_back(std::make_shared<IfcReal>(v));
  auto world = make<IfcAxis2Placement3D>(m);
  world->m_Location = point(m, {0, 0, 0});
  for (int i = 0; i < count; ++i) {
    auto corner = make<IfcAxis2Placement3D>(m);
    // The boxes stand 10 apart along x, so number 3 starts at x = 30.
    corner->m_Location = point(m, {10.0 * i, 0, 0});
    auto placement = make<IfcLocalPlacement>(m);
    placement->m_RelativePlacement = corner;
    auto centre = make<IfcAxis2Placement2D>(m);
    // A rectangle profile is centred on its position. With the centre at (1, 0.5) the 2 by 1
    // rectangle runs from 0 to 2 and from 0 to 1, so the box has a corner at its placement.
    centre->m_Location = point(m, {1, 0.5});
    auto profile = make<IfcRectangleProfileDef>(m);
    profile->m_ProfileType = std::make_shared<IfcProfileTypeEnum>(IfcProfileTypeEnum::ENUM_AREA);
    profile->m_Position = centre;
    profile->m_XDim = std::make_shared<IfcPositiveLengthMeasure>(2.0);
    profile->m_YDim = std::make_shared<IfcPositiveLengthMeasure>(1.0);
    auto body = make<IfcExtrudedAreaSolid>(m);
    body->m_SweptArea = profile;
    // The body stays at the origin of the element's own coordinates; the object placement alone
    // moves it to its place.
    body->m_Position = world;
    body->m_ExtrudedDirection = up;
    body->m_Depth = std::make_shared<IfcPositiveLengthMeasure>(1.0);
    auto representation = make<IfcShapeRepresentation>(m);
    representation->m_ContextOfItems = context;
    representation->m_RepresentationIdentifier = std::make_shared<IfcLabel>(L"Body");
    representation->m_RepresentationType = std::make_shared<IfcLabel>(L"SweptSolid");
    representation->m_Items.push_back(body);
    auto shape = make<IfcProductDefinitionShape>(m);
    shape->m_Representations.push_back(representation);
    auto proxy = make<IfcBuildingElementProxy>(m);
    // One text serves as name and tag and, with a prefix, as a property value. It starts at 100
    // for the first proxy.
    const std::wstring handle = std::to_wstring(100 + i);
    proxy->m_GlobalId = std::make_shared<IfcGloballyUniqueId>(guid(++serial));
    proxy->m_Name = std::make_shared<IfcLabel>(handle);
    proxy->m_ObjectType = std::make_shared<IfcLabel>(L"AcDb3dSolid");
    proxy->m_ObjectPlacement = placement;
    proxy->m_Representation = shape;
    proxy->m_Tag = std::make_shared<IfcIdentifier>(handle);
    auto set = make<IfcPropertySet>(m);
    set->m_GlobalId = std::make_shared<IfcGloballyUniqueId>(guid(++serial));
    set->m_Name = std::make_shared<IfcLabel>(L"qorMod03-Haltung");
    // The list mixes labels, an integer and a real, all held as IfcValue so that one loop can
    // store them.
    const std::pair<const wchar_t*, shared_ptr<IfcValue>> values[] = {
        {L"Bauelement", std::make_shared<IfcLabel>(L"Haltung")},
        {L"Name", std::make_shared<IfcLabel>(L"H " + handle)},
        {L"DN", std::make_shared<IfcInteger>(300)},
        {L"Laenge", std::make_shared<IfcReal>(42.5 + i)},
        {L"Material", std::make_shared<IfcLabel>(L"PVC")}};
    for (const auto& [name, value] : values) {
      auto single = make<IfcPropertySingleValue>(m);
      single->m_Name = std::make_shared<IfcIdentifier>(name);
      single->m_NominalValue = value;
      set->m_HasProperties.push_back(single);
    }
    // The set does not name its element, nor the element its set. This relation is what joins the
    // two in the file.
    auto link = make<IfcRelDefinesByProperties>(m);
    link->m_GlobalId = std::make_shared<IfcGloballyUniqueId>(guid(++serial));
    link->m_RelatedObjects.push_back(proxy);
    link->m_RelatingPropertyDefinition = set;
  }
  WriterSTEP writer;
  std::stringstream stream;
  writer.writeModelToStream(stream, model);
  // The temporary file stream is closed at the end of this statement, so the data has been handed
  // to the file before the time is taken on the next line.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << stream.rdbuf();
  std::cout << std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() << "\n";
  return 0;
}

using Point = std::array<double, 3>;

// A missing object or identifier gives an empty text, so callers can pass relation ends without
// checking them.
std::string guidOf(const shared_ptr<IfcRoot>& root) {
  return root && root->m_GlobalId ? utf8(root->m_GlobalId->m_value) : "";
}

// Coordinates that are missing stay 0, so a 2D point lies at z = 0. Anything past the third is
// ignored.
Point coordinates(const shared_ptr<IfcCartesianPoint>& point) {
  Point p{0, 0, 0};
  if (!point) return p;
  for (std::size_t i = 0; i < point->m_Coordinates.size() && i < 3; ++i)
    if (point->m_Coordinates[i]) p[i] = point->m_Coordinates[i]->m_value;
  return p;
}

// The sum of the placements' locations up the chain.
Point placed(shared_ptr<IfcObjectPlacement> placement) {
  Point sum{0, 0, 0};
  // The limit of 64 steps ends the walk even if the placements refer to each other in a circle.
  for (int depth = 0; placement && depth < 64; ++depth) {
    auto local = dynamic_pointer_cast<IfcLocalPlacement>(placement);
    if (!local) break;
    // An element at (1, 0, 0) placed relative to a storey at (0, 0, 3) comes to (1, 0, 3). A step
    // without a 3D axis placement adds nothing, but the walk goes on to its parent.
    if (auto axes = dynamic_pointer_cast<IfcAxis2Placement3D>(local->m_RelativePlacement)) {
      const Point p = coordinates(axes->m_Location);
      for (int i = 0; i < 3; ++i) sum[i] += p[i];
    }
    placement = local->m_PlacementRelTo;
  }
  return sum;
}

// Signed volume of the triangles (fans of larger faces) about the origin.
double volumeOf(const std::vector<std::vector<Point>>& faces) {
  // Each triangle adds the volume of the tetrahedron it forms with the origin, a * (b x c) / 6.
  // The unit points on x, y and z give 1/6. Over a closed surface with one sense of rotation the
  // parts outside the body cancel out, and the sum is positive when the faces run
  // counter-clockwise seen from outside.
  double volume = 0;
  for (const auto& face : faces)
    for (std::size_t i = 1; i + 1 < face.size(); ++i) {
      // The fan starts at the first corner: five corners give three triangles, and a face with
      // fewer than three gives none. Testing i + 1 against the size avoids subtracting from an
      // unsigned size of 0.
      const Point &a = face[0], &b = face[i], &c = face[i + 1];
      volume += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                 a[2] * (b[0] * c[1] - b[1] * c[0])) /
                6.0;
    }
  return volume;
}

// Collects over all items of one element. The points already include the element's offset, the
// volumes are added up, and the points of curves are counted as well as kept.
struct Shape {
  std::vector<Point> points;
  double volume = 0;
  int curvePoints = 0;
};

void addItem(const shared_ptr<IfcRepresentationItem>& item, const Point& offset, Shape& shape) {
  // The volume is taken in the item's own coordinates: about a far origin
  // the products of map coordinates would cancel each other's digits.
  auto moved = [&](const Point& p) {
    Point at = p;
    for (int i = 0; i < 3; ++i) at[i] += offset[i];
    shape.points.push_back(at);
    return p;
  };
  // Stays empty for curves and for item types not handled below, and the volume then grows by 0.
  std::vector<std::vector<Point>> faces;
  if (auto set = dynamic_pointer_cast<IfcTriangulatedFaceSet>(item)) {
    std::vector<Point> list;
    if (set->m_Coordinates)
      for (const auto& c : set->m_Coordinates->m_CoordList) {
        Point p{0, 0, 0};
        for (std::size_t i = 0; i < c.size() && i < 3; ++i)
          if (c[i]) p[i] = c[i]->m_value;
        list.push_back(moved(p));
      }
    // The indices count from 1, so index 1 means list[0]. Missing indices and those outside the
    // list are left out, and a face left with fewer than three corners adds no volume.
    for (const auto& triangle : set->m_CoordIndex) {
      std::vector<Point> face;
      for (const auto& index : triangle)
        if (index && index->m_value >= 1 && static_cast<std::size_t>(index->m_value) <= list.size())
          face.push_back(list[static_cast<std::size_t>(index->m_value) - 1]);
      faces.push_back(face);
    }
  } else if (auto brep = dynamic_pointer_cast<IfcFacetedBrep>(item)) {
    if (brep->m_Outer)
      for (const auto& f : brep->m_Outer->m_CfsFaces) {
        if (!f) continue;
        // Each bound is taken as a face of its own. A corner used by several faces is stored once
        // per face, so a cube gives 24 points rather than 8; the extent is not affected, but the
        // mean heights weigh such points by their number of uses.
        for (const auto& bound : f->m_Bounds) {
          auto loop = bound ? dynamic_pointer_cast<IfcPolyLoop>(bound->m_Bound) : nullptr;
          if (!loop) continue;
          std::vector<Point> face;
          for (const auto& point : loop->m_Polygon) face.push_back(moved(coordinates(point)));
          faces.push_back(face);
        }
      }
  } else if (auto curves = dynamic_pointer_cast<IfcGeometricCurveSet>(item)) {
    for (const auto& element : curves->m_Elements)
      if (auto polyline = dynamic_pointer_cast<IfcPolyline>(element))
        for (const auto& point : polyline->m_Points) {
          moved(coordinates(point));
          // Counts the points of polylines only, so the dump can tell a curve from a body.
          ++shape.curvePoints;
        }
  }
  shape.volume += volumeOf(faces);
}

std::string real(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.6f", value);
  return buffer;
}

void dumpModel(const shared_ptr<BuildingModel>& model) {
  Point offset{0, 0, 0};
  // Filled in a pass of its own, because a containment relation or map conversion may come after
  // the elements it concerns. The keys are plain pointers, which stay valid while the model holds
  // the entities.
  std::map<IfcProduct*, std::string> containers;
  for (const auto& [id, entity] : model->getMapIfcEntities()) {
    if (auto map = dynamic_pointer_cast<IfcMapConversion>(entity)) {
      // Parts of the conversion that are not set count as 0. If there are several conversions, the
      // one met last applies to all elements.
      offset = {map->m_Eastings ? map->m_Eastings->m_value : 0, map->m_Northings ? map->m_Northings->m_value : 0,
                map->m_OrthogonalHeight ? map->m_OrthogonalHeight->m_value : 0};
    } else if (auto contained = dynamic_pointer_cast<IfcRelContainedInSpatialStructure>(entity)) {
      for (const auto& element : contained->m_RelatedElements)
        containers[element.get()] = guidOf(contained->m_RelatingStructure);
    }
  }
  for (const auto& [id, entity] : model->getMapIfcEntities()) {
    // The tests are independent and not a chain, since one entity can give several lines: a wall
    // is both a root and an element, a relation both a root and an aggregate.
    if (auto root = dynamic_pointer_cast<IfcRoot>(entity))
      std::cout << "root|" << guidOf(root) << "|" << root->className() << "\n";
    if (auto crs = dynamic_pointer_cast<IfcProjectedCRS>(entity))
      std::cout << "crs|" << (crs->m_Name ? utf8(crs->m_Name->m_value) : "") << "\n";
    if (auto map = dynamic_pointer_cast<IfcMapConversion>(entity))
      std::cout << "map|" << (map->m_TargetCRS && map->m_TargetCRS->m_Name ? utf8(map->m_TargetCRS->m_Name->m_value) : "")
                << "|" << real(offset[0]) << "|" << real(offset[1]) << "|" << real(offset[2]) << "\n";
    if (auto aggregate = dynamic_pointer_cast<IfcRelAggregates>(entity))
      for (const auto& part : aggregate->m_RelatedObjects)
        std::cout << "aggregate|" << guidOf(aggregate->m_RelatingObject) << "|" << guidOf(part) << "\n";
    auto element = dynamic_pointer_cast<IfcElement>(entity);
    if (!element) continue;
    // The position is the sum of the placements plus the map offset, and addItem puts it on every
    // point of the element.
    Point at = placed(element->m_ObjectPlacement);
    for (int i = 0; i < 3; ++i) at[i] += offset[i];
    Shape shape;
    // All representations go into one shape, so the volumes of several bodies are added and the
    // extent covers axis and body together.
    if (element->m_Representation)
      for (const auto& representation : element->m_Representation->m_Representations)
        if (representation)
          for (const auto& item : representation->m_Items) addItem(item, at, shape);
    Point low{0, 0, 0}, high{0, 0, 0};
    // The first point sets both bounds. Starting from the zeros would draw the origin into the
    // extent: an element at x = 2600000 would get 0 as its smallest x. Without points the zeros
    // remain.
    for (std::size_t n = 0; n < shape.points.size(); ++n)
      for (int i = 0; i < 3; ++i) {
        low[i] = n ? std::min(low[i], shape.points[n][i]) : shape.points[n][i];
        high[i] = n ? std::max(high[i], shape.points[n][i]) : shape.points[n][i];
      }
    // Averages z over the points near one end in x. For a pipe whose end points lie between z =
    // 1.0 and 1.2 evenly this gives 1.1, the height of its axis. With no point near x the result
    // is 0.
    auto heightAt = [&](double x) {
      double sum = 0;
      int count = 0;
      for (const Point& p : shape.points)
        if (std::abs(p[0] - x) <= 0.005) {
          sum += p[2];
          ++count;
        }
      return count ? sum / count : 0.0;
    };
    // find keeps apart an element in no container, printed as -, and one whose container has no
    // identifier, printed as an empty field. Looking it up with [] would also add entries.
    const auto container = containers.find(element.get());
    std::cout << "element|" << guidOf(element) << "|" << element->className() << "|"
              << (element->m_Name ? utf8(element->m_Name->m_value) : "") << "|"
              << (container == containers.end() ? "-" : container->second) << "|" << real(shape.volume) << "|"
              << real(low[0]) << "," << real(low[1]) << "," << real(low[2]) << "|" << real(high[0]) << ","
              << real(high[1]) << "," << real(high[2]) << "|" << real(heightAt(low[0])) << "|"
              << real(heightAt(high[0])) << "|" << shape.curvePoints << "\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  // This mode is decided first and needs no reader. A count that is not a number becomes 0 in atoi
  // and gives a model without proxies.
  if (argc == 4 && std::string(argv[1]) == "--write") return writeProxies(std::atoi(argv[2]), argv[3]);
  const bool structure = argc == 3 && std::string(argv[1]) == "--model";
  if (argc != 2 && !structure) {
    std::cerr << "usage: ifcdump [--model] <file> | ifcdump --write <count> <file>\n";
    // Wrong usage ends with 1, which scripts can tell from 2 for a file read with errors.
    return 1;
  }
  auto model = std::make_shared<BuildingModel>();
  auto reader = std::make_shared<ReaderSTEP>();
  static int owner = 0;  // the reader calls back only with an object given
  // The callback is set on reader and model before loading, as messages sent earlier would not
  // reach onMessage and could not affect the exit code.
  reader->setMessageCallBack(&owner, &onMessage);
  model->setMessageCallBack(&owner, &onMessage);
  reader->loadModelFromFile(wide(argv[structure ? 2 : 1]), model);
  // The schema as the file's header names it: the model itself holds the
  // schema it converted the entities to.
  const std::wstring& header = model->getFileHeader();
  std::wstring schema;
  const std::size_t at = header.find(L"FILE_SCHEMA");
  if (at != std::wstring::npos) {
    // For FILE_SCHEMA(('IFC4')) the quotes lie five apart, which leaves a name of four characters.
    // Without an opening quote, from is npos and from + 1 wraps round to 0, so the second search
    // may find something; the check of from below discards it.
    const std::size_t from = header.find(L'\'', at), to = header.find(L'\'', from + 1);
    if (from != std::wstring::npos && to != std::wstring::npos) schema = header.substr(from + 1, to - from - 1);
  }
  // Printed in both modes, with an empty name if the header gives none.
  std::cout << "schema " << utf8(schema) << "\n";
  if (structure) {
    dumpModel(model);
    // The structure is printed even after an error, so the exit code is what tells a complete
    // reading from a faulty one.
    return failed ? 2 : 0;
  }
  for (const auto& [id, entity] : model->getMapIfcEntities()) {
    auto set = dynamic_pointer_cast<IfcPropertySet>(entity);
    if (!set) continue;
    const std::string name = set->m_Name ? utf8(set->m_Name->m_value) : "";
    // Written before the values, so a set without single values still appears in the dump.
    std::cout << "pset " << name << "\n";
    for (const shared_ptr<IfcProperty>& property : set->m_HasProperties) {
      auto single = dynamic_pointer_cast<IfcPropertySingleValue>(property);
      // Other kinds of properties, such as lists or complex ones, are passed over without a line.
      if (!single) continue;
      const auto [value, type] = valueOf(single->m_NominalValue);
      std::cout << name << "|" << (single->m_Name ? utf8(single->m_Name->m_value) : "") << "|" << value << "|" << type
                << "\n";
    }
  }
  return failed ? 2 : 0;
}
