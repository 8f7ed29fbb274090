// The in-memory Civil 3D: switching it on and off, the content that tests and
// cadhost put into a drawing, and failures of automation members on demand.
#pragma once

#include <string>
#include <vector>

#include "platform/acad/DbObjectId.h"
#include "platform/acad/ge/GePoint3d.h"
#include "platform/com/Com.h"

namespace acad {
class AcDbDatabase;
}

namespace civil {

using acad::AcDbObjectId;
using acad::AcGePoint3d;

// Civil 3D runs: the host service "AecBaseServices" is registered and the
// three applications are there by program identifier. Off takes both away
// (objects already in drawings stay).
// While it runs, the host's command stack holds its IFC export command
// "AECIFCEXPORT" (ExportCommands.h).
void setRunning(bool on);
bool isRunning();

// Failures on demand. The member is named "<interface>::<member>", such as
// "IAeccPipe::get_Length3D"; its next call answers the result (failOnce) or
// succeeds with a null interface (nullOnce, for members that hand out one).
// Each is used up by one call.
void failOnce(const std::wstring& member, com::HRESULT result = com::E_FAIL);
void nullOnce(const std::wstring& member);
void clearFaults();

// Content. Each call makes its objects in the database and answers the new
// object's id (null when the input cannot make one; error says why).

struct Triangle {
  int a, b, c;  // indices into the surface's points
};

// A TIN surface of the points, triangulated (Delaunay); points on the plan
// position of an earlier one are dropped.
AcDbObjectId addTinSurface(acad::AcDbDatabase* database, const std::wstring& name,
                           const std::vector<AcGePoint3d>& points);
// A TIN surface of given triangles.
AcDbObjectId addTriangleSurface(acad::AcDbDatabase* database, const std::wstring& name,
                                const std::vector<AcGePoint3d>& points, const std::vector<Triangle>& triangles);
// From an XYZ file (x y z per line, separated by blanks, commas or
// semicolons; empty lines and lines starting with '#' skipped), triangulated.
AcDbObjectId loadXyzSurface(acad::AcDbDatabase* database, const std::wstring& name, const std::string& path,
                            std::string* error = nullptr);
// From a triangle file (nine numbers per line: the three corners).
AcDbObjectId loadTriangleSurface(acad::AcDbDatabase* database, const std::wstring& name, const std::string& path,
                                 std::string* error = nullptr);
// A hide boundary: the surface has no elevation inside (-100000) and loses the
// triangles whose centre lies inside.
bool addSurfaceHole(AcDbObjectId surface, const std::vector<AcGePoint3d>& outline);
// The first surface of the name, or null.
AcDbObjectId surfaceNamed(acad::AcDbDatabase* database, const std::wstring& name);
// The surface's triangles as stored (for tests and the bridge stand-in).
std::vector<Triangle> surfaceTriangles(AcDbObjectId surface);
std::vector<AcGePoint3d> surfacePoints(AcDbObjectId surface);

struct CogoPoint {
  int number = 0;
  double easting = 0, northing = 0, elevation = -1e20;
  std::wstring name, rawDescription, fullDescription, style;
};
AcDbObjectId addCogoPoint(acad::AcDbDatabase* database, const CogoPoint& point);

AcDbObjectId addSite(acad::AcDbDatabase* database, const std::wstring& name);
AcDbObjectId addFeatureLine(AcDbObjectId site, const std::wstring& name, const std::vector<AcGePoint3d>& points,
                            int kind = 1);
AcDbObjectId addFace(AcDbObjectId site, const std::wstring& name, const std::vector<AcGePoint3d>& outline);
// In no collection: only its class counts.
AcDbObjectId addCatchmentArea(acad::AcDbDatabase* database, const std::vector<AcGePoint3d>& outline);
// An object of the class "AeccDbAligment", in no collection.
AcDbObjectId addMisspelledAlignmentObject(acad::AcDbDatabase* database);

AcDbObjectId addAlignment(acad::AcDbDatabase* database, const std::wstring& name,
                          const std::vector<AcGePoint3d>& vertices, double startStation = 0);
AcDbObjectId addCorridor(acad::AcDbDatabase* database, const std::wstring& name,
                         const std::vector<AcDbObjectId>& baselineAlignments,
                         const std::vector<AcDbObjectId>& surfaces);

// A parts list from a catalogue file (README: "Parts catalogue").
AcDbObjectId loadPartsList(acad::AcDbDatabase* database, const std::string& path, std::string* error = nullptr);
// A network with the parts list (the drawing's first one when null).
// The first network of the name, or null.
AcDbObjectId networkNamed(acad::AcDbDatabase* database, const std::wstring& name);
AcDbObjectId addNetwork(acad::AcDbDatabase* database, const std::wstring& name, AcDbObjectId partsList = {});
// A pipe or structure of the network's parts list's first family of its domain
// (not a null-structure family) that has a size, with that size.
AcDbObjectId addPipe(AcDbObjectId network, const std::wstring& name, const AcGePoint3d& start, const AcGePoint3d& end);
AcDbObjectId addStructure(AcDbObjectId network, const std::wstring& name, const AcGePoint3d& position, double rim,
                          double sump);

// What the pipe automation reads but does not write.
bool setStructureReferenceSurface(AcDbObjectId structure, AcDbObjectId surface);
bool setStructureDescription(AcDbObjectId structure, const std::wstring& description);

// "<name>: <n> Punkte, <m> Dreiecke" per surface, then one line per further
// kind of object that the drawing holds ("COGO-Punkte: 3" ...).
std::vector<std::wstring> describe(acad::AcDbDatabase* database);

}  // namespace civil
