#include "platform/com/Variant.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <limits>
#include <string>
#include <vector>

namespace com {

namespace {

// The size of one element of an array of the type; 0 for a type arrays cannot hold.
ULONG elementSize(VARTYPE type) {
  switch (type) {
    case VT_I1:
    case VT_UI1:
      return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
      return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR:
      return 4;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
      return 8;
    case VT_BSTR:
      return sizeof(BSTR);
    case VT_UNKNOWN:
    case VT_DISPATCH:
      return sizeof(IUnknown*);
    case VT_VARIANT:
      return sizeof(VARIANT);
    default:
      return 0;
  }
}

USHORT featuresOf(VARTYPE type) {
  switch (type) {
    case VT_BSTR:
      return FADF_HAVEVARTYPE | FADF_BSTR;
    case VT_UNKNOWN:
      return FADF_HAVEVARTYPE | FADF_UNKNOWN;
    case VT_DISPATCH:
      return FADF_HAVEVARTYPE | FADF_DISPATCH;
    case VT_VARIANT:
      return FADF_HAVEVARTYPE | FADF_VARIANT;
    default:
      return FADF_HAVEVARTYPE;
  }
}

// The element type sits in the four bytes before the descriptor, as the system
// keeps it.
constexpr size_t kTypePrefix = 8;

VARTYPE& typeOf(const SAFEARRAY* array) {
  return *reinterpret_cast<VARTYPE*>(reinterpret_cast<std::uint8_t*>(const_cast<SAFEARRAY*>(array)) - kTypePrefix);
}

size_t elementCount(const SAFEARRAY* array) {
  size_t count = 1;
  for (USHORT d = 0; d < array->cDims; ++d) count *= array->rgsabound[d].cElements;
  return count;
}

// The offset of the element, rgsabound[0] varying fastest; false outside the bounds.
bool elementOffset(const SAFEARRAY* array, const LONG* indices, size_t& offset) {
  size_t position = 0, stride = 1;
  for (USHORT d = 0; d < array->cDims; ++d) {
    const SAFEARRAYBOUND& bound = array->rgsabound[d];
    const std::int64_t at = std::int64_t{indices[d]} - bound.lLbound;
    if (at < 0 || at >= std::int64_t{bound.cElements}) return false;
    position += static_cast<size_t>(at) * stride;
    stride *= bound.cElements;
  }
  offset = position * array->cbElements;
  return true;
}

void releaseElement(VARTYPE type, void* element) {
  switch (type) {
    case VT_BSTR:
      SysFreeString(*static_cast<BSTR*>(element));
      break;
    case VT_UNKNOWN:
    case VT_DISPATCH:
      if (auto* unknown = *static_cast<IUnknown**>(element)) unknown->Release();
      break;
    case VT_VARIANT:
      VariantClear(static_cast<VARIANT*>(element));
      break;
    default:
      break;
  }
}

// Copies one element into zeroed or released storage.
HRESULT copyElement(VARTYPE type, void* target, const void* source, ULONG size) {
  switch (type) {
    case VT_BSTR: {
      const BSTR text = *static_cast<const BSTR*>(source);
      *static_cast<BSTR*>(target) = text ? SysAllocStringLen(text, SysStringLen(text)) : nullptr;
      return text && !*static_cast<BSTR*>(target) ? E_OUTOFMEMORY : S_OK;
    }
    case VT_UNKNOWN:
    case VT_DISPATCH: {
      IUnknown* unknown = *static_cast<IUnknown* const*>(source);
      if (unknown) unknown->AddRef();
      *static_cast<IUnknown**>(target) = unknown;
      return S_OK;
    }
    case VT_VARIANT:
      VariantInit(static_cast<VARIANT*>(target));
      return VariantCopy(static_cast<VARIANT*>(target), static_cast<const VARIANT*>(source));
    default:
      std::memcpy(target, source, size);
      return S_OK;
  }
}

bool knownScalar(VARTYPE type) { return type == VT_EMPTY || type == VT_NULL || elementSize(type) != 0; }

// The value of a number or boolean variant as a double; false for other types.
bool numberOf(const VARIANT& value, double& number) {
  switch (value.vt) {
    case VT_I1: number = value.cVal; return true;
    case VT_UI1: number = value.bVal; return true;
    case VT_I2: number = value.iVal; return true;
    case VT_UI2: number = value.uiVal; return true;
    case VT_I4: number = value.lVal; return true;
    case VT_UI4: number = value.ulVal; return true;
    case VT_INT: number = value.intVal; return true;
    case VT_UINT: number = value.uintVal; return true;
    case VT_I8: number = static_cast<double>(value.llVal); return true;
    case VT_UI8: number = static_cast<double>(value.ullVal); return true;
    case VT_R4: number = value.fltVal; return true;
    case VT_R8: number = value.dblVal; return true;
    case VT_BOOL: number = value.boolVal ? -1 : 0; return true;
    default: return false;
  }
}

// Integer targets round half away from zero and refuse values out of range, as
// the system's conversions do (DISP_E_OVERFLOW is reported as a mismatch here).
template <class T>
bool toInteger(double number, T& out) {
  const double rounded = std::round(number);
  if (!(rounded >= static_cast<double>(std::numeric_limits<T>::min()) &&
        rounded <= static_cast<double>(std::numeric_limits<T>::max())))
    return false;
  out = static_cast<T>(rounded);
  return true;
}

}  // namespace

void VariantInit(VARIANT* value) {
  if (!value) return;
  value->vt = VT_EMPTY;
  value->wReserved1 = value->wReserved2 = value->wReserved3 = 0;
  value->llVal = 0;
}

HRESULT VariantClear(VARIANT* value) {
  if (!value) return E_INVALIDARG;
  if (value->vt & VT_BYREF) {
    VariantInit(value);
    return S_OK;
  }
  if (value->vt & VT_ARRAY) {
    const HRESULT result = SafeArrayDestroy(value->parray);
    if (FAILED(result)) return result;
  } else if (!knownScalar(value->vt)) {
    return DISP_E_BADVARTYPE;
  } else if (value->vt == VT_BSTR || value->vt == VT_UNKNOWN || value->vt == VT_DISPATCH) {
    releaseElement(value->vt, &value->llVal);
  }
  VariantInit(value);
  return S_OK;
}

HRESULT VariantCopy(VARIANT* destination, const VARIANT* source) {
  if (!destination || !source) return E_INVALIDARG;
  if (destination == source) return S_OK;
  VARIANT copy;
  copy.vt = source->vt;
  if ((source->vt & VT_ARRAY) && !(source->vt & VT_BYREF)) {
    SAFEARRAY* array = nullptr;
    if (source->parray) {
      const HRESULT result = SafeArrayCopy(source->parray, &array);
      if (FAILED(result)) return result;
    }
    copy.parray = array;
  } else if (source->vt & VT_BYREF) {
    copy.byref = source->byref;
  } else if (!knownScalar(source->vt)) {
    return DISP_E_BADVARTYPE;
  } else if (source->vt == VT_BSTR || source->vt == VT_UNKNOWN || source->vt == VT_DISPATCH) {
    const HRESULT result = copyElement(source->vt, &copy.llVal, &source->llVal, 0);
    if (FAILED(result)) return result;
  } else {
    copy.llVal = source->llVal;
  }
  const HRESULT cleared = VariantClear(destination);
  if (FAILED(cleared)) {
    VariantClear(&copy);
    return cleared;
  }
  *destination = copy;
  return S_OK;
}

HRESULT VariantChangeType(VARIANT* destination, const VARIANT* source, USHORT /*flags*/, VARTYPE type) {
  if (!destination || !source) return E_INVALIDARG;
  if (source->vt == type) return VariantCopy(destination, source);
  double number = 0;
  if (!numberOf(*source, number)) return DISP_E_TYPEMISMATCH;
  VARIANT result;
  result.vt = type;
  bool ok = true;
  switch (type) {
    case VT_I1: ok = toInteger(number, result.cVal); break;
    case VT_UI1: ok = toInteger(number, result.bVal); break;
    case VT_I2: ok = toInteger(number, result.iVal); break;
    case VT_UI2: ok = toInteger(number, result.uiVal); break;
    case VT_I4: ok = toInteger(number, result.lVal); break;
    case VT_UI4: ok = toInteger(number, result.ulVal); break;
    case VT_INT: ok = toInteger(number, result.intVal); break;
    case VT_UINT: ok = toInteger(number, result.uintVal); break;
    case VT_I8: ok = toInteger(number, result.llVal); break;
    case VT_UI8: ok = toInteger(number, result.ullVal); break;
    case VT_R4: result.fltVal = static_cast<float>(number); break;
    case VT_R8: result.dblVal = number; break;
    case VT_BOOL: result.boolVal = number != 0 ? VARIANT_TRUE : VARIANT_FALSE; break;
    case VT_BSTR: {
      std::wstring text;
      if (source->vt == VT_BOOL) {
        text = source->boolVal ? L"True" : L"False";
      } else {
        wchar_t buffer[64];
        std::swprintf(buffer, 64, L"%.15g", number);
        text = buffer;
      }
      result.bstrVal = toBstr(text);
      break;
    }
    default:
      return DISP_E_TYPEMISMATCH;
  }
  if (!ok) return DISP_E_TYPEMISMATCH;
  VariantClear(destination);
  *destination = result;
  return S_OK;
}

// Arrays

SAFEARRAY* SafeArrayCreate(VARTYPE type, UINT dimensions, const SAFEARRAYBOUND* bounds) {
  const ULONG size = elementSize(type);
  if (size == 0 || dimensions == 0 || dimensions > 0xFFFF || !bounds) return nullptr;
  const size_t descriptor = sizeof(SAFEARRAY) + (dimensions - 1) * sizeof(SAFEARRAYBOUND);
  auto* block = static_cast<std::uint8_t*>(std::calloc(1, kTypePrefix + descriptor));
  if (!block) return nullptr;
  auto* array = reinterpret_cast<SAFEARRAY*>(block + kTypePrefix);
  typeOf(array) = type;
  array->cDims = static_cast<USHORT>(dimensions);
  array->fFeatures = featuresOf(type);
  array->cbElements = size;
  // The caller lists the leftmost dimension first; the descriptor keeps it last.
  for (UINT d = 0; d < dimensions; ++d) array->rgsabound[d] = bounds[dimensions - 1 - d];
  const size_t count = elementCount(array);
  if (count > 0) {
    array->pvData = std::calloc(count, size);
    if (!array->pvData) {
      std::free(block);
      return nullptr;
    }
  }
  return array;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE type, LONG lowerBound, ULONG elements) {
  const SAFEARRAYBOUND bound{elements, lowerBound};
  return SafeArrayCreate(type, 1, &bound);
}

HRESULT SafeArrayDestroy(SAFEARRAY* array) {
  if (!array) return S_OK;
  if (array->cLocks > 0) return DISP_E_ARRAYISLOCKED;
  const VARTYPE type = typeOf(array);
  auto* data = static_cast<std::uint8_t*>(array->pvData);
  if (data)
    for (size_t i = 0, count = elementCount(array); i < count; ++i) releaseElement(type, data + i * array->cbElements);
  std::free(array->pvData);
  std::free(reinterpret_cast<std::uint8_t*>(array) - kTypePrefix);
  return S_OK;
}

HRESULT SafeArrayCopy(const SAFEARRAY* source, SAFEARRAY** copy) {
  if (!source || !copy) return E_INVALIDARG;
  std::vector<SAFEARRAYBOUND> bounds(source->rgsabound, source->rgsabound + source->cDims);
  std::reverse(bounds.begin(), bounds.end());
  const VARTYPE type = typeOf(source);
  SAFEARRAY* made = SafeArrayCreate(type, source->cDims, bounds.data());
  if (!made) return E_OUTOFMEMORY;
  const auto* from = static_cast<const std::uint8_t*>(source->pvData);
  auto* to = static_cast<std::uint8_t*>(made->pvData);
  for (size_t i = 0, count = elementCount(source); i < count; ++i) {
    const HRESULT result = copyElement(type, to + i * made->cbElements, from + i * source->cbElements, made->cbElements);
    if (FAILED(result)) {
      SafeArrayDestroy(made);
      return result;
    }
  }
  *copy = made;
  return S_OK;
}

UINT SafeArrayGetDim(const SAFEARRAY* array) { return array ? array->cDims : 0; }
UINT SafeArrayGetElemsize(const SAFEARRAY* array) { return array ? array->cbElements : 0; }

HRESULT SafeArrayGetVartype(const SAFEARRAY* array, VARTYPE* type) {
  if (!array || !type) return E_INVALIDARG;
  *type = typeOf(array);
  return S_OK;
}

HRESULT SafeArrayGetLBound(const SAFEARRAY* array, UINT dimension, LONG* bound) {
  if (!array || !bound) return E_INVALIDARG;
  if (dimension < 1 || dimension > array->cDims) return DISP_E_BADINDEX;
  *bound = array->rgsabound[array->cDims - dimension].lLbound;
  return S_OK;
}

HRESULT SafeArrayGetUBound(const SAFEARRAY* array, UINT dimension, LONG* bound) {
  if (!array || !bound) return E_INVALIDARG;
  if (dimension < 1 || dimension > array->cDims) return DISP_E_BADINDEX;
  const SAFEARRAYBOUND& entry = array->rgsabound[array->cDims - dimension];
  *bound = static_cast<LONG>(std::int64_t{entry.lLbound} + entry.cElements - 1);
  return S_OK;
}

HRESULT SafeArrayGetElement(const SAFEARRAY* array, const LONG* indices, void* element) {
  if (!array || !indices || !element) return E_INVALIDARG;
  size_t offset = 0;
  if (!elementOffset(array, indices, offset)) return DISP_E_BADINDEX;
  return copyElement(typeOf(array), element, static_cast<const std::uint8_t*>(array->pvData) + offset,
                     array->cbElements);
}

HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* indices, const void* element) {
  if (!array || !indices || !element) return E_INVALIDARG;
  size_t offset = 0;
  if (!elementOffset(array, indices, offset)) return DISP_E_BADINDEX;
  const VARTYPE type = typeOf(array);
  std::uint8_t* slot = static_cast<std::uint8_t*>(array->pvData) + offset;
  // Strings and interfaces are passed as themselves, every other type by
  // address, as the system takes them.
  const bool byValue = type == VT_BSTR || type == VT_UNKNOWN || type == VT_DISPATCH;
  const void* source = byValue ? static_cast<const void*>(&element) : element;
  // Copy first, so that a failed copy leaves the old element in place.
  std::vector<std::uint8_t> copy(array->cbElements);
  const HRESULT result = copyElement(type, copy.data(), source, array->cbElements);
  if (FAILED(result)) return result;
  releaseElement(type, slot);
  std::memcpy(slot, copy.data(), copy.size());
  return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* array) {
  if (!array) return E_INVALIDARG;
  ++array->cLocks;
  return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* array) {
  if (!array) return E_INVALIDARG;
  if (array->cLocks == 0) return E_UNEXPECTED;
  --array->cLocks;
  return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data) {
  if (!array || !data) return E_INVALIDARG;
  SafeArrayLock(array);
  *data = array->pvData;
  return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* array) { return SafeArrayUnlock(array); }

}  // namespace com
