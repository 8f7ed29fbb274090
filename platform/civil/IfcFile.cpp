// The IFC file of the host's export commands: a project with one site that
// contains every exported object, each with its own body, in the drawing's
// coordinates below a local origin near the data, and the property sets the
// object carries.
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <map>
#include <sstream>
#include <tuple>
#include <utility>

#include "platform/acad/DbCurve.h"
#include "platform/acad/DbCurves.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbGeoData.h"
#include "platform/acad/DbSolid.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/DbXrecord.h"
#include "platform/acad/GeoCoordinateSystems.h"
#include "platform/acad/ResBuf.h"
#include "platform/acad/ge/GeMatrix3d.h"
#include "platform/civil/AutomationSupport.h"
#include "platform/civil/ExportCommands.h"
#include "platform/civil/PropertySets.h"
#include "platform/win/Guid.h"

namespace civil {

namespace {

using acad::AcDbObjectId;
using acad::AcGeMatrix3d;
using acad::AcGePoint3d;

// The mesher's limits: 1 mm off the exact surface and 0.2 rad between
// neighbouring facets keep a manhole's or pipe's volume within a percent.
constexpr double kDeflection = 0.001;
constexpr double kAngle = 0.2;
// Curves other than lines go into this many pieces of their parameter.
constexpr int kCurvePieces = 64;
// Nested block references deeper than this are left out: a block that
// refers to itself would never end.
constexpr int kMaxNesting = 16;

struct Mesh {
  std::vector<AcGePoint3d> points;
  std::vector<std::array<int, 3>> triangles;
};

// What an exported object is made of: the closed meshes of its solids and
// the polylines of its curves.
struct Body {
  std::vector<Mesh> meshes;
  std::vector<std::vector<AcGePoint3d>> curves;
};

struct Exported {
  detail::ExportedObject object;
  Body body;
};

// The solid's body triangulated by the modeller's own mesher, in world
// coordinates; points shared by neighbouring facets once.
bool addMesh(const acad::AcDb3dSolid& solid, const AcGeMatrix3d& toWorld, Body& body) {
  const std::string text = solid.shapeText();
  if (text.empty()) return false;
  Mesh mesh;
  try {
    TopoDS_Shape shape;
    BRep_Builder builder;
    std::istringstream in(text);
    BRepTools::Read(shape, in, builder);
    if (shape.IsNull()) return false;
    // A triangulation the text brought along (the display's, coarser) would
    // be kept by the mesher.
    BRepTools::Clean(shape);
    BRepMesh_IncrementalMesh mesher(shape, kDeflection, false, kAngle, false);
    // A mirroring transformation turns every facet inside out.
    const bool mirrored = toWorld.det() < 0;
    std::map<std::tuple<double, double, double>, int> known;
    for (TopExp_Explorer faces(shape, TopAbs_FACE); faces.More(); faces.Next()) {
      const TopoDS_Face& face = TopoDS::Face(faces.Current());
      TopLoc_Location location;
      const Handle(Poly_Triangulation) facets = BRep_Tool::Triangulation(face, location);
      if (facets.IsNull()) continue;
      const gp_Trsf placed = location.Transformation();
      std::vector<int> index(static_cast<std::size_t>(facets->NbNodes()) + 1);
      for (int i = 1; i <= facets->NbNodes(); ++i) {
        const gp_Pnt p = facets->Node(i).Transformed(placed);
        const AcGePoint3d world = toWorld * AcGePoint3d(p.X(), p.Y(), p.Z());
        const auto [at, added] =
            known.emplace(std::tuple{world.x, world.y, world.z}, static_cast<int>(mesh.points.size()));
        if (added) mesh.points.push_back(world);
        index[static_cast<std::size_t>(i)] = at->second;
      }
      const bool reversed = (face.Orientation() == TopAbs_REVERSED) != mirrored;
      for (int i = 1; i <= facets->NbTriangles(); ++i) {
        int a = 0, b = 0, c = 0;
        facets->Triangle(i).Get(a, b, c);
        if (reversed) std::swap(b, c);
        std::array<int, 3> triangle{index[static_cast<std::size_t>(a)], index[static_cast<std::size_t>(b)],
                                    index[static_cast<std::size_t>(c)]};
        // Facets of a seam that fall together have no area.
        if (triangle[0] != triangle[1] && triangle[1] != triangle[2] && triangle[0] != triangle[2])
          mesh.triangles.push_back(triangle);
      }
    }
  } catch (...) {
    return false;
  }
  if (mesh.triangles.empty()) return false;
  body.meshes.push_back(std::move(mesh));
  return true;
}

void addCurve(acad::AcDbCurve& curve, const AcGeMatrix3d& toWorld, Body& body) {
  double start = 0, end = 0;
  if (curve.getStartParam(start) != acad::eOk || curve.getEndParam(end) != acad::eOk || !(end > start)) return;
  // A line is its two ends; other curves are sampled, their whole parameters
  // (a polyline's vertices) always among the samples.
  std::vector<double> params{start, end};
  if (!acad::AcDbLine::cast(&curve)) {
    for (int i = 1; i < kCurvePieces; ++i) params.push_back(start + (end - start) * i / kCurvePieces);
    for (double p = std::ceil(start); p < end; p += 1) params.push_back(p);
    std::sort(params.begin(), params.end());
    params.erase(std::unique(params.begin(), params.end()), params.end());
  }
  std::vector<AcGePoint3d> points;
  for (double p : params) {
    AcGePoint3d point;
    if (curve.getPointAtParam(p, point) == acad::eOk) points.push_back(toWorld * point);
  }
  if (points.size() >= 2) body.curves.push_back(std::move(points));
}

void addGeometry(acad::AcDbEntity& entity, const AcGeMatrix3d& toWorld, Body& body, int depth) {
  if (auto* solid = acad::AcDb3dSolid::cast(&entity)) {
    addMesh(*solid, toWorld, body);
  } else if (auto* curve = acad::AcDbCurve::cast(&entity)) {
    addCurve(*curve, toWorld, body);
  } else if (auto* reference = acad::AcDbBlockReference::cast(&entity)) {
    if (depth >= kMaxNesting) return;
    const AcGeMatrix3d inner = toWorld * reference->blockTransform();
    std::vector<AcDbObjectId> ids;
    withObject<acad::AcDbBlockTableRecord>(reference->blockTableRecord(), acad::kForRead,
                                           [&](acad::AcDbBlockTableRecord& block) {
                                             for (auto it = block.newIterator(); !it->done(); it->step())
                                               ids.push_back(it->getEntityId());
                                           });
    for (AcDbObjectId id : ids)
      withObject<acad::AcDbEntity>(id, acad::kForRead, [&](acad::AcDbEntity& part) {
        if (part.visibility() == acad::kVisible) addGeometry(part, inner, body, depth + 1);
      });
  }
}

std::vector<Exported> collect(const std::vector<AcDbObjectId>& objects) {
  std::vector<Exported> out;
  const std::vector<detail::ExportedObject> taken = detail::exportedObjects(objects, [&](acad::AcDbEntity& entity) {
    Exported e;
    addGeometry(entity, AcGeMatrix3d::kIdentity, e.body, 0);
    out.push_back(std::move(e));
  });
  for (std::size_t i = 0; i < out.size(); ++i) out[i].object = taken[i];
  return out;
}

// The drawing's own id for its IFC project, kept in the drawing so that every
// export of it names its objects alike; made at the first export.
constexpr const wchar_t* kIfcProjectKey = L"AEC_IFC_PROJECT";

win::GUID drawingGuid(acad::AcDbDatabase* database) {
  win::GUID guid{};
  if (!database) return guid;
  AcDbObjectId record;
  withObject<acad::AcDbDictionary>(database->namedObjectsDictionaryId(), acad::kForRead,
                                   [&](acad::AcDbDictionary& named) { named.getAt(kIfcProjectKey, record); });
  bool found = false;
  withObject<acad::AcDbXrecord>(record, acad::kForRead, [&](acad::AcDbXrecord& kept) {
    const acad::resbuf* item = kept.items();
    found = item && item->restype == 1 && win::CLSIDFromString(item->resval.rstring, &guid) == win::kS_OK;
  });
  if (found) return guid;
  win::CoCreateGuid(&guid);
  wchar_t text[40];
  win::StringFromGUID2(guid, text, 40);
  withObject<acad::AcDbDictionary>(database->namedObjectsDictionaryId(), acad::kForWrite,
                                   [&](acad::AcDbDictionary& named) {
                                     auto* kept = new acad::AcDbXrecord;
                                     acad::resbuf* chain = acad::acutBuildList(1, text, 0);
                                     kept->setFromRbChain(chain);
                                     acad::acutRelRb(chain);
                                     AcDbObjectId id;
                                     if (!record.isNull()) named.remove(kIfcProjectKey);
                                     if (named.setAt(kIfcProjectKey, kept, id) == acad::eOk)
                                       kept->close();
                                     else
                                       delete kept;
                                   });
  return guid;
}

// A 22-character IFC GlobalId: 128 bits of the drawing's id, the object's
// handle and its role in the file (FNV-1a), in IFC's base 64, two bits first.
class GlobalIds {
 public:
  explicit GlobalIds(const win::GUID& drawing) {
    mix(&drawing.Data1, sizeof drawing.Data1);
    mix(&drawing.Data2, sizeof drawing.Data2);
    mix(&drawing.Data3, sizeof drawing.Data3);
    mix(drawing.Data4, sizeof drawing.Data4);
    seed_ = hash_;
  }
  std::string of(const std::wstring& handle, const std::wstring& role) {
    hash_ = seed_;
    for (const std::wstring* text : {&handle, &role}) {
      for (wchar_t c : *text) {
        const auto unit = static_cast<std::uint16_t>(c);
        mix(&unit, sizeof unit);
      }
      const std::uint16_t end = 0;
      mix(&end, sizeof end);
    }
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$";
    std::string id(22, '0');
    id[0] = digits[static_cast<int>(hash_ >> 126) & 3];
    for (int i = 1; i < 22; ++i) id[static_cast<std::size_t>(i)] = digits[static_cast<int>(hash_ >> (6 * (21 - i))) & 63];
    return id;
  }

 private:
  using U128 = unsigned __int128;
  void mix(const void* bytes, std::size_t size) {
    static const U128 prime = (static_cast<U128>(0x0000000001000000ULL) << 64) | 0x000000000000013BULL;
    for (std::size_t i = 0; i < size; ++i) {
      hash_ ^= static_cast<const unsigned char*>(bytes)[i];
      hash_ *= prime;
    }
  }
  U128 hash_ = (static_cast<U128>(0x6c62272e07bb0142ULL) << 64) | 0x62b821756295c58dULL;
  U128 seed_ = 0;
};

// The drawing's geographic coordinate system, when it has one.
struct MapSystem {
  int epsg = 0;
  std::wstring description, datum;
};

std::wstring between(const std::wstring& text, const std::wstring& open, const std::wstring& close) {
  const std::size_t from = text.find(open);
  if (from == std::wstring::npos) return {};
  const std::size_t to = text.find(close, from + open.size());
  return to == std::wstring::npos ? std::wstring() : text.substr(from + open.size(), to - from - open.size());
}

MapSystem drawingSystem(acad::AcDbDatabase* database) {
  MapSystem system;
  AcDbObjectId location;
  if (!database || acad::acdbGetGeoDataObjId(database, location) != acad::eOk) return system;
  std::wstring definition;
  withObject<acad::AcDbGeoData>(location, acad::kForRead,
                                [&](acad::AcDbGeoData& data) { definition = data.coordinateSystem(); });
  const std::wstring alias = between(definition, L"<Alias id=\"", L"\"");
  system.epsg = static_cast<int>(std::wcstol(alias.c_str(), nullptr, 10));
  acad::AcDbGeoCoordinateSystem* known = nullptr;
  if (system.epsg > 0 && acad::AcDbGeoCoordinateSystem::create(alias.c_str(), known) == acad::eOk && known) {
    acad::AcString description;
    known->getDescription(description);
    system.description = description.kwszPtr();
    delete known;
  }
  system.datum = between(definition, L"<DatumId>", L"</DatumId>");
  return system;
}

// The point as the file writes it: relative to the local origin.
std::string stepPoint(const AcGePoint3d& p, const AcGePoint3d& origin) {
  return "(" + stepReal(p.x - origin.x) + "," + stepReal(p.y - origin.y) + "," + stepReal(p.z - origin.z) + ")";
}

// A local origin near the data: the whole metres below the lowest easting
// and northing; heights stay as they are.
AcGePoint3d localOrigin(const std::vector<Exported>& exported) {
  bool any = false;
  double x = 0, y = 0;
  auto take = [&](const AcGePoint3d& p) {
    x = any ? std::min(x, p.x) : p.x;
    y = any ? std::min(y, p.y) : p.y;
    any = true;
  };
  for (const Exported& e : exported) {
    for (const Mesh& mesh : e.body.meshes)
      for (const AcGePoint3d& p : mesh.points) take(p);
    for (const auto& curve : e.body.curves)
      for (const AcGePoint3d& p : curve) take(p);
  }
  return any ? AcGePoint3d(std::floor(x), std::floor(y), 0) : AcGePoint3d(0, 0, 0);
}

std::string ifcValue(const PropertyValue& v) {
  switch (v.kind) {
    case kValueInteger:
      return "IFCINTEGER(" + std::to_string(v.integer) + ")";
    case kValueReal:
      return "IFCREAL(" + stepReal(v.real) + ")";
    case kValueBool:
      return v.integer ? "IFCBOOLEAN(.T.)" : "IFCBOOLEAN(.F.)";
    default:
      return "IFCLABEL('" + stepText(v.text) + "')";
  }
}

// The schemas' differences the file meets.
struct Schema {
  bool ifc2x3 = false, ifc4x3 = false;
  const char* view = "ReferenceView_V1.2";
};

Schema schemaOf(const std::wstring& name) {
  Schema s;
  s.ifc2x3 = name == L"IFC2X3";
  s.ifc4x3 = name == L"IFC4X3";
  if (s.ifc2x3) s.view = "CoordinationView_V2.0";
  if (s.ifc4x3) s.view = "ReferenceView";
  return s;
}

class StepData {
 public:
  std::string add(const std::string& entity) {
    const std::string id = "#" + std::to_string(next_++);
    text_ += id + "=" + entity + ";\n";
    return id;
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
  int next_ = 1;
};

std::string joined(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) out += (out.empty() ? "" : ",") + item;
  return out;
}

// The representation items of the body: one face set or faceted B-rep per
// mesh, and one curve set of all curves.
struct BodyItems {
  std::vector<std::string> solids, curves;
};

BodyItems writeBody(StepData& data, const Body& body, const Schema& schema, const AcGePoint3d& origin) {
  BodyItems items;
  for (const Mesh& mesh : body.meshes) {
    if (schema.ifc2x3) {
      std::vector<std::string> points, faces;
      for (const AcGePoint3d& p : mesh.points) points.push_back(data.add("IFCCARTESIANPOINT(" + stepPoint(p, origin) + ")"));
      for (const auto& t : mesh.triangles) {
        const std::string loop = data.add("IFCPOLYLOOP((" + points[static_cast<std::size_t>(t[0])] + "," +
                                          points[static_cast<std::size_t>(t[1])] + "," +
                                          points[static_cast<std::size_t>(t[2])] + "))");
        faces.push_back(data.add("IFCFACE((" + data.add("IFCFACEOUTERBOUND(" + loop + ",.T.)") + "))"));
      }
      items.solids.push_back(data.add("IFCFACETEDBREP(" + data.add("IFCCLOSEDSHELL((" + joined(faces) + "))") + ")"));
      continue;
    }
    std::string coordinates, indices;
    for (const AcGePoint3d& p : mesh.points) coordinates += (coordinates.empty() ? "" : ",") + stepPoint(p, origin);
    for (const auto& t : mesh.triangles)
      indices += (indices.empty() ? "(" : ",(") + std::to_string(t[0] + 1) + "," + std::to_string(t[1] + 1) + "," +
                 std::to_string(t[2] + 1) + ")";
    // IFC4X3 gave the point list its tags and moved the closed flag up to
    // the tessellated face set, before the normals.
    const std::string list =
        data.add("IFCCARTESIANPOINTLIST3D((" + coordinates + ")" + (schema.ifc4x3 ? ",$" : "") + ")");
    items.solids.push_back(data.add("IFCTRIANGULATEDFACESET(" + list + (schema.ifc4x3 ? ",.T.,$," : ",$,.T.,") + "(" +
                                    indices + "),$)"));
  }
  std::vector<std::string> polylines;
  for (const auto& curve : body.curves) {
    std::vector<std::string> points;
    for (const AcGePoint3d& p : curve) points.push_back(data.add("IFCCARTESIANPOINT(" + stepPoint(p, origin) + ")"));
    polylines.push_back(data.add("IFCPOLYLINE((" + joined(points) + "))"));
  }
  if (!polylines.empty()) items.curves.push_back(data.add("IFCGEOMETRICCURVESET((" + joined(polylines) + "))"));
  return items;
}

// ISO 8601 in UTC, as readers of the header expect it.
std::string timeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  return text;
}

}  // namespace

std::string ifcFile(const std::vector<AcDbObjectId>& objects, const std::wstring& schemaName,
                    const std::wstring& fileName) {
  acad::AcDbDatabase* database = objects.empty() ? nullptr : objects.front().database();
  const Schema schema = schemaOf(schemaName);
  GlobalIds ids(drawingGuid(database));
  const MapSystem system = schema.ifc2x3 ? MapSystem{} : drawingSystem(database);
  const std::vector<Exported> exported = collect(objects);
  const AcGePoint3d origin = localOrigin(exported);

  StepData data;
  // IFC2X3 asks every rooted object for its owner history.
  std::string owner = "$";
  if (schema.ifc2x3) {
    const std::string person = data.add("IFCPERSON($,$,$,$,$,$,$,$)");
    const std::string organisation = data.add("IFCORGANIZATION($,'IFC-Export',$,$,$)");
    const std::string user = data.add("IFCPERSONANDORGANIZATION(" + person + "," + organisation + ",$)");
    const std::string application = data.add("IFCAPPLICATION(" + organisation + ",'1.0','IFC-Export','IFC-Export')");
    owner = data.add("IFCOWNERHISTORY(" + user + "," + application + ",$,.NOCHANGE.,$,$,$,0)");
  }
  const std::string zero = data.add("IFCCARTESIANPOINT((0.,0.,0.))");
  const std::string world = data.add("IFCAXIS2PLACEMENT3D(" + zero + ",$,$)");
  const std::string north = data.add("IFCDIRECTION((0.,1.))");
  const std::string context =
      data.add("IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05," + world + "," + north + ")");
  const std::string metre = data.add("IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.)");
  const std::string radian = data.add("IFCSIUNIT(*,.PLANEANGLEUNIT.,$,.RADIAN.)");
  const std::string units = data.add("IFCUNITASSIGNMENT((" + metre + "," + radian + "))");
  const std::string project = data.add("IFCPROJECT('" + ids.of(L"", L"project") + "'," + owner +
                                       ",'Projekt',$,$,$,$,(" + context + ")," + units + ")");
  // With a coordinate system the map conversion carries the offset of the
  // local origin; without one (and always for IFC2X3) the site's placement.
  const bool georeferenced = system.epsg > 0;
  if (georeferenced) {
    const std::string crs = data.add("IFCPROJECTEDCRS('EPSG:" + std::to_string(system.epsg) + "'," +
                                     (system.description.empty() ? "$" : "'" + stepText(system.description) + "'") +
                                     "," + (system.datum.empty() ? "$" : "'" + stepText(system.datum) + "'") +
                                     ",$,$,$," + metre + ")");
    data.add("IFCMAPCONVERSION(" + context + "," + crs + "," + stepReal(origin.x) + "," + stepReal(origin.y) + "," +
             stepReal(origin.z) + ",1.,0.,1." + (schema.ifc4x3 ? ",$,$" : "") + ")");
  }
  const std::string siteCorner =
      georeferenced ? zero : data.add("IFCCARTESIANPOINT(" + stepPoint(origin, AcGePoint3d(0, 0, 0)) + ")");
  const std::string sitePlacement =
      data.add("IFCLOCALPLACEMENT($," + data.add("IFCAXIS2PLACEMENT3D(" + siteCorner + ",$,$)") + ")");
  const std::string site = data.add("IFCSITE('" + ids.of(L"", L"site") + "'," + owner + ",'Gelände',$,$," +
                                    sitePlacement + ",$,$,.ELEMENT.,$,$,$,$,$)");
  data.add("IFCRELAGGREGATES('" + ids.of(L"", L"project-site") + "'," + owner + ",$,$," + project + ",(" + site + "))");

  std::vector<std::string> contained;
  for (const Exported& e : exported) {
    const BodyItems items = writeBody(data, e.body, schema, origin);
    std::vector<std::string> representations;
    if (!items.solids.empty())
      representations.push_back(data.add("IFCSHAPEREPRESENTATION(" + context + ",'Body','" +
                                         (schema.ifc2x3 ? "Brep" : "Tessellation") + "',(" + joined(items.solids) +
                                         "))"));
    if (!items.curves.empty())
      representations.push_back(data.add("IFCSHAPEREPRESENTATION(" + context + ",'" +
                                         (items.solids.empty() ? "Body" : "Annotation") + "','GeometricCurveSet',(" +
                                         joined(items.curves) + "))"));
    const std::string shape =
        representations.empty() ? "$" : data.add("IFCPRODUCTDEFINITIONSHAPE($,$,(" + joined(representations) + "))");
    const std::string placement = data.add("IFCLOCALPLACEMENT(" + sitePlacement + "," + world + ")");
    const std::string handle = stepText(e.object.handle);
    const std::string proxy = data.add("IFCBUILDINGELEMENTPROXY('" + ids.of(e.object.handle, L"element") + "'," + owner + ",'" +
                                       handle + "',$,'" + stepText(e.object.kind) + "'," + placement + "," + shape + ",'" +
                                       handle + "',$)");
    contained.push_back(proxy);
    for (const AttachedPropertySet& set : e.object.sets) {
      std::vector<std::string> properties;
      for (const PropertyValue& v : set.values)
        properties.push_back(data.add("IFCPROPERTYSINGLEVALUE('" + stepText(v.name) + "',$," + ifcValue(v) + ",$)"));
      const std::string pset = data.add("IFCPROPERTYSET('" + ids.of(e.object.handle, L"pset " + set.definition) + "'," + owner +
                                        ",'" + stepText(set.definition) + "',$,(" + joined(properties) + "))");
      data.add("IFCRELDEFINESBYPROPERTIES('" + ids.of(e.object.handle, L"defines " + set.definition) + "'," + owner + ",$,$,(" +
               proxy + ")," + pset + ")");
    }
  }
  if (!contained.empty())
    data.add("IFCRELCONTAINEDINSPATIALSTRUCTURE('" + ids.of(L"", L"site-elements") + "'," + owner + ",$,$,(" +
             joined(contained) + ")," + site + ")");

  return std::string("ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('ViewDefinition [") + schema.view +
         "]'),'2;1');\nFILE_NAME('" + stepText(fileName) + "','" + timeStamp() +
         "',(''),(''),'IFC-Export 1.0','IFC-Export','');\nFILE_SCHEMA(('" +
         stepText(schemaName) + "'));\nENDSEC;\nDATA;\n" + data.text() + "ENDSEC;\nEND-ISO-10303-21;\n";
}

}  // namespace civil
