// The presence of Civil 3D and the content that tests and cadhost make.
#include <cmath>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include "platform/acad/CommandLine.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/RxObject.h"
#include "platform/civil/AutomationSupport.h"
#include "platform/civil/Civil.h"
#include "platform/civil/CivilGeometry.h"
#include "platform/civil/CivilObjects.h"
#include "platform/civil/PartCatalogue.h"
#include "platform/com/Automation.h"

namespace civil {

using acad::kForRead;
using acad::kForWrite;

namespace {

// The same key registers the service in setRunning and removes it there, so both calls must use
// this one constant.
constexpr const wchar_t* kBaseServices = L"AecBaseServices";

// One flag for the whole process; setRunning compares against it so that registering and revoking
// stay paired.
bool running = false;

// Makes the entity in model space and lists it in the root.
template <class T>
AcDbObjectId addListed(acad::AcDbDatabase* database, T* entity, std::vector<AcDbObjectId> RootData::*list) {
  // The root is opened before the entity goes into model space, so that a database without a root
  // fails while the entity still belongs to nobody and can be deleted here. The caller gives up
  // the entity in either case and must not touch it after the call.
  AeccDbCivilRoot* root = openRoot(database, kForWrite, true);
  AcDbObjectId id;
  if (!root || addToModelSpace(database, entity, id) != acad::eOk) {
    if (root) root->close();
    delete entity;
    return {};
  }
  // Closed before its id goes into the root's list, so an id is listed only for an entity that
  // model space has accepted.
  entity->close();
  (root->edit().*list).push_back(id);
  root->close();
  return id;
}

// For entities that have no list in RootData: they are found only by walking model space.
// Ownership works as in addListed: a failed add deletes the entity and gives a null id.
template <class T>
AcDbObjectId addUnlisted(acad::AcDbDatabase* database, T* entity) {
  registerClasses();
  AcDbObjectId id;
  if (!database || addToModelSpace(database, entity, id) != acad::eOk) {
    delete entity;
    return {};
  }
  entity->close();
  return id;
}

// A new surface object; the points are kept when no earlier point has their
// plan position.
AcDbObjectId addSurface(acad::AcDbDatabase* database, const std::wstring& name, std::vector<AcGePoint3d> points,
                        const std::vector<Triangle>* triangles) {
  registerClasses();
  auto* surface = new AeccDbSurfaceTin;
  SurfaceData& d = surface->edit();
  d.name = name;
  // Given triangles refer to points by index, so the points must stay as they are, duplicates
  // included. Without triangles the points may be thinned first, because the triangulation makes
  // its indices afterwards.
  if (triangles) {
    for (const Triangle& t : *triangles) {
      // Each corner is checked against the full list before the points are moved away below. With
      // 4 points the valid indices are 0 to 3; a single bad corner drops the whole surface, and
      // nothing has reached the database yet.
      for (int corner : {t.a, t.b, t.c})
        if (corner < 0 || corner >= static_cast<int>(points.size())) {
          delete surface;
          return {};
        }
      d.triangles.insert(d.triangles.end(), {t.a, t.b, t.c});
    }
    d.points = std::move(points);
  } else {
    // Plan positions are compared exactly and the first point wins: of (0,0,5) and (0,0,7) only
    // the one with z = 5 stays. A surface has one elevation per plan position, so the later one
    // could not be triangulated with it.
    std::set<std::pair<double, double>> seen;
    for (const AcGePoint3d& p : points)
      if (seen.emplace(p.x, p.y).second) d.points.push_back(p);
    // Must run on the thinned d.points, not on the parameter: the stored indices count positions
    // in d.points.
    d.triangles = geometry::triangulate(d.points);
  }
  return addListed(database, surface, &RootData::surfaces);
}

// The numbers of a line, with blanks, commas or semicolons between them.
bool numbers(std::string line, std::vector<double>& values) {
  // Works on the by-value copy of the line. A comma separates and is never a decimal sign: "1,5;2"
  // gives the three numbers 1, 5 and 2. Separators in a row count as one, so "1,,2" gives two
  // numbers, not an empty field.
  for (char& c : line)
    if (c == ',' || c == ';' || c == '\t' || c == '\r') c = ' ';
  std::istringstream in(line);
  // Keeps the point as decimal sign whatever global locale the host has set.
  in.imbue(std::locale::classic());
  values.clear();
  double value = 0;
  while (in >> value) values.push_back(value);
  // Reading ends either at the end of the text or at something that is no number. "1 2 3 # top"
  // stops at the "#" with text left, so the line is refused although three numbers were read.
  return in.eof();
}

// The lines of a point file, each of `count` numbers.
bool readNumbers(const std::string& path, std::size_t count, std::vector<std::vector<double>>& rows,
                 std::string* error) {
  // Rows are appended as they are read, so after a false return the caller must discard what rows
  // holds. The error text is optional; a null pointer just leaves the failure unexplained.
  std::ifstream in(path);
  if (!in) {
    if (error) *error = "cannot read " + path;
    return false;
  }
  std::string line;
  std::vector<double> values;
  // Counts skipped lines too, so that the number in the error text is the line's place in the
  // file.
  for (int number = 1; std::getline(in, line); ++number) {
    const std::size_t first = line.find_first_not_of(" \t\r");
    // Blank lines and lines whose first visible character is "#" are skipped; "\r" counts as blank
    // so that files with Windows line ends read the same.
    if (first == std::string::npos || line[first] == '#') continue;
    if (!numbers(line, values) || values.size() != count) {
      if (error) *error = path + ":" + std::to_string(number) + ": not " + std::to_string(count) + " numbers";
      return false;
    }
    rows.push_back(values);
  }
  return true;
}

}  // namespace

void setRunning(bool on) {
  // A repeated call with the same state must do nothing, or the service and the applications would
  // be registered twice or revoked without being there.
  if (on == running) return;
  running = on;
  if (on) {
    registerClasses();
    acad::acrxRegisterService(kBaseServices);
    const std::pair<const wchar_t*, IDispatch*> applications[] = {{kLandProgId, detail::newLandApplication()},
                                                                  {kPipeProgId, detail::newPipeApplication()},
                                                                  {kRoadwayProgId, detail::newRoadwayApplication()}};
    // The reference from creation is released only after registering, because until then it may be
    // the only one that keeps the application alive.
    for (auto [progId, application] : applications) {
      com::RegisterAutomationObject(progId, application);
      application->Release();
    }
    detail::registerIfcExport(true);
  } else {
    // The dictionary hands back the removed entry and the caller owns it, hence the delete. The
    // object classes stay registered when Civil 3D is switched off; only the service, the
    // automation objects and the IFC export go.
    delete acad::acrxServiceDictionary()->remove(kBaseServices);
    for (const wchar_t* progId : {kLandProgId, kPipeProgId, kRoadwayProgId}) com::RevokeAutomationObject(progId);
    detail::registerIfcExport(false);
  }
}

bool isRunning() { return running; }

AcDbObjectId addTinSurface(acad::AcDbDatabase* database, const std::wstring& name,
                           const std::vector<AcGePoint3d>& points) {
  return addSurface(database, name, points, nullptr);
}

// The address of the list is what makes addSurface take the triangles as given, even when the list
// is empty.
AcDbObjectId addTriangleSurface(acad::AcDbDatabase* database, const std::wstring& name,
                                const std::vector<AcGePoint3d>& points, const std::vector<Triangle>& triangles) {
  return addSurface(database, name, points, &triangles);
}

AcDbObjectId loadXyzSurface(acad::AcDbDatabase* database, const std::wstring& name, const std::string& path,
                            std::string* error) {
  std::vector<std::vector<double>> rows;
  // The whole file is read before the database is touched, so a bad last line leaves no
  // half-filled surface in the drawing.
  if (!readNumbers(path, 3, rows, error)) return {};
  std::vector<AcGePoint3d> points;
  for (const auto& row : rows) points.emplace_back(row[0], row[1], row[2]);
  return addTinSurface(database, name, points);
}

AcDbObjectId loadTriangleSurface(acad::AcDbDatabase* database, const std::wstring& name, const std::string& path,
                                 std::string* error) {
  std::vector<std::vector<double>> rows;
  if (!readNumbers(path, 9, rows, error)) return {};
  std::vector<AcGePoint3d> points;
  // Joins corners that agree exactly in x, y and z, so that neighbouring triangles share points.
  // Rows (0,0,0 1,0,0 0,1,0) and (1,0,0 1,1,0 0,1,0) give four points and the triangles {0,1,2}
  // and {1,3,2}. Corners that differ only in z stay separate.
  std::map<std::tuple<double, double, double>, int> index;
  std::vector<Triangle> triangles;
  for (const auto& row : rows) {
    int corners[3];
    for (int k = 0; k < 3; ++k) {
      const AcGePoint3d p(row[3 * k], row[3 * k + 1], row[3 * k + 2]);
      // The current size is the index the point will get, which holds only because a newly made
      // entry is pushed at once on the next line.
      auto [it, made] = index.try_emplace({p.x, p.y, p.z}, static_cast<int>(points.size()));
      if (made) points.push_back(p);
      corners[k] = it->second;
    }
    triangles.push_back({corners[0], corners[1], corners[2]});
  }
  return addTriangleSurface(database, name, points, triangles);
}

bool addSurfaceHole(AcDbObjectId surface, const std::vector<AcGePoint3d>& outline) {
  // Fewer than three points enclose no area; refused before the surface is opened.
  if (outline.size() < 3) return false;
  return withObject<AeccDbSurfaceTin>(surface, kForWrite, [&](AeccDbSurfaceTin& object) {
    SurfaceData& d = object.edit();
    // The NaN point goes between outlines only, never before the first: two three-point holes are
    // stored as 3 + 1 + 3 = 7 points.
    if (!d.holes.empty()) d.holes.emplace_back(std::nan(""), std::nan(""), std::nan(""));
    d.holes.insert(d.holes.end(), outline.begin(), outline.end());
    // Comes after the insertion because it works from the surface's own data, which must already
    // hold the new outline.
    geometry::removeTrianglesInHoles(d);
  });
}

std::vector<Triangle> surfaceTriangles(AcDbObjectId surface) {
  std::vector<Triangle> triangles;
  withObject<AeccDbSurfaceTin>(surface, kForRead, [&](AeccDbSurfaceTin& object) {
    const std::vector<std::int32_t>& t = object.data().triangles;
    // The bound i + 2 ignores an incomplete last group: 7 indices give two triangles, and the
    // seventh is never read alone.
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) triangles.push_back({t[i], t[i + 1], t[i + 2]});
  });
  return triangles;
}

std::vector<AcGePoint3d> surfacePoints(AcDbObjectId surface) {
  std::vector<AcGePoint3d> points;
  withObject<AeccDbSurfaceTin>(surface, kForRead, [&](AeccDbSurfaceTin& object) { points = object.data().points; });
  return points;
}

AcDbObjectId addCogoPoint(acad::AcDbDatabase* database, const CogoPoint& point) {
  registerClasses();
  auto* object = new AeccDbCogoPoint;
  // Filled by position, so the order must follow the fields of CogoPointData; swapping two of the
  // texts would still compile.
  object->edit() = CogoPointData{point.easting, point.northing,       point.elevation,       point.name,
                                 point.number,  point.rawDescription, point.fullDescription, point.style};
  return addListed(database, object, &RootData::points);
}

AcDbObjectId addSite(acad::AcDbDatabase* database, const std::wstring& name) {
  registerClasses();
  AeccDbCivilRoot* root = openRoot(database, kForWrite, true);
  if (!root) return {};
  auto* site = new AeccDbSite;
  site->edit().name = name;
  AcDbObjectId id;
  // A site is an object, not an entity, so the root owns it instead of model space. The root stays
  // open for write throughout, and the id is listed only after the add succeeded.
  if (addOwned(database, root->objectId(), site, id) != acad::eOk) {
    delete site;
    root->close();
    return {};
  }
  site->close();
  root->edit().sites.push_back(id);
  root->close();
  return id;
}

namespace {

template <class T>
AcDbObjectId addToSite(AcDbObjectId site, T* entity, std::vector<AcDbObjectId> SiteData::*list) {
  AcDbObjectId id;
  // withObject reports only whether the site could be opened, not whether the body got to its end,
  // so the id is tested as well. In both failures the id is still null and the entity has no
  // owner, so it is deleted here.
  if (!withObject<AeccDbSite>(site, kForWrite,
                              [&](AeccDbSite& s) {
                                if (addToModelSpace(site.database(), entity, id) != acad::eOk) return;
                                entity->close();
                                (s.edit().*list).push_back(id);
                              }) ||
      id.isNull()) {
    if (id.isNull()) delete entity;
    return {};
  }
  return id;
}

}  // namespace

AcDbObjectId addFeatureLine(AcDbObjectId site, const std::wstring& name, const std::vector<AcGePoint3d>& points,
                            int kind) {
  auto* line = new AeccDbFeatureLine;
  // Every point gets the same kind, which keeps the two lists equally long.
  line->edit() = FeatureLineData{name, points, std::vector<std::int32_t>(points.size(), kind)};
  return addToSite(site, line, &SiteData::featureLines);
}

AcDbObjectId addFace(AcDbObjectId site, const std::wstring& name, const std::vector<AcGePoint3d>& outline) {
  auto* face = new AeccDbFace;
  face->edit() = OutlineData{name, outline};
  return addToSite(site, face, &SiteData::faces);
}

AcDbObjectId addCatchmentArea(acad::AcDbDatabase* database, const std::vector<AcGePoint3d>& outline) {
  auto* area = new AeccDbCatchmentArea;
  area->edit().outline = outline;
  return addUnlisted(database, area);
}

AcDbObjectId addMisspelledAlignmentObject(acad::AcDbDatabase* database) {
  return addUnlisted(database, new AeccDbAligment);
}

AcDbObjectId addAlignment(acad::AcDbDatabase* database, const std::wstring& name,
                          const std::vector<AcGePoint3d>& vertices, double startStation) {
  registerClasses();
  // An alignment needs at least one segment; checked before anything is allocated.
  if (vertices.size() < 2) return {};
  auto* alignment = new AeccDbAlignment;
  alignment->edit() = AlignmentData{name, vertices, startStation};
  return addListed(database, alignment, &RootData::alignments);
}

AcDbObjectId addCorridor(acad::AcDbDatabase* database, const std::wstring& name,
                         const std::vector<AcDbObjectId>& baselineAlignments,
                         const std::vector<AcDbObjectId>& surfaces) {
  registerClasses();
  auto* corridor = new AeccDbCorridor;
  corridor->edit() = CorridorData{name, baselineAlignments, surfaces};
  return addListed(database, corridor, &RootData::corridors);
}

namespace {

// The first object of the root's list with the name, or null.
template <class T>
AcDbObjectId firstNamed(acad::AcDbDatabase* database, std::vector<AcDbObjectId> RootData::*list,
                        const std::wstring& name) {
  std::vector<AcDbObjectId> ids;
  // Opened without create, so that a mere lookup never adds a root to the drawing. The ids are
  // copied and the root closed before the listed objects are opened.
  if (AeccDbCivilRoot* root = openRoot(database, kForRead, false)) {
    ids = root->data().*list;
    root->close();
  }
  for (AcDbObjectId id : ids) {
    bool same = false;
    // Lists can still hold ids of erased objects, so each is tested before opening. The comparison
    // is exact, case included, and the first match in list order wins.
    if (detail::usable(id)) withObject<T>(id, kForRead, [&](T& object) { same = object.data().name == name; });
    if (same) return id;
  }
  return {};
}

}  // namespace

AcDbObjectId networkNamed(acad::AcDbDatabase* database, const std::wstring& name) {
  return firstNamed<AeccDbNetwork>(database, &RootData::networks, name);
}

AcDbObjectId surfaceNamed(acad::AcDbDatabase* database, const std::wstring& name) {
  return firstNamed<AeccDbSurfaceTin>(database, &RootData::surfaces, name);
}

AcDbObjectId addNetwork(acad::AcDbDatabase* database, const std::wstring& name, AcDbObjectId partsList) {
  registerClasses();
  AeccDbCivilRoot* root = openRoot(database, kForWrite, true);
  if (!root) return {};
  // A null parts list means the drawing's first one. If there is none, the network is still made,
  // but addPipe and addStructure then find no family and return null ids.
  if (partsList.isNull() && !root->data().partsLists.empty()) partsList = root->data().partsLists.front();
  auto* network = new AeccDbNetwork;
  network->edit().name = name;
  network->edit().partsList = partsList;
  AcDbObjectId id;
  if (addOwned(database, root->objectId(), network, id) != acad::eOk) {
    delete network;
    root->close();
    return {};
  }
  network->close();
  root->edit().networks.push_back(id);
  root->close();
  return id;
}

namespace {

// The first family of the domain (no null structure) that has a size.
bool firstFamily(AcDbObjectId network, std::int32_t domain, PartFamily& family) {
  // The id is copied out so that the network is closed before its parts list is opened. A null
  // list simply fails to open and leaves found false.
  AcDbObjectId list;
  withObject<AeccDbNetwork>(network, kForRead, [&](AeccDbNetwork& n) { list = n.data().partsList; });
  bool found = false;
  withObject<AeccDbPartsList>(list, kForRead, [&](AeccDbPartsList& l) {
    for (const PartFamily& f : l.data().families)
      if (!found && f.domain == domain && f.partType != kNullStructureType && !f.sizes.empty()) {
        // Copied, because the caller uses the guid and sizes after the list is closed. The test of
        // found above keeps later matches from replacing the first.
        family = f;
        found = true;
      }
  });
  return found;
}

template <class T>
void rename(AcDbObjectId id, const std::wstring& name) {
  // An empty name leaves the one the part was created with; a null id from a failed creation does
  // nothing.
  if (!name.empty()) withObject<T>(id, kForWrite, [&](T& object) { object.edit().name = name; });
}

}  // namespace

AcDbObjectId addPipe(AcDbObjectId network, const std::wstring& name, const AcGePoint3d& start, const AcGePoint3d& end) {
  PartFamily family;
  if (!firstFamily(network, kPipeDomain, family)) return {};
  const AcDbObjectId id = detail::addPipeToNetwork(network, family.guid, family.sizes.front(), start, end);
  rename<AeccDbPipe>(id, name);
  return id;
}

AcDbObjectId addStructure(AcDbObjectId network, const std::wstring& name, const AcGePoint3d& position, double rim,
                          double sump) {
  PartFamily family;
  if (!firstFamily(network, kStructureDomain, family)) return {};
  const AcDbObjectId id = detail::addStructureToNetwork(network, family.guid, family.sizes.front(), position, 0);
  // The creating call takes no rim or sump, so the elevations are written afterwards and replace
  // whatever it set. After a failed creation this and the renaming do nothing, and the null id is
  // returned.
  withObject<AeccDbStructure>(id, kForWrite, [&](AeccDbStructure& s) {
    s.edit().rimElevation = rim;
    s.edit().sumpElevation = sump;
  });
  rename<AeccDbStructure>(id, name);
  return id;
}

bool setStructureReferenceSurface(AcDbObjectId structure, AcDbObjectId surface) {
  // False means that the structure could not be opened; the surface's id is stored unchecked.
  return withObject<AeccDbStructure>(structure, kForWrite,
                                     [&](AeccDbStructure& s) { s.edit().referenceSurface = surface; });
}

bool setStructureDescription(AcDbObjectId structure, const std::wstring& description) {
  return withObject<AeccDbStructure>(structure, kForWrite,
                                     [&](AeccDbStructure& s) { s.edit().description = description; });
}

std::vector<std::wstring> describe(acad::AcDbDatabase* database) {
  std::vector<std::wstring> lines;
  AeccDbCivilRoot* root = openRoot(database, kForRead, false);
  if (!root) return lines;
  // A copy, so that the root is closed before any listed object is opened.
  const RootData data = root->data();
  root->close();
  auto live = [](const std::vector<AcDbObjectId>& ids) {
    std::size_t n = 0;
    // Adds 1 for each usable id and 0 for the others, so erased objects do not count.
    for (AcDbObjectId id : ids) n += detail::usable(id);
    return n;
  };
  for (AcDbObjectId surface : data.surfaces)
    if (detail::usable(surface))
      withObject<AeccDbSurfaceTin>(surface, kForRead, [&](AeccDbSurfaceTin& s) {
        // Three indices make one triangle: 12 stored indices are reported as 4.
        lines.push_back(s.data().name + L": " + std::to_wstring(s.data().points.size()) + L" Punkte, " +
                        std::to_wstring(s.data().triangles.size() / 3) + L" Dreiecke");
      });
  const std::pair<const wchar_t*, const std::vector<AcDbObjectId>*> kinds[] = {
      {L"COGO-Punkte", &data.points},  {L"Standorte", &data.sites}, {L"Achsen", &data.alignments},
      {L"Korridore", &data.corridors}, {L"Netze", &data.networks},  {L"Bauteillisten", &data.partsLists}};
  for (const auto& [label, ids] : kinds)
    if (const std::size_t n = live(*ids)) lines.push_back(std::wstring(label) + L": " + std::to_wstring(n));
  return lines;
}

}  // namespace civil
