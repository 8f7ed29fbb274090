// COM: BSTR, VARIANT, SAFEARRAY, reference counts, the smart pointer and the
// per-thread initialisation.
#include <gtest/gtest.h>

#include <thread>

#include "platform/com/Bstr.h"
#include "platform/com/Com.h"
#include "platform/com/Variant.h"

namespace {

using namespace com;

struct IProbe : IUnknown {
  static constexpr IID kIid = {0x0B0B0B0B, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  virtual int value() = 0;
};
struct IOther : IUnknown {
  static constexpr IID kIid = {0x0C0C0C0C, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
};

// Counts its own deletion, so that tests see every reference go.
struct Probe : Object<IProbe> {
  explicit Probe(int* deleted) : deleted_(deleted) {}
  ~Probe() override { ++*deleted_; }
  int value() override { return 42; }
  int* deleted_;
};

// An object whose interface query fails with something other than "no such
// interface".
struct Broken : Object<IProbe> {
  HRESULT QueryInterface(const IID&, void** object) override {
    *object = nullptr;
    return E_UNEXPECTED;
  }
  int value() override { return 0; }
};

TEST(Bstr, KeepsItsLengthAndEmbeddedZeros) {
  const wchar_t text[] = L"a\0b";
  BSTR copy = SysAllocStringLen(text, 3);
  EXPECT_EQ(SysStringLen(copy), 3u);
  EXPECT_EQ(SysStringByteLen(copy), 3 * sizeof(wchar_t));
  EXPECT_EQ(fromBstr(copy), std::wstring(text, 3));
  EXPECT_EQ(copy[3], L'\0') << "terminated";
  SysFreeString(copy);
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u) << "a null BSTR is the empty text";
  SysFreeString(nullptr);
}

TEST(Variant, ClearAndCopyOwnWhatTheyHold) {
  int deleted = 0;
  VARIANT object;
  VariantInit(&object);
  object.vt = VT_UNKNOWN;
  object.punkVal = new Probe(&deleted);
  VARIANT copy;
  VariantInit(&copy);
  ASSERT_EQ(VariantCopy(&copy, &object), S_OK);
  EXPECT_EQ(VariantClear(&object), S_OK);
  EXPECT_EQ(deleted, 0) << "the copy holds a reference of its own";
  EXPECT_EQ(VariantClear(&copy), S_OK);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(copy.vt, VT_EMPTY);

  VARIANT text;
  text.vt = VT_BSTR;
  text.bstrVal = SysAllocString(L"Haltung");
  ASSERT_EQ(VariantCopy(&copy, &text), S_OK);
  EXPECT_NE(copy.bstrVal, text.bstrVal) << "a new string";
  EXPECT_EQ(fromBstr(copy.bstrVal), L"Haltung");
  VariantClear(&text);
  VariantClear(&copy);

  VARIANT unknown;
  unknown.vt = 0x0FFE;
  EXPECT_EQ(VariantClear(&unknown), DISP_E_BADVARTYPE);
}

TEST(Variant, ChangesBetweenNumberTypes) {
  struct Case {
    VARIANT source;
    VARTYPE to;
    HRESULT result;
    double expected;
  };
  auto make = [](VARTYPE vt, double value) {
    VARIANT v;
    v.vt = vt;
    if (vt == VT_R8) v.dblVal = value;
    if (vt == VT_I2) v.iVal = static_cast<short>(value);
    if (vt == VT_INT) v.intVal = static_cast<int>(value);
    if (vt == VT_BOOL) v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
  };
  const Case cases[] = {
      {make(VT_INT, 99), VT_I4, S_OK, 99},
      {make(VT_R8, 2.5), VT_I2, S_OK, 3},
      {make(VT_R8, -2.5), VT_I4, S_OK, -3},
      {make(VT_R8, 40000), VT_I2, DISP_E_TYPEMISMATCH, 0},
      {make(VT_BOOL, 1), VT_I4, S_OK, -1},
      {make(VT_I2, 0), VT_BOOL, S_OK, 0},
      {make(VT_I2, 7), VT_R8, S_OK, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source.vt * 100 + c.to);
    VARIANT result;
    ASSERT_EQ(VariantChangeType(&result, &c.source, 0, c.to), c.result);
    if (FAILED(c.result)) continue;
    EXPECT_EQ(result.vt, c.to);
    VARIANT back;
    ASSERT_EQ(VariantChangeType(&back, &result, 0, VT_R8), S_OK);
    EXPECT_EQ(back.dblVal, c.expected);
  }
  VARIANT text;
  text.vt = VT_BSTR;
  text.bstrVal = SysAllocString(L"1");
  VARIANT number;
  EXPECT_EQ(VariantChangeType(&number, &text, 0, VT_I4), DISP_E_TYPEMISMATCH);
  VariantClear(&text);
}

TEST(SafeArray, BoundsElementOrderAndOwnedElements) {
  // Two rows (1..2) of three columns (0..2), the leftmost dimension listed first.
  const SAFEARRAYBOUND bounds[] = {{2, 1}, {3, 0}};
  SAFEARRAY* grid = SafeArrayCreate(VT_R8, 2, bounds);
  ASSERT_NE(grid, nullptr);
  LONG lower = 0, upper = 0;
  EXPECT_EQ(SafeArrayGetLBound(grid, 1, &lower), S_OK);
  EXPECT_EQ(SafeArrayGetUBound(grid, 1, &upper), S_OK);
  EXPECT_EQ(lower, 1);
  EXPECT_EQ(upper, 2);
  EXPECT_EQ(SafeArrayGetUBound(grid, 2, &upper), S_OK);
  EXPECT_EQ(upper, 2);
  EXPECT_EQ(SafeArrayGetLBound(grid, 3, &lower), DISP_E_BADINDEX);
  // The index vector lists the rightmost dimension first: {column, row}.
  const LONG at[] = {2, 1};
  const double value = 7.5;
  ASSERT_EQ(SafeArrayPutElement(grid, at, &value), S_OK);
  double* data = nullptr;
  ASSERT_EQ(SafeArrayAccessData(grid, reinterpret_cast<void**>(&data)), S_OK);
  EXPECT_EQ(data[2], 7.5) << "the rightmost dimension varies fastest";
  EXPECT_EQ(SafeArrayDestroy(grid), DISP_E_ARRAYISLOCKED);
  SafeArrayUnaccessData(grid);
  const LONG outside[] = {3, 1};
  double read = 0;
  EXPECT_EQ(SafeArrayGetElement(grid, outside, &read), DISP_E_BADINDEX);
  EXPECT_EQ(SafeArrayDestroy(grid), S_OK);

  int deleted = 0;
  SAFEARRAY* objects = SafeArrayCreateVector(VT_UNKNOWN, 0, 2);
  const LONG first[] = {0};
  IUnknown* probe = new Probe(&deleted);
  ASSERT_EQ(SafeArrayPutElement(objects, first, probe), S_OK);
  probe->Release();
  EXPECT_EQ(deleted, 0) << "the array holds its own reference";
  SAFEARRAY* copy = nullptr;
  ASSERT_EQ(SafeArrayCopy(objects, &copy), S_OK);
  SafeArrayDestroy(objects);
  EXPECT_EQ(deleted, 0);
  VARTYPE type = VT_EMPTY;
  EXPECT_EQ(SafeArrayGetVartype(copy, &type), S_OK);
  EXPECT_EQ(type, VT_UNKNOWN);
  SafeArrayDestroy(copy);
  EXPECT_EQ(deleted, 1);

  SAFEARRAY* texts = SafeArrayCreateVector(VT_BSTR, 0, 1);
  BSTR text = SysAllocString(L"Schacht");
  SafeArrayPutElement(texts, first, text);
  SysFreeString(text);
  BSTR out = nullptr;
  ASSERT_EQ(SafeArrayGetElement(texts, first, &out), S_OK);
  EXPECT_EQ(fromBstr(out), L"Schacht");
  SysFreeString(out);
  SafeArrayDestroy(texts);
  EXPECT_EQ(SafeArrayCreateVector(0x0FFE, 0, 1), nullptr);
}

TEST(Com, ReferencesAndInterfaceQueries) {
  int deleted = 0;
  auto* probe = new Probe(&deleted);
  {
    ComPtr<IUnknown> unknown(static_cast<IUnknown*>(probe), false);
    ComPtr<IProbe> asProbe(unknown.get());
    ASSERT_TRUE(asProbe);
    EXPECT_EQ(asProbe->value(), 42);
    ComPtr<IOther> other(unknown.get());
    EXPECT_FALSE(other) << "no such interface leaves the pointer empty";
    EXPECT_EQ(probe->references(), 2u);
  }
  EXPECT_EQ(deleted, 1);

  Broken* broken = new Broken;
  try {
    ComPtr<IOther> other(static_cast<IUnknown*>(broken));
    ADD_FAILURE() << "a failing query raises the COM error";
  } catch (const ComError& error) {
    EXPECT_EQ(error.Error(), E_UNEXPECTED);
  }
  broken->Release();
  ComPtr<IProbe> empty;
  EXPECT_THROW(empty->value(), ComError) << "a null pointer where an object is required";
}

TEST(Com, InitialisationIsCountedPerThread) {
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
  EXPECT_EQ(CoInitializeCount(), 2);
  std::thread([] {
    EXPECT_EQ(CoInitializeCount(), 0);
    EXPECT_EQ(CoInitialize(nullptr), S_OK) << "each thread starts its own";
    CoUninitialize();
  }).join();
  CoUninitialize();
  CoUninitialize();
  CoUninitialize();
  EXPECT_EQ(CoInitializeCount(), 0) << "an unmatched uninitialisation changes nothing";
}

}  // namespace
