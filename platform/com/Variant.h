// The automation value VARIANT and the automation array SAFEARRAY.
//
// A VARIANT owns what it holds: VariantClear frees its BSTR, releases its
// interface or destroys its array; VariantCopy copies deeply (a new BSTR, a new
// reference, a copied array). A SAFEARRAY keeps its bounds as the system does:
// rgsabound[0] is the rightmost dimension, and the index vectors of the element
// calls list the rightmost dimension first; dimension numbers of the bound
// queries count from 1 at the left.
#pragma once

#include <cstdint>

#include "platform/com/Bstr.h"
#include "platform/com/Com.h"

namespace com {

using VARTYPE = std::uint16_t;
using VARIANT_BOOL = std::int16_t;
using USHORT = std::uint16_t;
using SCODE = HRESULT;

inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

enum VARENUM : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_UNKNOWN = 13,
  VT_I1 = 16,
  VT_UI1 = 17,
  VT_UI2 = 18,
  VT_UI4 = 19,
  VT_I8 = 20,
  VT_UI8 = 21,
  VT_INT = 22,
  VT_UINT = 23,
  VT_ARRAY = 0x2000,
  VT_BYREF = 0x4000,
  VT_TYPEMASK = 0x0FFF,
};

struct SAFEARRAYBOUND {
  ULONG cElements = 0;
  LONG lLbound = 0;
};

struct SAFEARRAY {
  USHORT cDims;
  USHORT fFeatures;
  ULONG cbElements;
  ULONG cLocks;
  void* pvData;
  SAFEARRAYBOUND rgsabound[1];  // cDims entries
};

// Features of an array: what its elements hold.
inline constexpr USHORT FADF_HAVEVARTYPE = 0x0080;
inline constexpr USHORT FADF_BSTR = 0x0100;
inline constexpr USHORT FADF_UNKNOWN = 0x0200;
inline constexpr USHORT FADF_DISPATCH = 0x0400;
inline constexpr USHORT FADF_VARIANT = 0x0800;

struct VARIANT {
  VARTYPE vt = VT_EMPTY;
  WORD wReserved1 = 0, wReserved2 = 0, wReserved3 = 0;
  union {
    std::int64_t llVal = 0;
    std::uint64_t ullVal;
    LONG lVal;
    ULONG ulVal;
    std::int8_t cVal;
    std::uint8_t bVal;
    std::int16_t iVal;
    USHORT uiVal;
    int intVal;
    UINT uintVal;
    float fltVal;
    double dblVal;
    VARIANT_BOOL boolVal;
    SCODE scode;
    BSTR bstrVal;
    IUnknown* punkVal;
    IDispatch* pdispVal;
    SAFEARRAY* parray;
    void* byref;
  };
};

void VariantInit(VARIANT* value);
// S_OK; DISP_E_BADVARTYPE for a type the stand-in does not know.
HRESULT VariantClear(VARIANT* value);
HRESULT VariantCopy(VARIANT* destination, const VARIANT* source);
// Conversions between the number types and VT_BOOL, and from numbers and
// booleans to VT_BSTR; other pairs give DISP_E_TYPEMISMATCH. destination may be
// source.
HRESULT VariantChangeType(VARIANT* destination, const VARIANT* source, USHORT flags, VARTYPE type);

// Arrays of the fixed-size types above, of VT_BSTR, VT_VARIANT, VT_UNKNOWN and
// VT_DISPATCH; null for another type or no dimensions.
SAFEARRAY* SafeArrayCreate(VARTYPE type, UINT dimensions, const SAFEARRAYBOUND* bounds);
SAFEARRAY* SafeArrayCreateVector(VARTYPE type, LONG lowerBound, ULONG elements);
// Frees the elements as a VARIANT would; DISP_E_ARRAYISLOCKED while data is
// accessed.
HRESULT SafeArrayDestroy(SAFEARRAY* array);
HRESULT SafeArrayCopy(const SAFEARRAY* source, SAFEARRAY** copy);
UINT SafeArrayGetDim(const SAFEARRAY* array);
UINT SafeArrayGetElemsize(const SAFEARRAY* array);
HRESULT SafeArrayGetVartype(const SAFEARRAY* array, VARTYPE* type);
HRESULT SafeArrayGetLBound(const SAFEARRAY* array, UINT dimension, LONG* bound);
HRESULT SafeArrayGetUBound(const SAFEARRAY* array, UINT dimension, LONG* bound);
// Copies the element out (a BSTR, VARIANT or interface as VariantCopy would);
// DISP_E_BADINDEX outside the bounds.
HRESULT SafeArrayGetElement(const SAFEARRAY* array, const LONG* indices, void* element);
// Copies the value in, freeing the element it replaces. A BSTR or interface
// is passed as itself, every other type by its address.
HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* indices, const void* element);
HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data);
HRESULT SafeArrayUnaccessData(SAFEARRAY* array);
HRESULT SafeArrayLock(SAFEARRAY* array);
HRESULT SafeArrayUnlock(SAFEARRAY* array);

}  // namespace com
