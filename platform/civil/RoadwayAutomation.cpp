// The roadway application: corridors with their baselines and surfaces.
#include "platform/acad/DbDatabase.h"
#include "platform/acad/Documents.h"
#include "platform/civil/AutomationSupport.h"
#include "platform/civil/CivilObjects.h"

namespace civil::detail {

namespace {

using acad::AcDbObjectId;
using acad::kForRead;

class Baseline final : public com::Object<IAeccBaseline> {
 public:
  explicit Baseline(AcDbObjectId alignment) : alignment_(alignment) {}
  HRESULT get_Alignment(IAeccAlignment** alignment) override {
    CIVIL_MEMBER_OUT(L"IAeccBaseline::get_Alignment", alignment)
    *alignment = alignmentObject(alignment_);
    return *alignment ? S_OK : E_FAIL;
  }

 private:
  AcDbObjectId alignment_;
};

// Baselines stand for their alignment; the collection lists the alignments.
IAeccBaseline* makeBaseline(AcDbObjectId alignment) { return new Baseline(alignment); }

std::vector<AcDbObjectId> corridorList(AcDbObjectId corridor, std::vector<AcDbObjectId> CorridorData::*list) {
  std::vector<AcDbObjectId> ids;
  withObject<AeccDbCorridor>(corridor, kForRead, [&](AeccDbCorridor& object) { ids = object.data().*list; });
  return ids;
}

class Corridor final : public IdObject<Corridor, IAeccCorridor> {
 public:
  using IdObject::IdObject;
  HRESULT get_ObjectID(LONG_PTR* id) override {
    if (!id) return E_POINTER;
    CIVIL_MEMBER(L"IAeccCorridor::get_ObjectID")
    *id = id_.asOldId();
    return S_OK;
  }
  HRESULT get_Name(BSTR* name) override {
    if (!name) return E_POINTER;
    CIVIL_MEMBER(L"IAeccCorridor::get_Name")
    HRESULT result = E_FAIL;
    withObject<AeccDbCorridor>(id_, kForRead,
                               [&](AeccDbCorridor& object) { result = putText(object.data().name, name); });
    return result;
  }
  HRESULT get_Baselines(IAeccBaselines** baselines) override {
    CIVIL_MEMBER_OUT(L"IAeccCorridor::get_Baselines", baselines)
    if (!usable(id_)) return E_FAIL;
    *baselines = new IdCollection<IAeccBaselines, IAeccBaseline>(
        L"IAeccBaselines", [id = id_] { return corridorList(id, &CorridorData::baselineAlignments); }, makeBaseline);
    return S_OK;
  }
  HRESULT get_CorridorSurfaces(IAeccSurfaces** surfaces) override {
    CIVIL_MEMBER_OUT(L"IAeccCorridor::get_CorridorSurfaces", surfaces)
    if (!usable(id_)) return E_FAIL;
    *surfaces = new IdCollection<IAeccSurfaces, IAeccSurface>(
        L"IAeccCorridorSurfaces", [id = id_] { return corridorList(id, &CorridorData::surfaces); }, surfaceObject);
    return S_OK;
  }
};

IAeccCorridor* makeCorridor(AcDbObjectId id) { return Corridor::of(id); }

class RoadwayDatabase final : public Handed<IAeccRoadwayDatabase> {
 public:
  explicit RoadwayDatabase(acad::AcApDocument* document)
      : Handed(L"IAeccRoadwayDatabase::QueryInterface"), document_(document) {}
  HRESULT get_Corridors(IAeccCorridors** corridors) override {
    CIVIL_MEMBER_OUT(L"IAeccRoadwayDatabase::get_Corridors", corridors)
    if (!isOpen(document_)) return E_FAIL;
    *corridors = new IdCollection<IAeccCorridors, IAeccCorridor>(
        L"IAeccCorridors",
        [database = document_->database()] {
          std::vector<AcDbObjectId> ids;
          if (AeccDbCivilRoot* root = openRoot(database, kForRead, false)) {
            ids = root->data().corridors;
            root->close();
          }
          return ids;
        },
        makeCorridor);
    return S_OK;
  }

 private:
  acad::AcApDocument* document_;
};

class RoadwayDocument final : public Handed<IAeccRoadwayDocument> {
 public:
  explicit RoadwayDocument(acad::AcApDocument* document)
      : Handed(L"IAeccRoadwayDocument::QueryInterface"), document_(document) {}
  HRESULT get_Database(IDispatch** database) override {
    CIVIL_MEMBER_OUT(L"IAeccRoadwayDocument::get_Database", database)
    if (!isOpen(document_)) return E_FAIL;
    *database = static_cast<IAeccRoadwayDatabase*>(new RoadwayDatabase(document_));
    return S_OK;
  }

 private:
  acad::AcApDocument* document_;
};

}  // namespace

IDispatch* roadwayObject(AcDbObjectId id) {
  AeccDbCorridor* corridor = nullptr;
  if (acad::acdbOpenObject(corridor, id, kForRead) != acad::eOk) return nullptr;
  corridor->close();
  return static_cast<IAeccCorridor*>(Corridor::of(id));
}

IDispatch* newRoadwayApplication() {
  return static_cast<IAeccRoadwayApplication*>(
      new Application<IAeccRoadwayApplication, RoadwayDocument, IAeccRoadwayDocument>(
          L"IAeccRoadwayApplication::get_ActiveDocument", L"IAeccRoadwayApplication::QueryInterface"));
}

}  // namespace civil::detail
