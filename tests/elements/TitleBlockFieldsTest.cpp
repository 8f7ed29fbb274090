// Title-block fields: the drawing-property fields of the blocks a layout
// inserts read as "=" pairs, and the fields of objects, lists and layouts
// re-evaluated after a property changed; ezdxf reads the new texts.
#include "elements/TitleBlockFields.h"

#include <string>
#include <vector>

#include "app/CommandHandlers.h"
#include "elements/ElementFixture.h"
#include "elements/Layouts.h"
#include "elements/PaperLayout.h"
#include "platform/acad/DbField.h"
#include "platform/acad/DbLimits.h"
#include "platform/acad/DbMText.h"
#include "platform/acad/Editor.h"
#include "platform/acad/SummaryInfo.h"

namespace {

using acad::AcDbObjectId;
using acad::AcGePoint3d;

// Fixture that gives each test a drawing with Layout1 and two custom properties. Field codes name
// those properties as CustomDP.Bauherr and CustomDP.Projekt. The tests tie a text to a property
// with withField, alter the property with setProperty, call the function under test and compare
// what textOf or values reads back.
class TitleBlockFields : public qortest::ElementTest {
 protected:
  void SetUp() override {
    ElementTest::SetUp();
    layout = qortest::layoutManager()->findLayoutNamed(L"Layout1", db);
    ASSERT_FALSE(layout.isNull());
    // Paper space is the block of Layout1 while the model tab shows.
    paper = qortest::paperSpaceId(db);
    // These are the keys the field codes below refer to. A code with a key that is not set, such
    // as CustomDP.Fehlt, is how a later test gets a failed evaluation.
    setProperty(L"Bauherr", L"Stadt Hameln");
    setProperty(L"Projekt", L"Kanal Nord");
  }

  // Creates or changes a property, so SetUp and the tests can share it. A failing ASSERT here
  // leaves only this helper, not the calling test.
  void setProperty(const wchar_t* key, const wchar_t* value) {
    acad::AcDbDatabaseSummaryInfo* info = nullptr;
    ASSERT_EQ(acad::acdbGetSummaryInfo(db, info), acad::eOk);
    // Setting is tried first and works for a key that is already there; if it is refused, the key
    // is taken as new and added.
    if (info->setCustomSummaryInfo(key, value) != acad::eOk) ASSERT_EQ(info->addCustomSummaryInfo(key, value), acad::eOk);
    // The edits are made on the info object; the drawing gets them when it is put back. The object
    // stays the caller's and is deleted afterwards.
    ASSERT_EQ(acad::acdbPutSummaryInfo(info, db), acad::eOk);
    delete info;
  }

  // The object's text as a text field of that code.
  void withField(AcDbObjectId id, const wchar_t* code) {
    acad::AcDbObject* object = nullptr;
    ASSERT_EQ(acad::acdbOpenAcDbObject(object, id, acad::kForWrite), acad::eOk);
    // The true marks a text field, whose code may mix plain words with fields, as in "Projekt:
    // %<...>%".
    auto* field = new acad::AcDbField(code, true);
    AcDbObjectId fieldId;
    // Attaching puts the field into the drawing under its host object, so from here on it is
    // closed and not deleted.
    ASSERT_EQ(acad::acdbSetField(object, L"TEXT", field, fieldId), acad::eOk);
    field->close();
    object->close();
  }

  // The flags are this helper's own bits, not the order DXF uses: 1 constant, 2 invisible, 4
  // preset, 8 verifiable. With flags 4, the tests of bits 1, 2 and 8 give zero and only preset is
  // set.
  static acad::AcDbAttributeDefinition* definition(const wchar_t* tag, int flags = 0) {
    auto* attribute = new acad::AcDbAttributeDefinition(AcGePoint3d(0, 0, 0), L"", tag, L"");
    attribute->setConstant(flags & 1);
    attribute->setInvisible(flags & 2);
    attribute->setPreset(flags & 4);
    attribute->setVerifiable(flags & 8);
    return attribute;
  }

  // "Schriftfeld": drawing-property fields in attribute definitions that
  // take part and in ones that do not, a date field, a multi-line text.
  AcDbObjectId titleBlock() {
    // The order of this list matters: the codes below are matched to the entities by position,
    // nine of each. An entity added here needs an entry at the same place there.
    const AcDbObjectId block = qortest::addBlock(
        db, L"Schriftfeld",
        {definition(L"BH"), definition(L"PR"), definition(L"DAT"), definition(L"K", 1), definition(L"U", 2),
         definition(L"P", 4), definition(L"V", 8), definition(L"LEER"), new acad::AcDbMText});
    const std::vector<AcDbObjectId> parts = acadtest::entitiesOf(block);
    // The %tc formats change the letter case, which lets the tests tell apart entries of one
    // property: %tc1 gives capitals, %tc2 small letters. LEER has a null entry and so stays
    // without a field.
    const wchar_t* codes[] = {L"%<\\AcVar CustomDP.Bauherr \\f \"%tc1\">%",
                              L"Projekt: %<\\AcVar CustomDP.Projekt>%",
                              L"%<\\AcVar Date \\f \"%d.%m.%Y\">%",
                              L"%<\\AcVar CustomDP.Bauherr>%",
                              L"%<\\AcVar CustomDP.Bauherr>%",
                              L"%<\\AcVar CustomDP.Bauherr>%",
                              L"%<\\AcVar CustomDP.Bauherr>%",
                              nullptr,
                              L"Bauherr %<\\AcVar CustomDP.Bauherr \\f \"%tc2\">%, %<\\AcVar CustomDP.Projekt>%"};
    for (size_t at = 0; at < parts.size(); ++at)
      if (codes[at]) withField(parts[at], codes[at]);
    return block;
  }

  // Keeps the order in which the entries are returned, as the tests compare whole lists.
  std::vector<std::wstring> values() {
    std::vector<std::wstring> entries;
    for (const qorString& entry : _LayoutGetCustomInfoValues(db, layout)) entries.push_back(entry.GetWide());
    return entries;
  }

  // Attributes and attribute definitions derive from AcDbText, so the second cast covers them too.
  // An entity of another kind gives an empty text, as does an id that cannot be opened, which also
  // fails the test.
  std::wstring textOf(AcDbObjectId id) {
    std::wstring text;
    acad::AcDbEntity* entity = nullptr;
    EXPECT_EQ(acad::acdbOpenObject(entity, id, acad::kForRead), acad::eOk);
    if (!entity) return text;
    if (const auto* mtext = acad::AcDbMText::cast(entity)) text = mtext->contents();
    if (const auto* single = acad::AcDbText::cast(entity)) text = single->textString();
    entity->close();
    return text;
  }

  AcDbObjectId layout, paper;
};

TEST_F(TitleBlockFields, TheLayoutsDrawingPropertiesAsPairs) {
  const AcDbObjectId block = titleBlock();
  qortest::insertBlock(paper, block);
  // An entity that is no block reference must add no entry.
  acadtest::appendTo(paper, new acad::AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0)));
  // Entries follow the parts of the block, and within a text its fields: BH, PR, then the two of
  // the multi-line text. The date and the constant, invisible, preset and verifiable definitions
  // add nothing. The plain words "Projekt: " in front of PR's field do not show up in its pair.
  const std::vector<std::wstring> once = {L"Bauherr=STADT HAMELN", L"Projekt=Kanal Nord", L"Bauherr=stadt hameln",
                                          L"Projekt=Kanal Nord"};
  EXPECT_EQ(values(), once);
  // A block inserted twice gives its entries twice.
  qortest::insertBlock(paper, block);
  std::vector<std::wstring> twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(values(), twice);

  // Reading evaluates: the definitions show the new property.
  setProperty(L"Bauherr", L"Landkreis");
  EXPECT_EQ(values().front(), L"Bauherr=LANDKREIS");
  EXPECT_EQ(textOf(acadtest::entitiesOf(block).front()), L"LANDKREIS");
  EXPECT_EQ(printed(), L"");
  EXPECT_EQ(openCount(), 0);
}

TEST_F(TitleBlockFields, ALayoutWithoutReferencesStillUpdatesItsTexts) {
  auto* note = new acad::AcDbMText;
  const AcDbObjectId text = acadtest::appendTo(paper, note);
  withField(text, L"Projekt %<\\AcVar CustomDP.Projekt>%");
  // The note lies directly in paper space and not in an inserted block, so it yields no pair
  // although it holds a property field.
  EXPECT_TRUE(values().empty());
  setProperty(L"Projekt", L"Kanal Süd");
  _LayoutUpdateField(db, layout);
  EXPECT_EQ(textOf(text), L"Projekt Kanal Süd");
  // A null layout id is accepted without a message.
  _LayoutUpdateField(db, AcDbObjectId());
  EXPECT_EQ(printed(), L"");
  EXPECT_EQ(openCount(), 0);
}

// "qorUpdateField <id value>" updates only when the number is the id of one
// of the drawing's layouts; any other number (another object's id, a stale
// or made-up value) is never used as an id.
TEST_F(TitleBlockFields, TheUpdateCommandTakesOnlyALayoutsIdValue) {
  auto* note = new acad::AcDbMText;
  const AcDbObjectId text = acadtest::appendTo(paper, note);
  withField(text, L"Projekt %<\\AcVar CustomDP.Projekt>%");
  // Evaluates once while the property still reads "Kanal Nord". The loop below needs this known
  // text to show that a refused number left it alone.
  _LayoutUpdateField(db, layout);
  setProperty(L"Projekt", L"Kanal Süd");
  // Ids of a text and of a block, a number next to the layout's id, zero, and a word that is no
  // number.
  const std::wstring notLayouts[] = {std::to_wstring(text.asOldId()), std::to_wstring(paper.asOldId()),
                                     std::to_wstring(layout.asOldId() + 1), L"0", L"kein"};
  for (const std::wstring& input : notLayouts) {
    // The answer has to be queued before the command runs, because the command asks for it.
    acad::ScriptedInput::instance().push(acad::ScriptedInput::Kind::kValue, input);
    cmdUpdateField();
    EXPECT_EQ(textOf(text), L"Projekt Kanal Nord") << win::Utf8FromWide(input);
  }
  acad::ScriptedInput::instance().push(acad::ScriptedInput::Kind::kValue, std::to_wstring(layout.asOldId()));
  cmdUpdateField();
  EXPECT_EQ(textOf(text), L"Projekt Kanal Süd");
  // The echoed answers keep printed() from being empty, so the check looks for the message prefix
  // instead.
  EXPECT_EQ(printed().find(L"qor:"), std::wstring::npos) << "the answers are echoed, nothing is reported";
  EXPECT_EQ(openCount(), 0);
}

// The attributes of a reference follow a changed property on demand.
TEST_F(TitleBlockFields, ReferencesAttributesAreReEvaluated) {
  const AcDbObjectId reference = qortest::insertBlock(paper, titleBlock());
  std::vector<AcDbObjectId> attributes;
  read<acad::AcDbBlockReference>(reference, [&](const acad::AcDbBlockReference& insertion) {
    for (auto it = insertion.attributeIterator(); !it->done(); it->step()) attributes.push_back(it->objectId());
  });
  // Without attributes the calls of front() below would be undefined, so the test stops here.
  ASSERT_FALSE(attributes.empty());
  // The format %tc4 capitalises each word, so "stadt bad pyrmont" becomes "Stadt Bad Pyrmont",
  // while the plain "AG: " stays as written.
  withField(attributes.front(), L"AG: %<\\AcVar CustomDP.Bauherr \\f \"%tc4\">%");
  setProperty(L"Bauherr", L"stadt bad pyrmont");
  _LayoutUpdateField(db, layout);
  EXPECT_EQ(textOf(attributes.front()), L"AG: Stadt Bad Pyrmont");

  // One object, and a list that is emptied afterwards.
  setProperty(L"Bauherr", L"gemeinde aerzen");
  acad::AcDbObjectIdArray ids;
  ids.append(attributes.front());
  // The list is passed by reference and comes back empty; a caller that still needs the ids has to
  // keep a copy.
  _UpdateFieldObjList(db, ids, acad::AcDbField::kDemand);
  EXPECT_TRUE(ids.isEmpty());
  EXPECT_EQ(textOf(attributes.front()), L"AG: Gemeinde Aerzen");
  EXPECT_EQ(printed(), L"");

  // Reads the attribute by its tag BH with a second program, so the new text is proven in the
  // drawing file and not just in memory.
  const auto result = ezdxf(
      "import sys, ezdxf\n"
      "d = ezdxf.readfile(sys.argv[1])\n"
      "for insert in d.layouts.get('Layout1').query('INSERT'):\n"
      "    print(insert.get_attrib_text('BH'))\n");
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_EQ(result.output, "AG: Gemeinde Aerzen\n");
}

TEST_F(TitleBlockFields, EvaluationFailuresAndObjectsWithoutFields) {
  const AcDbObjectId line = acadtest::appendTo(paper, new acad::AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
  // Neither a line, which has no field, nor a null id counts as a failure.
  _UpdateFieldObj(db, line, acad::AcDbField::kDemand);
  _UpdateFieldObj(db, AcDbObjectId(), acad::AcDbField::kDemand);
  EXPECT_EQ(printed(), L"") << "no fields, no message";

  const AcDbObjectId text = acadtest::appendTo(paper, new acad::AcDbMText);
  // No property "Fehlt" is set, so the evaluation ends with eKeyNotFound.
  withField(text, L"%<\\AcVar CustomDP.Fehlt>%");
  _UpdateFieldObj(db, text, acad::AcDbField::kDemand);
  EXPECT_EQ(printed(), L"\n qor: _UpdateFieldObj: unable evaluate field (eKeyNotFound)") << "once, though tried twice";
  EXPECT_EQ(openCount(), 0);
}

TEST_F(TitleBlockFields, ShowingALayout) {
  const AcDbObjectId text = acadtest::appendTo(paper, new acad::AcDbMText);
  withField(text, L"%<\\AcVar CustomDP.Projekt>%");
  // Taken before anything here evaluates the field, so it differs from the "Kanal Nord" expected
  // at the end.
  const std::wstring before = textOf(text);
  // Refused: neither TILEMODE nor a field changes.
  _LayoutShowLayout(db, text, true);
  EXPECT_TRUE(acad::acdbTilemode(db));
  EXPECT_EQ(textOf(text), before);

  // The last argument decides about the fields: with false the layout is shown and the text stays,
  // with true the text is evaluated as well.
  _LayoutShowLayout(db, layout, false);
  EXPECT_FALSE(acad::acdbTilemode(db));
  EXPECT_EQ(textOf(text), before);
  _LayoutShowLayout(db, layout, true);
  EXPECT_EQ(textOf(text), L"Kanal Nord");
  EXPECT_EQ(printed(), L"");
}

}  // namespace
