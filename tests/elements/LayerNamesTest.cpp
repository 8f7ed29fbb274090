// Layer names: the grammar of prefix, parent part and short name, made-valid
// names (Windows-1252 texts), the xref normalisation when a name is read, and
// the look-up by prefix, name and parent in a drawing.
#include "elements/LayerNames.h"

#include <gtest/gtest.h>

#include "dbopen/DataModelFixture.h"
#include "platform/acad/DbSymbolTables.h"

namespace {

using namespace acad;

// Texts are narrow, in Windows-1252: "\xE4" is a-umlaut, "\xA7" the section sign.
TEST(LayerNames, Grammar) {
  const struct {
    const char* name;
    bool splits;
    const char *prefix, *parent, *shortName, *childPrefix, *parentPart, *lastShortName;
  } cases[] = {
      {"Default", true, "", "", "Default", "", "", "Default"},
      {"", false, "", "", "", "", "", ""},
      {"A", true, "", "", "A", "[A]-", "", "A"},
      {"[A]-B", true, "", "A", "B", "[[A]-B]-", "A", "B"},
      {"[[A]-B]-C", true, "", "[A]-B", "C", "[[[A]-B]-C]-", "[A]-B", "C"},
      {"X|[A]-B", true, "X", "A", "B", "X|[[A]-B]-", "A", "B"},
      {"X|A", true, "X", "", "A", "X|[A]-", "", "X|A"},
      {"A]-B", true, "", "", "A]-B", "[A]-B]-", "", "B"},  // no "[" in front: no parent part
      {"[A]-", true, "", "A", "", "[[A]-]-", "A", ""},
      {"X|*A", true, "X", "", "A", "X|[A]-", "", "X|*A"},
      {"X|Y|Z", true, "X", "", "Y|Z", "X|[Y|Z]-", "", "X|Y|Z"},
      {"X|Y[A]-B", true, "X", "", "Y[A]-B", "X|[Y[A]-B]-", "", "B"},
      {"X]-|[A", true, "X]-", "", "[A", "X]-|[[A]-", "", "|[A"},  // no "]-" after the "["
      {"[Stra\xDF" "e]-Gr\xFCn", true, "", "Stra\xDF" "e", "Gr\xFCn", "[[Stra\xDF" "e]-Gr\xFCn]-", "Stra\xDF" "e",
       "Gr\xFCn"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    qorString prefix = "?", parent = "?", shortName = "?";
    EXPECT_EQ(_LayerSplitNameComplete(c.name, prefix, parent, shortName), c.splits);
    EXPECT_EQ(prefix, c.prefix);
    EXPECT_EQ(parent, c.parent);
    EXPECT_EQ(shortName, c.shortName);
    EXPECT_EQ(_LayerGetChildPrefix(c.name), c.childPrefix);
    EXPECT_EQ(_LayerGetParentPart(c.name), c.parentPart);
    EXPECT_EQ(_LayerGetShortName(c.name), c.lastShortName);
    EXPECT_EQ(_LayerGetXrefPrefix(c.name), c.prefix);
  }
}

TEST(LayerNames, XrefPrefixSplitAndJoin) {
  const struct {
    const char *name, *prefix, *rest;
  } cases[] = {{"X|*A", "X", "A"}, {"*A", "", "A"}, {"X|Y|Z", "X", "Y|Z"}, {"A", "", "A"}, {"|A", "", "A"},
               {"X|", "X", ""},    {"**A", "", "*A"}};
  for (const auto& c : cases) {
    qorString prefix = "?", rest = "?";
    _LayerSplitXrefName(c.name, prefix, rest);
    EXPECT_EQ(prefix, c.prefix) << c.name;
    EXPECT_EQ(rest, c.rest) << c.name;
  }
  EXPECT_EQ(_LayerJoinXrefName("A", ""), "A");
  EXPECT_EQ(_LayerJoinXrefName("[A]-B", "X"), "X|[A]-B");
}

TEST(LayerNames, ValidNames) {
  const struct {
    const char *name, *valid;
  } cases[] = {
      {"a/b|c", "a-b_c"},
      {"Gr\xFCnfl\xE4" "che \xA7 3", "Gr\xFCnfl\xE4" "che _ 3"},  // umlauts stay, the section sign goes
      {"\\<>/?\":;*|,=`\xA7$", "___-....._.____"},
      {"[A]-B", "[A]-B"},  // brackets and hyphens stay
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(_LayerMakeValidName(c.name), c.valid) << c.name;
}

class LayerNamesInDrawing : public qortest::DataModel {
 protected:
  AcDbObjectId addLayer(const wchar_t* name, bool dependent = false) {
    AcDbLayerTable* layers = nullptr;
    EXPECT_EQ(acdbOpenObject(layers, db->layerTableId(), kForWrite), eOk);
    auto* layer = new AcDbLayerTableRecord;
    EXPECT_EQ(layer->setName(name), eOk);
    if (dependent) acadSetXrefDependent(layer, true);
    AcDbObjectId id;
    EXPECT_EQ(layers->add(id, layer), eOk);
    layer->close();
    layers->close();
    return id;
  }
  AcDbObjectId find(const char* prefix, const char* name, const char* parent = "") {
    AcDbObjectId id = layerZero();
    return _GetLayerIdByName(id, db, prefix, name, parent);
  }
  AcDbObjectId layerZero() const { return db->layerZero(); }
};

TEST_F(LayerNamesInDrawing, LookUpByPrefixNameAndParent) {
  const AcDbObjectId a = addLayer(L"A");
  const AcDbObjectId b = addLayer(L"[A]-B");
  const AcDbObjectId hiddenC = addLayer(L"*[A]-C");
  const AcDbObjectId xrefA = addLayer(L"X|A");
  const AcDbObjectId wall = addLayer(L"*Wall", true);
  const AcDbObjectId street = addLayer(L"Stra\u00DFe");
  const struct {
    const char *prefix, *name, *parent;
    AcDbObjectId expected;
  } cases[] = {
      {"", "A", "", a},
      {"", "A", "Default", a},  // the root adds nothing
      {"", "B", "A", b},
      {"", "C", "A", hiddenC},  // the hidden form second
      {"", "B", "X|A", b},      // the parent's xref prefix is not the child's
      {"X", "A", "", xrefA},
      {"", "Wall", "", AcDbObjectId::kNull},  // an empty prefix never answers an xref layer
      {"", "*Wall", "", AcDbObjectId::kNull},
      {"", "", "", AcDbObjectId::kNull},
      {"", "B", "", AcDbObjectId::kNull},
      {"", "X|A", "", AcDbObjectId::kNull},  // made valid: "X_A"
      {"", "Stra\xDF" "e", "", street},
  };
  for (const auto& c : cases) EXPECT_EQ(find(c.prefix, c.name, c.parent), c.expected) << c.prefix << "|" << c.name;
  EXPECT_EQ(_GetObjectCache()->GetCount(), 0);
  EXPECT_EQ(printed(), L"");

  // Reading the name of the xref layer without prefix gives it "XREF" and
  // hides it, as its "*" said; then the prefix finds it.
  AcDbLayerTableRecord* record = nullptr;
  ASSERT_EQ(acdbOpenObject(record, wall, kForRead), eOk);
  qorString name;
  EXPECT_EQ(_LayergetName(record, name), eOk);
  EXPECT_EQ(name, L"XREF|Wall");
  EXPECT_EQ(record->name(), L"XREF|Wall");
  EXPECT_TRUE(record->isHidden());
  EXPECT_FALSE(record->isWriteEnabled());
  record->close();
  EXPECT_NE(printed().find(L"Name XREF-Layer geändert: XREF|Wall"), std::wstring::npos) << toUtf8(printed());
  EXPECT_EQ(find("XREF", "Wall"), wall);
}

TEST_F(LayerNamesInDrawing, ReadingNormalisesXrefLayersOnly) {
  const struct {
    const wchar_t* stored;
    bool dependent;
    const wchar_t* read;
    bool hidden;
  } cases[] = {
      {L"*Wand", true, L"XREF|Wand", true},
      {L"Mauer", true, L"XREF|Mauer", false},  // keeps its hidden state
      {L"Ref|Zaun", true, L"Ref|Zaun", false},
      {L"*Eigen", false, L"*Eigen", false},    // not of a reference: as stored
  };
  for (const auto& c : cases) {
    const AcDbObjectId id = addLayer(c.stored, c.dependent);
    AcDbLayerTableRecord* record = nullptr;
    ASSERT_EQ(acdbOpenObject(record, id, kForRead), eOk);
    EXPECT_EQ(_LayerGetRecordName(record), c.read) << toUtf8(c.stored);
    EXPECT_EQ(record->name(), c.read);
    EXPECT_EQ(record->isHidden(), c.hidden) << toUtf8(c.stored);
    record->close();
  }

  // A name another record holds already: the record keeps its name and the
  // reader says why.
  addLayer(L"XREF|Pfahl");
  const AcDbObjectId taken = addLayer(L"Pfahl", true);
  AcDbLayerTableRecord* record = nullptr;
  ASSERT_EQ(acdbOpenObject(record, taken, kForRead), eOk);
  CommandLine::instance().clearTranscript();
  qorString name;
  EXPECT_EQ(_LayergetName(record, name), eOk);
  EXPECT_EQ(name, L"XREF|Pfahl");
  EXPECT_EQ(record->name(), L"Pfahl");
  record->close();
  EXPECT_NE(printed().find(L"_LayergetName: error setting xRef-layername (XREF|Pfahl) (eDuplicateKey)"),
            std::wstring::npos)
      << toUtf8(printed());
}

}  // namespace
