// The drawing check: a read-only drawing refused, index keys repaired with
// clashing and missing names, display objects without parent erased, module
// elements whose user object is gone freed of their owner, and a second run
// that finds nothing more.
#include "modulehost/DrawingCheck.h"

#include "datamodel/CustomObjectOpen.h"
#include "datamodel/AcadOpenClassList.h"
#include "dbopen/AcadTypedOpen.h"
#include "dbopen/Dictionaries.h"
#include "dbopen/ShellServices.h"
#include "datamodel/DocDataServices.h"
#include "datamodel/UserClassFixture.h"
#include "datamodel/UsrObjectEnum.h"
#include "modulehost/MaintenanceFixture.h"
#include "objects/qorObject.h"
#include "foundation/qorMessage.h"
#include "platform/acad/Transactions.h"
#include "platform/win/Sound.h"

namespace {

using namespace acad;

// Fixture for the check of a whole drawing. Its helpers build small damaged drawings, and others
// read back the two things the check must keep in step: the key an object has in its class's
// dictionary and the name stored in its own data. The log helpers then tell what the check
// reported.
class DrawingCheck : public qortest::MaintenanceTest {
 protected:
  // The length passed includes the terminating null, so "A" is written as two bytes. A null name
  // leaves the object without any value, which is how the nameless case is made.
  AcDbObjectId named(AcDbObjectId classId, const char* name) {
    const AcDbObjectId id = _UsrObjectCreate(db, classId);
    if (name) EXPECT_TRUE(qortest::writeValue(db, id, L"Name", name, static_cast<int>(std::strlen(name) + 1)));
    return id;
  }
  // Opens the class record, goes to its object dictionary and looks up the entry that points to
  // the object. The key stays empty when the class cannot be opened or the object has no entry.
  qorString keyOf(AcDbObjectId classId, AcDbObjectId object) {
    TAcadOpenObj* record = _OpenClass(db, classId);
    TAcadOpenObj* objects = record ? record->GetObjDictionary() : nullptr;
    qorString key;
    if (objects) _nameAtDictionary(AcDbDictionary::cast(objects->Object), object, key);
    _CloseAcDbObject(&record, false, L"test");
    return key;
  }
  // The value comes back in a buffer that the caller must release with _AcadFree, and the loaded
  // object needs its own release. A size of 0 or less gives an empty name.
  qorString nameOf(AcDbObjectId object) {
    TAcadOpenObj* loaded = _UsrObjectLoad(db, object);
    void* buffer = nullptr;
    const int size = _UsrObjectGetDataByName(db, loaded, L"Name", &buffer);
    const qorString name = size > 0 ? qorString(static_cast<const char*>(buffer)) : qorString();
    _AcadFree(&buffer);
    _UsrObjectFree(db, &loaded);
    return name;
  }
  // A line on a program layer that a module owns, with no user object.
  AcDbObjectId ownedLine() {
    const AcDbObjectId line = lineOn(programLayer(L"Schacht"));
    AcDbEntity* entity = nullptr;
    // The owner is written while the line is open for write, and the line is closed again so that
    // the check can open it.
    EXPECT_EQ(acdbOpenObject(entity, line, kForWrite), eOk);
    SetXDataOwner(entity, kOwner);
    entity->close();
    return line;
  }
  // Counts the log's lines that hold the text.
  int times(const wchar_t* text) {
    const std::wstring log = notices();
    int count = 0;
    // Each search starts one character after the last hit, so occurrences are counted; two hits in
    // one line would count as two.
    for (size_t at = log.find(text); at != std::wstring::npos; at = log.find(text, at + 1)) ++count;
    return count;
  }
};

TEST_F(DrawingCheck, AReadOnlyDrawingIsRefusedUntouched) {
  // This layer is in the fixture's own document, not in the read-only one. It should stay visible,
  // which shows that the refused check did not fall on the wrong drawing.
  const AcDbObjectId layer = programLayer(L"Leer");
  qortest::TempFolder folder;
  const std::wstring path = fromUtf8(folder.file("Plan.dwg"));
  ASSERT_EQ(db->saveAs(path.c_str()), eOk);
  AcApDocument* opened = acDocManagerPtr()->openDocument(path.c_str(), true);
  ASSERT_NE(opened, nullptr);
  // Drops whatever was recorded while saving and opening, so the single event expected below must
  // come from the check.
  win::Recorder::clear();
  qorDBCheck(opened);
  ASSERT_EQ(win::Recorder::events().size(), 1u);
  EXPECT_EQ(win::Recorder::events()[0].text, L"Prüfung bei schreibgeschütztem Projekt nicht möglich!");
  EXPECT_EQ(win::Recorder::events()[0].detail, L"Datenprüfung");
  // The refusal is told by the message box alone; nothing goes into the document's notice list.
  EXPECT_EQ(_NoticeListGet(opened), L"");
  EXPECT_FALSE(hiddenOf(layer)) << "the document checked is the other one";
}

TEST_F(DrawingCheck, KeysFollowTheNamesAndAClashGetsANumber) {
  const AcDbObjectId classId = qortest::addUserClass(db, L"CLS_Test", {{L"Name", 11, 0, true}});
  // Two objects carry the same name and one carries none, so a single class holds both the clash
  // and the missing name.
  const AcDbObjectId one = named(classId, "A"), other = named(classId, "A"), nameless = named(classId, nullptr);
  ASSERT_FALSE(IsIndexCorrect(document, classId)) << "the second A cannot have the key A";
  // First and second as the class's index holds them.
  std::vector<AcDbObjectId> byIndex;
  // The check works in the order of the index, which need not be the order of creation. The test
  // therefore reads the order first and names the objects first and second by it, leaving the
  // nameless one out.
  for (int i = 0; i < 3; ++i)
    if (const AcDbObjectId id = _UsrObjectGet(db, classId, i); id != nameless) byIndex.push_back(id);
  ASSERT_EQ(byIndex.size(), 2u);
  const AcDbObjectId first = byIndex[0], second = byIndex[1];
  // Either order is fine, as long as both named objects are found once.
  EXPECT_TRUE((first == one && second == other) || (first == other && second == one));
  qorDBCheck(document);
  EXPECT_EQ(keyOf(classId, first).GetWideText(), L"A");
  // The first object keeps A. The second gets A-1 as its key and also as its stored name, because
  // key and name must agree for the index to count as correct.
  EXPECT_EQ(keyOf(classId, second).GetWideText(), L"A-1");
  EXPECT_EQ(nameOf(second).GetWideText(), L"A-1");
  EXPECT_EQ(nameOf(first).GetWideText(), L"A");
  // Only the start of the key is compared, since the rest of a made-up key is not fixed by this
  // test.
  EXPECT_TRUE(keyOf(classId, nameless).StartsWith(L"xxxx-", true)) << acad::toUtf8(keyOf(classId, nameless).GetWideText());
  EXPECT_NE(notices().find(L" CLS_Test - Klasse neu indiziert."), std::wstring::npos) << acad::toUtf8(notices());
  EXPECT_TRUE(IsIndexCorrect(document, classId));
  // Each object the check and the helpers opened must be closed again.
  EXPECT_EQ(openCount(), 0);
}

TEST_F(DrawingCheck, DisplayObjectsWithoutParentAreErased) {
  // The name is put together from the code of module 3 and a fixed ending, and the notice expected
  // below names the same module.
  const AcDbObjectId display = qortest::addUserClass(db, _GetModulCode(3, true) + L"_Darstellung", {});
  const AcDbObjectId parentClass = qortest::addUserClass(db, L"CLS_qorMod03_Haltung", {});
  // Both objects are alike except that only the second gets a parent below, so the parent alone
  // decides which of them is erased.
  const AcDbObjectId orphan = _UsrObjectCreate(db, display), kept = _UsrObjectCreate(db, display);
  const AcDbObjectId parent = _UsrObjectCreate(db, parentClass);
  TAcadOpenObj* record = _OpenqorObject(db, kept, kForWrite);
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(record->GetQorObject()->add_ParentObj(parent), eOk);
  // The object must be closed before the check runs, as it is held open for write until then.
  _CloseAcDbObject(&record, true, L"test");
  qorDBCheck(document);
  EXPECT_TRUE(orphan.isErased());
  EXPECT_FALSE(kept.isErased());
  // The count of 1 is the orphan; the object with a parent is not in it.
  EXPECT_NE(notices().find(L" qorMod03 - 1 nicht vorhandene Einträge gesetzt."), std::wstring::npos)
      << acad::toUtf8(notices());
}

TEST_F(DrawingCheck, AnElementWithoutItsUserObjectLosesItsOwner) {
  const AcDbObjectId line = ownedLine();
  qorDBCheck(document);
  // Only the owner mark goes; an owner of 0 stands for none.
  EXPECT_EQ(ownerOf(line), 0);
  EXPECT_NE(notices().find(L" bei 1 Grafikelementen den qorSchutz entfernt."), std::wstring::npos)
      << acad::toUtf8(notices());
}

TEST_F(DrawingCheck, ComponentsTakeTheirMainObjectsNameAndReferencesGetTheirBackLinks) {
  const AcDbObjectId mainClass =
      qortest::addUserClass(db, L"CLS_qorMod03_Haltung", {{L"Name", 11, 0, true}, {L"Deckel", 12, 1, false}});
  const AcDbObjectId componentClass = qortest::addUserClass(db, L"CMP_qorMod03_Deckel", {{L"Bezeichnung", 11, 0, false}});
  ASSERT_TRUE(_GetDocOpenClassList(document)->SetAttrStatus(componentClass, L"Bezeichnung", 0x100));
  const AcDbObjectId component = _UsrObjectCreate(db, componentClass);
  // The old text differs from the main object's name, so finding H1 later proves that the check
  // wrote it. The length 4 is three letters and the terminating null.
  ASSERT_TRUE(qortest::writeValue(db, component, L"Bezeichnung", "alt", 4));
  const AcDbObjectId main = named(mainClass, "H1");
  // The attribute Deckel stores the id of the component, so the main object refers to the
  // component.
  ASSERT_TRUE(qortest::writeValue(db, main, L"Deckel", &component, 1));
  // The reference without its back link, as a damaged drawing holds it.
  TAcadOpenObj* damaged = _OpenqorObject(db, component, kForWrite);
  ASSERT_NE(damaged, nullptr);
  // Any link left by the write above is taken away here, so a link found after the check must have
  // been set by the check.
  damaged->GetQorObject()->del_ParentObj(main);
  _CloseAcDbObject(&damaged, true, L"test");
  qorDBCheck(document);
  TAcadOpenObj* loaded = _UsrObjectLoad(db, component);
  void* buffer = nullptr;
  ASSERT_GT(_UsrObjectGetDataByName(db, loaded, L"Bezeichnung", &buffer), 0);
  // The name travels from the main object to the component: "alt" has become "H1".
  EXPECT_STREQ(static_cast<const char*>(buffer), "H1");
  _AcadFree(&buffer);
  _UsrObjectFree(db, &loaded);
  EXPECT_NE(notices().find(L" Haltung - 1 Objektnamen neu gesetzt."), std::wstring::npos) << acad::toUtf8(notices());
  TAcadOpenObj* record = _OpenqorObject(db, component, kForRead);
  ASSERT_NE(record, nullptr);
  // The back link is the component's parent entry for the main object, the reverse of the
  // reference stored in Deckel.
  EXPECT_TRUE(record->GetQorObject()->has_ParentObj(main));
  _CloseAcDbObject(&record, false, L"test");
  EXPECT_NE(notices().find(L" CLS_qorMod03_Haltung - 1 nicht vorhandene Rückreferenzen gesetzt."), std::wstring::npos)
      << acad::toUtf8(notices());
}

TEST_F(DrawingCheck, ASecondRunFindsNothingMore) {
  const AcDbObjectId classId = qortest::addUserClass(db, L"CLS_Test", {{L"Name", 11, 0, true}});
  // The pair of equal names and the line without user object give the first run something to
  // repair in the index and among the lost elements.
  named(classId, "A");
  named(classId, "A");
  const AcDbObjectId line = ownedLine();
  qorDBCheck(document);
  // Without this the notices of the first run would still be in the log and would be counted with
  // those of the second.
  _NoticeListClear(document);
  qorDBCheck(document);
  // Indices, object names, graphic links, back references and lost elements.
  EXPECT_EQ(times(L" keine Fehler aufgetreten."), 5) << acad::toUtf8(notices());
  EXPECT_NE(notices().find(L" keine Änderungen vorgenommen."), std::wstring::npos);
}

TEST_F(DrawingCheck, TheReportListsTheKernelsOpenObjectsOfTheDrawing) {
  const AcDbObjectId line = lineOn(programLayer(L"Schacht"));
  _ReportOpenObjects(document);
  // With nothing open the report prints nothing at all, not even its heading.
  EXPECT_EQ(printed(), L"") << "nothing open";
  TAcadOpenObj* open = _OpenAcDbObject(db, line, kForRead, L"test");
  ASSERT_NE(open, nullptr);
  _ReportOpenObjects(document);
  const std::wstring report = printed();
  // A position of 0 means that the output begins with this text: the heading, the count, then one
  // numbered line with the class and the handle in angle brackets.
  EXPECT_EQ(report.find(L"--------------------------------------------\nAnzahl offener QOR-Objekte: 1!\n1 AcDbLine <" +
                        _GetObjectHandleString(open->Object).GetWideText() + L"> "),
            0u)
      << acad::toUtf8(report);
  _CloseAcDbObject(&open, false, L"test");
}

TEST_F(DrawingCheck, TheReportListsEveryOpenTransactionFromTheOutermost) {
  const AcDbObjectId first = lineOn(programLayer(L"Schacht"));
  const AcDbObjectId second = lineOn(programLayer(L"Haltung"));
  acad::AcTransactionManager* transactions = _GetDocTransactionManager(db);
  ASSERT_NE(transactions, nullptr);
  AcDbObject* object = nullptr;
  // Three nested transactions are opened. The first and the third each open one line and the
  // second opens nothing, so the counts to expect are 1, 0 and 1.
  transactions->startTransaction();
  ASSERT_EQ(transactions->getObject(object, first, kForRead), acad::eOk);
  transactions->startTransaction();
  transactions->startTransaction();
  ASSERT_EQ(transactions->getObject(object, second, kForRead), acad::eOk);
  // The report is searched for at position 0, so earlier output must be gone.
  clearPrinted();
  _ReportOpenObjects(document);
  const std::wstring report = printed();
  // The transactions end before the comparisons, so that a failing ASSERT below does not leave
  // them open.
  for (int i = 0; i < 3; ++i) transactions->endTransaction();
  const auto at = [&](const std::wstring& text) { return report.find(text); };
  EXPECT_EQ(at(L"\n--------------------------------------------\nOffene Transaktionen: 3\n"), 0u) << acad::toUtf8(report);
  const std::wstring line = L"!\n1 AcDbLine <";
  ASSERT_NE(at(L"Anzahl offener Objekte in Transaktion (1): 1" + line), std::wstring::npos) << acad::toUtf8(report);
  // The positions must rise from transaction 1 to 3, which shows that the outermost one is listed
  // first and that an empty one is listed too.
  EXPECT_LT(at(L"Anzahl offener Objekte in Transaktion (1): 1"), at(L"Anzahl offener Objekte in Transaktion (2): 0!\n"));
  EXPECT_LT(at(L"Anzahl offener Objekte in Transaktion (2): 0!\n"),
            at(L"Anzahl offener Objekte in Transaktion (3): 1" + line));
}

}  // namespace
