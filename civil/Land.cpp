/*
 * Reads and changes the Civil 3D objects of a drawing through COM automation. An object id goes
 * through openAs, which turns it into a typed interface held in one member per kind; the methods
 * then work on that member, so opening another object of the kind replaces the one before. Counts
 * and enumerations start from the collections of the database, a site or the document instead.
 * Alignments are handed on to alignment_, which answers further questions about them. The calls
 * into Civil 3D begin at Access(), and a failed one mostly ends as false, 0 or a null id, while
 * RequireDocument raises an error.
 */
#include "civil/Land.h"

#include <cwctype>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "civil/FeatureLine.h"
#include "civil/LandAlignment.h"
#include "dbopen/AcadOpenObj.h"
#include "modulehost/CivilApp.h"
#include "platform/acad/DbObject.h"
#include "platform/acad/DbObjectId.h"
#include "platform/civil/CivilAutomation.h"
#include "platform/com/Com.h"
#include "platform/com/Bstr.h"
#include "platform/com/Variant.h"

namespace {

// Elevation of a COGO point that has none.
constexpr double kNoElevation = -1e20;
// The feature-line points the bridge reads and writes.
constexpr com::LONG kPointKind = 1;

// Gives back one reference and nulls the caller's pointer, which comes by reference, so that a
// second call on it does nothing.
template <class I>
void release(I*& object) {
  if (object) object->Release();
  object = nullptr;
}

// An optional sign and digits only.
bool isInteger(const std::wstring& text) {
  // Skips one leading sign. A text that is empty or only a sign has no digit left and is refused
  // on the next line: "-12" passes, "+" and "12a" do not.
  std::size_t i = !text.empty() && (text[0] == L'+' || text[0] == L'-') ? 1 : 0;
  if (i == text.size()) return false;
  for (; i < text.size(); ++i)
    if (!std::iswdigit(text[i])) return false;
  return true;
}

// The getter comes as a member pointer, so one routine serves the name and both descriptions. The
// BSTR it hands out belongs to the caller and is freed once copied. When the getter fails, text
// keeps its old content, so callers must look at the result.
bool readText(civil::IAeccPoint* point, com::HRESULT (civil::IAeccPoint::*get)(com::BSTR*), std::wstring& text) {
  com::BSTR value = nullptr;
  if (com::FAILED((point->*get)(&value))) return false;
  text = com::fromBstr(value);
  com::SysFreeString(value);
  return true;
}

// The string stays the caller's in a COM put, so it is freed here whether or not the write
// succeeded.
com::HRESULT writeText(civil::IAeccPoint* point, com::HRESULT (civil::IAeccPoint::*put)(com::BSTR),
                       const std::wstring& text) {
  com::BSTR value = com::toBstr(text);
  const com::HRESULT result = (point->*put)(value);
  com::SysFreeString(value);
  return result;
}

}  // namespace

TLand::TLand() : alignment_(new TLandAlignment) {}

// The interfaces are given back before landAccess_ is deleted, since they were obtained through
// it.
TLand::~TLand() {
  delete alignment_;
  release(face_);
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
  // The position in kClasses is the land class less one: "AeccDbFeatureLine" stands at 3 and gives
  // 4. Reordering the names would change the numbers that callers switch on.
  for (int i = 0; i < 5; ++i)
    if (name == kClasses[i]) return i + 1;
  return 0;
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
  // GetDocument hands over a reference of its own, which is given back here before the result is
  // judged, so that each way out below is balanced.
  document->Release();
  if (com::FAILED(result) || !dispatch) return false;
  I* object = nullptr;
  // QueryInterface fails for an object of another kind, which is how a wrong id is told apart.
  // Success adds a reference on the typed interface, so the dispatch one is no longer needed.
  const bool typed = com::SUCCEEDED(dispatch->QueryInterface(I::kIid, reinterpret_cast<void**>(&object))) && object;
  dispatch->Release();
  if (!typed) return false;
  // The old object goes only now that the new one is in hand. After a false result the holder may
  // therefore still point to an earlier object, and callers must not go on to use it.
  release(holder);
  holder = object;
  return true;
}

void TLand::RequireDocument() {
  // The false makes the ComPtr take over the reference it is given without adding another; the
  // other pointers wrapped this way below rely on the same.
  com::ComPtr<civil::IAeccDocument> document(Access()->GetDocument(), false);
  if (!document) com::ComIssueError(com::E_POINTER);
}

bool TLand::PointOpen(const acad::AcDbObjectId& id) { return openAs(Access(), id, point_); }

bool TLand::FeatureLineOpen(const acad::AcDbObjectId& id) { return openAs(Access(), id, featureLine_); }

std::uint8_t TLand::GetLandClass(acad::AcDbDatabase* database, acad::AcDbObjectId id) {
  static constexpr const wchar_t* kCaller = L"TLand::GetLandClass";
  TAcadOpenObj* record = _OpenAcDbObject(database, id, acad::kForRead, kCaller);
  if (!record) return kOther;
  // The class is read between opening and closing, while the record still holds the object.
  const int landClass = GetObjectLandClass(record->Object);
  _CloseAcDbObject(&record, false, kCaller);
  return static_cast<std::uint8_t>(landClass);
}

namespace {

// The count of a collection the getter gives; 0 when it cannot be read.
template <class Owner, class Collection>
int countOf(Owner* owner, com::HRESULT (Owner::*get)(Collection**)) {
  if (!owner) return 0;
  com::ComPtr<Collection> collection;
  com::LONG count = 0;
  // The tests run left to right, so the collection is asked for its count only once the getter has
  // succeeded and given one.
  if (com::FAILED((owner->*get)(&collection)) || !collection || com::FAILED(collection->get_Count(&count))) return 0;
  return count;
}

}  // namespace

// The site comes back with a reference the caller must release; GetObjectCount does so by wrapping
// it in a ComPtr.
civil::IAeccSite* TLand::Site() {
  com::ComPtr<civil::IAeccDatabase> database(Access()->GetDatabase(), false);
  if (!database) return nullptr;
  com::ComPtr<civil::IAeccSites> sites;
  com::LONG count = 0;
  if (com::FAILED(database->get_Sites(&sites)) || !sites || com::FAILED(sites->get_Count(&count)) || count < 1)
    return nullptr;
  // The valid positions run from 0 to count - 1. With three sites, index 2 is used as it is, while
  // -1, the initial value, and 3 both give the first site.
  const com::LONG index = siteIndex_ < 1 || siteIndex_ >= count ? 0 : siteIndex_;
  civil::IAeccSite* site = nullptr;
  if (com::FAILED(sites->Item(_CivilIndexVariant(index), &site))) return nullptr;
  return site;
}

int TLand::GetObjectCount(int landClass) {
  switch (landClass) {
    case kCogoPoint: {
      com::ComPtr<civil::IAeccDatabase> database(Access()->GetDatabase(), false);
      return countOf(database.get(), &civil::IAeccDatabase::get_Points);
    }
    case kFeatureLine:
    case kSurface: {
      com::ComPtr<civil::IAeccSite> site(Site(), false);
      return landClass == kSurface ? countOf(site.get(), &civil::IAeccSite::get_Faces)
                                   : countOf(site.get(), &civil::IAeccSite::get_FeatureLines);
    }
    case kAlignment: {
      com::ComPtr<civil::IAeccDocument> document(Access()->GetDocument(), false);
      return countOf(document.get(), &civil::IAeccDocument::get_AlignmentsSiteless);
    }
    default:
      return 0;
  }
}

std::int64_t TLand::GetClassHandle(int landClass) {
  // Indexed by land class. The zeros stand for class 0 and the catchment area, which have no
  // handle; the range test must come before the table is read.
  static constexpr std::int64_t kHandles[] = {0, 153, 152, 0, 151, 150};
  if (landClass < 0 || landClass > 5 || kHandles[landClass] == 0) return 0;
  return GetObjectCount(landClass) > 0 ? kHandles[landClass] : 0;
}

bool TLand::FaceOpen(const acad::AcDbObjectId& id) { return openAs(Access(), id, face_); }

namespace {

// A failure gives 0, so a caller cannot tell it from a true value of 0.
double faceStatistic(civil::IAeccFace* face, com::HRESULT (civil::IAeccFaceStatistics::*get)(double*)) {
  if (!face) return 0;
  com::ComPtr<civil::IAeccFaceStatistics> statistics;
  double value = 0;
  if (com::FAILED(face->get_Statistics(&statistics)) || !statistics || com::FAILED((statistics.get()->*get)(&value)))
    return 0;
  return value;
}

}  // namespace

double TLand::FaceGetArea() { return faceStatistic(face_, &civil::IAeccFaceStatistics::get_Area); }

double TLand::FaceGetPerimeter() { return faceStatistic(face_, &civil::IAeccFaceStatistics::get_Perimeter); }

bool TLand::GetAreaProperties(const acad::AcDbObjectId& id, double& area, double& perimeter) {
  // The result tells only whether the face was opened; a statistic that cannot be read still
  // arrives as 0. On false, area and perimeter are left untouched.
  if (!FaceOpen(id)) return false;
  area = FaceGetArea();
  perimeter = FaceGetPerimeter();
  return true;
}

bool TLand::PointGetData(const acad::AcDbObjectId& id, TSVObjPointData* data) {
  if (!data || !data->nameText || !data->descriptionText || !PointOpen(id)) return false;
  // The coordinates go into locals first, so the record is unchanged when one of them cannot be
  // read.
  double x = 0, y = 0, z = 0;
  if (com::FAILED(point_->get_Easting(&x)) || com::FAILED(point_->get_Northing(&y)) ||
      com::FAILED(point_->get_Elevation(&z)))
    return false;
  data->x = x;
  data->y = y;
  // A missing elevation is shown as 0; PointSetData knows this and does not write that 0 back.
  data->z = z == kNoElevation ? 0.0 : z;
  *data->nameText = qorString();
  *data->descriptionText = qorString();
  std::wstring text;
  if (readText(point_, &civil::IAeccPoint::get_Name, text)) *data->nameText = qorString(text.c_str());
  com::LONG number = 0;
  // A point without a name is shown by its number: number 17 gives "17", which PointSetData
  // recognises as an integer and writes back as the number.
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
  // Skips the write only when the point has no elevation and z is 0. With -1e20 stored, z = 0
  // leaves it alone and z = 12.5 is written.
  if (com::SUCCEEDED(point_->get_Elevation(&elevation)) && (elevation != kNoElevation || data.z != 0.0))
    point_->put_Elevation(data.z);
  const std::wstring name = data.nameText ? static_cast<const wchar_t*>(*data.nameText) : L"";
  // Trimming only serves the test for a number: " 42 " sets number 42, while any other name is
  // written with its blanks.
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

// The new string passes to the caller, who must delete it. The length counts characters, with two
// for each line break.
int TLand::PointGetAttributes(const acad::AcDbObjectId& id, qorString*& text) {
  if (!PointOpen(id)) return 0;
  std::wstring lines;
  bool any = false;
  const auto add = [&](const std::wstring& line) {
    if (!lines.empty()) lines += L"\r\n";
    lines += line;
    any = true;
  };
  com::LONG number = 0;
  if (com::SUCCEEDED(point_->get_Number(&number))) add(L"Punktnummer: " + std::to_wstring(number));
  std::wstring description;
  if (readText(point_, &civil::IAeccPoint::get_FullDescription, description)) add(L"Beschreibung-Lang: " + description);
  com::ComPtr<civil::IAeccPointStyle> style;
  com::BSTR styleName = nullptr;
  if (com::SUCCEEDED(point_->get_Style(&style)) && style && com::SUCCEEDED(style->get_Name(&styleName))) {
    add(L"Stil: " + com::fromBstr(styleName));
    com::SysFreeString(styleName);
  }
  text = any ? new qorString(lines.c_str()) : nullptr;
  return static_cast<int>(lines.size());
}

acad::AcDbObjectId TLand::PointGetAt(int index) {
  if (index < 0) return {};
  com::ComPtr<civil::IAeccDatabase> database(Access()->GetDatabase(), false);
  com::ComPtr<civil::IAeccPoints> points;
  com::LONG count = 0;
  // The index is checked against the count before Item is called, as valid positions end at count
  // - 1.
  if (!database || com::FAILED(database->get_Points(&points)) || !points || com::FAILED(points->get_Count(&count)) ||
      index >= count)
    return {};
  com::ComPtr<civil::IAeccPoint> point;
  if (com::FAILED(points->Item(_CivilIndexVariant(index), &point))) return {};
  return _CivilObjectId(point.get());
}

namespace {

// A count above 0 implies a collection that is not null, so callers test the count before they use
// the pointer.
com::ComPtr<civil::IAeccAlignments> alignmentsOf(TCivilApp* access, com::LONG& count) {
  count = 0;
  com::ComPtr<civil::IAeccDocument> document(access->GetDocument(), false);
  com::ComPtr<civil::IAeccAlignments> alignments;
  if (!document || com::FAILED(document->get_AlignmentsSiteless(&alignments)) || !alignments ||
      com::FAILED(alignments->get_Count(&count)))
    count = 0;
  return alignments;
}

}  // namespace

int TLand::AlignmentCount() {
  com::LONG count = 0;
  alignmentsOf(Access(), count);
  return count;
}

acad::AcDbObjectId TLand::AlignmentFirst() {
  com::LONG count = 0;
  com::ComPtr<civil::IAeccAlignments> alignments = alignmentsOf(Access(), count);
  com::ComPtr<civil::IAeccAlignment> first;
  if (count < 1 || com::FAILED(alignments->Item(_CivilIndexVariant(0), &first)) || !first) return {};
  alignment_->Set(first);
  return _CivilObjectId(first.get());
}

acad::AcDbObjectId TLand::AlignmentNext(const acad::AcDbObjectId& id) {
  if (id.isNull()) return AlignmentFirst();
  com::LONG count = 0;
  com::ComPtr<civil::IAeccAlignments> alignments = alignmentsOf(Access(), count);
  // Stops before the last item, which has no successor: with three alignments only 0 and 1 are
  // compared, and the id of the last one gives a null id.
  for (com::LONG i = 0; i + 1 < count; ++i) {
    com::ComPtr<civil::IAeccAlignment> item;
    if (com::FAILED(alignments->Item(_CivilIndexVariant(i), &item)) || !item) continue;
    alignment_->Set(item);
    if (_CivilObjectId(item.get()) != id) continue;
    com::ComPtr<civil::IAeccAlignment> next;
    if (com::FAILED(alignments->Item(_CivilIndexVariant(i + 1), &next)) || !next) return {};
    alignment_->Set(next);
    return _CivilObjectId(next.get());
  }
  return {};
}

bool TLand::AlignmentOpen(const acad::AcDbObjectId& id) {
  civil::IAeccAlignment* opened = nullptr;
  if (!openAs(Access(), id, opened)) return false;
  // openAs left one reference in opened; the false hands it to the ComPtr, so it must not be
  // released here as well.
  alignment_->Set(com::ComPtr<civil::IAeccAlignment>(opened, false));
  return true;
}

bool TLand::FeatureLineGetPoints(const acad::AcDbObjectId& id, acad::AcGePoint3dArray& points) {
  return FeatureLineOpen(id) && TFeatureLine::GetData(featureLine_, kPointKind, points);
}

bool TLand::FeatureLineSetPoints(const acad::AcDbObjectId& id, acad::AcGePoint3dArray points) {
  return FeatureLineOpen(id) && TFeatureLine::SetData(featureLine_, kPointKind, std::move(points));
}

namespace {

class TLandBridgeQueries final : public TLandQueries {
 public:
  int GetObjectLandClass(const acad::AcDbObject* object) const override { return TLand::GetObjectLandClass(object); }
};

}  // namespace

const TLandQueries& _LandBridgeQueries() {
  // Lives until the program ends, so the address that _RegisterCivil passes on stays valid.
  static const TLandBridgeQueries queries;
  return queries;
}
