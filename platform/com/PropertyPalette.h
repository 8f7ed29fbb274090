// The property palette's COM interfaces: what a module's property objects
// answer (dynamic properties, their filter and categories, property sources
// that give an object's properties at the time it is shown), the palette's
// notification sink, the automation interface of a drawing object with its
// id, and ATL's small reference-counting frame (CComObject) for the classes
// that implement them.
#pragma once

#include <cstdint>

#include "platform/com/Bstr.h"
#include "platform/com/Com.h"
#include "platform/com/Variant.h"

namespace com {

using LONG_PTR = std::intptr_t;
using PROPCAT = int;
inline constexpr HRESULT E_HANDLE = static_cast<HRESULT>(0x80070006u);

struct IDynamicProperty;

// The palette's side: told when a property's value changed.
struct IDynamicPropertyNotify : IUnknown {
  static constexpr IID kIid = {0x8B384028, 0xACA9, 0x11D1, {0xA2, 0xB4, 0x00, 0x00, 0x00, 0x00, 0x52, 0x01}};
  virtual HRESULT OnChanged(IDynamicProperty* property) = 0;
  virtual HRESULT GetCurrentSelectionSet(VARIANT* selection) = 0;
};

// A property that every object of a class shows. Object ids arrive as the
// 8-byte integer form of the host's object id (AcDbObjectId::asOldId).
struct IDynamicProperty : IUnknown {
  static constexpr IID kIid = {0x8B384028, 0xACA9, 0x11D1, {0xA2, 0xB4, 0x00, 0x00, 0x00, 0x00, 0x52, 0x02}};
  virtual HRESULT GetGUID(GUID* propertyGuid) = 0;
  virtual HRESULT GetDisplayName(BSTR* name) = 0;
  virtual HRESULT IsPropertyEnabled(LONG_PTR objectId, BOOL* enabled) = 0;
  virtual HRESULT IsPropertyReadOnly(BOOL* readOnly) = 0;
  virtual HRESULT GetDescription(BSTR* description) = 0;
  virtual HRESULT GetCurrentValueName(BSTR* name) = 0;
  virtual HRESULT GetCurrentValueType(VARTYPE* type) = 0;
  virtual HRESULT GetCurrentValueData(LONG_PTR objectId, VARIANT* value) = 0;
  virtual HRESULT SetCurrentValueData(LONG_PTR objectId, const VARIANT value) = 0;
  virtual HRESULT Connect(IDynamicPropertyNotify* sink) = 0;
  virtual HRESULT Disconnect() = 0;
};

enum AcFilterablePropertyContext { kFilterableSelectSimilar = 0, kFilterableQuickSelect = 1 };

struct IFilterableProperty : IUnknown {
  static constexpr IID kIid = {0x8B384028, 0xACA9, 0x11D1, {0xA2, 0xB4, 0x00, 0x00, 0x00, 0x00, 0x52, 0x03}};
  virtual HRESULT ShowFilterableProperty(LONG_PTR objectId, AcFilterablePropertyContext context, BOOL* show) = 0;
};

struct ICategorizeProperties : IUnknown {
  static constexpr IID kIid = {0x8B384028, 0xACA9, 0x11D1, {0xA2, 0xB4, 0x00, 0x00, 0x00, 0x00, 0x52, 0x04}};
  virtual HRESULT MapPropertyToCategory(DISPID dispatchId, PROPCAT* category) = 0;
  virtual HRESULT GetCategoryName(PROPCAT category, LCID locale, BSTR* name) = 0;
};

// Gives an object's properties when it is shown: a VARIANT array
// (VT_ARRAY | VT_UNKNOWN) of objects that answer IDynamicProperty.
struct IPropertySource : IUnknown {
  static constexpr IID kIid = {0x8B384028, 0xACA9, 0x11D1, {0xA2, 0xB4, 0x00, 0x00, 0x00, 0x00, 0x52, 0x05}};
  virtual HRESULT get_Name(BSTR* name) = 0;
  virtual HRESULT GetProperties(IUnknown* object, VARIANT* properties) = 0;
};

// The automation interface of a drawing object: its id in the 8-byte form.
struct IAcadObject : IDispatch {
  static constexpr IID kIid = {0x8B384028, 0xACA9, 0x11D1, {0xA2, 0xB4, 0x00, 0x00, 0x00, 0x00, 0x52, 0x06}};
  virtual HRESULT get_ObjectID(LONG_PTR* objectId) = 0;
  virtual HRESULT get_ObjectName(BSTR* className) = 0;
};

inline constexpr const IID& IID_IDynamicProperty = IDynamicProperty::kIid;
inline constexpr const IID& IID_IDynamicPropertyNotify = IDynamicPropertyNotify::kIid;
inline constexpr const IID& IID_IFilterableProperty = IFilterableProperty::kIid;
inline constexpr const IID& IID_ICategorizeProperties = ICategorizeProperties::kIid;
inline constexpr const IID& IID_IPropertySource = IPropertySource::kIid;
inline constexpr const IID& IID_IAcadObject = IAcadObject::kIid;

// ATL's frame: a class T implements its interfaces and answers
// InternalQueryInterface (the interface map: comQuery<I...>); CComObject<T>
// gives it the reference count and is deleted with its last reference.
// CreateInstance hands out an object without references (the caller's
// AddRef takes the first), as ATL's does.
template <class... Is, class T>
HRESULT comQuery(T* self, const IID& iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  using First = std::tuple_element_t<0, std::tuple<Is...>>;
  if (iid == IID_IUnknown) *object = static_cast<IUnknown*>(static_cast<First*>(self));
  ((!*object && iid == Is::kIid ? (*object = static_cast<Is*>(self), 0) : 0), ...);
  return *object ? S_OK : E_NOINTERFACE;
}

template <class T>
class CComObject : public T {
 public:
  static HRESULT CreateInstance(CComObject<T>** made) {
    if (!made) return E_POINTER;
    *made = new CComObject<T>;
    return S_OK;
  }
  HRESULT QueryInterface(const IID& iid, void** object) override {
    const HRESULT result = this->InternalQueryInterface(iid, object);
    if (SUCCEEDED(result)) AddRef();
    return result;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  virtual ~CComObject() = default;

 private:
  CComObject() = default;
  std::atomic<ULONG> references_{0};
};

}  // namespace com
