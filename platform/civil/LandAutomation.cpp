// The land application: surfaces, COGO points, sites with feature lines and
// faces, alignments.
#include <cmath>

#include "platform/acad/DbDatabase.h"
#include "platform/acad/Documents.h"
#include "platform/civil/AutomationSupport.h"
#include "platform/civil/CivilGeometry.h"
#include "platform/civil/CivilObjects.h"

namespace civil::detail {

namespace {

using acad::AcDbObjectId;
using acad::kForRead;
using acad::kForWrite;

#define GET_FIELD(CLASS, FIELD, OUT)              \
  if (!(OUT)) return E_POINTER;                   \
  return reading<CLASS>(id_, [&](const auto& d) { \
    *(OUT) = d.FIELD;                             \
    return S_OK;                                  \
  });
#define GET_TEXT(CLASS, FIELD, OUT) \
  if (!(OUT)) return E_POINTER;     \
  return reading<CLASS>(id_, [&](const auto& d) { return putText(d.FIELD, OUT); });
#define PUT_FIELD(CLASS, FIELD, VALUE)      \
  return writing<CLASS>(id_, [&](auto& d) { \
    d.FIELD = VALUE;                        \
    return S_OK;                            \
  });

class Surface final : public IdObject<Surface, IAeccSurface> {
 public:
  using IdObject::IdObject;
  HRESULT get_ObjectID(LONG_PTR* id) override {
    if (!id) return E_POINTER;
    CIVIL_MEMBER(L"IAeccSurface::get_ObjectID")
    *id = id_.asOldId();
    return S_OK;
  }
  HRESULT get_Name(BSTR* name) override{CIVIL_MEMBER(L"IAeccSurface::get_Name")
                                            GET_TEXT(AeccDbSurfaceTin, name, name)} HRESULT
      put_Name(BSTR name) override{CIVIL_MEMBER(L"IAeccSurface::put_Name")
                                       PUT_FIELD(AeccDbSurfaceTin, name, com::fromBstr(name))} HRESULT
      FindElevationAtXY(double x, double y, double* elevation) override {
    if (!elevation) return E_POINTER;
    CIVIL_MEMBER(L"IAeccSurface::FindElevationAtXY")
    return reading<AeccDbSurfaceTin>(id_, [&](const SurfaceData& d) {
      double z = 0;
      if (geometry::elevationAt(d, x, y, z) == geometry::Where::kOutside) return E_INVALIDARG;
      *elevation = z;
      return S_OK;
    });
  }
  HRESULT get_Points(VARIANT* points) override {
    if (!points) return E_POINTER;
    CIVIL_MEMBER(L"IAeccSurface::get_Points")
    return reading<AeccDbSurfaceTin>(id_, [&](const SurfaceData& d) { return pointsVariant(d.points, points); });
  }
  HRESULT SampleElevations(double x1, double y1, double x2, double y2, VARIANT* samples) override {
    if (!samples) return E_POINTER;
    CIVIL_MEMBER(L"IAeccSurface::SampleElevations")
    return reading<AeccDbSurfaceTin>(id_, [&](const SurfaceData& d) {
      return pointsVariant(geometry::sampleElevations(d, x1, y1, x2, y2), samples);
    });
  }
};

using PointStyle = NamedStyle<IAeccPointStyle>;

class CogoPoint final : public IdObject<CogoPoint, IAeccPoint> {
 public:
  using IdObject::IdObject;
  HRESULT get_ObjectID(LONG_PTR* id) override {
    if (!id) return E_POINTER;
    CIVIL_MEMBER(L"IAeccPoint::get_ObjectID")
    *id = id_.asOldId();
    return S_OK;
  }
  HRESULT get_Easting(double* value) override{CIVIL_MEMBER(L"IAeccPoint::get_Easting")
                                                  GET_FIELD(AeccDbCogoPoint, easting, value)} HRESULT
      put_Easting(double value) override{CIVIL_MEMBER(L"IAeccPoint::put_Easting")
                                             PUT_FIELD(AeccDbCogoPoint, easting, value)} HRESULT
      get_Northing(double* value) override{CIVIL_MEMBER(L"IAeccPoint::get_Northing")
                                               GET_FIELD(AeccDbCogoPoint, northing, value)} HRESULT
      put_Northing(double value) override{CIVIL_MEMBER(L"IAeccPoint::put_Northing")
                                              PUT_FIELD(AeccDbCogoPoint, northing, value)} HRESULT
      get_Elevation(double* value) override{CIVIL_MEMBER(L"IAeccPoint::get_Elevation")
                                                GET_FIELD(AeccDbCogoPoint, elevation, value)} HRESULT
      put_Elevation(double value) override{CIVIL_MEMBER(L"IAeccPoint::put_Elevation")
                                               PUT_FIELD(AeccDbCogoPoint, elevation, value)} HRESULT
      get_Name(BSTR* name) override{CIVIL_MEMBER(L"IAeccPoint::get_Name") GET_TEXT(AeccDbCogoPoint, name, name)} HRESULT
      put_Name(BSTR name) override{CIVIL_MEMBER(L"IAeccPoint::put_Name")
                                       PUT_FIELD(AeccDbCogoPoint, name, com::fromBstr(name))} HRESULT
      get_Number(LONG* number) override{CIVIL_MEMBER(L"IAeccPoint::get_Number")
                                            GET_FIELD(AeccDbCogoPoint, number, number)} HRESULT
      put_Number(LONG number) override{CIVIL_MEMBER(L"IAeccPoint::put_Number")
                                           PUT_FIELD(AeccDbCogoPoint, number, number)} HRESULT
      get_RawDescription(BSTR* text) override{CIVIL_MEMBER(L"IAeccPoint::get_RawDescription")
                                                  GET_TEXT(AeccDbCogoPoint, rawDescription, text)} HRESULT
      put_RawDescription(BSTR text) override{
          CIVIL_MEMBER(L"IAeccPoint::put_RawDescription")
              PUT_FIELD(AeccDbCogoPoint, rawDescription, com::fromBstr(text))} HRESULT
      get_FullDescription(BSTR* text) override{CIVIL_MEMBER(L"IAeccPoint::get_FullDescription")
                                                   GET_TEXT(AeccDbCogoPoint, fullDescription, text)} HRESULT
      put_FullDescription(BSTR text) override{
          CIVIL_MEMBER(L"IAeccPoint::put_FullDescription")
              PUT_FIELD(AeccDbCogoPoint, fullDescription, com::fromBstr(text))} HRESULT
      get_Style(IAeccPointStyle** style) override {
    CIVIL_MEMBER_OUT(L"IAeccPoint::get_Style", style)
    return reading<AeccDbCogoPoint>(id_, [&](const CogoPointData& d) {
      if (d.style.empty()) return E_FAIL;
      return handOut(PointStyle::of(id_.database(), d.style, L"IAeccPointStyle::get_Name"), style);
    });
  }
  HRESULT putref_Style(IAeccPointStyle* style) override {
    CIVIL_MEMBER(L"IAeccPoint::putref_Style")
    std::wstring text;
    if (const HRESULT result = styleName(style, text); com::FAILED(result)) return result;
    PUT_FIELD(AeccDbCogoPoint, style, text)
  }
};

class FeatureLine final : public IdObject<FeatureLine, IAeccLandFeatureLine> {
 public:
  using IdObject::IdObject;
  HRESULT get_ObjectID(LONG_PTR* id) override {
    if (!id) return E_POINTER;
    CIVIL_MEMBER(L"IAeccLandFeatureLine::get_ObjectID")
    *id = id_.asOldId();
    return S_OK;
  }
  HRESULT get_Name(BSTR* name) override{CIVIL_MEMBER(L"IAeccLandFeatureLine::get_Name")
                                            GET_TEXT(AeccDbFeatureLine, name, name)} HRESULT
      GetPoints(LONG kind, VARIANT* points) override {
    if (!points) return E_POINTER;
    CIVIL_MEMBER(L"IAeccLandFeatureLine::GetPoints")
    return reading<AeccDbFeatureLine>(id_, [&](const FeatureLineData& d) {
      std::vector<acad::AcGePoint3d> ofKind;
      for (std::size_t i = 0; i < d.points.size(); ++i)
        if (d.kinds[i] == kind) ofKind.push_back(d.points[i]);
      return pointsVariant(ofKind, points);
    });
  }
  HRESULT DeletePoint(VARIANT point) override {
    CIVIL_MEMBER(L"IAeccLandFeatureLine::DeletePoint")
    acad::AcGePoint3d at;
    if (const HRESULT result = pointOf(point, at); com::FAILED(result)) return result;
    return writing<AeccDbFeatureLine>(id_, [&](FeatureLineData& d) {
      for (std::size_t i = 0; i < d.points.size(); ++i) {
        const acad::AcGePoint3d& p = d.points[i];
        if (std::abs(p.x - at.x) < 1e-8 && std::abs(p.y - at.y) < 1e-8 && std::abs(p.z - at.z) < 1e-8) {
          d.points.erase(d.points.begin() + static_cast<std::ptrdiff_t>(i));
          d.kinds.erase(d.kinds.begin() + static_cast<std::ptrdiff_t>(i));
          return S_OK;
        }
      }
      return E_INVALIDARG;
    });
  }
  HRESULT InsertFeaturePoint(VARIANT point, LONG kind) override {
    CIVIL_MEMBER(L"IAeccLandFeatureLine::InsertFeaturePoint")
    acad::AcGePoint3d at;
    if (const HRESULT result = pointOf(point, at); com::FAILED(result)) return result;
    return writing<AeccDbFeatureLine>(id_, [&](FeatureLineData& d) {
      d.points.push_back(at);
      d.kinds.push_back(kind);
      return S_OK;
    });
  }
};

class FaceStatistics final : public com::Object<IAeccFaceStatistics> {
 public:
  FaceStatistics(double area, double perimeter) : area_(area), perimeter_(perimeter) {}
  HRESULT get_Area(double* area) override {
    if (!area) return E_POINTER;
    CIVIL_MEMBER(L"IAeccFaceStatistics::get_Area")
    *area = area_;
    return S_OK;
  }
  HRESULT get_Perimeter(double* perimeter) override {
    if (!perimeter) return E_POINTER;
    CIVIL_MEMBER(L"IAeccFaceStatistics::get_Perimeter")
    *perimeter = perimeter_;
    return S_OK;
  }

 private:
  double area_, perimeter_;
};

class Face final : public IdObject<Face, IAeccFace> {
 public:
  using IdObject::IdObject;
  HRESULT get_ObjectID(LONG_PTR* id) override {
    if (!id) return E_POINTER;
    CIVIL_MEMBER(L"IAeccFace::get_ObjectID")
    *id = id_.asOldId();
    return S_OK;
  }
  HRESULT get_Name(BSTR* name) override{CIVIL_MEMBER(L"IAeccFace::get_Name") GET_TEXT(AeccDbFace, name, name)} HRESULT
      get_Statistics(IAeccFaceStatistics** statistics) override {
    CIVIL_MEMBER_OUT(L"IAeccFace::get_Statistics", statistics)
    return reading<AeccDbFace>(id_, [&](const OutlineData& d) {
      *statistics = new FaceStatistics(geometry::area(d.outline), geometry::perimeter(d.outline));
      return S_OK;
    });
  }
};

template <class Collection, class Element, class Wrapper>
Element* makeItem(AcDbObjectId id) {
  return Wrapper::of(id);
}

class Site final : public IdObject<Site, IAeccSite> {
 public:
  using IdObject::IdObject;
  HRESULT get_ObjectID(LONG_PTR* id) override {
    if (!id) return E_POINTER;
    CIVIL_MEMBER(L"IAeccSite::get_ObjectID")
    *id = id_.asOldId();
    return S_OK;
  }
  HRESULT get_Name(BSTR* name) override{CIVIL_MEMBER(L"IAeccSite::get_Name") GET_TEXT(AeccDbSite, name, name)} HRESULT
      get_FeatureLines(IAeccLandFeatureLines** lines) override {
    CIVIL_MEMBER_OUT(L"IAeccSite::get_FeatureLines", lines)
    if (!usable(id_)) return E_FAIL;
    *lines = new IdCollection<IAeccLandFeatureLines, IAeccLandFeatureLine>(
        L"IAeccLandFeatureLines", [id = id_] { return listOf(id, &SiteData::featureLines); },
        makeItem<IAeccLandFeatureLines, IAeccLandFeatureLine, FeatureLine>);
    return S_OK;
  }
  HRESULT get_Faces(IAeccFaces** faces) override {
    CIVIL_MEMBER_OUT(L"IAeccSite::get_Faces", faces)
    if (!usable(id_)) return E_FAIL;
    *faces = new IdCollection<IAeccFaces, IAeccFace>(
        L"IAeccFaces", [id = id_] { return listOf(id, &SiteData::faces); }, makeItem<IAeccFaces, IAeccFace, Face>);
    return S_OK;
  }

 private:
  static std::vector<AcDbObjectId> listOf(AcDbObjectId site, std::vector<AcDbObjectId> SiteData::*list) {
    std::vector<AcDbObjectId> ids;
    withObject<AeccDbSite>(site, kForRead, [&](AeccDbSite& object) { ids = object.data().*list; });
    return ids;
  }
};

class Alignment final : public IdObject<Alignment, IAeccAlignment> {
 public:
  using IdObject::IdObject;
  HRESULT get_ObjectID(LONG_PTR* id) override {
    if (!id) return E_POINTER;
    CIVIL_MEMBER(L"IAeccAlignment::get_ObjectID")
    *id = id_.asOldId();
    return S_OK;
  }
  HRESULT get_Name(BSTR* name) override{CIVIL_MEMBER(L"IAeccAlignment::get_Name")
                                            GET_TEXT(AeccDbAlignment, name, name)} HRESULT
      get_StartingStation(double* station) override{CIVIL_MEMBER(L"IAeccAlignment::get_StartingStation")
                                                        GET_FIELD(AeccDbAlignment, startStation, station)} HRESULT
      get_EndingStation(double* station) override {
    if (!station) return E_POINTER;
    CIVIL_MEMBER(L"IAeccAlignment::get_EndingStation")
    return reading<AeccDbAlignment>(id_, [&](const AlignmentData& d) {
      *station = geometry::endStation(d);
      return S_OK;
    });
  }
  HRESULT StationOffsetEx(double easting, double northing, double, double* station, double* offset,
                          LONG* status) override {
    if (!station || !offset || !status) return E_POINTER;
    CIVIL_MEMBER(L"IAeccAlignment::StationOffsetEx")
    return reading<AeccDbAlignment>(id_, [&](const AlignmentData& d) {
      const int where = geometry::stationOffset(d, easting, northing, *station, *offset);
      if (where < 0) return E_FAIL;
      *status = where;
      return S_OK;
    });
  }
  HRESULT PointLocation(double station, double offset, double* easting, double* northing) override {
    if (!easting || !northing) return E_POINTER;
    CIVIL_MEMBER(L"IAeccAlignment::PointLocation")
    return reading<AeccDbAlignment>(id_, [&](const AlignmentData& d) {
      return geometry::pointAt(d, station, offset, *easting, *northing) ? S_OK : E_INVALIDARG;
    });
  }
};

std::vector<AcDbObjectId> rootList(acad::AcDbDatabase* database, std::vector<AcDbObjectId> RootData::*list) {
  std::vector<AcDbObjectId> ids;
  if (AeccDbCivilRoot* root = openRoot(database, kForRead, false)) {
    ids = root->data().*list;
    root->close();
  }
  return ids;
}

// The document and database stand for the host document that was current
// when the application was asked; they fail once it is closed.
class LandDatabase final : public Handed<IAeccDatabase> {
 public:
  explicit LandDatabase(acad::AcApDocument* document)
      : Handed(L"IAeccDatabase::QueryInterface"), document_(document) {}
  HRESULT get_Surfaces(IAeccSurfaces** surfaces) override {
    CIVIL_MEMBER_OUT(L"IAeccDatabase::get_Surfaces", surfaces)
    return collection<IAeccSurfaces, IAeccSurface, Surface>(L"IAeccSurfaces", &RootData::surfaces, surfaces);
  }
  HRESULT get_Points(IAeccPoints** points) override {
    CIVIL_MEMBER_OUT(L"IAeccDatabase::get_Points", points)
    return collection<IAeccPoints, IAeccPoint, CogoPoint>(L"IAeccPoints", &RootData::points, points);
  }
  HRESULT get_Sites(IAeccSites** sites) override {
    CIVIL_MEMBER_OUT(L"IAeccDatabase::get_Sites", sites)
    return collection<IAeccSites, IAeccSite, Site>(L"IAeccSites", &RootData::sites, sites);
  }
  HRESULT ObjectIdToObject(LONG_PTR id, IDispatch** object) override {
    CIVIL_MEMBER_OUT(L"IAeccDatabase::ObjectIdToObject", object)
    if (!isOpen(document_)) return E_FAIL;
    return objectOf(toId(id), document_->database(), object);
  }

 private:
  template <class Collection, class Element, class Wrapper>
  HRESULT collection(const wchar_t* name, std::vector<AcDbObjectId> RootData::*list, Collection** out) {
    if (!isOpen(document_)) return E_FAIL;
    *out = new IdCollection<Collection, Element>(
        name, [database = document_->database(), list] { return rootList(database, list); },
        makeItem<Collection, Element, Wrapper>);
    return S_OK;
  }
  acad::AcApDocument* document_;
};

class LandDocument final : public Handed<IAeccDocument> {
 public:
  explicit LandDocument(acad::AcApDocument* document)
      : Handed(L"IAeccDocument::QueryInterface"), document_(document) {}
  HRESULT get_Database(IDispatch** database) override {
    CIVIL_MEMBER_OUT(L"IAeccDocument::get_Database", database)
    if (!isOpen(document_)) return E_FAIL;
    *database = static_cast<IAeccDatabase*>(new LandDatabase(document_));
    return S_OK;
  }
  HRESULT ObjectIdToObject(LONG_PTR id, IDispatch** object) override {
    CIVIL_MEMBER_OUT(L"IAeccDocument::ObjectIdToObject", object)
    if (!isOpen(document_)) return E_FAIL;
    return objectOf(toId(id), document_->database(), object);
  }
  HRESULT get_AlignmentsSiteless(IAeccAlignments** alignments) override {
    CIVIL_MEMBER_OUT(L"IAeccDocument::get_AlignmentsSiteless", alignments)
    if (!isOpen(document_)) return E_FAIL;
    *alignments = new IdCollection<IAeccAlignments, IAeccAlignment>(
        L"IAeccAlignments", [database = document_->database()] { return rootList(database, &RootData::alignments); },
        makeItem<IAeccAlignments, IAeccAlignment, Alignment>);
    return S_OK;
  }

 private:
  acad::AcApDocument* document_;
};

}  // namespace

IDispatch* landObject(AcDbObjectId id) {
  acad::AcDbObject* object = nullptr;
  if (acad::acdbOpenAcDbObject(object, id, kForRead) != acad::eOk) return nullptr;
  IDispatch* made = nullptr;
  if (AeccDbSurfaceTin::cast(object))
    made = static_cast<IAeccSurface*>(Surface::of(id));
  else if (AeccDbCogoPoint::cast(object))
    made = static_cast<IAeccPoint*>(CogoPoint::of(id));
  else if (AeccDbSite::cast(object))
    made = static_cast<IAeccSite*>(Site::of(id));
  else if (AeccDbFeatureLine::cast(object))
    made = static_cast<IAeccLandFeatureLine*>(FeatureLine::of(id));
  else if (AeccDbFace::cast(object))
    made = static_cast<IAeccFace*>(Face::of(id));
  else if (AeccDbAlignment::cast(object))
    made = static_cast<IAeccAlignment*>(Alignment::of(id));
  object->close();
  return made;
}

IAeccSurface* surfaceObject(AcDbObjectId id) { return usable(id) ? Surface::of(id) : nullptr; }
IAeccAlignment* alignmentObject(AcDbObjectId id) { return usable(id) ? Alignment::of(id) : nullptr; }

IDispatch* newLandApplication() {
  return static_cast<IAeccApplication*>(
      new Application<IAeccApplication, LandDocument, IAeccDocument>(L"IAeccApplication::get_ActiveDocument",
                                                               L"IAeccApplication::QueryInterface"));
}

}  // namespace civil::detail
