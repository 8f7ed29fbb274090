// The kernel's extension of the host's property palette, registered as the
// last step of the kernel's start-up and unregistered as the first of its
// unload: the dynamic property "qor-Rang" (the draw-order rank) of every
// entity, and the property source "qor-Element" with one read-only property
// per element-information record of the selected entity.
#pragma once

#include <cstdint>

#include "foundation/qorArray.h"
#include "interaction/ElementInfo.h"
#include "platform/com/PropertyPalette.h"

// False when the setting is off or the host raised a COM error; single steps
// that fail are reported and passed over.
bool _OPMExtRegister();
// True unless the host raised a COM error.
bool _OPMExtUnregister();

// The setting "qoropmext" of the kernel (module 0, no section; on), read once:
// the palette follows a change at the next start.
bool _GetOPMExtEnabled();
bool _SetOPMExtEnabled(bool on);

// The element-information cache: the records of each object the palette
// asked, gathered once until the pick-first set was empty. The index of the
// object's records, -1 when it has no element information (nothing is kept
// for it, so it is asked again next time).
int _ElementInfoCacheFind(std::int64_t objectId);
void _ElementInfoCacheReset();
// The records at an index of _ElementInfoCacheFind.
const qorArray<qorUsrObjData>& _ElementInfoCacheRecords(int index);

// A read-only property of every entity; as "qor-Rang" it answers the rank.
class qorOPMSimpleProp : public com::IDynamicProperty, public com::IFilterableProperty {
 public:
  qorOPMSimpleProp();
  virtual ~qorOPMSimpleProp();

  com::HRESULT InternalQueryInterface(const com::IID& iid, void** object);
  void SetDisplayName(const wchar_t* name);
  void SetValueType(com::VARTYPE type) { valueType_ = type; }

  com::HRESULT GetGUID(com::GUID* propertyGuid) override;
  com::HRESULT GetDisplayName(com::BSTR* name) override;
  com::HRESULT IsPropertyEnabled(com::LONG_PTR objectId, com::BOOL* enabled) override;
  com::HRESULT IsPropertyReadOnly(com::BOOL* readOnly) override;
  com::HRESULT GetDescription(com::BSTR* description) override;
  com::HRESULT GetCurrentValueName(com::BSTR* name) override;
  com::HRESULT GetCurrentValueType(com::VARTYPE* type) override;
  com::HRESULT GetCurrentValueData(com::LONG_PTR objectId, com::VARIANT* value) override;
  com::HRESULT SetCurrentValueData(com::LONG_PTR objectId, const com::VARIANT value) override;
  com::HRESULT Connect(com::IDynamicPropertyNotify* sink) override;
  com::HRESULT Disconnect() override;
  com::HRESULT ShowFilterableProperty(com::LONG_PTR objectId, com::AcFilterablePropertyContext context,
                                      com::BOOL* show) override;

 protected:
  com::IDynamicPropertyNotify* sink_ = nullptr;
  com::BSTR displayName_ = nullptr;
  com::VARTYPE valueType_ = com::VT_BSTR;
};

// One element-information record shown in its group's category; the value is
// the cached record's of the same display name (the last one of several).
class qorOPMObjCategorizedProp : public qorOPMSimpleProp, public com::ICategorizeProperties {
 public:
  qorOPMObjCategorizedProp();
  ~qorOPMObjCategorizedProp() override;

  com::HRESULT InternalQueryInterface(const com::IID& iid, void** object);
  void SetCategoryName(const wchar_t* name);

  com::HRESULT GetCurrentValueData(com::LONG_PTR objectId, com::VARIANT* value) override;
  com::HRESULT MapPropertyToCategory(com::DISPID dispatchId, com::PROPCAT* category) override;
  com::HRESULT GetCategoryName(com::PROPCAT category, com::LCID locale, com::BSTR* name) override;

 private:
  int categoryId_ = 1;
  com::BSTR categoryName_ = nullptr;
};

// The property source "qor-Element": one categorized property per record of
// the object's element information; E_FAIL for an object without.
class qorOPMObjSimpleProp : public com::IPropertySource {
 public:
  qorOPMObjSimpleProp();
  virtual ~qorOPMObjSimpleProp();

  com::HRESULT InternalQueryInterface(const com::IID& iid, void** object);
  com::HRESULT get_Name(com::BSTR* name) override;
  com::HRESULT GetProperties(com::IUnknown* object, com::VARIANT* properties) override;

 private:
  com::BSTR name_ = nullptr;
};
