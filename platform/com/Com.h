// COM as the system meets it: result codes, interface identifiers, the
// reference-counted IUnknown and IDispatch, the per-thread initialisation, a
// smart pointer that raises the COM error, and a base that gives the stand-in's
// automation objects their reference count and interface query.
#pragma once

#include <atomic>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/win/Guid.h"
#include "platform/win/Types.h"

namespace com {

using win::BOOL;
using win::DWORD;
using win::GUID;
using win::HRESULT;
using win::LONG;
using win::UINT;
using win::WORD;
using ULONG = std::uint32_t;
using IID = GUID;
using CLSID = GUID;
using LCID = DWORD;
using DISPID = LONG;
using OLECHAR = wchar_t;
using LPOLESTR = OLECHAR*;

// Result codes with the values of the system.
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005u);
inline constexpr HRESULT DISP_E_BADVARTYPE = static_cast<HRESULT>(0x80020008u);
inline constexpr HRESULT DISP_E_ARRAYISLOCKED = static_cast<HRESULT>(0x8002000Du);
inline constexpr HRESULT DISP_E_BADINDEX = static_cast<HRESULT>(0x8002000Bu);
inline constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0u);
inline constexpr HRESULT CO_E_CLASSSTRING = win::kCO_E_CLASSSTRING;

constexpr bool SUCCEEDED(HRESULT result) { return result >= 0; }
constexpr bool FAILED(HRESULT result) { return result < 0; }

constexpr bool IsEqualGUID(const GUID& a, const GUID& b) { return a == b; }

struct IUnknown {
  static constexpr IID kIid = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  virtual HRESULT QueryInterface(const IID& iid, void** object) = 0;
  virtual ULONG AddRef() = 0;
  // Frees the object when the last reference goes.
  virtual ULONG Release() = 0;

 protected:
  ~IUnknown() = default;
};

// Late binding is not offered: the system calls its automation objects through
// their dual interfaces, so these four answer E_NOTIMPL in the stand-in's
// objects.
struct ITypeInfo;
struct EXCEPINFO;
struct VARIANT;
struct DISPPARAMS {
  VARIANT* rgvarg = nullptr;
  DISPID* rgdispidNamedArgs = nullptr;
  UINT cArgs = 0;
  UINT cNamedArgs = 0;
};

struct IDispatch : IUnknown {
  static constexpr IID kIid = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  virtual HRESULT GetTypeInfoCount(UINT* count) = 0;
  virtual HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) = 0;
  virtual HRESULT GetIDsOfNames(const IID& iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) = 0;
  virtual HRESULT Invoke(DISPID member, const IID& iid, LCID locale, WORD flags, DISPPARAMS* parameters,
                         VARIANT* result, EXCEPINFO* exception, UINT* argumentError) = 0;

 protected:
  ~IDispatch() = default;
};

inline constexpr const IID& IID_IUnknown = IUnknown::kIid;
inline constexpr const IID& IID_IDispatch = IDispatch::kIid;

// Per-thread initialisation: the first call of a thread answers S_OK, every
// further one S_FALSE; each is matched by one CoUninitialize.
HRESULT CoInitialize(void* reserved);
HRESULT CoInitializeEx(void* reserved, DWORD model);
void CoUninitialize();
// The calling thread's count of initialisations not yet undone (for tests).
int CoInitializeCount();

// The COM error a failed call raises where the caller asked for exceptions.
class ComError {
 public:
  explicit ComError(HRESULT result) : result_(result) {}
  HRESULT Error() const { return result_; }

 private:
  HRESULT result_;
};

// Raises ComError for the result.
[[noreturn]] void ComIssueError(HRESULT result);

// A counted reference to an interface. Built from another interface it asks
// for its own: no such interface leaves it empty, any other failure raises
// ComError, as the system's smart pointers do.
template <class I>
class ComPtr {
 public:
  ComPtr() = default;
  // Takes a reference of its own (addRef) or adopts the caller's.
  explicit ComPtr(I* pointer, bool addRef = true) : pointer_(pointer) {
    if (pointer_ && addRef) pointer_->AddRef();
  }
  template <class Other, class = std::enable_if_t<!std::is_same_v<Other, I>>>
  explicit ComPtr(Other* source) {
    if (!source) return;
    const HRESULT result = source->QueryInterface(I::kIid, reinterpret_cast<void**>(&pointer_));
    if (FAILED(result)) {
      pointer_ = nullptr;
      if (result != E_NOINTERFACE) ComIssueError(result);
    }
  }
  ComPtr(const ComPtr& other) : ComPtr(other.pointer_) {}
  ComPtr(ComPtr&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(pointer_, other.pointer_);
    return *this;
  }
  ~ComPtr() { Release(); }

  void Release() {
    if (pointer_) std::exchange(pointer_, nullptr)->Release();
  }
  I* operator->() const {
    if (!pointer_) ComIssueError(E_POINTER);
    return pointer_;
  }
  I* get() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }
  // For out parameters: releases what it holds and lends its slot.
  I** operator&() {
    Release();
    return &pointer_;
  }
  // Hands the reference to the caller.
  I* Detach() { return std::exchange(pointer_, nullptr); }

 private:
  I* pointer_ = nullptr;
};

// The reference count and interface query of an object that implements the
// interfaces Is (each with its kIid, IUnknown first among its bases). The
// object is deleted when its last reference goes.
template <class... Is>
class Object : public Is... {
 public:
  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid == IID_IUnknown) *object = static_cast<IUnknown*>(static_cast<First*>(this));
    if (iid == IID_IDispatch) *object = dispatch();
    ((!*object && iid == Is::kIid ? (*object = static_cast<Is*>(this), 0) : 0), ...);
    if (!*object) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  // IDispatch, for objects whose interfaces are dual.
  HRESULT GetTypeInfoCount(UINT* count) {
    if (count) *count = 0;
    return E_NOTIMPL;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(const IID&, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, const IID&, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) { return E_NOTIMPL; }

  ULONG references() const { return references_; }

 protected:
  Object() = default;
  virtual ~Object() = default;

 private:
  using First = std::tuple_element_t<0, std::tuple<Is...>>;
  void* dispatch() {
    if constexpr (std::is_base_of_v<IDispatch, First>)
      return static_cast<IDispatch*>(static_cast<First*>(this));
    else
      return nullptr;
  }
  std::atomic<ULONG> references_{1};
};

}  // namespace com
