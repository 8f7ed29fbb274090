// The property palette's extension points on the host side: per class a
// property manager holding the dynamic properties every object of the class
// shows, the per-instance property sources by name, and per class the names
// of the sources its objects ask. They are the database class's protocol
// extensions; the GET_ functions reach them as the host's macros do. The
// palette shows the first entity of the pick-first set (acadDescribeProperties).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/acad/DbObjectId.h"
#include "platform/acad/RxObject.h"
#include "platform/com/PropertyPalette.h"

namespace acad {

class OPMPropertyManager {
 public:
  // Holds a reference; E_INVALIDARG for a property held already, E_POINTER
  // for null.
  com::HRESULT AddProperty(com::IDynamicProperty* property);
  // Releases it; E_INVALIDARG for one not held.
  com::HRESULT RemoveProperty(com::IDynamicProperty* property);
  com::HRESULT GetPropertyCount(com::LONG* count) const;
  const std::vector<com::IDynamicProperty*>& properties() const { return properties_; }
  ~OPMPropertyManager();

 private:
  std::vector<com::IDynamicProperty*> properties_;
};

class OPMPropertyExtension : public AcRxObject {
 public:
  ACAD_DECLARE_MEMBERS(OPMPropertyExtension)
  virtual OPMPropertyManager* GetPropertyManager() { return &manager_; }

 private:
  OPMPropertyManager manager_;
};

class OPMPropertyExtensionFactory : public AcRxObject {
 public:
  ACAD_DECLARE_MEMBERS(OPMPropertyExtensionFactory)
  // The class's extension, made at the first request; null for no class.
  virtual OPMPropertyExtension* CreateOPMObjectProtocol(AcRxClass* classType, com::LONG reserved = 0);
  // The class's extension when one was made, else null.
  OPMPropertyExtension* extensionOf(const AcRxClass* classType) const;

 private:
  std::map<const AcRxClass*, OPMPropertyExtension> extensions_;
};

class OPMPerInstancePropertySources : public AcRxObject {
 public:
  ACAD_DECLARE_MEMBERS(OPMPerInstancePropertySources)
  // FALSE for an empty name, a null source or a name in use; holds a
  // reference.
  virtual com::BOOL AddPropertySource(com::BSTR name, com::IPropertySource* source);
  // FALSE for a name not in use; releases the source.
  virtual com::BOOL RemovePropertySource(com::BSTR name);
  // The source of the name with a reference for the caller; FALSE for none.
  virtual com::BOOL GetPropertySourceAt(com::BSTR name, com::IPropertySource** source);
  ~OPMPerInstancePropertySources() override;

 private:
  std::map<std::wstring, com::IPropertySource*> sources_;
};

class OPMPerInstancePropertyExtension : public AcRxObject {
 public:
  ACAD_DECLARE_MEMBERS(OPMPerInstancePropertyExtension)
  // FALSE for an empty name or one listed already.
  virtual com::BOOL AddObjectPropertySourceName(com::BSTR name);
  virtual com::BOOL RemoveObjectPropertySourceName(com::BSTR name);
  // A VARIANT of VT_ARRAY | VT_BSTR; FALSE for a null pointer.
  virtual com::BOOL GetObjectPropertySourceNames(com::VARIANT* names);
  const std::vector<std::wstring>& names() const { return names_; }

 private:
  std::vector<std::wstring> names_;
};

class OPMPerInstancePropertyExtensionFactory : public AcRxObject {
 public:
  ACAD_DECLARE_MEMBERS(OPMPerInstancePropertyExtensionFactory)
  virtual OPMPerInstancePropertyExtension* CreateOPMPerInstancePropertyExtension(AcRxClass* classType);
  OPMPerInstancePropertyExtension* extensionOf(const AcRxClass* classType) const;

 private:
  std::map<const AcRxClass*, OPMPerInstancePropertyExtension> extensions_;
};

// The database class's protocol extensions.
OPMPropertyExtensionFactory* GET_OPMEXTENSION_CREATE_PROTOCOL();
OPMPerInstancePropertySources* GET_OPM_PERINSTANCE_SOURCES();
OPMPerInstancePropertyExtensionFactory* GET_OPM_PERINSTANCE_EXTENSION_PROTOCOL();
// The class's property manager (made at the first request).
OPMPropertyManager* GET_OPMPROPERTY_MANAGER(AcRxClass* classType);

// The automation object of a drawing object: IAcadObject with its id, a new
// object with one reference for the caller.
com::IAcadObject* acadAutomationObject(AcDbObjectId id);

// The palette's notification sink: counts what properties told it.
class PaletteSink;
com::IDynamicPropertyNotify* acadPaletteSink();
int acadPaletteChanges();

// What the palette shows for the first entity of the current document's
// pick-first set: its class and handle, each dynamic property of its class
// chain ("<name> = <value>", with "(disabled)" and "(read-only)"), then the
// properties of each property source its class chain names, under
// "[<category>]". Empty without such an entity.
std::vector<std::wstring> acadDescribeProperties();
// Sets the value (as text) of the shown entity's dynamic property of that
// display name through SetCurrentValueData: the property's value type
// decides the VARIANT (VT_I4 for the integer types, VT_R8 for the real ones,
// VT_BSTR otherwise). The result, E_INVALIDARG without such a property or
// for text that is no number of its type.
com::HRESULT acadSetProperty(const std::wstring& displayName, const std::wstring& value);

}  // namespace acad
