#include "civil/FeatureLine.h"

#include "foundation/qorMessage.h"
#include "foundation/qorString.h"
#include "platform/civil/CivilAutomation.h"
#include "platform/com/Variant.h"

namespace {

constexpr com::VARTYPE kDoubles = com::VT_ARRAY | com::VT_R8;
constexpr const wchar_t* kSetData = L"TFeatureLine::SetData";

void report(const wchar_t* format) {
  qorString message;
  message.Format(format, kSetData);
  _PrintMessage(message);
}

// The point as Civil 3D takes it: three doubles from index 0, element by
// element; false (the variant empty) when an element cannot be put.
bool fill(com::VARIANT& value, const acad::AcGePoint3d& p) {
  com::VariantInit(&value);
  com::SAFEARRAY* array = com::SafeArrayCreateVector(com::VT_R8, 0, 3);
  if (!array) return false;
  const double coordinates[3] = {p.x, p.y, p.z};
  for (com::LONG i = 0; i < 3; ++i)
    if (com::FAILED(com::SafeArrayPutElement(array, &i, &coordinates[i]))) {
      com::SafeArrayDestroy(array);
      return false;
    }
  value.vt = kDoubles;
  value.parray = array;
  return true;
}

// One call with the point's variant; a point that cannot be filled is
// reported with the format and counts as a refused call.
template <class Call>
bool callWith(const acad::AcGePoint3d& p, const wchar_t* fillFailure, Call call) {
  com::VARIANT value;
  if (!fill(value, p)) {
    report(fillFailure);
    return false;
  }
  const bool done = com::SUCCEEDED(call(value));
  com::VariantClear(&value);
  return done;
}

// Deletes the line's points, each the first of a fresh reading; the answer
// of the last deletion, false when none ran.
bool deleteAll(civil::IAeccLandFeatureLine* line, com::LONG kind) {
  bool result = false;
  acad::AcGePoint3dArray present;
  while (TFeatureLine::GetData(line, kind, present) && !present.isEmpty()) {
    result = callWith(present[0], L"SafeArrayPutElement oldpoints failed (%s)",
                      [&](com::VARIANT v) { return line->DeletePoint(v); });
    if (!result) break;
    present.setLogicalLength(0);
  }
  return result;
}

bool insertAll(civil::IAeccLandFeatureLine* line, com::LONG kind, const acad::AcGePoint3dArray& points) {
  for (const acad::AcGePoint3d& p : points)
    if (!callWith(p, L"SafeArrayPutElement points failed (%s)",
                  [&](com::VARIANT v) { return line->InsertFeaturePoint(v, kind); }))
      return false;
  return true;
}

}  // namespace

bool TFeatureLine::GetData(civil::IAeccLandFeatureLine* line, com::LONG kind, acad::AcGePoint3dArray& points) {
  if (!line) com::ComIssueError(com::E_POINTER);
  com::VARIANT value;
  com::VariantInit(&value);
  if (com::FAILED(line->GetPoints(kind, &value)) || value.vt != kDoubles || !value.parray) {
    com::VariantClear(&value);
    return false;
  }
  com::LONG low = 0, high = -1;
  double* data = nullptr;
  if (com::SUCCEEDED(com::SafeArrayGetLBound(value.parray, 1, &low)) &&
      com::SUCCEEDED(com::SafeArrayGetUBound(value.parray, 1, &high)) &&
      com::SUCCEEDED(com::SafeArrayAccessData(value.parray, reinterpret_cast<void**>(&data)))) {
    // Complete triples only.
    for (com::LONG i = 0; i + 2 <= high - low; i += 3)
      points.append(acad::AcGePoint3d(data[i], data[i + 1], data[i + 2]));
    com::SafeArrayUnaccessData(value.parray);
  }
  com::VariantClear(&value);
  return true;
}

bool TFeatureLine::SetData(civil::IAeccLandFeatureLine* line, com::LONG kind, acad::AcGePoint3dArray points) {
  if (!line) com::ComIssueError(com::E_POINTER);
  acad::AcGePoint3dArray before;
  GetData(line, kind, before);
  const bool deleted = deleteAll(line, kind);
  if (points.isEmpty()) return deleted;
  if (insertAll(line, kind, points)) return true;
  // A line left with part of its points is worse than the old line: what
  // went in goes again and the old points come back.
  deleteAll(line, kind);
  insertAll(line, kind, before);
  return false;
}
