// The property palette: dynamic properties of a class chain and
// per-instance property sources with categories, as the palette shows them
// for the first entity of the pick-first set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Documents.h"
#include "platform/acad/PropertyPalette.h"
#include "platform/acad/SelectionSets.h"

namespace {

using namespace acad;
using namespace com;

// A property in the kernel's manner: a CComObject over the interfaces.
class TestProperty : public IDynamicProperty {
 public:
  HRESULT InternalQueryInterface(const IID& iid, void** object) { return comQuery<IDynamicProperty>(this, iid, object); }
  HRESULT GetGUID(GUID*) override { return E_NOTIMPL; }
  HRESULT GetDisplayName(BSTR* name) override {
    if (!name) return E_POINTER;
    *name = toBstr(displayName);
    return S_OK;
  }
  HRESULT IsPropertyEnabled(LONG_PTR, BOOL* on) override {
    if (!on) return E_POINTER;
    *on = enabled;
    return S_OK;
  }
  HRESULT IsPropertyReadOnly(BOOL* readOnly) override {
    if (!readOnly) return E_POINTER;
    *readOnly = win::FALSE;
    return S_OK;
  }
  HRESULT GetDescription(BSTR* text) override { return GetDisplayName(text); }
  HRESULT GetCurrentValueName(BSTR* text) override { return GetDisplayName(text); }
  HRESULT GetCurrentValueType(VARTYPE* type) override {
    if (!type) return E_POINTER;
    *type = VT_I4;
    return S_OK;
  }
  HRESULT GetCurrentValueData(LONG_PTR objectId, VARIANT* data) override {
    if (!data) return E_POINTER;
    lastObject = objectId;
    data->vt = VT_I4;
    data->lVal = value;
    return S_OK;
  }
  HRESULT SetCurrentValueData(LONG_PTR, const VARIANT data) override {
    if (data.vt != VT_I4) return E_INVALIDARG;
    value = data.lVal;
    return S_OK;
  }
  HRESULT Connect(IDynamicPropertyNotify*) override { return S_OK; }
  HRESULT Disconnect() override { return S_OK; }

  std::wstring displayName = L"qor-Rang";
  BOOL enabled = win::TRUE;
  LONG value = 5;
  LONG_PTR lastObject = 0;
};

class CategorizedProperty : public TestProperty, public ICategorizeProperties {
 public:
  HRESULT InternalQueryInterface(const IID& iid, void** object) {
    return comQuery<IDynamicProperty, ICategorizeProperties>(this, iid, object);
  }
  HRESULT MapPropertyToCategory(DISPID, PROPCAT* category) override {
    if (!category) return E_POINTER;
    *category = 1;
    return S_OK;
  }
  HRESULT GetCategoryName(PROPCAT category, LCID, BSTR* name) override {
    if (!name) return E_POINTER;
    if (category != 1) return E_FAIL;
    *name = toBstr(L"qor-Element");
    return S_OK;
  }
};

class TestSource : public IPropertySource {
 public:
  HRESULT InternalQueryInterface(const IID& iid, void** object) { return comQuery<IPropertySource>(this, iid, object); }
  HRESULT get_Name(BSTR* name) override {
    if (!name) return E_POINTER;
    *name = toBstr(L"Elem-Attribut");
    return S_OK;
  }
  HRESULT GetProperties(IUnknown* object, VARIANT* properties) override {
    if (!properties) return E_POINTER;
    ComPtr<IAcadObject> automation(object);
    if (!automation) return E_POINTER;
    LONG_PTR id = 0;
    if (FAILED(automation->get_ObjectID(&id))) return E_HANDLE;
    seenObject = id;
    SAFEARRAY* array = SafeArrayCreateVector(VT_UNKNOWN, 0, 2);
    for (LONG i = 0; i < 2; ++i) {
      CComObject<CategorizedProperty>* made = nullptr;
      CComObject<CategorizedProperty>::CreateInstance(&made);
      made->displayName = i == 0 ? L"Name" : L"Tiefe";
      made->value = 10 + i;
      made->AddRef();
      SafeArrayPutElement(array, &i, static_cast<IUnknown*>(static_cast<IDynamicProperty*>(made)));
      made->Release();
    }
    properties->vt = VT_ARRAY | VT_UNKNOWN;
    properties->parray = array;
    return S_OK;
  }
  LONG_PTR seenObject = 0;
};

class PropertyPalette : public ::testing::Test {
 protected:
  void SetUp() override {
    document = AcApDocManager::instance().newDocument();
    AcApDocManager::instance().activateDocument(document);
    AcDbBlockTable* blocks = nullptr;
    AcDbObjectId spaceId;
    acdbOpenObject(blocks, document->database()->blockTableId(), kForRead);
    blocks->getAt(ACDB_MODEL_SPACE, spaceId);
    blocks->close();
    AcDbBlockTableRecord* space = nullptr;
    acdbOpenObject(space, spaceId, kForWrite);
    auto* entity = new AcDbLine({0, 0, 0}, {1, 0, 0});
    space->appendAcDbEntity(line, entity);
    entity->close();
    space->close();
  }
  void TearDown() override { AcApDocManager::instance().closeDocument(document); }
  AcApDocument* document = nullptr;
  AcDbObjectId line;
};

TEST_F(PropertyPalette, ShowsDynamicPropertiesAndSourcesByCategory) {
  CComObject<TestProperty>* rank = nullptr;
  ASSERT_EQ(CComObject<TestProperty>::CreateInstance(&rank), S_OK);
  rank->AddRef();
  CComObject<TestProperty>* off = nullptr;
  CComObject<TestProperty>::CreateInstance(&off);
  off->AddRef();
  off->displayName = L"Aus";
  off->enabled = win::FALSE;
  CComObject<TestSource>* source = nullptr;
  CComObject<TestSource>::CreateInstance(&source);
  source->AddRef();

  OPMPropertyManager* manager = GET_OPMPROPERTY_MANAGER(AcDbEntity::desc());
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager, GET_OPMPROPERTY_MANAGER(AcDbEntity::desc())) << "one manager per class";
  ASSERT_EQ(manager->AddProperty(rank), S_OK);
  EXPECT_EQ(manager->AddProperty(rank), E_INVALIDARG) << "held already";
  EXPECT_EQ(manager->AddProperty(nullptr), E_POINTER);
  ASSERT_EQ(GET_OPMPROPERTY_MANAGER(AcDbLine::desc())->AddProperty(off), S_OK);
  BSTR name = toBstr(L"qor-Element");
  ASSERT_TRUE(GET_OPM_PERINSTANCE_SOURCES()->AddPropertySource(name, source));
  EXPECT_FALSE(GET_OPM_PERINSTANCE_SOURCES()->AddPropertySource(name, source)) << "a name in use";
  OPMPerInstancePropertyExtension* extension =
      GET_OPM_PERINSTANCE_EXTENSION_PROTOCOL()->CreateOPMPerInstancePropertyExtension(AcDbEntity::desc());
  ASSERT_TRUE(extension->AddObjectPropertySourceName(name));
  EXPECT_FALSE(extension->AddObjectPropertySourceName(name));

  EXPECT_TRUE(acadDescribeProperties().empty()) << "nothing selected";
  detail::setPickFirst(document, {line});
  const std::wstring handle = line.handle().getIntoAsciiBuffer();
  EXPECT_EQ(acadDescribeProperties(),
            (std::vector<std::wstring>{L"AcDbLine " + handle, L"Aus = 5 (disabled)", L"qor-Rang = 5",
                                       L"[qor-Element]", L"  Name = 10", L"  Tiefe = 11"}))
      << "the class's own properties first, then its parents'";
  EXPECT_EQ(rank->lastObject, static_cast<LONG_PTR>(line.asOldId()));
  EXPECT_EQ(source->seenObject, static_cast<LONG_PTR>(line.asOldId())) << "through the automation object";

  EXPECT_EQ(acadSetProperty(L"qor-Rang", L"7"), S_OK);
  EXPECT_EQ(rank->value, 7);
  EXPECT_EQ(acadSetProperty(L"qor-Rang", L"sieben"), E_INVALIDARG) << "no number of its type";
  EXPECT_EQ(acadSetProperty(L"Fehlt", L"1"), E_INVALIDARG);

  EXPECT_EQ(manager->RemoveProperty(rank), S_OK);
  EXPECT_EQ(manager->RemoveProperty(rank), E_INVALIDARG);
  GET_OPMPROPERTY_MANAGER(AcDbLine::desc())->RemoveProperty(off);
  EXPECT_TRUE(GET_OPM_PERINSTANCE_SOURCES()->RemovePropertySource(name));
  EXPECT_FALSE(GET_OPM_PERINSTANCE_SOURCES()->RemovePropertySource(name));
  extension->RemoveObjectPropertySourceName(name);
  SysFreeString(name);
  EXPECT_EQ(acadDescribeProperties(), std::vector<std::wstring>{L"AcDbLine " + handle});
  rank->Release();
  off->Release();
  source->Release();
}

TEST_F(PropertyPalette, AutomationObjectAndSinkRefuseNullPointers) {
  ComPtr<IAcadObject> automation(acadAutomationObject(line), false);
  EXPECT_EQ(automation->get_ObjectID(nullptr), E_POINTER);
  LONG_PTR id = 0;
  EXPECT_EQ(automation->get_ObjectID(&id), S_OK);
  EXPECT_EQ(AcDbObjectId::fromOldId(id), line);
  BSTR className = nullptr;
  EXPECT_EQ(automation->get_ObjectName(&className), S_OK);
  EXPECT_EQ(fromBstr(className), L"AcDbLine");
  SysFreeString(className);
  EXPECT_EQ(acadPaletteSink()->OnChanged(nullptr), E_POINTER);
  VARIANT names;
  OPMPerInstancePropertyExtension extension;
  EXPECT_FALSE(extension.GetObjectPropertySourceNames(nullptr));
  EXPECT_TRUE(extension.GetObjectPropertySourceNames(&names));
  EXPECT_EQ(names.vt, VT_ARRAY | VT_BSTR);
  VariantClear(&names);
}

}  // namespace
