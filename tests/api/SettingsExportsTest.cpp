// The drawing settings and project data exports: the two project data records
// as joined texts, number, note, temporary folders with their cache, the
// scale list, the program variables behind polygon and leader settings, and
// the erase protection.
#include <gtest/gtest.h>

#include <string>

#include "api/SettingsExports.h"
#include "api/qorInterface.h"
#include "app/LayerRegistration.h"
#include "shell/CustomInfo.h"
#include "app/ObjOverrule.h"
#include "datamodel/ObjectOwner.h"
#include "datamodel/ProjectSettings.h"
#include "elements/ObjectAnnotative.h"
#include "modulehost/ModulHostFixture.h"
#include "objects/ObjectModuleFixture.h"
#include "platform/acad/AnnotationScale.h"
#include "platform/acad/DbMText.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Documents.h"
#include "support/KernelShell.h"
#include "support/ScaleContexts.h"

namespace {

// Exercises the exports that read and write a drawing's project data and settings through a model
// handle, often checked against the same value read or written directly in the document's
// database. Text getters work in two steps: a call with a null buffer returns the size including
// the terminating zero, and a second call fills the buffer. One fixture works on stored values and
// program variables; the other puts annotative texts into model space to see which of them a new
// scale list changes. The environment is registered by a static initializer because GoogleTest
// needs it before the tests run.
const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

// The 19 fields of each record, in the order of the joined text.
const wchar_t* const kClient[19] = {
    L"AG-Name1",   L"AG-Name2",   L"AG-Strasse", L"AG-PLZ",    L"AG-Ort",         L"AG-Telefon", L"AG-Projektnummer",
    L"AG-Projektleiter", L"AG-Zusatz1", L"AG-Zusatz2", L"AG-Zusatz3", L"AG-Zusatz4", L"AG-Zusatz5", L"AG-Land",
    L"AG-Fax",     L"AG-eMail",   L"AG-Web-Adresse", L"AG-UstID", L"AG-Projektname"};
// The positions match those of the client's table: index 6 is the project number and index 18 the
// project name in both, so one numbering serves both records.
const wchar_t* const kCompany[19] = {
    L"Firma-Name1",   L"Firma-Name2",   L"Firma-Strasse", L"Firma-PLZ",    L"Firma-Ort",   L"Firma-Telefon",
    L"Firma-Projektnummer", L"Firma-Projektleiter", L"Firma-Zusatz1", L"Firma-Zusatz2", L"Firma-Zusatz3",
    L"Firma-Zusatz4", L"Firma-Zusatz5", L"Firma-Land",   L"Firma-Fax",   L"Firma-eMail", L"Firma-Web-Adresse",
    L"Firma-UstID",   L"Firma-Projektname"};

class SettingsExports : public qortest::KernelShell {
 protected:
  // The model handle comes from the document that the base class sets up, so the base call has to
  // come first. The custom info check must succeed before a test reads or writes fields.
  void SetUp() override {
    KernelShell::SetUp();
    model = GetBaseModelHandle(document);
    ASSERT_TRUE(_CheckDrawingCustomInfo(document->database()));
  }
  // Reads the database directly and not through the exports, so a test can tell a wrongly stored
  // field from a wrongly joined text.
  std::wstring field(const wchar_t* key) { return _ReadCustomInfoValue(document->database(), key).GetWideText(); }
  // Gives each field its prefix and index, so a value names its own position: with prefix "a",
  // field 6 holds "a6". The array reference makes the compiler insist on exactly 19 keys.
  void fill(const wchar_t* const (&keys)[19], const wchar_t* prefix) {
    for (int i = 0; i < 19; ++i)
      ASSERT_TRUE(_WriteCustomInfoValue(document->database(), keys[i], (prefix + std::to_wstring(i)).c_str()));
  }
  // Asks for the size first, then fetches the text. A size of 0 skips the second call and gives an
  // empty string; the last line cuts the buffer at its terminating zero, so results compare as
  // plain texts.
  static std::string sized(int (*get)(ModelHandle, char*), ModelHandle model) {
    const int size = get(model, nullptr);
    std::string text(size > 0 ? size : 1, '\0');
    if (size > 0) get(model, text.data());
    return std::string(text.c_str());
  }
  ModelHandle model = nullptr;
};

TEST_F(SettingsExports, AnEmptyRecordReadsAsNineteenSeparators) {
  for (const wchar_t* key : kClient) ASSERT_TRUE(_WriteCustomInfoValue(document->database(), key, L""));
  // 19 empty fields with two characters of CR LF after each make 38, and the terminating zero
  // makes 39.
  EXPECT_EQ(ModelGetInitiator(model, nullptr), 39);
  std::string joined;
  for (int i = 0; i < 19; ++i) joined += "\r\n";
  EXPECT_EQ(sized(ModelGetInitiator, model), joined);
}

TEST_F(SettingsExports, TheJoinedTextIsTheFieldsInTheirOrder) {
  fill(kClient, L"a");
  fill(kCompany, L"f");
  std::string client, company;
  for (int i = 0; i < 19; ++i) {
    client += "a" + std::to_string(i) + "\r\n";
    company += "f" + std::to_string(i) + "\r\n";
  }
  EXPECT_EQ(sized(ModelGetInitiator, model), client);
  EXPECT_EQ(sized(ModelGetCompany, model), company);
  // Writing back what was just read must change nothing. The text ends in CR LF, so that last
  // separator must not count as one more piece.
  ModelSetInitiator(model, client.c_str());
  EXPECT_EQ(sized(ModelGetInitiator, model), client) << "the text read writes every field back unchanged";
  // The project number is field 6 of the client's record, hence "a6" from the fill above.
  EXPECT_EQ(sized(ModelGetProjNr, model), "a6");
}

TEST_F(SettingsExports, ASetWritesOneFieldPerPieceAndKeepsTheRest) {
  // The three expected values cover the first three fields. A value such as "a1" means that the
  // field kept what the fill gave it, while an empty one means that the set cleared it.
  struct Case {
    const char* name;
    std::string text;
    std::wstring name1, name2, street;
  };
  const Case cases[] = {
      {"two values", "Stadt\r\nBauamt", L"Stadt", L"Bauamt", L"a2"},
      {"empty text", "", L"a0", L"a1", L"a2"},
      {"leading CR LF", "\r\nBauamt", L"", L"Bauamt", L"a2"},
      {"final CR LF", "Stadt\r\n", L"Stadt", L"a1", L"a2"},
      {"empty piece between", "Stadt\r\n\r\nWeg 1", L"Stadt", L"", L"Weg 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Refilled for each case, since otherwise a field left alone would show the previous case's
    // value instead of its own "a" number.
    fill(kClient, L"a");
    ModelSetInitiator(model, c.text.c_str());
    EXPECT_EQ(field(L"AG-Name1"), c.name1);
    EXPECT_EQ(field(L"AG-Name2"), c.name2);
    EXPECT_EQ(field(L"AG-Strasse"), c.street);
    // None of the texts has more than three pieces, so the last field must keep its filled value
    // "a18".
    EXPECT_EQ(field(L"AG-Projektname"), L"a18");
  }

  fill(kCompany, L"f");
  std::string pieces;
  // 25 pieces for 19 fields: p0 to p18 are stored and p19 to p24 find no field.
  for (int i = 0; i < 25; ++i) pieces += "p" + std::to_string(i) + "\r\n";
  ModelSetCompany(model, pieces.c_str());
  for (int i = 0; i < 19; ++i) EXPECT_EQ(field(kCompany[i]), L"p" + std::to_wstring(i));
  EXPECT_NE(field(L"AG-Name1"), L"p0") << "the client's record is another";
}

TEST_F(SettingsExports, NumberNoteAndInfoValues) {
  EXPECT_TRUE(ModelSetProjNr(model, "2026-17"));
  EXPECT_EQ(field(L"AG-Projektnummer"), L"2026-17");
  EXPECT_FALSE(ModelSetProjNote(model, "Vermessung Nord")) << "false means stored";
  EXPECT_EQ(sized(ModelGetProjNote, model), "Vermessung Nord");
  // The address of a local int stands for a handle that belongs to no model. The note's setter
  // returns false here too, so its result alone does not tell a stored note from an unknown model.
  int unknown = 0;
  EXPECT_FALSE(ModelSetProjNote(&unknown, "x"));

  // An empty or null key returns 0 and must leave the caller's buffer as it was.
  char untouched[4] = "abc";
  EXPECT_EQ(ModelGetInfoValue(model, "", untouched), 0);
  EXPECT_EQ(ModelGetInfoValue(model, nullptr, untouched), 0);
  EXPECT_STREQ(untouched, "abc");
  ModelSetInfoValue(model, "AG-Ort", "Kassel");
  char town[16] = {};
  // "Kassel" has six characters, and the terminating zero makes 7.
  EXPECT_EQ(ModelGetInfoValue(model, "AG-Ort", town), 7);
  EXPECT_STREQ(town, "Kassel");
  const std::string keys = sized(ModelGetInfoKeys, model);
  EXPECT_NE(keys.find("AG-Ort\r\n"), std::string::npos);
  // The key list puts CR LF between keys but not after the last one, unlike the joined records,
  // which end each field with it.
  EXPECT_NE(keys.substr(keys.size() - 2), "\r\n");

  EXPECT_EQ(ModelGetProjSchema(&unknown, nullptr), 1);
  EXPECT_EQ(ModelGetAutoSaveTimer(model), 0);
  EXPECT_FALSE(ModelSetMaxUsrObjLoad(model, 5));
  // A count of 0 shows that the calls above, the refused ones included, gave back the document
  // locks they took.
  EXPECT_EQ(data()->GetLockCount(), 0);
}

TEST_F(SettingsExports, TemporaryFoldersByNameWithTheCacheForgettingOtherChanges) {
  char path[64];
  // A name without a folder returns 0, not the 1 of an empty text, so a caller can tell the two
  // apart.
  EXPECT_EQ(ModelGetProjTempDir(model, "Export", path), 0);
  ASSERT_TRUE(ModelSetProjTempDir(model, "Export", "/tmp/a"));
  ASSERT_TRUE(ModelSetProjTempDir(model, "Export", "/tmp/export"));
  // "/tmp/export" has 11 characters and its terminating zero makes 12. The second set replaced
  // "/tmp/a" under the same name.
  EXPECT_EQ(ModelGetProjTempDir(model, "Export", path), 12);
  EXPECT_STREQ(path, "/tmp/export");
  EXPECT_EQ(ModelGetProjTempDir(model, "export", nullptr), 0) << "names are compared with their letter case";

  // Another writer of the record: the cache does not answer from its copy.
  ASSERT_EQ(ModelGetProjTempDir(model, "Export", nullptr), 12);
  // Writes straight to the database, past the export that set the folder before. The next read
  // must give 7, for "/srv/x" and its zero; an outdated copy would still give 12.
  ASSERT_TRUE(_SetProjTempDir(document->database(), L"Export", L"/srv/x"));
  EXPECT_EQ(ModelGetProjTempDir(model, "Export", path), 7);
  EXPECT_STREQ(path, "/srv/x");
  EXPECT_EQ(_GetProjTempDir(document->database(), L"Export"), L"/srv/x") << "one entry for the name";

  // A new drawing's model does not read the closed one's folder.
  ASSERT_EQ(ModelGetProjTempDir(model, "Export", nullptr), 7);
  acad::acDocManagerPtr()->closeDocument(document);
  // The fixture's pointer has to move to the new document, because the old one is closed and the
  // new model handle is taken from it.
  document = acad::acDocManagerPtr()->newDocument();
  ModelHandle next = GetBaseModelHandle(document);
  EXPECT_EQ(ModelGetProjTempDir(next, "Export", nullptr), 0);
  EXPECT_EQ(ModelGetProjTempDir(model, "Export", nullptr), 0) << "the closed drawing's model is gone";
}

TEST_F(SettingsExports, AnUnchangedScaleListWalksNothing) {
  ASSERT_TRUE(ModelSetProjScales(model, "1:500;1:1000"));
  EXPECT_EQ(sized(ModelGetProjScales, model), "1:500;1:1000");
  // The list already stored is accepted and counts as success. An empty list is accepted as well
  // and then reads as size 1, the terminating zero alone.
  EXPECT_TRUE(ModelSetProjScales(model, "1:500;1:1000"));
  EXPECT_TRUE(ModelSetProjScales(model, ""));
  EXPECT_EQ(ModelGetProjScales(model, nullptr), 1);
}

TEST_F(SettingsExports, APolygonTypeChangeWritesOneMessageAndTheCurrentValueNone) {
  ASSERT_EQ(ModelGetPolygonType(model), 0);
  clearPrinted();
  // The type is already 0, so setting it again must print nothing. The output was cleared just
  // before, so an earlier message cannot disturb the check.
  ModelSetPolygonType(model, 0);
  EXPECT_EQ(printed().find(L"Polygontyp"), std::wstring::npos) << printed();
  ModelSetPolygonType(model, 1);
  EXPECT_EQ(ModelGetPolygonType(model), 1);
  const std::wstring text = printed();
  const auto first = text.find(L"Polygontyp auf 3D gesetzt!");
  ASSERT_NE(first, std::wstring::npos) << text;
  // Searching on from one character after the first hit shows that the change was reported once
  // and not twice.
  EXPECT_EQ(text.find(L"Polygontyp", first + 1), std::wstring::npos) << text;

  clearPrinted();
  ModelSetLeaderType(model, 0);
  EXPECT_EQ(ModelGetLeaderType(model), 0);
  EXPECT_NE(printed().find(L"Führungstyp auf 'System' gesetzt!"), std::wstring::npos) << printed();
  // The drawing setting's own meaning: 1 is the four corners.
  ModelSetLeaderPosType(model, 1);
  EXPECT_EQ(ModelGetLeaderPosType(model), 1);
  EXPECT_NE(printed().find(L"Führungsposition an Textbox auf Eckpunkte gesetzt!"), std::wstring::npos) << printed();

  EXPECT_FALSE(ModelGet3DAutoRedrawActive(model));
  ModelSet3DAutoRedrawActive(model, true);
  // Setting true a second time must leave it on: the setter takes a state and does not toggle.
  ModelSet3DAutoRedrawActive(model, true);
  EXPECT_TRUE(ModelGet3DAutoRedrawActive(model));
}

TEST_F(SettingsExports, TheEraseProtectionIsOneForTheProgram) {
  qorObjOverrule::AddOverrule();
  // Null and unknown handles are accepted here, since the protection belongs to the program and
  // not to a model. What is set through one handle is read back through another.
  EXPECT_TRUE(ModelGetQorSchutzActive(nullptr));
  int unknown = 0;
  ModelSetQorSchutzActive(&unknown, false);
  EXPECT_FALSE(ModelGetQorSchutzActive(model));
  EXPECT_FALSE(_SchutzIsActive());
  ModelSetQorSchutzActive(nullptr, true);
  EXPECT_TRUE(_SchutzIsActive());
  qorObjOverrule::RemoveOverrule();
  // The protection was switched on just before, yet the export reads off once the overrule is
  // removed.
  EXPECT_FALSE(ModelGetQorSchutzActive(model)) << "without overrule";
}

// The switch lives in the application above the exports, which hands it down
// at start-up; without it the export reads off and switches nothing.
TEST_F(SettingsExports, WithoutTheApplicationsSwitchTheProtectionReadsOffAndStaysAsItIs) {
  qorObjOverrule::AddOverrule();
  _SetProtectionSwitch({});
  // The export reads off although the protection is still on, as the direct query two lines below
  // shows: the set in between had no switch to work through.
  EXPECT_FALSE(ModelGetQorSchutzActive(model));
  ModelSetQorSchutzActive(model, false);
  EXPECT_TRUE(_SchutzIsActive());
  // Installs the switch again, after which the export reads and sets the real state. The emptied
  // switch is program-wide, so leaving it empty would carry over into later tests of the same run.
  _RegisterKernelLayers();
  EXPECT_TRUE(ModelGetQorSchutzActive(model));
  ModelSetQorSchutzActive(model, false);
  EXPECT_FALSE(_SchutzIsActive());
  qorObjOverrule::RemoveOverrule();
}

class ProjectScales : public qortest::ModulHostShell {
 protected:
  void SetUp() override {
    ModulHostShell::SetUp();
    // The collection belongs to the database; the fixture only keeps a pointer to it for looking
    // up scales by name.
    scales = document->database()->objectContextManager()->contextCollection(acad::ACDB_ANNOTATIONSCALES_COLLECTION);
    ASSERT_NE(scales, nullptr);
    qortest::addAnnotationScales(scales, {{L"1:10", 10.0}, {L"1:100", 100.0}});
  }
  // An annotative text in 1:10, with the kernel's data when asked.
  acad::AcDbObjectId addText(bool kernels) {
    auto* text = new acad::AcDbMText;
    text->setContents(L"Text");
    // The mark must be set before the text joins the drawing's scale handling below; it is what
    // separates the texts a new list moves from those it leaves.
    if (kernels) EXPECT_TRUE(SetXDataOwner(text, kModulTool));
    acad::AcDbBlockTable* blocks = nullptr;
    EXPECT_EQ(acad::acdbOpenObject(blocks, document->database()->blockTableId(), acad::kForRead), acad::eOk);
    acad::AcDbObjectId modelId, id;
    blocks->getAt(acad::ACDB_MODEL_SPACE, modelId);
    blocks->close();
    acad::AcDbBlockTableRecord* model = nullptr;
    EXPECT_EQ(acad::acdbOpenObject(model, modelId, acad::kForWrite), acad::eOk);
    // From here the database owns the text, so it is closed and not deleted.
    EXPECT_EQ(model->appendAcDbEntity(id, text), acad::eOk);
    text->close();
    model->close();
    // The text must become annotative first, because only then can it carry the scale 1:10 that
    // the next call gives it.
    EXPECT_TRUE(_ObjectSetScaleableById(document, id, true));
    EXPECT_TRUE(_ObjectSetScalesById(document, id, L"1:10", L""));
    return id;
  }
  bool carries(acad::AcDbObjectId id, const wchar_t* name) { return qortest::carriesScale(scales, id, name); }
  acad::AcDbObjectContextCollection* scales = nullptr;
};

TEST_F(ProjectScales, ANewListMovesTheKernelsTextsAndTheSameListWalksNothing) {
  ModelHandle model = GetBaseModelHandle(document);
  // Both texts start with 1:10 and differ only in the kernel's mark, so a different outcome can
  // only come from that mark.
  const acad::AcDbObjectId kernels = addText(true), foreign = addText(false);
  ASSERT_TRUE(ModelSetProjScales(model, "1:10"));
  ASSERT_TRUE(ModelSetProjScales(model, "1:100"));
  EXPECT_TRUE(carries(kernels, L"1:100"));
  EXPECT_FALSE(carries(kernels, L"1:10"));
  EXPECT_TRUE(carries(foreign, L"1:10")) << "a text without the kernel's data stays";
  EXPECT_FALSE(carries(foreign, L"1:100"));

  // The same list again: a walk would take the scale it adds off again.
  ASSERT_TRUE(_ObjectSetScalesById(document, kernels, L"1:10", L""));
  ASSERT_TRUE(ModelSetProjScales(model, "1:100"));
  // The text carries both scales now. A walk would have taken 1:10 off, so its presence shows that
  // the unchanged list left the drawing alone.
  EXPECT_TRUE(carries(kernels, L"1:10")) << "nothing was walked";
  EXPECT_TRUE(carries(kernels, L"1:100"));
  EXPECT_EQ(data()->GetLockCount(), 0);
}

}  // namespace
