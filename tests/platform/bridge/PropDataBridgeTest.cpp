// The property-set bridge: definitions with typed attributes, sets attached
// to objects once, values by type, removal; what survives saving and
// opening, as the export reads it; failures.
#include <gtest/gtest.h>

#include <functional>

#include "BridgeFixture.h"
#include "platform/acad/CommandLine.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntities.h"
#include "platform/bridge/Orvane/OvPropData.h"
#include "platform/civil/CivilObjects.h"
#include "platform/civil/PropertySets.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace {

using namespace bridgetest;

// Each test starts with one closed line entity in model space, known by its id in element, and
// drives the bridge through props. What was written is read back with values(), which asks
// civil::propertySetsOf and not the bridge, so a mistake in the bridge's own reading cannot hide
// one in its writing.
class PropDataBridge : public BridgeTest {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    auto* line = new acad::AcDbLine(acad::AcGePoint3d(0, 0, 0), acad::AcGePoint3d(10, 0, 0));
    // The call fills in element, on which the tests depend; a fatal failure here keeps the test
    // body from running.
    ASSERT_EQ(civil::addToModelSpace(database, line, element), acad::eOk);
    line->close();
  }
  // The values of the object's sets as "<set>.<attribute>=<value>".
  static std::vector<std::wstring> values(acad::AcDbObjectId object) {
    // Sets and values keep the order in which propertySetsOf returns them, and the tests compare
    // whole vectors, so a change of order fails them as well.
    std::vector<std::wstring> lines;
    for (const civil::AttachedPropertySet& set : civil::propertySetsOf(object))
      for (const civil::PropertyValue& v : set.values) {
        // A bool is held in the integer member. Reals go through std::to_wstring, which prints six
        // decimals: 0.24 becomes "0.240000". Any kind other than these three is read as text.
        std::wstring text = v.kind == civil::kValueInteger ? std::to_wstring(v.integer)
                            : v.kind == civil::kValueReal  ? std::to_wstring(v.real)
                            : v.kind == civil::kValueBool  ? (v.integer ? L"wahr" : L"falsch")
                                                           : v.text;
        lines.push_back(set.definition + L"." + v.name + L"=" + text);
      }
    return lines;
  }
  // An id and not a pointer, because the line is closed after SetUp; its handle also finds the
  // line again in a reopened drawing.
  acad::AcDbObjectId element;
  OV_PropData props;
};

TEST_F(PropDataBridge, DefinitionsByNameWithTypedAttributes) {
  // The same call finds a definition or makes it when the name is new, so asking for a name
  // changes the drawing. Zero means no definition.
  const std::int64_t wall = props.GetPropSetDef(doc, L"qor_Wand");
  ASSERT_NE(wall, 0);
  EXPECT_EQ(props.GetPropSetDef(doc, L"qor_Wand"), wall) << "made once";
  EXPECT_EQ(props.GetPropSetDef(doc, L"QOR_WAND"), wall) << "names without case";
  const std::int64_t slab = props.GetPropSetDef(doc, L"qor_Decke");
  EXPECT_NE(slab, wall);
  // An empty name and one with an asterisk are refused with zero; no definition comes of them.
  EXPECT_EQ(props.GetPropSetDef(doc, L""), 0);
  EXPECT_EQ(props.GetPropSetDef(doc, L"*U1"), 0);

  // The last argument is the attribute's type: 0 takes integers, 1 reals, 2 texts and also bools,
  // as the value test shows. An attribute is matched by name and type together.
  EXPECT_FALSE(props.HasPropSetDefAttr(doc, wall, L"Dicke", 1));
  ASSERT_TRUE(props.AddPropSetDefAttr(doc, wall, L"Dicke", 1));
  EXPECT_TRUE(props.HasPropSetDefAttr(doc, wall, L"Dicke", 1));
  EXPECT_FALSE(props.HasPropSetDefAttr(doc, wall, L"Dicke", 0)) << "another type";
  EXPECT_FALSE(props.HasPropSetDefAttr(doc, slab, L"Dicke", 1)) << "another definition";
  // True means that the attribute is there with this type, not that it was added just now. The
  // same name with another type is refused, so one name never stands for two types in a
  // definition.
  EXPECT_TRUE(props.AddPropSetDefAttr(doc, wall, L"Dicke", 1)) << "there already";
  EXPECT_FALSE(props.AddPropSetDefAttr(doc, wall, L"Dicke", 2)) << "there with another type";
  EXPECT_FALSE(props.AddPropSetDefAttr(doc, wall, L"Lage", 3)) << "no such type";
  EXPECT_FALSE(props.AddPropSetDefAttr(doc, wall, L"", 0));
  EXPECT_FALSE(props.DelPropSetDefAttr(doc, wall, L"Dicke", 0)) << "not of that type";
  ASSERT_TRUE(props.DelPropSetDefAttr(doc, wall, L"Dicke", 1));
  EXPECT_FALSE(props.HasPropSetDefAttr(doc, wall, L"Dicke", 1));
  EXPECT_FALSE(props.DelPropSetDefAttr(doc, wall, L"Dicke", 1)) << "gone";
}

TEST_F(PropDataBridge, SetsAttachOnceAndTakeValuesOfTheirTypes) {
  const std::int64_t wall = props.GetPropSetDef(doc, L"qor_Wand");
  // Material and Tragend share type 2 although one receives a text and the other a bool; the kind
  // stored with each value tells them apart when it is read.
  for (const auto& [name, type] : {std::pair{L"Anzahl", 0}, {L"Dicke", 1}, {L"Material", 2}, {L"Tragend", 2}})
    ASSERT_TRUE(props.AddPropSetDefAttr(doc, wall, name, type));
  // The first call attaches a set to the line, later calls return the same id. It therefore serves
  // as lookup too, but is no pure query.
  const std::int64_t set = props.ObjGetPropSet(doc, wall, id(element));
  ASSERT_NE(set, 0);
  EXPECT_EQ(props.ObjGetPropSet(doc, wall, id(element)), set) << "attached once";

  // The C++ type of the last argument decides what is stored. A wide literal converts to bool
  // sooner than to std::wstring, so both forms of text are tried, and "Putz" further down must
  // read back as text.
  EXPECT_TRUE(props.ObjSetPropValue(doc, set, L"Anzahl", 3));
  EXPECT_TRUE(props.ObjSetPropValue(doc, set, L"Dicke", 0.24));
  EXPECT_TRUE(props.ObjSetPropValue(doc, set, L"Material", L"Beton C25/30"));
  EXPECT_TRUE(props.ObjSetPropValue(doc, set, L"Material", std::wstring(L"Kalksandstein")));
  EXPECT_TRUE(props.ObjSetPropValue(doc, set, L"Tragend", true));
  // The first member holds the reason for the refusal, used as the failure message, and not an
  // attribute's name. Numbers are not converted: 1 is refused for a real and 1.5 for an integer.
  // Attribute names are compared with case, unlike the names of definitions.
  const struct {
    const wchar_t* attribute;
    std::function<bool()> call;
  } refused[] = {
      {L"an integer for a real", [&] { return props.ObjSetPropValue(doc, set, L"Dicke", 1); }},
      {L"a real for an integer", [&] { return props.ObjSetPropValue(doc, set, L"Anzahl", 1.5); }},
      {L"a text for an integer", [&] { return props.ObjSetPropValue(doc, set, L"Anzahl", L"3"); }},
      {L"an attribute the definition lacks", [&] { return props.ObjSetPropValue(doc, set, L"Höhe", 2.5); }},
      {L"names keep their case", [&] { return props.ObjSetPropValue(doc, set, L"dicke", 2.5); }},
      {L"a definition is no set", [&] { return props.ObjSetPropValue(doc, wall, L"Dicke", 2.5); }},
      {L"a null text",
       [&] { return props.ObjSetPropValue(doc, set, L"Material", static_cast<const wchar_t*>(nullptr)); }},
  };
  for (const auto& r : refused) EXPECT_FALSE(r.call()) << acad::toUtf8(r.attribute);
  // Compared after the refused calls, so one that answered false but still wrote would show here.
  // Material was set twice and keeps the later text.
  EXPECT_EQ(values(element), (std::vector<std::wstring>{L"qor_Wand.Anzahl=3", L"qor_Wand.Dicke=0.240000",
                                                        L"qor_Wand.Material=Kalksandstein", L"qor_Wand.Tragend=wahr"}));

  // An attribute deleted takes its values along, also when it comes back.
  ASSERT_TRUE(props.DelPropSetDefAttr(doc, wall, L"Anzahl", 0));
  // The name and type are the same as before, yet the old 3 must not return. An attribute without
  // a value is not listed, which leaves Dicke, Material and Tragend.
  ASSERT_TRUE(props.AddPropSetDefAttr(doc, wall, L"Anzahl", 0));
  EXPECT_EQ(values(element).size(), 3u);

  // A second definition's set beside the first; removing one leaves the other.
  const std::int64_t layer = props.GetPropSetDef(doc, L"qor_Schicht");
  ASSERT_TRUE(props.AddPropSetDefAttr(doc, layer, L"Name", 2));
  const std::int64_t second = props.ObjGetPropSet(doc, layer, id(element));
  ASSERT_NE(second, set);
  ASSERT_TRUE(props.ObjSetPropValue(doc, second, L"Name", L"Putz"));
  // Removal goes by definition and object, not by the set's id.
  ASSERT_TRUE(props.ObjRemovePropSet(doc, wall, id(element)));
  EXPECT_FALSE(props.ObjRemovePropSet(doc, wall, id(element))) << "none left";
  EXPECT_EQ(values(element), std::vector<std::wstring>{L"qor_Schicht.Name=Putz"});
  EXPECT_FALSE(props.ObjSetPropValue(doc, set, L"Dicke", 0.3)) << "the removed set is gone";
  // The id held from before stays dead even when the same definition is attached again, so callers
  // must fetch the id anew after a removal.
  const std::int64_t fresh = props.ObjGetPropSet(doc, wall, id(element));
  EXPECT_NE(fresh, 0);
  EXPECT_NE(fresh, set) << "attached anew";
}

TEST_F(PropDataBridge, SetsSurviveSaveAndOpen) {
  const std::int64_t wall = props.GetPropSetDef(doc, L"qor_Wand");
  ASSERT_TRUE(props.AddPropSetDefAttr(doc, wall, L"Dicke", 1));
  ASSERT_TRUE(props.AddPropSetDefAttr(doc, wall, L"Elementart", 2));
  const std::int64_t set = props.ObjGetPropSet(doc, wall, id(element));
  ASSERT_TRUE(props.ObjSetPropValue(doc, set, L"Dicke", 0.365));
  ASSERT_TRUE(props.ObjSetPropValue(doc, set, L"Elementart", L"Außenwand"));

  qortest::TempFolder folder;
  const std::wstring path = acad::fromUtf8(folder.file("bim.dwg"));
  ASSERT_EQ(acad::AcApDocManager::instance().saveDocument(document, path.c_str()), acad::eOk);
  acad::AcApDocument* reopened = acad::AcApDocManager::instance().openDocument(path.c_str());
  ASSERT_NE(reopened, nullptr);
  acad::AcDbObjectId again;
  // Object ids hold for one open database only, while handles are saved with the drawing. The line
  // is therefore looked up by its handle; false asks not to create an id for an unknown one.
  reopened->database()->getAcDbObjectId(again, false, element.handle());
  EXPECT_EQ(values(again), (std::vector<std::wstring>{L"qor_Wand.Dicke=0.365000", L"qor_Wand.Elementart=Außenwand"}));

  // The bridge takes a document as its address in a 64-bit integer.
  const std::int64_t d = reinterpret_cast<std::int64_t>(reopened);
  const std::int64_t definition = props.GetPropSetDef(d, L"qor_Wand");
  EXPECT_TRUE(props.HasPropSetDefAttr(d, definition, L"Dicke", 1));
  // The set's id from the first document is turned into its handle and then into an id of the
  // reopened database. Equality shows that the call found the saved set and did not attach a
  // second one.
  EXPECT_EQ(props.ObjGetPropSet(d, definition, again.asOldId()), [&] {
    acad::AcDbObjectId s;
    reopened->database()->getAcDbObjectId(s, false, acad::AcDbObjectId::fromOldId(set).handle());
    return s.asOldId();
  }()) << "the set kept is the object's set";
  // A newer attribute after reopening does not mistake an old value for its own.
  ASSERT_TRUE(props.DelPropSetDefAttr(d, definition, L"Dicke", 1));
  // Name and type equal those of the attribute just deleted, so matching values by these two alone
  // would bring back the saved 0.365.
  ASSERT_TRUE(props.AddPropSetDefAttr(d, definition, L"Dicke", 1));
  EXPECT_EQ(values(again), std::vector<std::wstring>{L"qor_Wand.Elementart=Außenwand"});
}

// The drawing with sets written as DXF: ezdxf finds the definition and the
// element's set where the export looks, and its audit finds nothing.
TEST_F(PropDataBridge, DxfWithSetsPassesTheAudit) {
  const std::int64_t wall = props.GetPropSetDef(doc, L"qor_Wand");
  ASSERT_TRUE(props.AddPropSetDefAttr(doc, wall, L"Dicke", 1));
  ASSERT_TRUE(props.ObjSetPropValue(doc, props.ObjGetPropSet(doc, wall, id(element)), L"Dicke", 0.3));
  qortest::TempFolder folder;
  const std::string path = folder.file("bim.dxf");
  ASSERT_EQ(database->dxfOut(acad::fromUtf8(path).c_str()), acad::eOk);
  // The line is reached through its extension dictionary and the definitions through the root
  // dictionary. Each print gives one line of the output compared below.
  const std::string script =
      "import sys, ezdxf\n"
      "doc = ezdxf.readfile(sys.argv[1])\n"
      "print('definitions', *doc.rootdict['AEC_PROPERTY_SET_DEFS'].keys())\n"
      "line = doc.modelspace().query('LINE')[0]\n"
      "sets = line.get_extension_dict()['AEC_PROPERTY_SETS']\n"
      "print('sets', len(sets), *(e.dxftype() for _, e in sets.items()))\n"
      "print('errors', len(doc.audit().errors))\n";
  // The dash makes Python read the program from standard input, which leaves the path as
  // sys.argv[1]. The test needs ezdxf on the machine; without it the import fails and the exit
  // code is not zero.
  const qortest::ProgramResult result = qortest::runProgram("/usr/bin/python3 - '" + path + "'", script);
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_EQ(result.output, "definitions qor_Wand\nsets 1 AEC_PROPERTY_SET\nerrors 0\n");
}

TEST_F(PropDataBridge, FailuresAnswerFalseOrZero) {
  const std::int64_t wall = props.GetPropSetDef(doc, L"qor_Wand");
  ASSERT_TRUE(props.AddPropSetDefAttr(doc, wall, L"Dicke", 1));
  const std::int64_t set = props.ObjGetPropSet(doc, wall, id(element));
  // Each call takes the document as a parameter so that it can be tried with good and bad ones.
  // Only calls that succeed repeatedly belong here: adding an existing attribute answers true
  // again, whereas removing or deleting succeeds once and is tested separately below.
  const struct {
    const wchar_t* name;
    std::function<bool(std::int64_t)> call;  // with the document
  } calls[] = {
      {L"OV_PropData::GetPropSetDef", [&](std::int64_t d) { return props.GetPropSetDef(d, L"qor_Wand") != 0; }},
      {L"OV_PropData::HasPropSetDefAttr",
       [&](std::int64_t d) { return props.HasPropSetDefAttr(d, wall, L"Dicke", 1); }},
      {L"OV_PropData::AddPropSetDefAttr",
       [&](std::int64_t d) { return props.AddPropSetDefAttr(d, wall, L"Dicke", 1); }},
      {L"OV_PropData::ObjGetPropSet", [&](std::int64_t d) { return props.ObjGetPropSet(d, wall, id(element)) != 0; }},
      {L"OV_PropData::ObjSetPropValue", [&](std::int64_t d) { return props.ObjSetPropValue(d, set, L"Dicke", 0.2); }},
  };
  for (const auto& c : calls) {
    SCOPED_TRACE(acad::toUtf8(c.name));
    // The name is the key of the fault and has to match the bridge method called next. The first
    // call uses the fault up, the second must succeed.
    civil::failOnce(c.name);
    EXPECT_FALSE(c.call(doc)) << "asked to fail";
    EXPECT_TRUE(c.call(doc)) << "once";
    EXPECT_FALSE(c.call(0)) << "no document";
    // Not zero, but also not the address of a document, so a check for zero alone would not do.
    EXPECT_FALSE(c.call(doc + 24)) << "no document there";
  }
  // Ids that name no definition, set or object of the drawing.
  const std::int64_t lineId = id(element);
  EXPECT_FALSE(props.HasPropSetDefAttr(doc, lineId, L"Dicke", 1));
  EXPECT_FALSE(props.AddPropSetDefAttr(doc, set, L"Dicke", 1));
  EXPECT_EQ(props.ObjGetPropSet(doc, lineId, lineId), 0) << "a line is no definition";
  EXPECT_EQ(props.ObjGetPropSet(doc, wall, 0), 0);
  EXPECT_EQ(props.ObjGetPropSet(doc, wall, wall), 0) << "a definition carries no set of itself";
  EXPECT_FALSE(props.ObjSetPropValue(doc, lineId, L"Dicke", 0.2));
  EXPECT_FALSE(props.ObjRemovePropSet(doc, 0, lineId));
  // The forced failure must leave the set attached, or the second removal would have nothing to
  // remove and answer false. The deletion of the attribute below follows the same pattern.
  civil::failOnce(L"OV_PropData::ObjRemovePropSet");
  EXPECT_FALSE(props.ObjRemovePropSet(doc, wall, lineId));
  EXPECT_TRUE(props.ObjRemovePropSet(doc, wall, lineId));
  civil::failOnce(L"OV_PropData::DelPropSetDefAttr");
  EXPECT_FALSE(props.DelPropSetDefAttr(doc, wall, L"Dicke", 1));
  EXPECT_TRUE(props.DelPropSetDefAttr(doc, wall, L"Dicke", 1));
}

}  // namespace
