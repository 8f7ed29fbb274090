#include "platform/civil/AutomationSupport.h"

#include <algorithm>

#include "platform/acad/Documents.h"
#include "platform/civil/Civil.h"

namespace civil {

namespace {

// Never destroyed: members may be called while the process ends.
std::map<std::wstring, HRESULT>& faults() {
  static auto* made = new std::map<std::wstring, HRESULT>;
  return *made;
}

}  // namespace

void failOnce(const std::wstring& member, HRESULT result) { faults()[member] = result; }
void nullOnce(const std::wstring& member) { faults()[member] = detail::kNullInterface; }
void clearFaults() { faults().clear(); }

namespace detail {

HRESULT takeFault(const wchar_t* member) {
  if (faults().empty()) return S_OK;
  auto it = faults().find(member);
  if (it == faults().end()) return S_OK;
  const HRESULT result = it->second;
  faults().erase(it);
  return result;
}

bool indexOf(const VARIANT& index, long long& position) {
  switch (index.vt) {
    case com::VT_I2:
      position = index.iVal;
      return true;
    case com::VT_I4:
      position = index.lVal;
      return true;
    case com::VT_INT:
      position = index.intVal;
      return true;
    case com::VT_I8:
      position = index.llVal;
      return true;
    default:
      return false;
  }
}

HRESULT pointOf(const VARIANT& value, acad::AcGePoint3d& point) {
  if (value.vt != (com::VT_ARRAY | com::VT_R8) || !value.parray) return com::DISP_E_TYPEMISMATCH;
  LONG lower = 0, upper = -1;
  com::SafeArrayGetLBound(value.parray, 1, &lower);
  com::SafeArrayGetUBound(value.parray, 1, &upper);
  if (upper - lower + 1 < 3) return E_INVALIDARG;
  double xyz[3];
  for (LONG i = 0; i < 3; ++i) {
    const LONG at = lower + i;
    if (com::FAILED(com::SafeArrayGetElement(value.parray, &at, &xyz[i]))) return E_INVALIDARG;
  }
  point = acad::AcGePoint3d(xyz[0], xyz[1], xyz[2]);
  return S_OK;
}

HRESULT pointsVariant(const std::vector<acad::AcGePoint3d>& points, VARIANT* out) {
  if (!out) return E_POINTER;
  com::VariantInit(out);
  com::SAFEARRAY* array = com::SafeArrayCreateVector(com::VT_R8, 0, static_cast<com::ULONG>(points.size() * 3));
  if (!array) return com::E_OUTOFMEMORY;
  void* data = nullptr;
  com::SafeArrayAccessData(array, &data);
  double* values = static_cast<double*>(data);
  for (const acad::AcGePoint3d& point : points) {
    *values++ = point.x;
    *values++ = point.y;
    *values++ = point.z;
  }
  com::SafeArrayUnaccessData(array);
  out->vt = com::VT_ARRAY | com::VT_R8;
  out->parray = array;
  return S_OK;
}

HRESULT putText(const std::wstring& text, BSTR* out) {
  if (!out) return E_POINTER;
  *out = com::toBstr(text);
  return S_OK;
}

HRESULT objectOf(acad::AcDbObjectId id, acad::AcDbDatabase* database, IDispatch** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!usable(id) || id.database() != database) return E_INVALIDARG;
  if ((*object = landObject(id)) || (*object = roadwayObject(id)) || (*object = pipeObject(id))) return S_OK;
  return E_INVALIDARG;
}

bool isOpen(const acad::AcApDocument* document) {
  const std::vector<acad::AcApDocument*> open = acad::AcApDocManager::instance().documents();
  return document && std::find(open.begin(), open.end(), document) != open.end();
}

}  // namespace detail

}  // namespace civil
