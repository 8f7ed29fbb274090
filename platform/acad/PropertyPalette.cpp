#include "platform/acad/PropertyPalette.h"

#include <algorithm>
#include <cstdlib>
#include <cwchar>

#include "platform/acad/DbObject.h"
#include "platform/acad/DbObjectAccess.h"
#include "platform/acad/Documents.h"

namespace acad {

ACAD_DEFINE_MEMBERS(OPMPropertyExtension, L"OPMPropertyExtension")
ACAD_DEFINE_MEMBERS(OPMPropertyExtensionFactory, L"OPMPropertyExtensionFactory")
ACAD_DEFINE_MEMBERS(OPMPerInstancePropertySources, L"OPMPerInstancePropertySources")
ACAD_DEFINE_MEMBERS(OPMPerInstancePropertyExtension, L"OPMPerInstancePropertyExtension")
ACAD_DEFINE_MEMBERS(OPMPerInstancePropertyExtensionFactory, L"OPMPerInstancePropertyExtensionFactory")

using namespace com;

// OPMPropertyManager

HRESULT OPMPropertyManager::AddProperty(IDynamicProperty* property) {
  if (!property) return E_POINTER;
  if (std::find(properties_.begin(), properties_.end(), property) != properties_.end()) return E_INVALIDARG;
  property->AddRef();
  properties_.push_back(property);
  return S_OK;
}

HRESULT OPMPropertyManager::RemoveProperty(IDynamicProperty* property) {
  auto it = std::find(properties_.begin(), properties_.end(), property);
  if (!property || it == properties_.end()) return E_INVALIDARG;
  properties_.erase(it);
  property->Release();
  return S_OK;
}

HRESULT OPMPropertyManager::GetPropertyCount(LONG* count) const {
  if (!count) return E_POINTER;
  *count = static_cast<LONG>(properties_.size());
  return S_OK;
}

OPMPropertyManager::~OPMPropertyManager() = default;  // the process's: its objects are not released at exit

// Factories

OPMPropertyExtension* OPMPropertyExtensionFactory::CreateOPMObjectProtocol(AcRxClass* classType, LONG) {
  return classType ? &extensions_[classType] : nullptr;
}

OPMPropertyExtension* OPMPropertyExtensionFactory::extensionOf(const AcRxClass* classType) const {
  auto it = extensions_.find(classType);
  return it == extensions_.end() ? nullptr : const_cast<OPMPropertyExtension*>(&it->second);
}

OPMPerInstancePropertyExtension* OPMPerInstancePropertyExtensionFactory::CreateOPMPerInstancePropertyExtension(
    AcRxClass* classType) {
  return classType ? &extensions_[classType] : nullptr;
}

OPMPerInstancePropertyExtension* OPMPerInstancePropertyExtensionFactory::extensionOf(
    const AcRxClass* classType) const {
  auto it = extensions_.find(classType);
  return it == extensions_.end() ? nullptr : const_cast<OPMPerInstancePropertyExtension*>(&it->second);
}

// Sources

BOOL OPMPerInstancePropertySources::AddPropertySource(BSTR name, IPropertySource* source) {
  const std::wstring key = fromBstr(name);
  if (key.empty() || !source || sources_.count(key)) return win::FALSE;
  source->AddRef();
  sources_[key] = source;
  return win::TRUE;
}

BOOL OPMPerInstancePropertySources::RemovePropertySource(BSTR name) {
  auto it = sources_.find(fromBstr(name));
  if (it == sources_.end()) return win::FALSE;
  IPropertySource* source = it->second;
  sources_.erase(it);
  source->Release();
  return win::TRUE;
}

BOOL OPMPerInstancePropertySources::GetPropertySourceAt(BSTR name, IPropertySource** source) {
  if (!source) return win::FALSE;
  *source = nullptr;
  auto it = sources_.find(fromBstr(name));
  if (it == sources_.end()) return win::FALSE;
  it->second->AddRef();
  *source = it->second;
  return win::TRUE;
}

OPMPerInstancePropertySources::~OPMPerInstancePropertySources() = default;

BOOL OPMPerInstancePropertyExtension::AddObjectPropertySourceName(BSTR name) {
  const std::wstring text = fromBstr(name);
  if (text.empty() || std::find(names_.begin(), names_.end(), text) != names_.end()) return win::FALSE;
  names_.push_back(text);
  return win::TRUE;
}

BOOL OPMPerInstancePropertyExtension::RemoveObjectPropertySourceName(BSTR name) {
  return std::erase(names_, fromBstr(name)) ? win::TRUE : win::FALSE;
}

BOOL OPMPerInstancePropertyExtension::GetObjectPropertySourceNames(VARIANT* names) {
  if (!names) return win::FALSE;
  SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(names_.size()));
  for (LONG i = 0; i < static_cast<LONG>(names_.size()); ++i) {
    BSTR text = toBstr(names_[i]);
    SafeArrayPutElement(array, &i, text);
    SysFreeString(text);
  }
  VariantClear(names);
  names->vt = VT_ARRAY | VT_BSTR;
  names->parray = array;
  return win::TRUE;
}

// The protocol extensions live for the process, as the host's.
OPMPropertyExtensionFactory* GET_OPMEXTENSION_CREATE_PROTOCOL() {
  static auto* factory = new OPMPropertyExtensionFactory;
  return factory;
}

OPMPerInstancePropertySources* GET_OPM_PERINSTANCE_SOURCES() {
  static auto* sources = new OPMPerInstancePropertySources;
  return sources;
}

OPMPerInstancePropertyExtensionFactory* GET_OPM_PERINSTANCE_EXTENSION_PROTOCOL() {
  static auto* factory = new OPMPerInstancePropertyExtensionFactory;
  return factory;
}

OPMPropertyManager* GET_OPMPROPERTY_MANAGER(AcRxClass* classType) {
  OPMPropertyExtension* extension = GET_OPMEXTENSION_CREATE_PROTOCOL()->CreateOPMObjectProtocol(classType);
  return extension ? extension->GetPropertyManager() : nullptr;
}

// The automation object and the sink

namespace {

class AutomationObject : public Object<IAcadObject> {
 public:
  explicit AutomationObject(AcDbObjectId id) : id_(id) {}
  HRESULT get_ObjectID(LONG_PTR* objectId) override {
    if (!objectId) return E_POINTER;
    *objectId = static_cast<LONG_PTR>(id_.asOldId());
    return S_OK;
  }
  HRESULT get_ObjectName(BSTR* className) override {
    if (!className) return E_POINTER;
    AcDbObject* object = detail::objectOf(id_);
    *className = toBstr(object ? object->isA()->name() : std::wstring());
    return S_OK;
  }

 private:
  AcDbObjectId id_;
};

int changes = 0;

class Sink : public Object<IDynamicPropertyNotify> {
 public:
  HRESULT OnChanged(IDynamicProperty* property) override {
    if (!property) return E_POINTER;
    ++changes;
    return S_OK;
  }
  HRESULT GetCurrentSelectionSet(VARIANT* selection) override { return selection ? E_NOTIMPL : E_POINTER; }
};

std::wstring text(BSTR value) { return fromBstr(value); }

std::wstring valueText(const VARIANT& value) {
  switch (value.vt) {
    case VT_EMPTY: return L"(none)";
    case VT_BSTR: return fromBstr(value.bstrVal);
    case VT_BOOL: return value.boolVal != VARIANT_FALSE ? L"true" : L"false";
    default: {
      VARIANT asText;
      if (SUCCEEDED(VariantChangeType(&asText, &value, 0, VT_BSTR))) {
        std::wstring result = fromBstr(asText.bstrVal);
        VariantClear(&asText);
        return result;
      }
      return L"(type " + std::to_wstring(value.vt) + L")";
    }
  }
}

// The first entity of the current pick-first set, null without one.
AcDbObjectId shownObject() {
  AcApDocument* document = AcApDocManager::instance().curDocument();
  if (!document) return AcDbObjectId();
  for (const AcDbObjectId& id : document->pickFirst())
    if (!id.isErased() && detail::objectOf(id)) return id;
  return AcDbObjectId();
}

std::vector<AcRxClass*> classChain(AcDbObjectId id) {
  std::vector<AcRxClass*> chain;
  AcDbObject* object = detail::objectOf(id);
  for (AcRxClass* c = object ? object->isA() : nullptr; c; c = c->myParent()) chain.push_back(c);
  return chain;
}

void describeProperty(IDynamicProperty* property, LONG_PTR objectId, std::vector<std::wstring>& lines,
                      const std::wstring& indent) {
  BSTR name = nullptr;
  property->GetDisplayName(&name);
  BOOL enabled = win::FALSE, readOnly = win::FALSE;
  property->IsPropertyEnabled(objectId, &enabled);
  property->IsPropertyReadOnly(&readOnly);
  VARIANT value;
  const HRESULT got = property->GetCurrentValueData(objectId, &value);
  std::wstring line = indent + text(name) + L" = " + (SUCCEEDED(got) ? valueText(value) : L"(failed)");
  if (!enabled) line += L" (disabled)";
  if (readOnly) line += L" (read-only)";
  lines.push_back(line);
  VariantClear(&value);
  SysFreeString(name);
}

}  // namespace

IAcadObject* acadAutomationObject(AcDbObjectId id) { return new AutomationObject(id); }

IDynamicPropertyNotify* acadPaletteSink() {
  static auto* sink = new Sink;
  return sink;
}

int acadPaletteChanges() { return changes; }

std::vector<std::wstring> acadDescribeProperties() {
  std::vector<std::wstring> lines;
  const AcDbObjectId id = shownObject();
  if (id.isNull()) return lines;
  const auto objectId = static_cast<LONG_PTR>(id.asOldId());
  const std::vector<AcRxClass*> chain = classChain(id);
  lines.push_back(chain.front()->name() + L" " + id.handle().getIntoAsciiBuffer());
  for (AcRxClass* c : chain)
    if (OPMPropertyExtension* extension = GET_OPMEXTENSION_CREATE_PROTOCOL()->extensionOf(c))
      for (IDynamicProperty* property : std::vector(extension->GetPropertyManager()->properties()))
        describeProperty(property, objectId, lines, L"");

  ComPtr<IAcadObject> automation(acadAutomationObject(id), false);
  for (AcRxClass* c : chain) {
    OPMPerInstancePropertyExtension* extension = GET_OPM_PERINSTANCE_EXTENSION_PROTOCOL()->extensionOf(c);
    if (!extension) continue;
    for (const std::wstring& sourceName : std::vector(extension->names())) {
      BSTR key = toBstr(sourceName);
      IPropertySource* source = nullptr;
      const bool found = GET_OPM_PERINSTANCE_SOURCES()->GetPropertySourceAt(key, &source);
      SysFreeString(key);
      if (!found) continue;
      VARIANT array;
      const HRESULT got = source->GetProperties(automation.get(), &array);
      if (SUCCEEDED(got) && array.vt == (VT_ARRAY | VT_UNKNOWN) && array.parray) {
        LONG upper = -1;
        SafeArrayGetUBound(array.parray, 1, &upper);
        std::wstring category;
        for (LONG i = 0; i <= upper; ++i) {
          IUnknown* element = nullptr;
          if (FAILED(SafeArrayGetElement(array.parray, &i, &element)) || !element) continue;
          ComPtr<IDynamicProperty> property(element);
          ComPtr<ICategorizeProperties> categories(element);
          element->Release();
          if (!property) continue;
          std::wstring name = L"(none)";
          PROPCAT number = 0;
          BSTR categoryName = nullptr;
          if (categories && SUCCEEDED(categories->MapPropertyToCategory(i, &number)) &&
              SUCCEEDED(categories->GetCategoryName(number, 0, &categoryName)))
            name = text(categoryName);
          SysFreeString(categoryName);
          if (name != category) lines.push_back(L"[" + (category = name) + L"]");
          describeProperty(property.get(), objectId, lines, L"  ");
        }
      }
      VariantClear(&array);
      source->Release();
    }
  }
  return lines;
}

HRESULT acadSetProperty(const std::wstring& displayName, const std::wstring& value) {
  const AcDbObjectId id = shownObject();
  if (id.isNull()) return E_INVALIDARG;
  for (AcRxClass* c : classChain(id)) {
    OPMPropertyExtension* extension = GET_OPMEXTENSION_CREATE_PROTOCOL()->extensionOf(c);
    if (!extension) continue;
    for (IDynamicProperty* property : std::vector(extension->GetPropertyManager()->properties())) {
      BSTR name = nullptr;
      property->GetDisplayName(&name);
      const bool match = text(name) == displayName;
      SysFreeString(name);
      if (!match) continue;
      VARTYPE type = VT_BSTR;
      property->GetCurrentValueType(&type);
      VARIANT data;
      wchar_t* end = nullptr;
      if (type == VT_I2 || type == VT_I4 || type == VT_INT) {
        const long number = std::wcstol(value.c_str(), &end, 10);
        if (value.empty() || *end) return E_INVALIDARG;
        data.vt = VT_I4;
        data.lVal = static_cast<LONG>(number);
      } else if (type == VT_R4 || type == VT_R8) {
        const double number = std::wcstod(value.c_str(), &end);
        if (value.empty() || *end) return E_INVALIDARG;
        data.vt = VT_R8;
        data.dblVal = number;
      } else {
        data.vt = VT_BSTR;
        data.bstrVal = toBstr(value);
      }
      const HRESULT result = property->SetCurrentValueData(static_cast<LONG_PTR>(id.asOldId()), data);
      VariantClear(&data);
      return result;
    }
  }
  return E_INVALIDARG;
}

}  // namespace acad
