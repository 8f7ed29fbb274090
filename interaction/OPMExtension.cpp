/*
 * Extends the host's palette for entities in two ways: one shared dynamic property shows the
 * draw-order rank, and a property source builds new property objects from an object's information
 * records when the palette asks. The source fills the record cache by object id; the properties it
 * built look their value up there again by display name and hold no object themselves. File-level
 * pointers keep the two registered objects from registration to unregistration. Palette ids arrive
 * as integers and must resolve to an object id with a database before an object is read.
 */
#include "interaction/OPMExtension.h"

#include <optional>

#include "datamodel/AcadOpenClassList.h"
#include "dbopen/AcadTypedOpen.h"
#include "elements/LayerProperties.h"
#include "elements/XData.h"
#include "foundation/qorModulCodes.h"
#include "foundation/qorRegSettings.h"
#include "platform/acad/DbEntity.h"
#include "platform/acad/Editor.h"
#include "platform/acad/PropertyPalette.h"

using namespace acad;
using namespace com;

namespace {

// Empty means not read yet, which has to stay distinct from a setting read as false.
std::optional<bool> opmExtSetting;

// The rank property's methods compare their display name with this text to know that they serve
// the rank, so registration must set exactly this name.
const wchar_t* const kRankName = L"qor-Rang";
const wchar_t* const kSourceName = L"qor-Element";

// Held between registration and unregistration, one reference each.
CComObject<qorOPMSimpleProp>* rankProperty = nullptr;
CComObject<qorOPMObjSimpleProp>* elementSource = nullptr;

// The element-information cache: index i of one belongs to index i of the
// other; entries are only appended, the cache is emptied as a whole.
qorArray<std::int64_t> cachedIds;
qorArray<qorArray<qorUsrObjData>> cachedRecords;

// The caller owns the copy and frees it with SysFreeString. A null text becomes an empty string,
// so a null result can only mean that memory ran out.
HRESULT copyText(const wchar_t* text, BSTR* out) {
  if (!out) return E_POINTER;
  *out = SysAllocString(text ? text : L"");
  return *out ? S_OK : E_OUTOFMEMORY;
}

// The object id of the palette's 8-byte form; null when it names no object of
// a database.
AcDbObjectId idOf(LONG_PTR objectId, AcDbDatabase*& database) {
  const AcDbObjectId id = AcDbObjectId::fromOldId(objectId);
  database = id.isNull() ? nullptr : id.database();
  // Without a database the id is null as well, so callers need to test only one of the two.
  return database ? id : AcDbObjectId::kNull;
}

// A BSTR copy of the text into the VARIANT, which is cleared first.
void putText(VARIANT* value, const qorString& text, const wchar_t* failure) {
  VARIANT made;
  made.vt = VT_BSTR;
  made.bstrVal = SysAllocString(text.GetWide());
  if (FAILED(VariantCopy(value, &made))) acutPrintf(failure);
  // VariantCopy duplicated the string for the caller, so the local one still has to be freed.
  VariantClear(&made);
}

// The rank the program keeps in the entity's data, else its layer's.
qorString rankText(AcDbDatabase* database, AcDbObjectId id, bool& shown) {
  const qorString label = L"qorOPMSimpleProp::GetCurrentValueData";
  // Stays false when the object cannot be opened or is no entity; the caller then answers with a
  // null string instead of a text.
  shown = false;
  qorString text;
  TAcadOpenObj* open = _OpenAcDbObject(database, id, kForRead, label);
  if (!open) return text;
  if (const AcDbEntity* entity = AcDbEntity::cast(open->Object)) {
    const std::int32_t order = GetXDataOrderEnt(entity);
    // An entity without a rank of its own shows its layer's, marked as such: a layer order of 7
    // gives "Layer: 7", an own rank of 7 just "7".
    if (order == cDrawOrderNone)
      text.Format(L"Layer: %d", _LayerGetOrder(database, entity->layerId()));
    else
      text.Format(L"%d", order);
    shown = true;
  }
  // Reached for objects that are no entities too, so that a successful open is matched by a close.
  _CloseAcDbObject(&open, false, label);
  return text;
}

// Registration and unregistration both get the manager here, so they address the same class. Null
// when the host lacks the factory, the protocol or the manager.
OPMPropertyManager* entityPropertyManager() {
  OPMPropertyExtensionFactory* factory = GET_OPMEXTENSION_CREATE_PROTOCOL();
  OPMPropertyExtension* protocol = factory ? factory->CreateOPMObjectProtocol(AcDbEntity::desc()) : nullptr;
  return protocol ? protocol->GetPropertyManager() : nullptr;
}

}  // namespace

// ---- the setting and the registration ----

bool _GetOPMExtEnabled() {
  if (!opmExtSetting) opmExtSetting = _RegGetModulBool(kModulHost, qorString(), L"qoropmext", true);
  return *opmExtSetting;
}

bool _SetOPMExtEnabled(bool on) { return _RegSetModulBool(kModulHost, qorString(), L"qoropmext", on); }

bool _OPMExtRegister() {
  // Nothing has been created yet, so both pointers stay null and unregistration finds nothing to
  // release.
  if (!_GetOPMExtEnabled()) return false;
  try {
    if (OPMPropertyManager* manager = entityPropertyManager()) {
      if (SUCCEEDED(CComObject<qorOPMSimpleProp>::CreateInstance(&rankProperty))) {
        // CreateInstance hands the object out with a reference count of zero. This reference is
        // the file's own and keeps the object alive until unregistration, whatever the host does
        // with its own.
        rankProperty->AddRef();
        rankProperty->SetDisplayName(kRankName);
        rankProperty->SetValueType(VT_BSTR);
        if (FAILED(manager->AddProperty(rankProperty))) acutPrintf(L"\nOPM-ENT-Prop: NOT added!");
      }
    } else {
      acutPrintf(L"\nOPM-PropMan-reg: getting failed");
    }
    // Tried even when the rank property could not be added, since neither feature needs the other.
    if (SUCCEEDED(CComObject<qorOPMObjSimpleProp>::CreateInstance(&elementSource))) {
      elementSource->AddRef();
      BSTR name = SysAllocString(kSourceName);
      OPMPerInstancePropertySources* sources = GET_OPM_PERINSTANCE_SOURCES();
      bool added = false;
      // Two steps are needed: the source object is filed under its name, then the entity class is
      // told that name. The second runs only after the first succeeded, so the class never gets
      // the name of a source that was refused here.
      if (sources && sources->AddPropertySource(name, elementSource)) {
        OPMPerInstancePropertyExtensionFactory* factory = GET_OPM_PERINSTANCE_EXTENSION_PROTOCOL();
        OPMPerInstancePropertyExtension* extension =
            factory ? factory->CreateOPMPerInstancePropertyExtension(AcDbEntity::desc()) : nullptr;
        added = extension && extension->AddObjectPropertySourceName(name);
      }
      if (!added) acutPrintf(L"\nOPM-ENT-%s: NOT added", kSourceName);
      SysFreeString(name);
    }
    return true;
  } catch (const ComError&) {
    acutPrintf(L"\nOPM Extension: initialize failed!!!\n");
    return false;
  }
}

// Takes both extensions out of the host before giving up the references to them. Each release
// tests its pointer, so this can follow a registration that was switched off or succeeded only in
// part.
bool _OPMExtUnregister() {
  try {
    BSTR name = SysAllocString(kSourceName);
    if (OPMPerInstancePropertySources* sources = GET_OPM_PERINSTANCE_SOURCES()) sources->RemovePropertySource(name);
    // The entity class would otherwise go on naming a source that is gone.
    if (OPMPerInstancePropertyExtensionFactory* factory = GET_OPM_PERINSTANCE_EXTENSION_PROTOCOL())
      if (OPMPerInstancePropertyExtension* extension = factory->extensionOf(AcDbEntity::desc()))
        extension->RemoveObjectPropertySourceName(name);
    SysFreeString(name);
    if (elementSource) elementSource->Release();
    // Nulled so that a second call does not release the source again.
    elementSource = nullptr;
    if (OPMPropertyManager* manager = entityPropertyManager()) {
      if (rankProperty) {
        if (FAILED(manager->RemoveProperty(rankProperty))) acutPrintf(L"\nOPM-ENT-Prop: NOT removed");
        rankProperty->Release();
        rankProperty = nullptr;
      }
    } else {
      acutPrintf(L"\nOPM-PropMan-unreg: getting failed");
    }
    return true;
  } catch (const ComError&) {
    acutPrintf(L"\nOPM Extension: uninitialize failed!!!\n");
    return false;
  }
}

// ---- the element-information cache ----

int _ElementInfoCacheFind(std::int64_t objectId) {
  if (objectId == 0) return -1;
  // A hit is answered without looking at the object, so data changed after the first question
  // shows only once the cache was reset.
  for (int i = 0; i < cachedIds.GetCount(); ++i)
    if (cachedIds[i] == objectId) return i;
  AcDbDatabase* database = nullptr;
  const AcDbObjectId id = idOf(objectId, database);
  if (!database) return -1;
  qorArray<qorUsrObjData> records;
  bool showKind = true;
  if (!_ObjectGetElementInfo(database, id, records, showKind, nullptr, 0, qorString())) return -1;
  cachedIds.Add(objectId);
  cachedRecords.Add(records);
  // The new entry is the last one: the first object gets index 0, the fourth index 3.
  return cachedIds.GetCount() - 1;
}

// Indexes and record references obtained earlier are void afterwards. The palette's properties
// keep neither; they search by object id on each call and so refill the cache.
void _ElementInfoCacheReset() {
  cachedIds.SetSize(0);
  cachedRecords.SetSize(0);
}

// The index must come from a successful find, as -1 is not caught here. The reference points into
// the cache, so it must not be kept across a reset.
const qorArray<qorUsrObjData>& _ElementInfoCacheRecords(int index) { return cachedRecords[index]; }

// ---- qorOPMSimpleProp ----

qorOPMSimpleProp::qorOPMSimpleProp() : displayName_(SysAllocString(L"Attribut")) {}

qorOPMSimpleProp::~qorOPMSimpleProp() {
  // Gives back the reference from Connect when Disconnect was not called.
  if (sink_) sink_->Release();
  SysFreeString(displayName_);
}

HRESULT qorOPMSimpleProp::InternalQueryInterface(const IID& iid, void** object) {
  return comQuery<IDynamicProperty, IFilterableProperty>(this, iid, object);
}

// The old string is freed before the new one is copied, so the name passed in must not be the
// property's own current text.
void qorOPMSimpleProp::SetDisplayName(const wchar_t* name) {
  SysFreeString(displayName_);
  displayName_ = SysAllocString(name);
}

HRESULT qorOPMSimpleProp::GetGUID(GUID*) { return E_NOTIMPL; }

HRESULT qorOPMSimpleProp::GetDisplayName(BSTR* name) { return copyText(displayName_, name); }

// An id that names no valid object is no error here: the answer is S_OK with the property
// disabled.
HRESULT qorOPMSimpleProp::IsPropertyEnabled(LONG_PTR objectId, BOOL* enabled) {
  if (!enabled) return E_POINTER;
  AcDbDatabase* database = nullptr;
  const AcDbObjectId id = idOf(objectId, database);
  *enabled = database && _ObjectValid(database, id) ? win::TRUE : win::FALSE;
  return S_OK;
}

HRESULT qorOPMSimpleProp::IsPropertyReadOnly(BOOL* readOnly) {
  if (!readOnly) return E_POINTER;
  *readOnly = win::TRUE;
  return S_OK;
}

HRESULT qorOPMSimpleProp::GetDescription(BSTR* description) {
  // The rank property, for example, is described as "qor qor-Rang".
  return copyText((std::wstring(L"qor ") + fromBstr(displayName_)).c_str(), description);
}

HRESULT qorOPMSimpleProp::GetCurrentValueName(BSTR* name) { return copyText(L"AttrType", name); }

HRESULT qorOPMSimpleProp::GetCurrentValueType(VARTYPE* type) {
  if (!type) return E_POINTER;
  *type = valueType_;
  return S_OK;
}

HRESULT qorOPMSimpleProp::GetCurrentValueData(LONG_PTR objectId, VARIANT* value) {
  AcDbDatabase* database = nullptr;
  const AcDbObjectId id = idOf(objectId, database);
  if (!value || !database) return E_POINTER;
  if (!_ObjectValid(database, id)) return E_HANDLE;
  // Under another name the call succeeds and leaves the value as it came; the categorized property
  // overrides this method to answer from its records.
  if (fromBstr(displayName_) != kRankName) return S_OK;
  bool shown = false;
  const qorString text = rankText(database, id, shown);
  if (shown) {
    putText(value, text, L"\nOPM-SimpleProp: error var copy");
  } else {
    // No rank could be read. The old content is released before the fields are overwritten, and
    // the null BSTR counts as an empty string.
    VariantClear(value);
    value->vt = VT_BSTR;
    value->bstrVal = nullptr;
  }
  return S_OK;
}

HRESULT qorOPMSimpleProp::SetCurrentValueData(LONG_PTR objectId, const VARIANT value) {
  AcDbDatabase* database = nullptr;
  const AcDbObjectId id = idOf(objectId, database);
  if (!database) return E_POINTER;
  if (!_ObjectValid(database, id)) return E_HANDLE;
  if (fromBstr(displayName_) == kRankName && value.vt == VT_I4) SetXDataOrder(database, id, value.lVal);
  // Sent after the write, so a listener that reads the rank back at once meets the stored one.
  if (sink_) sink_->OnChanged(static_cast<IDynamicProperty*>(this));
  return S_OK;
}

HRESULT qorOPMSimpleProp::Connect(IDynamicPropertyNotify* sink) {
  if (!sink) return E_POINTER;
  // Connecting the same sink again changes no reference count. A different one is referenced
  // first, then the old one is released.
  if (sink != sink_) {
    sink->AddRef();
    if (sink_) sink_->Release();
    sink_ = sink;
  }
  return S_OK;
}

HRESULT qorOPMSimpleProp::Disconnect() {
  if (sink_) sink_->Release();
  sink_ = nullptr;
  return S_OK;
}

HRESULT qorOPMSimpleProp::ShowFilterableProperty(LONG_PTR, AcFilterablePropertyContext, BOOL* show) {
  if (!show) return E_POINTER;
  *show = win::TRUE;
  return S_OK;
}

// ---- qorOPMObjCategorizedProp ----

qorOPMObjCategorizedProp::qorOPMObjCategorizedProp() : categoryName_(SysAllocString(L"qor")) {
  // Both names are placeholders: GetProperties replaces them with the record's name and group
  // before the property reaches the palette.
  SetDisplayName(L"Cat-Attribut");
  SetValueType(VT_BSTR);
}

qorOPMObjCategorizedProp::~qorOPMObjCategorizedProp() { SysFreeString(categoryName_); }

HRESULT qorOPMObjCategorizedProp::InternalQueryInterface(const IID& iid, void** object) {
  // This method replaces the base's without calling it, so the inherited interfaces have to be
  // listed again.
  return comQuery<ICategorizeProperties, IDynamicProperty, IFilterableProperty>(this, iid, object);
}

void qorOPMObjCategorizedProp::SetCategoryName(const wchar_t* name) {
  SysFreeString(categoryName_);
  categoryName_ = SysAllocString(name);
}

HRESULT qorOPMObjCategorizedProp::GetCurrentValueData(LONG_PTR objectId, VARIANT* value) {
  if (!value) return E_POINTER;
  AcDbDatabase* database = nullptr;
  idOf(objectId, database);
  if (!database) return E_FAIL;
  // Usually a hit, because GetProperties gathered the records when it built this property; after a
  // reset they are gathered anew.
  const int index = _ElementInfoCacheFind(objectId);
  if (index < 0) return E_FAIL;
  const std::wstring name = fromBstr(displayName_);
  const qorUsrObjData* shown = nullptr;
  for (const qorUsrObjData& record : _ElementInfoCacheRecords(index))
    if (record.Name.GetWideText() == name) shown = &record;
  // Records gathered anew may lack the name; the value then stays untouched and the call still
  // succeeds.
  if (shown) putText(value, shown->Value.AsString(database), L"\nOPM-ObjCatProp: error var copy");
  return S_OK;
}

HRESULT qorOPMObjCategorizedProp::MapPropertyToCategory(DISPID, PROPCAT* category) {
  if (!category) return E_POINTER;
  *category = categoryId_;
  return S_OK;
}

HRESULT qorOPMObjCategorizedProp::GetCategoryName(PROPCAT category, LCID, BSTR* name) {
  if (!name) return E_POINTER;
  // A property knows just one category, the number MapPropertyToCategory answers, and its name is
  // the record's group.
  if (category != 1) return E_FAIL;
  return copyText(categoryName_, name);
}

// ---- qorOPMObjSimpleProp ----

qorOPMObjSimpleProp::qorOPMObjSimpleProp() : name_(SysAllocString(L"Elem-Attribut")) {}

qorOPMObjSimpleProp::~qorOPMObjSimpleProp() { SysFreeString(name_); }

HRESULT qorOPMObjSimpleProp::InternalQueryInterface(const IID& iid, void** object) {
  return comQuery<IPropertySource>(this, iid, object);
}

HRESULT qorOPMObjSimpleProp::get_Name(BSTR* name) { return copyText(name_, name); }

// Goes from the automation object to its id, from there to the cached records, and returns one
// property per record in an array that the caller owns.
HRESULT qorOPMObjSimpleProp::GetProperties(IUnknown* object, VARIANT* properties) {
  if (!properties) return E_POINTER;
  // Cleared first, so that the error returns below leave an empty VARIANT and no old content.
  VariantClear(properties);
  IAcadObject* automation = nullptr;
  if (!object || FAILED(object->QueryInterface(IID_IAcadObject, reinterpret_cast<void**>(&automation))) ||
      !automation)
    return E_POINTER;
  LONG_PTR objectId = 0;
  const HRESULT got = automation->get_ObjectID(&objectId);
  // Released before the result is tested, so the failing path gives the reference back too.
  automation->Release();
  if (FAILED(got)) return E_HANDLE;
  const int index = _ElementInfoCacheFind(objectId);
  if (index < 0) return E_FAIL;
  const qorArray<qorUsrObjData>& records = _ElementInfoCacheRecords(index);
  // Indexes start at 0 and follow the records: three records fill slots 0 to 2.
  SAFEARRAY* array = SafeArrayCreateVector(VT_UNKNOWN, 0, static_cast<ULONG>(records.GetCount()));
  if (!array) return E_FAIL;
  for (LONG i = 0; i < records.GetCount(); ++i) {
    CComObject<qorOPMObjCategorizedProp>* property = nullptr;
    if (FAILED(CComObject<qorOPMObjCategorizedProp>::CreateInstance(&property)) || !property) {
      acutPrintf(L"\nOPM-CatProp: error create inst");
      continue;
    }
    property->AddRef();
    property->SetCategoryName(records[i].Group.GetWide());
    property->SetDisplayName(records[i].Name.GetWide());
    property->SetValueType(VT_BSTR);
    // The class reaches IUnknown through several bases, so the cast has to name one path.
    IUnknown* unknown = static_cast<IDynamicProperty*>(property);
    const HRESULT put = SafeArrayPutElement(array, &i, unknown);
    // The array took its own reference when the element was put in. With this one gone the array
    // alone keeps the property; after a failed put, the property is freed here.
    property->Release();
    if (FAILED(put)) {
      // Destroying the array also releases the properties stored in it so far.
      SafeArrayDestroy(array);
      return E_FAIL;
    }
  }
  SAFEARRAY* copy = nullptr;
  if (FAILED(SafeArrayCopy(array, &copy))) {
    acutPrintf(L"\nOPM-SimpleProp: error var copy");
  } else {
    // The copy holds its own references to the properties, so they outlive the working array
    // destroyed below.
    properties->vt = VT_ARRAY | VT_UNKNOWN;
    properties->parray = copy;
  }
  SafeArrayDestroy(array);
  return S_OK;
}
