// The upgrade of a loaded drawing: the settings by stored version, the renames
// of old module records and their classes, a drawing new to the kernel, a
// version newer than the kernel's, and the text-scaling notice.
#include "modulehost/DrawingUpgrade.h"

#include "datamodel/ModulRecords.h"
#include "datamodel/UsrClass.h"
#include "datamodel/UserClassFixture.h"
#include "elements/ObjectAnnotative.h"
#include "foundation/qorModulCodes.h"
#include "modulehost/MaintenanceFixture.h"
#include "platform/acad/AnnotationScale.h"
#include "platform/acad/DbMText.h"
#include "platform/win/Sound.h"

namespace {

using namespace acad;

// Fixture for upgrades. A test writes a version into the kernel's module record, adds whatever old
// records it needs, runs the upgrade and reads the version, records and settings back. The last
// two helpers prepare the annotation scale and the texts for the notice about text scaling.
class DrawingUpgrade : public qortest::MaintenanceTest {
 protected:
  AcDbObjectId kernelRecord(bool create) { return _UsrModulGet(db, _GetModulCode(kModulHost, true), create); }
  void storeVersion(std::int32_t version) { ASSERT_TRUE(_UsrModulSetVersion(db, kernelRecord(true), version)); }
  // Reads with create set to false, so that asking for the version does not itself add the record
  // that the upgrade was to make.
  std::int32_t storedVersion() { return _UsrModulGetVersion(db, kernelRecord(false)); }
  bool hasRecord(const wchar_t* name) { return !_UsrModulGet(db, name, false).isNull(); }
  // The settings as a drawing that never had them holds them.
  void startSettings() {
    data()->SetTransactMode(0);
    data()->SetLeaderSys(1, false);
  }
  // The recorder holds other kinds of events too, so the message boxes are picked out.
  std::vector<win::Recorded> boxes() {
    std::vector<win::Recorded> found;
    for (const win::Recorded& event : win::Recorder::events())
      if (event.kind == win::Recorded::kMessageBox) found.push_back(event);
    return found;
  }
  // Annotative in the current scale when scaled; "qor" data on both.
  void addTexts(int scaled, int unscaled) {
    for (int i = 0; i < scaled + unscaled; ++i) {
      auto* text = new AcDbMText;
      text->setContents(L"DN 300");
      SetXDataOwner(text, kOwner);
      // The text goes into the drawing first, since it is made annotative through its id.
      const AcDbObjectId id = add(text);
      if (i < scaled) {
        // Made annotative, a text carries the current scale.
        ASSERT_TRUE(_ObjectSetScaleableById(document, id, true));
      }
    }
  }
  // The current annotation scale 2:1: a scale factor of 0.5.
  void useScaleTwoToOne() {
    AcDbObjectContextCollection* scales =
        db->objectContextManager()->contextCollection(ACDB_ANNOTATIONSCALES_COLLECTION);
    AcDbAnnotationScale scale;
    scale.setName(L"2:1");
    // Two paper units stand for one drawing unit, which gives the factor 1 / 2 = 0.5.
    scale.setPaperUnits(2);
    scale.setDrawingUnits(1);
    // The scale is added to the drawing's list before it is made the current one.
    ASSERT_EQ(scales->addContext(&scale), eOk);
    ASSERT_EQ(db->setCannoscale(&scale), eOk);
  }
};

TEST_F(DrawingUpgrade, SettingsFollowTheStoredVersion) {
  // Each row gives a stored version and the settings expected after the upgrade. Polygons are
  // changed for version 4 but not for 5, the leader type for 5 but not for 7, the transaction mode
  // for 7 but not for 8, and the leader system for 13 but not for 14. The rows lie on both sides
  // of these limits.
  struct Case {
    std::int32_t stored;
    int transact, polygon, leaderType, leaderSys;
  };
  // The defaults: transaction mode 0 (set), polygons 0, leader type 0, leader system 1 (set).
  for (const Case& c : {Case{4, 1, 1, 1, 0}, Case{5, 1, 0, 1, 0}, Case{7, 1, 0, 0, 0}, Case{8, 0, 0, 0, 0},
                        Case{13, 0, 0, 0, 0}, Case{14, 0, 0, 0, 1}}) {
    SCOPED_TRACE(c.stored);
    // Removes the module records of the previous row, whose version has already been raised,
    // before the next version is stored.
    _RemoveModulDict(db);
    startSettings();
    storeVersion(c.stored);
    _UpgradeDrawing(document);
    EXPECT_EQ(storedVersion(), kDataVersion);
    EXPECT_EQ(data()->GetTransactMode(), c.transact);
    EXPECT_EQ(data()->GetPolygonType(), c.polygon);
    EXPECT_EQ(data()->GetLeaderType(), c.leaderType);
    EXPECT_EQ(data()->GetLeaderSys(), c.leaderSys);
    // startSettings resets only the transaction mode and the leader system. Without these two
    // lines the polygon type 1 from version 4 would still be there when version 5 expects 0.
    data()->SetPolygonType(0, false);
    data()->SetLeaderType(0, false);
  }
  EXPECT_TRUE(db->undoRecording()) << "switched on again";
}

TEST_F(DrawingUpgrade, AnOldModuleRecordBecomesModuleOnesWithItsClasses) {
  storeVersion(2);
  ASSERT_FALSE(_UsrModulGet(db, L"qorMod0318", true).isNull());
  // This name contains the old module code and must change with it; the next class has no such
  // code and must be left as it is.
  const AcDbObjectId schacht = qortest::addClassRecord(db, L"CLS_qorMod0318_Schacht");
  const AcDbObjectId other = qortest::addClassRecord(db, L"Fremd");
  _UpgradeDrawing(document);
  EXPECT_FALSE(hasRecord(L"qorMod0318"));
  EXPECT_TRUE(hasRecord(_GetModulCode(1, true)));
  // Only the code in the middle is exchanged; the start CLS_ and the ending _Schacht stay.
  EXPECT_EQ(_UsrClassGetName(db, schacht), L"CLS_" + _GetModulCode(1, true) + L"_Schacht");
  EXPECT_EQ(_UsrClassGetName(db, other), L"Fremd");
  EXPECT_EQ(storedVersion(), kDataVersion);
}

TEST_F(DrawingUpgrade, ADrawingNewToTheKernelGetsTheVersionAndNoSettings) {
  // No version is stored here, so the kernel has no record in the drawing yet. That sets this case
  // apart from the old versions above.
  startSettings();
  const AcDbObjectId classId = qortest::addUserClass(db, L"CLS_Test", {{L"Nummer", 11, 0, true}});
  const AcDbObjectId object = _UsrObjectCreate(db, classId);
  // The size is 3, two digits and the terminating null, and the same size is expected after the
  // upgrade.
  ASSERT_TRUE(qortest::writeValue(db, object, L"Nummer", "17", 3));
  _UpgradeDrawing(document);
  EXPECT_EQ(storedVersion(), kDataVersion);
  // The settings keep their starting values, although an upgrade from version 7 would have set the
  // mode to 1 and the leader system to 0.
  EXPECT_EQ(data()->GetTransactMode(), 0);
  EXPECT_EQ(data()->GetLeaderSys(), 1);
  TAcadOpenObj* loaded = _UsrObjectLoad(db, object);
  void* value = nullptr;
  EXPECT_EQ(_UsrObjectGetDataByName(db, loaded, L"Nummer", &value), 3) << "the value written back";
  _AcadFree(&value);
  _UsrObjectFree(db, &loaded);
  EXPECT_EQ(openCount(), 0);
}

TEST_F(DrawingUpgrade, ANewerVersionGoesThroughTheFirstRenameOnlyAndIsStampedCurrent) {
  storeVersion(15);
  // Two old records that different renames look for: this one is taken up for version 15, the next
  // one is not.
  ASSERT_FALSE(_UsrModulGet(db, L"qorApp", true).isNull());
  ASSERT_FALSE(_UsrModulGet(db, L"qorMod0319", true).isNull());
  _UpgradeDrawing(document);
  EXPECT_FALSE(hasRecord(L"qorApp"));
  EXPECT_TRUE(hasRecord(_GetModulCode(1, true)));
  EXPECT_TRUE(hasRecord(L"qorMod0319")) << "the third rename is not for this version";
  // The stored 15 is replaced, so the number can also go down.
  EXPECT_EQ(storedVersion(), kDataVersion);
}

TEST_F(DrawingUpgrade, TheTextScalingNoticeWhenMostTextsAreScaled) {
  struct Case {
    int scaled, unscaled;
    bool notice;
  };
  // Ten of 13 texts are more than half and bring the notice; three of 6 are only half and do not.
  for (const Case& c : {Case{10, 3, true}, Case{3, 3, false}}) {
    SCOPED_TRACE(c.scaled);
    // A drawing of its own for each case.
    qortest::MaintenanceTest::TearDown();
    // The fixture is set up again by hand. GoogleTest's own TearDown after the test then belongs
    // to the SetUp of the last case, so the calls stay paired.
    qortest::MaintenanceTest::SetUp();
    useScaleTwoToOne();
    addTexts(c.scaled, c.unscaled);
    win::Recorder::clear();
    // The result is true with and without a notice, so only the recorded boxes tell the two cases
    // apart.
    EXPECT_TRUE(_CheckTextScaling(document));
    const std::vector<win::Recorded> shown = boxes();
    ASSERT_EQ(shown.size(), c.notice ? 1u : 0u);
    if (!c.notice) continue;
    EXPECT_EQ(shown[0].detail, L"Updatehinweis");
    // The notice gives the factor 0.5, the count 10 of 10 + 3 = 13, and the reverse factor 1 / 0.5
    // = 2.
    for (const wchar_t* part : {L"Skalierungsfaktor von 0.5 eingestellt", L"10 von insgesamt 13 Texten",
                                L"mit Faktor 2 skalieren!"})
      EXPECT_NE(shown[0].text.find(part), std::wstring::npos) << acad::toUtf8(shown[0].text);
  }
}

}  // namespace
