// Fields: a text field and its children, evaluation against the drawing's
// custom properties (with its format, without a database, with a property
// that is missing), the evaluated text reaching multi-line texts, attributes
// and attribute definitions even while they are open for read, filing, and
// FIELD objects in DXF beside the texts that show their values.
#include <gtest/gtest.h>

#include <string>

#include "ModelerTestSupport.h"
#include "platform/acad/CommandLine.h"
#include "platform/acad/DbAttributes.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbField.h"
#include "platform/acad/DbFiler.h"
#include "platform/acad/DbGeoData.h"
#include "platform/acad/DbXrecord.h"
#include "platform/acad/DbMText.h"
#include "platform/acad/SummaryInfo.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace {

using namespace acad;

// Two field codes stand in %< >% markers inside plain text. They become children 0 and 1 of the
// text field in this order, and the tests below address them by these indexes.
constexpr const wchar_t* kTitle = L"Bauherr: %<\\AcVar CustomDP.Bauherr \\f \"%tc1\">%, am %<\\AcVar Date>%";

// Replaces the value when the key exists; setting fails for a key the drawing does not have yet,
// and only then is it added. The summary info is a copy to work on: nothing reaches the drawing
// before acdbPutSummaryInfo, and the caller deletes it. A failed ASSERT_EQ leaves only this
// helper, not the test that called it.
void setProperty(AcDbDatabase& db, const wchar_t* key, const wchar_t* value) {
  AcDbDatabaseSummaryInfo* info = nullptr;
  ASSERT_EQ(acdbGetSummaryInfo(&db, info), eOk);
  if (info->setCustomSummaryInfo(key, value) != eOk) ASSERT_EQ(info->addCustomSummaryInfo(key, value), eOk);
  ASSERT_EQ(acdbPutSummaryInfo(info, &db), eOk);
  delete info;
}

// An entity of model space with a text field; the ids of entity and field.
template <class Entity>
std::pair<AcDbObjectId, AcDbObjectId> withTextField(AcDbDatabase& db, Entity* entity, const wchar_t* code) {
  // The entity is in the drawing before it gets its field, and it is opened again by its id
  // because acdbSetField works on an object open for write.
  const AcDbObjectId id = acadtest::appendToModelSpace(db, entity);
  Entity* opened = nullptr;
  EXPECT_EQ(acdbOpenObject(opened, id, kForWrite), eOk);
  // With true the code is text that may hold fields in markers, each of which becomes a child. The
  // loose fields further down are made without it, from one field code alone.
  auto* field = new AcDbField(code, true);
  AcDbObjectId fieldId;
  EXPECT_EQ(acdbSetField(opened, L"TEXT", field, fieldId), eOk);
  // acdbSetField hands the field to the drawing but leaves it open. It has to be closed here, or
  // the later opens for read and write would meet an object still in use.
  field->close();
  opened->close();
  return {id, fieldId};
}

// Returns a copy of the contents, since the entity is closed before the caller compares them. A
// failed open is reported and gives an empty string.
std::wstring mtextOf(AcDbObjectId id) {
  AcDbMText* text = nullptr;
  EXPECT_EQ(acdbOpenObject(text, id, kForRead), eOk);
  std::wstring contents = text ? text->contents() : L"";
  if (text) text->close();
  return contents;
}

// The flags choose which form of the field comes back: its code, its code with the children
// written out, or its evaluated text. The string is copied before the field is closed.
std::wstring codeOf(AcDbObjectId id, int flags) {
  AcDbField* field = nullptr;
  EXPECT_EQ(acdbOpenObject(field, id, kForRead), eOk);
  std::wstring code = field ? field->getFieldCode(flags).kwszPtr() : L"";
  if (field) field->close();
  return code;
}

// The child is opened through its parent and is an open object of its own, so both are closed.
// Only the id leaves this function, which lets callers open the child again in the mode they need.
AcDbObjectId childOf(AcDbObjectId textField, int index) {
  AcDbField* field = nullptr;
  EXPECT_EQ(acdbOpenObject(field, textField, kForRead), eOk);
  AcDbField* child = nullptr;
  EXPECT_EQ(field->getChild(index, child, kForRead), eOk);
  const AcDbObjectId id = child ? child->objectId() : AcDbObjectId::kNull;
  if (child) child->close();
  field->close();
  return id;
}

// Evaluation stores its result in the field, hence the open for write. The status is returned and
// not checked here, because some callers expect a refusal.
ErrorStatus evaluate(AcDbObjectId id, int context, AcDbDatabase* db) {
  AcDbField* field = nullptr;
  EXPECT_EQ(acdbOpenObject(field, id, kForWrite), eOk);
  const ErrorStatus status = field->evaluate(context, db);
  field->close();
  return status;
}

// The steps build on each other: the child with the property is evaluated alone first, then again
// with a new value under open readers, and at last through its parent. The property gets a new
// value before each stage, so a result left over from the stage before cannot pass.
TEST(Field, TextFieldChildrenAndTheirEvaluation) {
  AcDbDatabase db;
  setProperty(db, L"Bauherr", L"Meier");
  auto* mtext = new AcDbMText;
  const auto [text, field] = withTextField(db, mtext, kTitle);
  ASSERT_FALSE(field.isNull());
  AcDbObjectId found;
  ASSERT_EQ(acdbOpenObject(mtext, text, kForRead), eOk);
  // The field hangs under the key TEXT. Another key, such as Contents below, finds nothing even
  // though the entity has a field.
  EXPECT_EQ(acdbGetField(mtext, L"TEXT", found), eOk);
  EXPECT_EQ(found, field);
  EXPECT_TRUE(acdbHasFields(mtext));
  EXPECT_EQ(acdbGetField(mtext, L"Contents", found), eKeyNotFound);
  mtext->close();

  // The plain code of a text field names its children by index. Asking for the evaluated children
  // too puts their own codes back in place of the indexes, which gives the text the field was made
  // from.
  EXPECT_EQ(codeOf(field, AcDbField::kFieldCode), L"Bauherr: %<\\_FldIdx 0>%, am %<\\_FldIdx 1>%");
  EXPECT_EQ(codeOf(field, AcDbField::kFieldCode | AcDbField::kEvaluatedChildren), kTitle);
  const AcDbObjectId owner = childOf(field, 0), date = childOf(field, 1);
  EXPECT_EQ(codeOf(owner, AcDbField::kFieldCode), L"\\AcVar CustomDP.Bauherr \\f \"%tc1\"");
  // A child's code is kept without markers; kAddMarkers puts them around it on the way out.
  EXPECT_EQ(codeOf(date, AcDbField::kFieldCode | AcDbField::kAddMarkers), L"%<\\AcVar Date>%");
  EXPECT_EQ(codeOf(owner, AcDbField::kEvaluatedText), L"----") << "not evaluated yet";

  // The kernel's order: without a database first, then with the drawing.
  EXPECT_EQ(evaluate(owner, AcDbField::kRegen, nullptr), eNoDatabase);
  // The refused evaluation must not touch the result: the placeholder of a field not yet evaluated
  // is still there.
  EXPECT_EQ(codeOf(owner, AcDbField::kEvaluatedText), L"----");
  EXPECT_EQ(evaluate(owner, AcDbField::kRegen, &db), eOk);
  EXPECT_EQ(codeOf(owner, AcDbField::kEvaluatedText), L"MEIER") << "format %tc1: upper case";
  // Only the child was evaluated, yet its parent and the multi-line text show the new value: a
  // result travels from child to text field to entity. The date child was left out and keeps its
  // dashes.
  EXPECT_EQ(codeOf(field, AcDbField::kEvaluatedText), L"Bauherr: MEIER, am ----");
  EXPECT_EQ(mtextOf(text), L"Bauherr: MEIER, am ----") << "the text shows the field";

  // While the kernel holds the text and the text field open for read.
  setProperty(db, L"Bauherr", L"schulze und partner");
  {
    AcDbMText* reading = nullptr;
    ASSERT_EQ(acdbOpenObject(reading, text, kForRead), eOk);
    AcDbField* textField = nullptr;
    ASSERT_EQ(acdbOpenObject(textField, field, kForRead), eOk);
    // This switch holds for the whole process, so it is turned off right after the one call that
    // needs it. While it is on, an evaluation with a null database succeeds, where the same call
    // gave eNoDatabase above.
    acadScriptFieldEvaluationWithoutDatabase(true);
    EXPECT_EQ(evaluate(owner, AcDbField::kRegen, nullptr), eOk) << "the field's own drawing";
    acadScriptFieldEvaluationWithoutDatabase(false);
    // The pointer opened before the evaluation already shows the new text, without closing and
    // opening it again.
    EXPECT_EQ(reading->contents(), L"Bauherr: SCHULZE UND PARTNER, am ----");
    textField->close();
    reading->close();
  }

  struct Case {
    const wchar_t* code;
    const wchar_t* value;
    ErrorStatus status;
  };
  // The property still holds "schulze und partner". %tc3 raises only the first letter, %tc4 the
  // first letter of every word. A missing property gives #### together with eKeyNotFound, while
  // the date evaluates with eOk and still shows its dashes.
  const Case cases[] = {
      {L"\\AcVar CustomDP.Bauherr", L"schulze und partner", eOk},
      {L"\\AcVar CustomDP.Bauherr \\f \"%tc3\"", L"Schulze und partner", eOk},
      {L"\\AcVar CustomDP.Bauherr \\f \"%tc4\"", L"Schulze Und Partner", eOk},
      {L"%<\\AcVar CustomDP.Bauherr \\f \"%tc2\">%", L"schulze und partner", eOk},
      {L"\\AcVar CustomDP.Planer", L"####", eKeyNotFound},
      {L"\\AcVar Date \\f \"M/d/yyyy\"", L"----", eOk},
  };
  for (const Case& c : cases) {
    auto* loose = new AcDbField(c.code);
    AcDbObjectId id;
    // A field needs no entity to be evaluated; it is enough that it belongs to the drawing. It
    // stays open after being added, so the calls below use the pointer directly.
    ASSERT_EQ(db.addAcDbObject(id, loose), eOk);
    EXPECT_EQ(loose->evaluate(AcDbField::kDemand, &db), c.status) << toUtf8(c.code);
    EXPECT_EQ(std::wstring(loose->getFieldCode(AcDbField::kEvaluatedText).kwszPtr()), c.value) << toUtf8(c.code);
    // A context of 0 is refused even for a field that has just been evaluated with another one.
    EXPECT_EQ(loose->evaluate(0, &db), eInvalidInput) << "no context";
    loose->close();
  }

  // The text field evaluates its children itself.
  setProperty(db, L"Bauherr", L"Amt");
  int numFound = 0, numEvaluated = 0;
  AcDbField* whole = nullptr;
  ASSERT_EQ(acdbOpenObject(whole, field, kForWrite), eOk);
  EXPECT_EQ(whole->evaluate(AcDbField::kDemand, &db, &numFound, &numEvaluated), eOk);
  whole->close();
  // Both children count as found and as evaluated, the date included, although its text does not
  // change.
  EXPECT_EQ(numFound, 2);
  EXPECT_EQ(numEvaluated, 2);
  EXPECT_EQ(mtextOf(text), L"Bauherr: AMT, am ----");
}

TEST(Field, AttributesFiledAndWrittenToDxf) {
  AcDbDatabase db;
  setProperty(db, L"AG-Name1", L"Stadt Ulm");
  // A block with a field in its attribute definition, and a reference with a
  // field in its attribute.
  AcDbBlockTable* blocks = nullptr;
  // Table, block and definition stay open from here until the field is set, and are then closed
  // from the inside out.
  ASSERT_EQ(acdbOpenObject(blocks, db.blockTableId(), kForWrite), eOk);
  auto* block = new AcDbBlockTableRecord;
  ASSERT_EQ(block->setName(L"Schriftfeld"), eOk);
  AcDbObjectId blockId;
  ASSERT_EQ(blocks->add(blockId, block), eOk);
  auto* definition = new AcDbAttributeDefinition(AcGePoint3d(0, 0, 0), L"", L"AG", L"Auftraggeber");
  AcDbObjectId definitionId;
  ASSERT_EQ(block->appendAcDbEntity(definitionId, definition), eOk);
  AcDbObjectId definitionField;
  auto* field = new AcDbField(L"%<\\AcVar CustomDP.AG-Name1>%", true);
  ASSERT_EQ(acdbSetField(definition, L"TEXT", field, definitionField), eOk);
  field->close();
  definition->close();
  block->close();
  blocks->close();

  auto* reference = new AcDbBlockReference(AcGePoint3d(10, 10, 0), blockId);
  const AcDbObjectId referenceId = acadtest::appendToModelSpace(db, reference);
  AcDbBlockReference* opened = nullptr;
  ASSERT_EQ(acdbOpenObject(opened, referenceId, kForWrite), eOk);
  auto* attribute = new AcDbAttribute(AcGePoint3d(10, 10, 0), L"", L"AG");
  AcDbObjectId attributeId;
  ASSERT_EQ(opened->appendAttribute(attributeId, attribute), eOk);
  AcDbObjectId attributeField;
  // The pointer is free for a second field: the first one was closed and belongs to the drawing.
  field = new AcDbField(L"AG: %<\\AcVar CustomDP.AG-Name1 \\f \"%tc1\">%", true);
  ASSERT_EQ(acdbSetField(attribute, L"TEXT", field, attributeField), eOk);
  field->close();
  attribute->close();
  opened->close();
  const auto [mtext, mtextField] = withTextField(db, new AcDbMText, L"Projekt %<\\AcVar CustomDP.Projekt>%");
  // The property is added only after the field that names it was made. That is enough, since the
  // value is looked up at evaluation.
  setProperty(db, L"Projekt", L"Kanal Nord");

  for (AcDbObjectId id : {definitionField, attributeField, mtextField}) ASSERT_EQ(evaluate(id, 32, &db), eOk);
  // Definition and attribute are both opened as AcDbText, so one helper reads the two.
  auto textOf = [](AcDbObjectId id) {
    AcDbText* text = nullptr;
    EXPECT_EQ(acdbOpenObject(text, id, kForRead), eOk);
    std::wstring value = text ? text->textString() : L"";
    if (text) text->close();
    return value;
  };
  EXPECT_EQ(textOf(definitionId), L"Stadt Ulm");
  EXPECT_EQ(textOf(attributeId), L"AG: STADT ULM");

  AcDbDatabase read(false);
  ASSERT_EQ(read.readDrawing(db.writeDrawing()), eOk) << toUtf8(read.lastError());
  AcDbObjectId readField, readChild;
  // Handles are kept in the file while ids belong to one database, so the objects of the drawing
  // read back are found by the handles of the first one.
  ASSERT_EQ(read.getAcDbObjectId(readField, false, attributeField.handle()), eOk);
  EXPECT_EQ(codeOf(readField, AcDbField::kEvaluatedText), L"AG: STADT ULM");
  EXPECT_EQ(codeOf(childOf(readField, 0), AcDbField::kFieldCode), L"\\AcVar CustomDP.AG-Name1 \\f \"%tc1\"");
  // A new value in the drawing read back shows that the field is still tied to its attribute and
  // did not just keep its last text.
  setProperty(read, L"AG-Name1", L"Kreis Neu-Ulm");
  ASSERT_EQ(evaluate(readField, 16, &read), eOk);
  ASSERT_EQ(read.getAcDbObjectId(readChild, false, attributeId.handle()), eOk);
  EXPECT_EQ(textOf(readChild), L"AG: KREIS NEU-ULM");

  qortest::TempFolder folder;
  const std::string path = folder.file("fields.dxf");
  ASSERT_EQ(db.dxfOut(fromUtf8(path).c_str()), eOk) << toUtf8(db.lastError());
  const auto result = qortest::runProgram(
      "/usr/bin/python3 -c \"import sys, ezdxf; d = ezdxf.readfile(sys.argv[1]); "
      "print(*sorted(t.get_first_value(2) for f in d.objects.query('FIELD') "
      "for t in [f.xtags.get_subclass('AcDbField')]), sep='|'); "
      "print(*[a.dxf.text for i in d.modelspace().query('INSERT') for a in i.attribs]); "
      "print(*[m.text for m in d.modelspace().query('MTEXT')]); "
      "print(d.blocks['Schriftfeld'].query('ATTDEF')[0].dxf.text); print(len(d.audit().errors))\" '" +
      path + "'");
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  // Three text fields and their three children make six codes. They are sorted by character, so
  // the order of the objects in the file does not matter: % comes before A, P and the backslash.
  // The lines after them are the attribute, the multi-line text, the attribute definition and the
  // number of audit errors.
  EXPECT_EQ(result.output,
            "%<\\_FldIdx 0>%|AG: %<\\_FldIdx 0>%|Projekt %<\\_FldIdx 0>%|\\AcVar CustomDP.AG-Name1|"
            "\\AcVar CustomDP.AG-Name1 \\f \"%tc1\"|\\AcVar CustomDP.Projekt\n"
            "AG: STADT ULM\nProjekt Kanal Nord\nStadt Ulm\n0\n");
}

// The classes of this stand-in's fields, locations and layer data: a stored
// version newer than the class knows leaves the object to a proxy.
TEST(Field, NewerVersionsOfTheNewClassesAreLeftToProxies) {
  auto newer = [](AcDbObject* object) {
    // The qualified call below writes only the base class's data, so the 99 lands where the class
    // expects its own version number. The object never enters a database and is deleted here.
    MemoryFiler out(nullptr, kFileFiler);
    object->AcDbObject::dwgOutFields(&out);
    out.writeUInt8(99);
    MemoryFiler in(nullptr, out.takeBytes(), kFileFiler);
    const ErrorStatus status = object->dwgInFields(&in);
    delete object;
    return status;
  };
  EXPECT_EQ(newer(new AcDbField), eMakeMeProxy);
  EXPECT_EQ(newer(new AcDbGeoData), eMakeMeProxy);
  EXPECT_EQ(newer(new AcDbXrecord), eMakeMeProxy);
}

}  // namespace
