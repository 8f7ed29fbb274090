// Civil 3D's objects as they live in a drawing: each is an object of the
// host's database with Civil 3D's class name, so that the kernel sees them as
// it sees any drawing object (class, id, extension dictionary, open and close,
// erase), and so that saving and opening the drawing keeps them.
//
// The drawable ones (surfaces, COGO points, feature lines, faces, catchment
// areas, alignments, corridors, pipes, structures) are entities of model space;
// sites, networks, parts lists and part sizes are objects. One root object in
// the named-object dictionary under "AECC_CIVIL" lists them in the order the
// automation's collections show them.
//
// Fields are plain data, read through data() (open for read) and changed
// through edit() (open for write), so the automation layer holds no state of
// its own but the ids.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/acad/DbEntity.h"
#include "platform/acad/DbObject.h"
#include "platform/acad/Geometry.h"

namespace acad {
class AcDbDatabase;
}

namespace civil {

using acad::AcDbObjectId;
using acad::AcGePoint3d;

// One direction of filing (in or out) behind one list of fields per class.
class FieldFiler {
 public:
  FieldFiler(acad::AcDbDwgFiler* filer, bool reading) : filer_(filer), reading_(reading) {}
  void field(double& value);
  void field(std::int32_t& value);
  void field(bool& value);
  void field(std::wstring& value);
  void field(AcGePoint3d& value);
  void field(AcDbObjectId& value);
  // Hard pointers: the objects are kept by the database, not by the holder.
  void field(std::vector<AcDbObjectId>& values);
  void field(std::vector<AcGePoint3d>& values);
  void field(std::vector<std::int32_t>& values);
  void field(std::map<std::int32_t, double>& values);
  // A list of records: its count, then each record's fields as the caller
  // files them; a damaged count stops at the filer's first failure.
  template <class Record, class Fields>
  void records(std::vector<Record>& list, Fields&& fields) {
    std::int32_t n = static_cast<std::int32_t>(list.size());
    field(n);
    if (status() != acad::eOk || n < 0) return;
    list.resize(static_cast<std::size_t>(n));
    for (Record& record : list) {
      fields(record);
      if (status() != acad::eOk) return;
    }
  }
  // The record's format version: written as the record's first item, so that
  // reading finds 0 for a record of before versions, whose first item is of
  // another type.
  std::int32_t version(std::int32_t current);
  acad::ErrorStatus status() const { return filer_->filerStatus(); }

 private:
  std::uint32_t count(std::size_t size);
  acad::AcDbDwgFiler* filer_;
  bool reading_;
};

namespace detail {
// A number no earlier change of any object had.
std::uint64_t nextRevision();
// Moves whenever an object may have been erased, unerased, read back (undo,
// cancel) or deleted, so that a kept list of live objects can tell it is stale.
std::uint64_t liveGeneration();
void liveChanged();
}  // namespace detail

// The frame of every class: its data, the filing of it after the base's.
template <class Base, class Data>
class CivilObject : public Base {
 public:
  const Data& data() const {
    this->assertReadEnabled();
    return data_;
  }
  Data& edit() {
    this->assertWriteEnabled();
    revision_ = detail::nextRevision();
    return data_;
  }
  // Changes with every edit and every reading of the fields (undo too), so
  // that what is derived from the data can tell it is stale.
  std::uint64_t revision() const { return revision_; }
  ~CivilObject() override { detail::liveChanged(); }
  acad::ErrorStatus dwgOutFields(acad::AcDbDwgFiler* filer) const override {
    const acad::ErrorStatus status = Base::dwgOutFields(filer);
    if (status != acad::eOk) return status;
    FieldFiler out(filer, false);
    const_cast<Data&>(data_).file(out);
    return out.status();
  }
  acad::ErrorStatus dwgInFields(acad::AcDbDwgFiler* filer) override {
    const acad::ErrorStatus status = Base::dwgInFields(filer);
    if (status != acad::eOk) return status;
    FieldFiler in(filer, true);
    revision_ = detail::nextRevision();
    detail::liveChanged();
    data_.file(in);
    return in.status();
  }

 protected:
  acad::ErrorStatus subErase(bool erasing) override {
    detail::liveChanged();
    return Base::subErase(erasing);
  }

 private:
  Data data_;
  std::uint64_t revision_ = detail::nextRevision();
};

// Elevation of a COGO point that has none.
inline constexpr double kNoElevation = -1e20;
// What a surface answers inside a hole (a hide boundary).
inline constexpr double kHoleElevation = -100000.0;

struct SurfaceData {
  std::wstring name;
  std::vector<AcGePoint3d> points;
  std::vector<std::int32_t> triangles;  // three point indices per triangle
  // Hide boundaries, each a closed plan polygon, separated by a point of
  // NaN coordinates.
  std::vector<AcGePoint3d> holes;
  std::wstring style;
  void file(FieldFiler& f) {
    f.field(name);
    f.field(points);
    f.field(triangles);
    f.field(holes);
    f.field(style);
  }
};

struct CogoPointData {
  double easting = 0, northing = 0, elevation = kNoElevation;
  std::wstring name;
  std::int32_t number = 0;
  std::wstring rawDescription, fullDescription;
  std::wstring style;
  void file(FieldFiler& f) {
    f.field(easting);
    f.field(northing);
    f.field(elevation);
    f.field(name);
    f.field(number);
    f.field(rawDescription);
    f.field(fullDescription);
    f.field(style);
  }
};

struct SiteData {
  std::wstring name;
  std::vector<AcDbObjectId> featureLines, faces;
  void file(FieldFiler& f) {
    f.field(name);
    f.field(featureLines);
    f.field(faces);
  }
};

struct FeatureLineData {
  std::wstring name;
  std::vector<AcGePoint3d> points;
  std::vector<std::int32_t> kinds;  // one per point
  void file(FieldFiler& f) {
    f.field(name);
    f.field(points);
    f.field(kinds);
  }
};

// A face or a catchment area: a closed plan outline.
struct OutlineData {
  std::wstring name;
  std::vector<AcGePoint3d> outline;
  void file(FieldFiler& f) {
    f.field(name);
    f.field(outline);
  }
};

struct AlignmentData {
  std::wstring name;
  std::vector<AcGePoint3d> vertices;  // plan polyline, z unused
  double startStation = 0;
  void file(FieldFiler& f) {
    f.field(name);
    f.field(vertices);
    f.field(startStation);
  }
};

struct CorridorData {
  std::wstring name;
  std::vector<AcDbObjectId> baselineAlignments;  // one baseline per alignment
  std::vector<AcDbObjectId> surfaces;
  void file(FieldFiler& f) {
    f.field(name);
    f.field(baselineAlignments);
    f.field(surfaces);
  }
};

struct NetworkData {
  std::wstring name;
  AcDbObjectId partsList;
  std::vector<AcDbObjectId> pipes, structures;
  void file(FieldFiler& f) {
    f.field(name);
    f.field(partsList);
    f.field(pipes);
    f.field(structures);
  }
};

// Domains of a part family.
inline constexpr std::int32_t kPipeDomain = 1;
inline constexpr std::int32_t kStructureDomain = 2;
// The part type of a null-structure family.
inline constexpr std::int32_t kNullStructureType = 101;

struct PartFamily {
  std::wstring name, guid, identifier;
  std::int32_t domain = kPipeDomain;
  std::int32_t partType = 0;
  std::int32_t shape = 0;  // pipes: cross-section shape; structures: form
  std::wstring style;      // the style a part takes when swapped to the family
  std::wstring material;   // pipes: the material field, empty for none
  std::vector<AcDbObjectId> sizes;
};

struct PartsListData {
  // Version 1 added the families' material.
  static constexpr std::int32_t kVersion = 1;
  std::wstring name;
  std::vector<PartFamily> families;
  void file(FieldFiler& f);
};

// Data-field contexts of a size record, values in millimetres.
inline constexpr std::int32_t kPipeInnerDiameter = 401;
inline constexpr std::int32_t kPipeInnerWidth = 402;
inline constexpr std::int32_t kPipeInnerHeight = 403;
inline constexpr std::int32_t kStructureInnerDiameter = 502;
inline constexpr std::int32_t kStructureInnerLength = 503;
inline constexpr std::int32_t kStructureInnerWidth = 504;

struct PartSizeData {
  std::wstring name;
  std::map<std::int32_t, double> fields;  // by context
  double wallThickness = 0;               // millimetres
  void file(FieldFiler& f) {
    f.field(name);
    f.field(fields);
    f.field(wallThickness);
  }
};

// Flow directions of a pipe: 2 runs from the end point to the start point.
inline constexpr std::int32_t kFlowStartToEnd = 1;
inline constexpr std::int32_t kFlowEndToStart = 2;

// The fields read for every pipe of a walk over a network come first, next
// to each other, so that reading a pipe touches few cache lines.
struct PipeData {
  AcDbObjectId network;
  AcGePoint3d start, end;  // centre line
  std::int32_t flowDirection = kFlowStartToEnd;
  std::int32_t flowDirectionMethod = 0;
  double innerDiameterOrHeight = 0, innerWidth = 0, wallThickness = 0;  // metres
  std::wstring name;
  AcDbObjectId partSize;
  std::wstring familyGuid;
  AcDbObjectId startStructure, endStructure;
  std::int32_t crossSectionShape = 0;
  double radius = 0;  // 0 for a straight pipe
  double waterLevelUp = 0, waterLevelDown = 0;
  bool holdOnResize = true;
  std::wstring style;
  void file(FieldFiler& f) {
    f.field(name);
    f.field(network);
    f.field(partSize);
    f.field(familyGuid);
    f.field(start);
    f.field(end);
    f.field(startStructure);
    f.field(endStructure);
    f.field(flowDirection);
    f.field(flowDirectionMethod);
    f.field(crossSectionShape);
    f.field(innerDiameterOrHeight);
    f.field(innerWidth);
    f.field(wallThickness);
    f.field(radius);
    f.field(waterLevelUp);
    f.field(waterLevelDown);
    f.field(holdOnResize);
    f.field(style);
  }
};

struct StructureData {
  std::wstring name;
  AcDbObjectId network, partSize;
  std::wstring familyGuid;
  AcGePoint3d position;
  double rotation = 0;
  std::int32_t form = 0;
  double innerDiameterOrWidth = 0, innerLength = 0;  // metres
  double rimElevation = 0, sumpElevation = 0;
  std::int32_t controlSumpBy = 1;
  double sumpDepth = 0;
  bool automaticRimSurfaceAdjustment = true;
  AcDbObjectId referenceSurface;
  std::wstring description;
  std::wstring style;
  void file(FieldFiler& f) {
    f.field(name);
    f.field(network);
    f.field(partSize);
    f.field(familyGuid);
    f.field(position);
    f.field(rotation);
    f.field(form);
    f.field(innerDiameterOrWidth);
    f.field(innerLength);
    f.field(rimElevation);
    f.field(sumpElevation);
    f.field(controlSumpBy);
    f.field(sumpDepth);
    f.field(automaticRimSurfaceAdjustment);
    f.field(referenceSurface);
    f.field(description);
    f.field(style);
  }
};

// The lists behind the database's and documents' collections.
struct RootData {
  std::vector<AcDbObjectId> surfaces, points, sites, alignments, corridors, networks, partsLists;
  void file(FieldFiler& f) {
    f.field(surfaces);
    f.field(points);
    f.field(sites);
    f.field(alignments);
    f.field(corridors);
    f.field(networks);
    f.field(partsLists);
  }
};

struct NoData {
  void file(FieldFiler&) {}
};

#define CIVIL_CLASS(NAME, BASE, DATA)                 \
  class NAME : public CivilObject<acad::BASE, DATA> { \
   public:                                            \
    ACAD_DECLARE_MEMBERS(NAME)                        \
  };

CIVIL_CLASS(AeccDbCivilRoot, AcDbObject, RootData)
CIVIL_CLASS(AeccDbSurfaceTin, AcDbEntity, SurfaceData)
CIVIL_CLASS(AeccDbCogoPoint, AcDbEntity, CogoPointData)
CIVIL_CLASS(AeccDbSite, AcDbObject, SiteData)
CIVIL_CLASS(AeccDbFeatureLine, AcDbEntity, FeatureLineData)
CIVIL_CLASS(AeccDbFace, AcDbEntity, OutlineData)
// Explodes as Civil 3D does: into a reference to an anonymous block of the
// area's drawing ("*U" and the area's handle, made at the first explode) that
// holds the outline as a closed polyline.
class AeccDbCatchmentArea : public CivilObject<acad::AcDbEntity, OutlineData> {
 public:
  ACAD_DECLARE_MEMBERS(AeccDbCatchmentArea)
  acad::ErrorStatus explode(acad::AcDbVoidPtrArray& entitySet) const override;
};
CIVIL_CLASS(AeccDbAlignment, AcDbEntity, AlignmentData)
// The class name the kernel's land-class table spells; made only by tests.
CIVIL_CLASS(AeccDbAligment, AcDbEntity, NoData)
CIVIL_CLASS(AeccDbCorridor, AcDbEntity, CorridorData)
CIVIL_CLASS(AeccDbPartsList, AcDbObject, PartsListData)
CIVIL_CLASS(AeccDbPartSize, AcDbObject, PartSizeData)
CIVIL_CLASS(AeccDbPipe, AcDbEntity, PipeData)
CIVIL_CLASS(AeccDbStructure, AcDbEntity, StructureData)

#undef CIVIL_CLASS

class AeccDbNetwork : public CivilObject<acad::AcDbObject, NetworkData> {
 public:
  ACAD_DECLARE_MEMBERS(AeccDbNetwork)
  // The list's members that are still in the drawing, in network order; kept
  // until the network or the live state of any object changes, so that the
  // collections answer their count and items in constant time, as Civil 3D's do.
  const std::vector<AcDbObjectId>& live(std::vector<AcDbObjectId> NetworkData::*list) const;

 private:
  struct Live {
    std::uint64_t revision = 0, generation = 0;
    std::vector<AcDbObjectId> ids;
  };
  mutable Live pipes_, structures_;
};

// Registers the classes with the host (once; later calls do nothing).
void registerClasses();

// The database's root, made on first use when create is set; null without one.
// Opened in the mode given; the caller closes it.
AeccDbCivilRoot* openRoot(acad::AcDbDatabase* database, acad::OpenMode mode, bool create);

// Appends the entity to model space (open for write until the caller closes it).
acad::ErrorStatus addToModelSpace(acad::AcDbDatabase* database, acad::AcDbEntity* entity, AcDbObjectId& id);
// Adds the object to the database, owned by the owner (the root or a parts list).
acad::ErrorStatus addOwned(acad::AcDbDatabase* database, AcDbObjectId owner, acad::AcDbObject* object,
                           AcDbObjectId& id);

// Opens the object as T for read or write, runs body on it and closes it:
// false when it is not there (or not a T).
template <class T, class Body>
bool withObject(AcDbObjectId id, acad::OpenMode mode, Body&& body) {
  T* object = nullptr;
  if (id.isNull() || acad::acdbOpenObject(object, id, mode) != acad::eOk) return false;
  body(*object);
  object->close();
  return true;
}

}  // namespace civil
