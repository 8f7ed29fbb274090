// The documents' settings: drawing variables and kernel settings cached per
// document, the project record's data, the local coordinate system's values,
// the draw-order cache and the project-settings library's events.
#include "shell/DocData.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "shell/HostCommands.h"
#include "shell/HostVariables.h"
#include "shell/Models.h"
#include "dbopen/AcadOpenObj.h"
#include "dbopen/AcadTypedOpen.h"
#include "datamodel/ModulRecords.h"
#include "elements/DrawOrder.h"
#include "foundation/qorPaths.h"
#include "foundation/qorProjSetIfc.h"
#include "foundation/qorRegSettings.h"
#include "elements/ModelFunctions.h"
#include "geotrans/ModelCoordSystem.h"
#include "objects/qorDbData.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbSortents.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/win/CodePage.h"
#include "support/KernelShell.h"
#include "support/ProjSettingsInstall.h"

namespace {

using acad::AcDbObjectId;
using acad::AcDbObjectIdArray;
using DrawingSettings = qortest::KernelShell;

acad::AcDbDatabase* dbOf(acad::AcApDocument* document) { return document->database(); }

// Each getter reads its variable from the drawing on the first call and answers from the
// document's data afterwards. The first part proves the caching, the second that a setter writes
// to the drawing when the value differs from the cached one and stays silent when it does not.
TEST_F(DrawingSettings, DrawingVariablesAreReadOnceAndWrittenOnChange) {
  acad::AcDbDatabase* db = dbOf(document);
  struct Case {
    const wchar_t* name;
    // Getters are held as member pointers so that one loop runs the same check on all four. The
    // redraw flag returns a bool and is checked on its own below the loop.
    int (CDocData::*get)();
    int defaultValue;
  };
  const Case cases[] = {
      {L"QORPOLYGONTYPE", &CDocData::GetPolygonType, 0},
      {L"QORLEADERSYS", &CDocData::GetLeaderSys, 1},
      {L"QORLEADERTYPE", &CDocData::GetLeaderType, 0},
      {L"QORTRANSACT", &CDocData::GetTransactMode, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(win::Utf8FromWide(c.name));
    // The drawing has no such variable yet, so this first call caches the default. It has to come
    // before the write below, or the getter would pick up the 7.
    EXPECT_EQ((data()->*c.get)(), c.defaultValue);
    // Another document's change is not seen once cached.
    qorSetVarAsInt(db, c.name, 7);
    // The drawing now holds 7, yet QORLEADERSYS for example still answers 1.
    EXPECT_EQ((data()->*c.get)(), c.defaultValue);
  }
  EXPECT_FALSE(data()->Get3DAutoRedraw());

  // Setting the cached value writes and prints nothing.
  acad::acDocManagerPtr()->closeAll();
  // The first document's variables hold 7 by now, so a new one is needed to see whether a variable
  // is absent. The database pointer must be fetched again because the old one belonged to the
  // closed document.
  document = acad::acDocManagerPtr()->newDocument();
  db = dbOf(document);
  clearPrinted();
  data()->SetPolygonType(0, true);
  data()->SetLeaderSys(1, true);
  data()->SetLeaderType(0, true);
  data()->SetTransactMode(1);
  data()->Set3DAutoRedraw(false);
  // No setting here uses -99. Getting this fallback back proves that the variable does not exist,
  // which a stored default such as 0 or 1 could not show.
  for (const wchar_t* name : {L"QORPOLYGONTYPE", L"QORLEADERSYS", L"QORLEADERTYPE", L"QORTRANSACT", L"QOR3DAUTOREDRAW"})
    EXPECT_EQ(qorGetVarAsInt(db, name, -99), -99) << win::Utf8FromWide(name);
  EXPECT_EQ(printed(), L"");

  // Each of these three values differs from its default (2 against 1, true against false, 1
  // against 0), so each is written through to the drawing at once.
  data()->SetTransactMode(2);
  data()->Set3DAutoRedraw(true);
  data()->SetPolygonType(1, false);
  EXPECT_EQ(qorGetVarAsInt(db, L"QORTRANSACT", -99), 2);
  EXPECT_EQ(qorGetVarAsInt(db, L"QOR3DAUTOREDRAW", -99), 1);
  EXPECT_EQ(qorGetVarAsInt(db, L"QORPOLYGONTYPE", -99), 1);
  EXPECT_TRUE(data()->Get3DAutoRedraw());
  EXPECT_EQ(printed(), L"") << "without the flag nothing is adapted or said";
}

TEST_F(DrawingSettings, AdaptedSettingsSayWhatTheyAreNow) {
  struct Case {
    void (CDocData::*set)(int, bool);
    int value;
    const wchar_t* message;
  };
  // The rows depend on their order. Each pair first leaves the default and then returns to it, for
  // example polygon type 0 to 1 to 0. Starting a pair with its default would change nothing and
  // leave the log empty.
  const Case cases[] = {
      {&CDocData::SetPolygonType, 1, L"Polygontyp auf 3D gesetzt!"},
      {&CDocData::SetPolygonType, 0, L"Polygontyp auf 2D gesetzt!"},
      {&CDocData::SetLeaderSys, 0, L"F\u00fchrungstyp auf 'System' gesetzt!"},
      {&CDocData::SetLeaderSys, 1, L"F\u00fchrungstyp auf 'Brennik' gesetzt!"},
      {&CDocData::SetLeaderType, 1, L"F\u00fchrungsposition an Textbox auf Eckpunkte gesetzt!"},
      {&CDocData::SetLeaderType, 0, L"F\u00fchrungsposition an Textbox auf Eck-/Mittelpunkte gesetzt!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(win::Utf8FromWide(c.message));
    // The log collects across calls, so it is emptied to leave just the message of this row.
    data()->ClearNoticeLog();
    (data()->*c.set)(c.value, true);
    qorString log;
    data()->GetNoticeLog(log);
    // Comparing the whole log, with its leading line break, also rules out a second line about
    // adapted elements.
    EXPECT_EQ(log, qorString(L"\n") + c.message) << "no element had to be adapted";
  }
}

TEST_F(DrawingSettings, KernelSettingsLiveInTheRegistry) {
  EXPECT_EQ(data()->GetJigEvent(), 1);
  EXPECT_EQ(data()->GetMainDlg(), 0);
  EXPECT_EQ(data()->GetDrawOrderCache(), 1);
  data()->SetJigEvent(1);
  data()->SetMainDlg(0);
  data()->SetDrawOrderCache(1);
  // The three calls above pass the values the getters have just returned. The fallback -99 shows
  // that no key was created by them.
  for (const wchar_t* key : {L"jigevent", L"maindlg", L"drawordercache"})
    EXPECT_EQ(_RegGetModulInt(0, L"", key, -99), -99) << "unchanged, not written";
  data()->SetJigEvent(0);
  data()->SetMainDlg(1);
  // The 0 is stored as a value of its own. If the key had been left out, the fallback -99 would
  // come back here.
  EXPECT_EQ(_RegGetModulInt(0, L"", L"jigevent", -99), 0);
  EXPECT_EQ(_RegGetModulInt(0, L"", L"maindlg", -99), 1);
  EXPECT_EQ(data()->GetJigEvent(), 0);
}

TEST_F(DrawingSettings, TheProjectRecordIsMadeWhenRead) {
  acad::AcDbDatabase* db = dbOf(document);
  // With false the lookup only searches and makes no record. This precondition matters because the
  // check after the read would prove nothing if a record already existed.
  ASSERT_TRUE(_GetDbDataObj(db, false).isNull());
  qorString guid;
  data()->GetProjektGuidString(guid);
  EXPECT_FALSE(_GetDbDataObj(db, false).isNull()) << "the read made the record";
  ASSERT_FALSE(guid.IsEmpty());
  // The project GUID can be had as text and in binary form. The text is parsed back so that both
  // are compared as the same type, whatever the spelling of the text.
  const win::GUID binary = data()->GetProjektGuid();
  win::GUID parsed{};
  ASSERT_EQ(win::CLSIDFromString(guid.GetWide(), &parsed), win::kS_OK);
  EXPECT_TRUE(binary == parsed);

  // The reset replaces the GUID at once: the next read gives a different text without reopening
  // the document.
  ASSERT_TRUE(data()->ResetProjektGuid());
  qorString reset;
  data()->GetProjektGuidString(reset);
  EXPECT_NE(reset, guid);

  ASSERT_TRUE(data()->SetScaleList(L"1:500;1:1000"));
  qorString scales;
  data()->GetScaleList(scales);
  EXPECT_EQ(scales, L"1:500;1:1000");
  EXPECT_EQ(printed(), L"");
}

TEST_F(DrawingSettings, LocalCoordinateSystemValuesGoThroughToTheRecord) {
  acad::AcDbDatabase* db = dbOf(document);
  double envelope[4];
  data()->GetTransLCrsEnvelope(envelope[0], envelope[1], envelope[2], envelope[3]);
  // Without a record the envelope reads as four zeros, so a caller cannot tell an unset envelope
  // from one stored as zeros.
  EXPECT_EQ(std::vector<double>(envelope, envelope + 4), std::vector<double>(4, 0.0));
  EXPECT_TRUE(_GetDbDataObj(db, false).isNull()) << "reading makes no record";

  // One call stores two things: the code 25832 becomes the drawing's coordinate system, and the
  // values 1 to 5 go into the project record.
  data()->SetTransLCrsParams(25832, 1, 2, 3, 4, 5);
  data()->SetTransLCrsEnvelope(10, 20, 30, 40);
  EXPECT_EQ(_ModelGetCoordSystem(db), 25832);

  // The record holds both, as a new document's data reads them.
  TAcadOpenObj* record = _OpenAcDbObject(db, _GetDbDataObj(db, false), acad::kForRead, L"test");
  ASSERT_NE(record, nullptr);
  // Five places serve both reads. The envelope fills the first four, the parameters then overwrite
  // them and fill the fifth.
  double stored[5];
  record->GetQorDbData()->Get_LCrsEnvelope(stored[0], stored[1], stored[2], stored[3]);
  EXPECT_EQ(std::vector<double>(stored, stored + 4), (std::vector<double>{10, 20, 30, 40}));
  record->GetQorDbData()->Get_LCrsParams(stored[0], stored[1], stored[2], stored[3], stored[4]);
  EXPECT_EQ(std::vector<double>(stored, stored + 5), (std::vector<double>{1, 2, 3, 4, 5}));
  // The record was opened for read and has to be closed again, since an object left open for read
  // cannot be opened for write.
  _CloseAcDbObject(&record, false, L"test");

  // The code is read anew from the drawing.
  _ModelSetCoordSystem(document, 31467);
  std::int32_t code = 0;
  double params[5];
  data()->GetTransLCrsParams(code, params[0], params[1], params[2], params[3], params[4]);
  EXPECT_EQ(code, 31467);
  // The parameters are not tied to the code: the fifth is still 5 although the code has changed.
  EXPECT_EQ(params[4], 5);
  data()->SetLocalCrsFlag(true);
  EXPECT_TRUE(_ModelIsLocalCrs(db));
}

// Appends a line to model space and returns its id. The id stays valid after everything is closed,
// so the tests can keep it; y only keeps the lines apart.
AcDbObjectId addLine(acad::AcDbDatabase* db, double y) {
  TAcadOpenObj* model = _OpenModelSpace(db, acad::kForWrite);
  AcDbObjectId id;
  auto* line = new acad::AcDbLine(acad::AcGePoint3d(1, y, 0), acad::AcGePoint3d(2, y, 0));
  _AppendEntity(model, id, line);
  // Once appended, the line belongs to the database. It is closed and must not be deleted.
  line->close();
  _CloseAcDbObject(&model, true, L"test");
  return id;
}

// Returns the entities of model space from bottom to top, so the last id is drawn on top. If the
// table cannot be opened the result is empty.
AcDbObjectIdArray drawOrder(acad::AcDbDatabase* db) {
  TAcadOpenObj* model = _OpenModelSpace(db, acad::kForWrite);
  acad::AcDbSortentsTable* table = nullptr;
  AcDbObjectIdArray order;
  // The last argument lets the host create a missing sort table, which is why the block is opened
  // for write although the order is only read.
  if (model->GetBlockRecord()->getSortentsTable(table, acad::kForRead, true) == acad::eOk) {
    table->getFullDrawOrder(order);
    table->close();
  }
  _CloseAcDbObject(&model, false, L"test");
  return order;
}

TEST_F(DrawingSettings, DrawOrderWaitsForTheTransactionsEnd) {
  acad::AcDbDatabase* db = dbOf(document);
  const AcDbObjectId a = addLine(db, 1), b = addLine(db, 2), c = addLine(db, 3);
  // A request can be held back only while a transaction runs. Outside one, the call returns false
  // and stores nothing.
  EXPECT_FALSE(data()->CacheDrawOrderAbove(AcDbObjectIdArray{a}, c)) << "no transaction";

  ASSERT_TRUE(data()->StartTransaction(0, L"test", false));
  _SetDrawOrderAbove(db, AcDbObjectIdArray{a}, b);
  _SetDrawOrderAbove(db, AcDbObjectIdArray{a}, b);
  ASSERT_TRUE(data()->CacheDrawOrderAbove(AcDbObjectIdArray{a, b}, c));
  ASSERT_TRUE(data()->CacheDrawOrder(AcDbObjectIdArray{c}, qorArray<int>(), qorArray<int>(), 3));
  // Four calls leave three requests: the two identical ones with reference b count once, then
  // comes the one for c, then the full order for c.
  ASSERT_EQ(data()->GetDrawOrderRequests().GetCount(), 3);
  ASSERT_TRUE(data()->CacheDrawOrderAbove(AcDbObjectIdArray{a}, c));
  ASSERT_EQ(data()->GetDrawOrderRequests().GetCount(), 3) << "the same reference replaces its request";
  // The replacement keeps its place in the list and takes the new ids instead of merging them: a
  // and b give way to a alone.
  EXPECT_EQ(data()->GetDrawOrderRequests()[1].idsAbove, AcDbObjectIdArray{a});
  EXPECT_EQ(drawOrder(db), (AcDbObjectIdArray{a, b, c})) << "nothing changed yet";
  ASSERT_TRUE(data()->EndTransaction());
  // From a, b, c the first request puts a above b, giving b, a, c. The second puts a above c,
  // giving b, c, a.
  EXPECT_EQ(drawOrder(db), (AcDbObjectIdArray{b, c, a}));

  // With the cache off the order changes at once and the cache stays empty.
  data()->SetDrawOrderCache(0);
  ASSERT_TRUE(data()->StartTransaction(0, L"test", false));
  _SetDrawOrderAbove(db, AcDbObjectIdArray{b}, a);
  // From b, c, a, putting b above a gives c, a, b. The check stands before EndTransaction, so the
  // change cannot have come from there.
  EXPECT_EQ(drawOrder(db), (AcDbObjectIdArray{c, a, b}));
  ASSERT_TRUE(data()->EndTransaction());
  EXPECT_EQ(data()->GetDrawOrderRequests().GetCount(), 3) << "the old requests stay, none added";
  EXPECT_EQ(printed(), L"");
}

// Each run of the command tries the library once, and says once that it is missing.
TEST_F(DrawingSettings, AMissingProjectSettingsLibraryIsReportedOncePerOpen) {
  // Counts the message in everything printed so far. The text is not cleared between the calls, so
  // 1 and then 2 means one new report per call.
  auto reports = [] {
    const std::wstring text = printed();
    const std::wstring message = L"qorProjSetIfc: Dll not loaded!";
    int count = 0;
    for (auto at = text.find(message); at != std::wstring::npos; at = text.find(message, at + 1)) ++count;
    return count;
  };
  data()->ProjSettingsOpen(true);
  EXPECT_EQ(reports(), 1);
  data()->ProjSettingsOpen(true);
  EXPECT_EQ(reports(), 2);
}

TEST_F(DrawingSettings, ProjectSettingsHearTheirEventsOnceOpened) {
  // The installation must outlive every call below, so it is a named local that lasts until the
  // test ends.
  const qortest::ProjSettingsInstall install;
  ASSERT_TRUE(install.loaded());

  // This call comes before the library is opened and leaves no entry: the journal below starts
  // with Create.
  data()->ProjSettingsDocActivated();
  data()->ProjSettingsOpen(true);
  data()->ProjSettingsDocActivated();
  data()->ProjSettingsDocDeactivated();
  data()->ProjSettingsThemeChanged();
  const std::wstring notes = install.journal();
  // The journal holds pointers as text, so the expected ones are printed with the same %p format.
  // Both buffers have room for a 64-bit address with its prefix.
  wchar_t model[32], window[32];
  std::swprintf(model, 32, L"%p", _ModelFind(document, kModulHost, true));
  std::swprintf(window, 32, L"%p", static_cast<void*>(_GetMainWindowHandle()));
  // One line for each call after the opening, in call order: 1000 for the activation, 1001 for the
  // deactivation, 1051 for the theme change.
  EXPECT_EQ(notes, std::wstring(L"Create ") + model + L" " + window + L" 1\nCADEvent " + model + L" 1000\nCADEvent " +
                       model + L" 1001\nCADEvent " + model + L" 1051\n");
}

}  // namespace
