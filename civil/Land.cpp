#include "civil/Land.h"

#include <cwctype>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "modulehost/CivilApp.h"
#include "platform/acad/DbObject.h"
#include "platform/acad/DbObjectId.h"
#include "platform/com/Bstr.h"
#include "platform/com/Variant.h"

namespace {

// Elevation of a COGO point that has none.
constexpr double kNoElevation = -1e20;
// The feature-line points the bridge reads and writes.
constexpr com::LONG kPointKind = 1;
constexpr com::VARTYPE kDoubles = com::VT_ARRAY | com::VT_R8;

template <class I>
void release(I*& object) {
  if (object) object->Release();
  object = nullptr;
}

// An optional sign and digits only.
bool isInteger(const std::wstring& text) {
  std::size_t i = !text.empty() && (text[0] == L'+' || text[0] == L'-') ? 1 : 0;
  if (i == text.size()) return false;
  for (; i < text.size(); ++i)
    if (!std::iswdigit(text[i])) return false;
  return true;
}

bool readText(civil::IAeccPoint* point, com::HRESULT (civil::IAeccPoint::*get)(com::BSTR*), std::wstring& text) {
  com::BSTR value = nullptr;
  if (com::FAILED((point->*get)(&value))) return false;
  text = com::fromBstr(value);
  com::SysFreeString(value);
  return true;
}

com::HRESULT writeText(civil::IAeccPoint* point, com::HRESULT (civil::IAeccPoint::*put)(com::BSTR),
                       const std::wstring& text) {
  com::BSTR value = com::toBstr(text);
  const com::HRESULT result = (point->*put)(value);
  com::SysFreeString(value);
  return result;
}

// A point as Civil 3D takes it: three doubles from index 0.
com::VARIANT pointVariant(const acad::AcGePoint3d& p) {
  com::VARIANT value;
  com::VariantInit(&value);
  com::SAFEARRAY* array = com::SafeArrayCreateVector(com::VT_R8, 0, 3);
  if (!array) return value;
  double* data = nullptr;
  if (com::SUCCEEDED(com::SafeArrayAccessData(array, reinterpret_cast<void**>(&data)))) {
    data[0] = p.x;
    data[1] = p.y;
    data[2] = p.z;
    com::SafeArrayUnaccessData(array);
  }
  value.vt = kDoubles;
  value.parray = array;
  return value;
}

// Three doubles a point; false for anything else.
bool appendPoints(com::VARIANT& value, acad::AcGePoint3dArray& points) {
  if (value.vt != kDoubles || !value.parray) return false;
  com::LONG low = 0, high = -1;
  if (com::FAILED(com::SafeArrayGetLBound(value.parray, 1, &low)) ||
      com::FAILED(com::SafeArrayGetUBound(value.parray, 1, &high)))
    return false;
  const com::LONG count = high - low + 1;
  if (count % 3 != 0) return false;
  double* data = nullptr;
  if (com::FAILED(com::SafeArrayAccessData(value.parray, reinterpret_cast<void**>(&data)))) return false;
  for (com::LONG i = 0; i < count; i += 3) points.append(acad::AcGePoint3d(data[i], data[i + 1], data[i + 2]));
  com::SafeArrayUnaccessData(value.parray);
  return true;
}

}  // namespace

TLand::TLand() = default;

TLand::~TLand() {
  release(point_);
  release(featureLine_);
  delete landAccess_;
}

int TLand::GetObjectLandClass(const acad::AcDbObject* object) {
  if (!object) return 0;
  // The host's own spellings, "Aligment" included.
  static constexpr std::wstring_view kClasses[] = {L"AeccDbCogoPoint", L"AeccDbFace", L"AeccDbCatchmentArea",
                                                   L"AeccDbFeatureLine", L"AeccDbAligment"};
  const std::wstring& name = object->isA()->name();
  for (int i = 0; i < 5; ++i)
    if (name == kClasses[i]) return i + 1;
  return 0;
}

bool TLand::GetAreaProperties(const acad::AcDbObjectId& /*id*/, double& /*area*/, double& /*perimeter*/) const {
  return false;
}

// Made on first use: a document without Civil 3D objects never starts COM.
TCivilApp* TLand::Access() {
  if (!landAccess_) landAccess_ = new TCivilApp(1);
  return landAccess_;
}

// The automation object of the id as I in holder; the holder is kept when
// the id cannot be converted.
template <class I>
static bool openAs(TCivilApp* access, const acad::AcDbObjectId& id, I*& holder) {
  if (id.isNull()) return false;
  civil::IAeccDocument* document = access->GetDocument();
  if (!document) return false;
  com::IDispatch* dispatch = nullptr;
  const com::HRESULT result = document->ObjectIdToObject(id.asOldId(), &dispatch);
  document->Release();
  if (com::FAILED(result) || !dispatch) return false;
  I* object = nullptr;
  const bool typed = com::SUCCEEDED(dispatch->QueryInterface(I::kIid, reinterpret_cast<void**>(&object))) && object;
  dispatch->Release();
  if (!typed) return false;
  release(holder);
  holder = object;
  return true;
}

bool TLand::PointOpen(const acad::AcDbObjectId& id) { return openAs(Access(), id, point_); }

bool TLand::FeatureLineOpen(const acad::AcDbObjectId& id) { return openAs(Access(), id, featureLine_); }

bool TLand::PointGetData(const acad::AcDbObjectId& id, TSVObjPointData* data) {
  if (!data || !data->nameText || !data->descriptionText || !PointOpen(id)) return false;
  double x = 0, y = 0, z = 0;
  if (com::FAILED(point_->get_Easting(&x)) || com::FAILED(point_->get_Northing(&y)) ||
      com::FAILED(point_->get_Elevation(&z)))
    return false;
  data->x = x;
  data->y = y;
  data->z = z == kNoElevation ? 0.0 : z;
  *data->nameText = qorString();
  *data->descriptionText = qorString();
  std::wstring text;
  if (readText(point_, &civil::IAeccPoint::get_Name, text)) *data->nameText = qorString(text.c_str());
  com::LONG number = 0;
  if (data->nameText->IsEmpty() && com::SUCCEEDED(point_->get_Number(&number)))
    *data->nameText = qorString(std::to_wstring(number).c_str());
  if (readText(point_, &civil::IAeccPoint::get_RawDescription, text))
    *data->descriptionText = qorString((L"Beschreibung: " + text).c_str());
  data->reserved = 0;
  return true;
}

bool TLand::PointSetData(const acad::AcDbObjectId& id, const TSVObjPointData& data) {
  if (!PointOpen(id)) return false;
  if (com::FAILED(point_->put_Easting(data.x)) || com::FAILED(point_->put_Northing(data.y))) return false;
  double elevation = 0;
  if (com::SUCCEEDED(point_->get_Elevation(&elevation)) && (elevation != kNoElevation || data.z != 0.0))
    point_->put_Elevation(data.z);
  const std::wstring name = data.nameText ? static_cast<const wchar_t*>(*data.nameText) : L"";
  const std::wstring trimmed = data.nameText ? static_cast<const wchar_t*>(data.nameText->Trim()) : L"";
  if (isInteger(trimmed)) {
    try {
      point_->put_Number(static_cast<com::LONG>(std::stol(trimmed)));
    } catch (const std::out_of_range&) {
      // A number the point cannot hold is not written, as any refused write.
    }
  } else {
    writeText(point_, &civil::IAeccPoint::put_Name, name);
  }
  // The record carries the raw description behind the label PointGetData
  // put before it: only the description goes back, so that a read and a
  // write leave it as it was.
  if (data.descriptionText && !data.descriptionText->IsEmpty()) {
    std::wstring description = static_cast<const wchar_t*>(*data.descriptionText);
    static constexpr std::wstring_view kLabel = L"Beschreibung: ";
    if (description.starts_with(kLabel)) description.erase(0, kLabel.size());
    writeText(point_, &civil::IAeccPoint::put_RawDescription, description);
  }
  return true;
}

bool TLand::FeatureLineGetPoints(const acad::AcDbObjectId& id, acad::AcGePoint3dArray& points) {
  if (!FeatureLineOpen(id)) return false;
  com::VARIANT value;
  com::VariantInit(&value);
  const bool read = com::SUCCEEDED(featureLine_->GetPoints(kPointKind, &value)) && appendPoints(value, points);
  com::VariantClear(&value);
  return read;
}

// The old points go one by one, then the new ones are appended in order.
bool TLand::FeatureLineSetPoints(const acad::AcDbObjectId& id, acad::AcGePoint3dArray points) {
  acad::AcGePoint3dArray old;
  if (!FeatureLineGetPoints(id, old)) return false;
  const auto call = [](auto member, const acad::AcGePoint3d& p) {
    com::VARIANT value = pointVariant(p);
    const com::HRESULT result = member(value);
    com::VariantClear(&value);
    return com::SUCCEEDED(result);
  };
  for (const acad::AcGePoint3d& p : old)
    if (!call([this](com::VARIANT v) { return featureLine_->DeletePoint(v); }, p)) return false;
  for (const acad::AcGePoint3d& p : points)
    if (!call([this](com::VARIANT v) { return featureLine_->InsertFeaturePoint(v, kPointKind); }, p)) return false;
  return true;
}

namespace {

class TLandBridgeQueries final : public TLandQueries {
 public:
  int GetObjectLandClass(const acad::AcDbObject* object) const override { return TLand::GetObjectLandClass(object); }
  bool GetAreaProperties(const TLand& land, const acad::AcDbObjectId& id, double& area,
                         double& perimeter) const override {
    return land.GetAreaProperties(id, area, perimeter);
  }
  bool PointGetData(TLand& land, const acad::AcDbObjectId& id, TSVObjPointData* data) const override {
    return land.PointGetData(id, data);
  }
  bool PointSetData(TLand& land, const acad::AcDbObjectId& id, const TSVObjPointData& data) const override {
    return land.PointSetData(id, data);
  }
  bool FeatureLineGetPoints(TLand& land, const acad::AcDbObjectId& id, acad::AcGePoint3dArray& points) const override {
    return land.FeatureLineGetPoints(id, points);
  }
  bool FeatureLineSetPoints(TLand& land, const acad::AcDbObjectId& id, acad::AcGePoint3dArray points) const override {
    return land.FeatureLineSetPoints(id, std::move(points));
  }
};

}  // namespace

const TLandQueries& _LandBridgeQueries() {
  static const TLandBridgeQueries queries;
  return queries;
}
