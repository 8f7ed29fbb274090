// The palette extension against the stand-in's palette: the rank property of
// every entity, the element properties of the selected one from the
// element-information cache, the cache emptied with the pick-first set, and
// registration and unregistration in turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ElementInfoFixture.h"
#include "app/EditorReactor.h"
#include "dbopen/AcadTypedOpen.h"
#include "elements/XData.h"
#include "interaction/ProgramSelection.h"
#include "platform/acad/DbEntity.h"
#include "platform/acad/PropertyPalette.h"
#include "platform/com/Variant.h"

namespace {

using namespace acad;
using namespace com;

// Drives the palette extension from the host's side: an entity is selected and the described lines
// are compared, or the COM interfaces are called directly. Element values come from the
// element-information cache, which is looked up by entity id and filled on demand, so a changed
// attribute shows once the cache has been emptied. Each test starts with the extension registered
// on a new drawing. Texts and arrays handed out by the interfaces belong to the caller, which is
// why the tests free them as they go.
const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

class OPMExtension : public qortest::ElementInfoTest {
 protected:
  void SetUp() override {
    ElementInfoTest::SetUp();
    ASSERT_TRUE(_GetOPMExtEnabled());
    ASSERT_TRUE(_OPMExtRegister());
  }
  // Unregisters while the kernel's shell is still up; the base class takes that down afterwards.
  // Unregistering succeeds even when nothing is held, so a test may have done it already.
  void TearDown() override {
    EXPECT_TRUE(_OPMExtUnregister());
    ElementInfoTest::TearDown();
  }

  // Clears the selection first, so the lines describe this entity alone. With the extension
  // registered, index 0 is the entity's own line, index 1 the rank, and the element category, if
  // there is one, comes last.
  std::vector<std::wstring> palette(AcDbObjectId entity) {
    _SelectionClearAll(db);
    _SelectionAddObj(db, entity);
    return describeProperties();
  }
  static bool holds(const std::vector<std::wstring>& lines, const std::wstring& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // Null means that no property is held, which the unregistration test relies on. The tests do not
  // release the pointer.
  static IDynamicProperty* rankProperty() {
    const auto& held = GET_OPMPROPERTY_MANAGER(AcDbEntity::desc())->properties();
    return held.empty() ? nullptr : held.front();
  }
  // The property interfaces and the cache both take an entity as this number; the null id is
  // passed as 0.
  static LONG_PTR idOf(AcDbObjectId id) { return static_cast<LONG_PTR>(id.asOldId()); }
  static std::vector<std::wstring> entitySources() {
    OPMPerInstancePropertyExtension* extension =
        GET_OPM_PERINSTANCE_EXTENSION_PROTOCOL()->extensionOf(AcDbEntity::desc());
    return extension ? extension->names() : std::vector<std::wstring>();
  }
  static std::vector<std::wstring> describeProperties() { return acadDescribeProperties(); }
};

TEST_F(OPMExtension, RankOfTheEntityOrItsLayer) {
  const AcDbObjectId ranked = qortest::addLineTo(db, AcDbObjectId());
  SetXDataOrder(db, ranked, 12);
  const AcDbObjectId onLayerZero = qortest::addLineTo(db, AcDbObjectId());
  struct Case {
    const char* what;
    AcDbObjectId entity;
    const wchar_t* line;
  };
  // The entity's own program data decides first: the pipe's line has an owner module but no rank,
  // and shows 0 without a look at the layer. Without program data the layer's rank appears behind
  // "Layer:", as 0 if the layer has none.
  const Case cases[] = {
      {"program data without rank", drawing.pipeLine, L"qor-Rang = 0 (read-only)"},
      {"no program data, a layer of rank 5", drawing.plainLine, L"qor-Rang = Layer: 5 (read-only)"},
      {"no program data, a layer without", onLayerZero, L"qor-Rang = Layer: 0 (read-only)"},
      {"a rank of its own", ranked, L"qor-Rang = 12 (read-only)"},
  };
  for (const Case& c : cases) {
    const std::vector<std::wstring> lines = palette(c.entity);
    ASSERT_GE(lines.size(), 2u) << c.what;
    EXPECT_EQ(lines[1], c.line) << c.what;
  }
}

TEST_F(OPMExtension, ElementCategoryListsTheRecords) {
  const std::vector<std::wstring> lines = palette(drawing.pipeLine);
  const auto category = std::find(lines.begin(), lines.end(), L"[qor-Element]");
  // Has to stop here when the heading is missing, as category + 1 would step past the end.
  ASSERT_NE(category, lines.end());
  const std::vector<std::wstring> properties(category + 1, lines.end());
  // A value is looked up by the property's display name. Two records share "Name", so both lines
  // show PVC, although the first record itself holds H 1.
  const std::vector<std::wstring> expected = {
      L"  Bauelement = Haltung (read-only)",
      L"  Elementart = Regenwasser (read-only)",
      L"  Name = PVC (read-only)",  // two records named "Name": the later value shows twice
      L"  Material = Polyvinylchlorid (read-only)",
      L"  Nennweite = 300 (read-only)",
      L"  Nummer = -7 (read-only)",
      L"  Stueck = 70000 (read-only)",
      L"  Baujahr = 1987 (read-only)",
      L"  Gefaelle = 0.5000 (read-only)",
      L"  Laenge = 42.1235 (read-only)",
      L"  Sohlhoehe = 101.2500 (read-only)",
      L"  Tiefe = 2.5000 (read-only)",
      L"  Name = PVC (read-only)",
      L"  Bemerkung =  (read-only)",
  };
  EXPECT_EQ(properties, expected);

  const std::vector<std::wstring> plain = palette(drawing.plainLine);
  EXPECT_FALSE(holds(plain, L"[qor-Element]")) << "no element, no category";
}

TEST_F(OPMExtension, EntityWithoutElementIsAskedAgain) {
  IPropertySource* source = nullptr;
  BSTR name = SysAllocString(L"qor-Element");
  ASSERT_TRUE(GET_OPM_PERINSTANCE_SOURCES()->GetPropertySourceAt(name, &source));
  SysFreeString(name);
  ComPtr<IAcadObject> automation(acadAutomationObject(drawing.orphanLine), false);
  VARIANT properties;
  // A miss leaves no cache entry, which the -1 below confirms. A remembered miss would hide the
  // element that is attached later in this test.
  EXPECT_EQ(source->GetProperties(automation.get(), &properties), E_FAIL);
  EXPECT_EQ(_ElementInfoCacheFind(idOf(drawing.orphanLine)), -1);

  // Made an element's representation later, without the cache emptied.
  AcDbObjectIdArray parents;
  // The one object referring to the line is its representation object, which holds it in "Objekt".
  // A new pipe that refers to this object completes the chain from line to element.
  acadGetEntityParent(parents, db, drawing.orphanLine);
  ASSERT_EQ(parents.length(), 1);
  const AcDbObjectId pipe = _UsrObjectCreate(db, drawing.pipeClass);
  qortest::writeText(db, pipe, L"Name", "H 3");
  qortest::writeReference(db, pipe, L"Darstellung", parents[0]);
  EXPECT_EQ(source->GetProperties(automation.get(), &properties), S_OK);
  ASSERT_EQ(properties.vt, VT_ARRAY | VT_UNKNOWN);
  // The upper bound is an index, so 12 records give 11. Of the 14 records of the fixture's pipe
  // "Elementart" and "Tiefe" drop out; attributes that were not written still count.
  LONG upper = -1;
  SafeArrayGetUBound(properties.parray, 1, &upper);
  EXPECT_EQ(upper + 1, 12) << "no kind text and no manhole: no \"Elementart\", no \"Tiefe\"";
  VariantClear(&properties);

  EXPECT_EQ(source->GetProperties(automation.get(), nullptr), E_POINTER);
  EXPECT_EQ(source->GetProperties(nullptr, &properties), E_POINTER);
  source->Release();
}

TEST_F(OPMExtension, RecordsAreGatheredOnceUntilNothingIsSelected) {
  EXPECT_TRUE(holds(palette(drawing.pipeLine), L"  Nennweite = 300 (read-only)"));
  // Changes the attribute without telling the cache: the element holds 400 from here on, the
  // gathered record still 300.
  qortest::writeNumber<std::int16_t>(db, drawing.pipe, L"DN", 400);
  qorEditorReactor reactor;
  reactor.pickfirstModified();  // still selected: the cache stays
  EXPECT_TRUE(holds(describeProperties(), L"  Nennweite = 300 (read-only)")) << "answered from the cache";

  _SelectionClearAll(db);
  reactor.pickfirstModified();
  EXPECT_TRUE(holds(palette(drawing.pipeLine), L"  Nennweite = 400 (read-only)"));
}

TEST_F(OPMExtension, RankPropertyAnswersTheHostsInterfaces) {
  IDynamicProperty* rank = rankProperty();
  ASSERT_NE(rank, nullptr);
  BSTR text = nullptr;
  EXPECT_EQ(rank->GetDisplayName(&text), S_OK);
  EXPECT_EQ(fromBstr(text), L"qor-Rang");
  SysFreeString(text);
  EXPECT_EQ(rank->GetDescription(&text), S_OK);
  EXPECT_EQ(fromBstr(text), L"qor qor-Rang");
  SysFreeString(text);
  EXPECT_EQ(rank->GetCurrentValueName(&text), S_OK);
  EXPECT_EQ(fromBstr(text), L"AttrType");
  SysFreeString(text);
  VARTYPE type = VT_EMPTY;
  EXPECT_EQ(rank->GetCurrentValueType(&type), S_OK);
  EXPECT_EQ(type, VT_BSTR);
  EXPECT_EQ(rank->GetGUID(nullptr), E_NOTIMPL);

  struct Case {
    const char* what;
    LONG_PTR id;
    BOOL enabled;
    HRESULT value;
  };
  AcDbObjectId erased = qortest::addLineTo(db, AcDbObjectId());
  AcDbEntity* entity = nullptr;
  ASSERT_EQ(acdbOpenObject(entity, erased, kForWrite), eOk);
  entity->erase();
  entity->close();
  // Asking whether the property is enabled succeeds for a dead id too, with FALSE as the answer.
  // Reading the value tells the cases apart: E_HANDLE for an erased object, E_POINTER for the null
  // id.
  const Case cases[] = {
      {"a live entity", idOf(drawing.pipeLine), win::TRUE, S_OK},
      {"an erased entity", idOf(erased), win::FALSE, E_HANDLE},
      {"the null id", 0, win::FALSE, E_POINTER},
  };
  for (const Case& c : cases) {
    BOOL enabled = 7;
    EXPECT_EQ(rank->IsPropertyEnabled(c.id, &enabled), S_OK) << c.what;
    EXPECT_EQ(enabled, c.enabled) << c.what;
    VARIANT value;
    EXPECT_EQ(rank->GetCurrentValueData(c.id, &value), c.value) << c.what;
    VariantClear(&value);
  }
  BOOL flag = win::FALSE;
  EXPECT_EQ(rank->IsPropertyReadOnly(&flag), S_OK);
  EXPECT_EQ(flag, win::TRUE);
  for (HRESULT result : {rank->GetDisplayName(nullptr), rank->IsPropertyEnabled(0, nullptr),
                         rank->GetCurrentValueData(idOf(drawing.pipeLine), nullptr), rank->Connect(nullptr)})
    EXPECT_EQ(result, E_POINTER);

  // A client that writes the rank anyway: written, and the palette told.
  const int before = acadPaletteChanges();
  EXPECT_EQ(rank->Connect(acadPaletteSink()), S_OK);
  VARIANT number;
  number.vt = VT_I4;
  number.lVal = 8;
  EXPECT_EQ(rank->SetCurrentValueData(idOf(drawing.plainLine), number), S_OK);
  EXPECT_EQ(GetXDataOrder(db, drawing.plainLine), 8);
  EXPECT_EQ(acadPaletteChanges(), before + 1);
  // A failed write does not notify the palette: the last check still finds the count just one
  // above its start.
  EXPECT_EQ(rank->SetCurrentValueData(idOf(erased), number), E_HANDLE);
  EXPECT_EQ(rank->Disconnect(), S_OK);
  EXPECT_EQ(rank->SetCurrentValueData(idOf(drawing.plainLine), number), S_OK);
  EXPECT_EQ(acadPaletteChanges(), before + 1) << "no sink after Disconnect";
}

TEST_F(OPMExtension, CategorizedPropertyAnswersItsCategory) {
  CComObject<qorOPMObjCategorizedProp>* property = nullptr;
  ASSERT_EQ(CComObject<qorOPMObjCategorizedProp>::CreateInstance(&property), S_OK);
  // CreateInstance hands the object out with a reference count of zero, so it needs this AddRef
  // before use. The Release at the end destroys it.
  property->AddRef();
  BSTR text = nullptr;
  EXPECT_EQ(property->GetDisplayName(&text), S_OK);
  EXPECT_EQ(fromBstr(text), L"Cat-Attribut");
  SysFreeString(text);
  PROPCAT category = 0;
  EXPECT_EQ(property->MapPropertyToCategory(17, &category), S_OK);
  EXPECT_EQ(category, 1);
  EXPECT_EQ(property->GetCategoryName(1, 0, &text), S_OK);
  EXPECT_EQ(fromBstr(text), L"qor");
  SysFreeString(text);
  EXPECT_EQ(property->GetCategoryName(2, 0, &text), E_FAIL);
  // The display name picks the record. No palette was described before in this test, so the
  // property has to gather the records itself: the plain line has no element and fails, the pipe's
  // line gives the text 300.
  property->SetDisplayName(L"Nennweite");
  VARIANT value;
  EXPECT_EQ(property->GetCurrentValueData(idOf(drawing.plainLine), &value), E_FAIL) << "no element";
  EXPECT_EQ(property->GetCurrentValueData(0, &value), E_FAIL);
  EXPECT_EQ(property->GetCurrentValueData(idOf(drawing.pipeLine), &value), S_OK);
  EXPECT_EQ(value.vt, VT_BSTR);
  EXPECT_EQ(fromBstr(value.bstrVal), L"300");
  VariantClear(&value);
  // The variant was cleared just above. VT_EMPTY after the call shows that an unknown name counts
  // as success without a value.
  property->SetDisplayName(L"Unbekannt");
  EXPECT_EQ(property->GetCurrentValueData(idOf(drawing.pipeLine), &value), S_OK);
  EXPECT_EQ(value.vt, VT_EMPTY) << "no record of the name: unchanged";
  property->Release();
}

TEST_F(OPMExtension, UnregistrationTakesTheSourceNameAway) {
  EXPECT_EQ(entitySources(), std::vector<std::wstring>{L"qor-Element"});
  EXPECT_TRUE(_OPMExtUnregister());
  EXPECT_TRUE(entitySources().empty()) << "no source listed that is gone";
  EXPECT_EQ(rankProperty(), nullptr);
  // The rank line and the element category are both gone, which leaves the line at index 0.
  EXPECT_TRUE(palette(drawing.pipeLine).size() == 1u) << "only the entity's own line";
  EXPECT_TRUE(_OPMExtUnregister()) << "nothing held: nothing to remove";
  EXPECT_TRUE(_OPMExtRegister());
  EXPECT_EQ(entitySources(), std::vector<std::wstring>{L"qor-Element"});
  EXPECT_TRUE(holds(palette(drawing.pipeLine), L"  Bauelement = Haltung (read-only)"));
  // Neither unregistering nor registering again may have printed a message with "NOT" in it; on
  // failure the whole output is shown.
  EXPECT_EQ(qortest::KernelShell::printed().find(L"NOT"), std::wstring::npos) << qortest::KernelShell::printed();
}

}  // namespace
