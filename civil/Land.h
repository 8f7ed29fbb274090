// The bridge of one document to Civil 3D alignments and survey points. One per
// document, made and deleted with the document's data.
#pragma once

#include <cstdint>

#include "datamodel/LandBridge.h"
#include "elements/LandQueries.h"
#include "foundation/qorString.h"
#include "platform/acad/ge/GeArrays.h"

namespace acad {
class AcDbObject;
class AcDbObjectId;
class AcDbDatabase;
}  // namespace acad

namespace civil {
struct IAeccPoint;
struct IAeccLandFeatureLine;
struct IAeccFace;
struct IAeccSite;
}  // namespace civil

class TLandAlignment;
template <class Flavour>
class TCivilAutomation;
namespace civil {
struct LandFlavour;
}

class TLand final : public TLandBridge {
 public:
  TLand();
  ~TLand() override;
  TLand(const TLand&) = delete;
  TLand& operator=(const TLand&) = delete;

  // Raises the automation error E_POINTER when the land document cannot be
  // had: what an export answers for an object id asked of a drawing that
  // Civil 3D does not reach. Opening by id itself answers false, for the
  // callers that run below any export's guard.
  void RequireDocument();

  // The land class by the object's host class name, exactly: 1 survey point,
  // 2 surface face, 3 catchment area, 4 feature line, 5 alignment; 0 for
  // anything else and for null.
  static int GetObjectLandClass(const acad::AcDbObject* object);
  // The same for the object of the id, opened for read; 0 when it cannot be.
  std::uint8_t GetLandClass(acad::AcDbDatabase* database, acad::AcDbObjectId id) override;
  std::uint8_t GetOpenedLandClass(const acad::AcDbObject* object) override {
    return static_cast<std::uint8_t>(GetObjectLandClass(object));
  }
  // 153 COGO points, 152 faces, 151 feature lines, 150 alignments while the
  // drawing holds one of the class; 0 otherwise.
  std::int64_t GetClassHandle(int landClass);
  std::int64_t GetLandKindCode(std::uint8_t landClass) override { return GetClassHandle(landClass); }
  // Points of the database; feature lines and faces of the site; alignments
  // of the document; 0 for other classes and without Civil 3D.
  int GetObjectCount(int landClass);

  // The face of the id becomes the current face; area and perimeter from its
  // statistics, 0 without a face or statistics.
  bool FaceOpen(const acad::AcDbObjectId& id);
  double FaceGetArea();
  double FaceGetPerimeter();
  // FaceOpen, FaceGetArea and FaceGetPerimeter in one.
  bool GetAreaProperties(const acad::AcDbObjectId& id, double& area, double& perimeter) override;

  // The COGO point of the id into the record (initialised by the caller);
  // false when it is no COGO point or Civil 3D cannot be reached.
  bool PointGetData(const acad::AcDbObjectId& id, TSVObjPointData* data) override;
  // Position, number or name and raw description back to the COGO point; a
  // point without elevation keeps none while z is 0.
  bool PointSetData(const acad::AcDbObjectId& id, const TSVObjPointData& data) override;
  // "Punktnummer: ", "Beschreibung-Lang: " and "Stil: " lines of what can be
  // read, joined by "\r\n", as a new string (null when no line was read);
  // the length of the text. 0 and text unchanged when the point cannot be opened.
  int PointGetAttributes(const acad::AcDbObjectId& id, qorString*& text);
  // The COGO point at the index of the point collection; null outside it and
  // for an id not valid or erased.
  acad::AcDbObjectId PointGetAt(int index);

  // The alignments of the land document, in collection order; null ids past
  // the last, for an id not in the collection and without Civil 3D. A null id
  // gives the first. The alignment taken becomes the current one.
  int AlignmentCount();
  acad::AcDbObjectId AlignmentFirst();
  acad::AcDbObjectId AlignmentNext(const acad::AcDbObjectId& id);
  // The alignment of the id becomes the current one; false for a null id or
  // an object that is no alignment.
  bool AlignmentOpen(const acad::AcDbObjectId& id);
  TLandAlignment& Alignment() { return *alignment_; }

  // The feature line's points (of the first kind), appended to points.
  bool FeatureLineGetPoints(const acad::AcDbObjectId& id, acad::AcGePoint3dArray& points) override;
  // Replaces the feature line's points of the first kind by the given ones.
  bool FeatureLineSetPoints(const acad::AcDbObjectId& id, acad::AcGePoint3dArray points) override;

 private:
  TCivilAutomation<civil::LandFlavour>* Access();
  bool PointOpen(const acad::AcDbObjectId& id);
  bool FeatureLineOpen(const acad::AcDbObjectId& id);
  // The site at the site index (the first for an index out of range); null
  // for an empty collection or without Civil 3D.
  civil::IAeccSite* Site();

  TCivilAutomation<civil::LandFlavour>* landAccess_ = nullptr;
  civil::IAeccFace* face_ = nullptr;
  civil::IAeccPoint* point_ = nullptr;
  civil::IAeccLandFeatureLine* featureLine_ = nullptr;
  TLandAlignment* alignment_;
  std::int32_t siteIndex_ = -1;
};

// The land class of an opened object as the elements reach it; _RegisterCivil
// hands it down.
const TLandQueries& _LandBridgeQueries();
