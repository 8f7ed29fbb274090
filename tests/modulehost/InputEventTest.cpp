// Input events run in-process against the host stand-in, with a recording
// module as the event's module: the loop of passes and breaks in both jig
// modes, the classic selection with its filters and preselection, the
// window and "SELECTIONCYCLING" steps, the prompt options, the objects under a
// point and the ends of older events.
#include "interaction/EventList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "shell/HostCommands.h"
#include "shell/HostVariables.h"
#include "dbopen/AcadOpenObj.h"
#include "dbopen/AcadTypedOpen.h"
#include "datamodel/CustomObjectOpen.h"
#include "datamodel/LandBridge.h"
#include "datamodel/PipeNetworkBridge.h"
#include "dbopen/ShellServices.h"
#include "datamodel/DocDataServices.h"
#include "datamodel/UsrClass.h"
#include "datamodel/UsrObject.h"
#include "modulehost/ModulHostFixture.h"
#include "modulehost/ModulInstance.h"
#include "modulehost/ModulStart.h"
#include "modulehost/ScriptedEvents.h"
#include "objects/qorObject.h"
#include "platform/acad/Alert.h"
#include "platform/acad/CommandLine.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Editor.h"
#include "platform/acad/HostWindows.h"
#include "platform/acad/ResBuf.h"
#include "platform/acad/SelectionSets.h"
#include "platform/civil/CivilObjects.h"
#include "platform/mfc/Dialog.h"
#include "platform/win/Window.h"
#include "support/BlockEntities.h"
#include "support/NullKanal.h"

namespace {

using acad::AcDbObjectId;
using acad::AcGePoint3d;

using qortest::answer;
using qortest::at;

// What the module answers 1008 with, in order; 0 once they are used up.
std::vector<std::uint8_t> breakAnswers;
// Called with each event the module gets; may call back into the kernel.
void (*eventHook)(std::int32_t code) = nullptr;

// Stands in for the module's event entry. For a break it writes the next prepared answer into byte
// 28 of the message, where the kernel reads it back: nonzero asks for another pass, 0 ends the
// event. The test's hook runs afterwards, so the answer is already in place when the hook calls
// into the kernel.
void onEvent(std::int32_t code, std::uint8_t* message) {
  if (code == 1008) {
    message[28] = breakAnswers.empty() ? 0 : breakAnswers.front();
    if (!breakAnswers.empty()) breakAnswers.erase(breakAnswers.begin());
  }
  if (eventHook) eventHook(code);
}

// Fixture that starts one recording module and drives its event list. A test registers an event,
// lays out the operator's input in advance, and calls Start, which runs the passes to their end
// before it returns. The test then reads the messages the module got from the journal.
class InputEvent : public qortest::ModulHostShell {
 protected:
  static constexpr TqorModul kKind = 3;
  // A value of the caller's own that the kernel hands back in each message; the tests find it at
  // offset 16.
  static constexpr std::int64_t kUser = 7;

  // The module must be running before its event list can be fetched. Input, answers and hook are
  // global and outlast a test, so they are reset here, and the handler is installed only after the
  // module has started.
  void SetUp() override {
    ModulHostShell::SetUp();
    ASSERT_TRUE(_StartApp(document, kKind, L""));
    acad::ScriptedInput::instance().clear();
    breakAnswers.clear();
    eventHook = nullptr;
    modjournal::behaviour().onEvent = onEvent;
    events = instanceOf(document, kKind)->GetEventList();
    setJigMode(0);
  }
  // The hooks are taken out before the base class shuts down, so that no event sent during the
  // shutdown reaches a test's code.
  void TearDown() override {
    acad::ScriptedInput::instance().clear();
    eventHook = nullptr;
    modjournal::behaviour().onEvent = nullptr;
    ModulHostShell::TearDown();
  }

  // Mode 0 reads input through the host's prompts, mode 1 through a jig.
  void setJigMode(int mode) { qorDataManager::GetDocData(document)->SetJigEvent(mode); }

  AcDbObjectId add(acad::AcDbEntity* entity) {
    return qortest::appendToBlock(document->database(), acad::ACDB_MODEL_SPACE, entity);
  }
  AcDbObjectId line(double x0, double y0, double x1, double y1) {
    return add(new acad::AcDbLine(AcGePoint3d(x0, y0, 0), AcGePoint3d(x1, y1, 0)));
  }
  AcDbObjectId layer(const wchar_t* name, bool locked, bool off, bool frozen) {
    acad::AcDbLayerTable* layers = nullptr;
    EXPECT_EQ(acad::acdbOpenObject(layers, document->database()->layerTableId(), acad::kForWrite), acad::eOk);
    auto* record = new acad::AcDbLayerTableRecord;
    record->setName(name);
    // The state is set on the new record before it joins the table. Both are then closed, because
    // an entity can be put on the layer only once they are free.
    record->setIsLocked(locked);
    record->setIsOff(off);
    record->setIsFrozen(frozen);
    AcDbObjectId id;
    layers->add(id, record);
    record->close();
    layers->close();
    return id;
  }
  void putOnLayer(AcDbObjectId entity, AcDbObjectId layerId) {
    acad::AcDbEntity* open = nullptr;
    ASSERT_EQ(acad::acdbOpenObject(open, entity, acad::kForWrite), acad::eOk);
    open->setLayer(layerId);
    open->close();
  }

  // The codes of the events the module got, in order (cursor moves left out).
  static std::vector<std::int32_t> codes() {
    std::vector<std::int32_t> found;
    for (const modjournal::Call& call : modjournal::calls())
      if (call.module == "qorMod03" && call.entry == "ModulEvent") {
        // The event code is the first 32-bit value of the message.
        const auto code = at<std::int32_t>(call.message, 0);
        if (code != 1006) found.push_back(code);
      }
    return found;
  }
  // The pointers lead into the journal itself, so they must not be used after the journal has been
  // cleared.
  static std::vector<const modjournal::Call*> sent(std::int32_t code) {
    std::vector<const modjournal::Call*> found;
    for (const modjournal::Call& call : modjournal::calls())
      if (call.module == "qorMod03" && call.entry == "ModulEvent" && at<std::int32_t>(call.message, 0) == code)
        found.push_back(&call);
    return found;
  }
  static std::wstring transcript() { return acad::CommandLine::instance().transcript(); }

  // Registers an event and clears the journal last, so the codes a test reads begin with Start.
  // The event stays in the list after it has ended, and a test can still look at it until a later
  // Start removes it.
  TEvent* start(bool selection) {
    TEvent* event = events->RegEventHandler(kUser);
    if (selection) events->EnableSelectionEvents();
    modjournal::calls().clear();
    return event;
  }

  TEventList* events = nullptr;
};

using Codes = std::vector<std::int32_t>;

TEST_F(InputEvent, PassesGoOnUntilTheModuleAnswersTheBreakWithZero) {
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    setJigMode(mode);
    TEvent* event = start(false);
    // A point, then a cancel answered 1 (a new pass), then a cancel answered 0.
    answer({L"10,0", L"cancel", L"4,5", L"cancel"});
    breakAnswers = {1, 0};
    events->Start();
    // 1010 opens the event once, not once for each pass. The point 10,0 gives 1005, the first
    // cancel gives 1008 and is answered 1, the point 4,5 gives 1005 in the new pass, and the
    // second cancel's 1008 is answered 0.
    EXPECT_EQ(codes(), (Codes{1010, 1005, 1008, 1005, 1008}));
    const auto points = sent(1005);
    ASSERT_EQ(points.size(), 2u);
    // The x of the point is at offset 56 and the y at offset 64.
    EXPECT_EQ(at<double>(points[1]->message, 56), 4);
    EXPECT_EQ(at<double>(points[1]->message, 64), 5);
    EXPECT_EQ(at<void*>(points[0]->message, 16), reinterpret_cast<void*>(kUser));
    EXPECT_TRUE(event->IsEnded());
    EXPECT_EQ(event->jig, nullptr);
  }
}

TEST_F(InputEvent, PointPassesClearTheProgramSelection) {
  const AcDbObjectId a = line(0, 0, 10, 0);
  acad::ads_name name{}, set{};
  acad::acdbGetAdsName(name, a);
  // A null set makes acedSSAdd create a new set that holds the line.
  acad::acedSSAdd(name, nullptr, set);
  acad::acedSSSetFirst(set, nullptr);
  // The set is the caller's to free; the host keeps its own selection.
  acad::acedSSFree(set);
  start(false);
  answer({L"cancel"});
  events->Start();
  acad::resbuf* grips = nullptr;
  acad::resbuf* picked = nullptr;
  acad::acedSSGetFirst(&grips, &picked);
  EXPECT_EQ(picked, nullptr) << "the pick-first set is empty";
  // The lists returned by acedSSGetFirst belong to the caller, who has to release them.
  acad::acutRelRb(grips);
  acad::acutRelRb(picked);
}

TEST_F(InputEvent, ASelectionSnapsToTheFirstCurveAndSkipsWhatTheFilterRefuses) {
  const AcDbObjectId free = line(0, 0, 10, 0);
  const AcDbObjectId locked = line(20, 0, 30, 0);
  putOnLayer(locked, layer(L"Gesperrt", true, false, false));
  TEvent* event = start(true);
  // A line is of kind 6. With this filter the layer counts as well, so the line on the locked
  // layer is refused.
  event->AddObjKind(6);
  // Both picks lie 0.5 beside a line, near enough to hit it. The first hits the free line, the
  // second the locked one.
  answer({L"5,0.5", L"25,0.5", L"cancel"});
  events->Start();
  // Two picks give only one 1007. The refused pick prints its message and the pass goes on to the
  // cancel.
  EXPECT_EQ(codes(), (Codes{1010, 1007, 1008}));
  const auto selected = sent(1007);
  ASSERT_EQ(selected.size(), 1u);
  EXPECT_EQ(selected[0]->ids, std::vector<std::int64_t>{free.asOldId()});
  // The point 5,0.5 has become 5,0, the foot on the line from 0,0 to 10,0.
  EXPECT_EQ(at<double>(selected[0]->message, 56), 5) << "the closest point of the line";
  EXPECT_EQ(at<double>(selected[0]->message, 64), 0);
  EXPECT_NE(transcript().find(L"Kein Objekt gefunden!"), std::wstring::npos) << "the locked line";
}

TEST_F(InputEvent, APreselectionThatFitsTheFilterIsSentWithoutAPrompt) {
  const AcDbObjectId a = line(0, 0, 10, 0);
  for (bool filtered : {true, false}) {
    SCOPED_TRACE(filtered);
    TEvent* event = start(true);
    if (filtered) event->AddObjKind(6);
    acad::AcDbObjectIdArray picked;
    picked.append(a);
    // The list stands for objects the operator had picked before the event began.
    qorDataManager::GetDocData(document)->SetPickList(picked);
    answer({L"cancel"});
    events->Start();
    const auto selected = sent(1007);
    if (filtered) {
      ASSERT_EQ(selected.size(), 1u);
      EXPECT_EQ(selected[0]->ids, std::vector<std::int64_t>{a.asOldId()});
      EXPECT_EQ(at<double>(selected[0]->message, 56), 0);
      EXPECT_EQ(codes(), (Codes{1010, 1007, 1008})) << "the cancel ends the next pass";
    } else {
      // Without a filter nothing says that the preselection suits the event, so it is not sent and
      // the cancel is read at the prompt.
      EXPECT_TRUE(selected.empty()) << "the operator is asked";
    }
    // The list is emptied in both cases, so old picks do not turn up in the next event.
    EXPECT_TRUE(qorDataManager::GetDocData(document)->GetPickList().isEmpty());
  }
}

TEST_F(InputEvent, KindsLayersAndUserClassesFilter) {
  acad::AcDbDatabase* db = document->database();
  const AcDbObjectId plain = line(0, 0, 1, 0);
  const AcDbObjectId lockedLine = line(0, 1, 1, 1);
  putOnLayer(lockedLine, layer(L"L1", true, false, false));
  const AcDbObjectId offLine = line(0, 2, 1, 2);
  putOnLayer(offLine, layer(L"L2", false, true, false));
  const AcDbObjectId frozenLine = line(0, 3, 1, 3);
  putOnLayer(frozenLine, layer(L"L3", false, false, true));
  const AcDbObjectId filtered = _UsrClassCreate(db, L"Schacht", nullptr, 0);
  const AcDbObjectId other = _UsrClassCreate(db, L"Haltung", nullptr, 0);
  ASSERT_FALSE(filtered.isNull());
  const AcDbObjectId manhole = _UsrObjectCreate(db, filtered);
  const AcDbObjectId pipe = _UsrObjectCreate(db, other);
  // Adds the parent on the object's own record and closes the record at once, since the filter
  // opens the same objects later.
  const auto addParent = [db](AcDbObjectId object, AcDbObjectId parent) {
    TAcadOpenObj* record = _OpenqorObject(db, object, acad::kForWrite);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->GetQorObject()->add_ParentObj(parent), acad::eOk);
    _CloseAcDbObject(&record, true, L"test");
  };
  // line -> user object of another class -> user object of the filtered class.
  const AcDbObjectId child = line(5, 0, 6, 0);
  const AcDbObjectId middle = _UsrObjectCreate(db, other);
  // The filter has to climb two steps here: from the line to the middle object, whose class does
  // not fit, and on to the manhole, whose class does.
  addParent(middle, manhole);
  ASSERT_TRUE(acadSetEntityParent(db, child, middle));
  // A line whose parent is one of two objects that are each other's parent.
  const AcDbObjectId ring1 = _UsrObjectCreate(db, other);
  const AcDbObjectId ring2 = _UsrObjectCreate(db, other);
  addParent(ring1, ring2);
  // Each of the two is now the other's parent. A climb that did not notice objects it had already
  // met would not end.
  addParent(ring2, ring1);
  const AcDbObjectId ringLine = line(7, 0, 8, 0);
  ASSERT_TRUE(acadSetEntityParent(db, ringLine, ring1));

  struct Case {
    const char* name;
    std::vector<std::uint8_t> kinds;
    std::vector<std::int64_t> classes;
    AcDbObjectId object;
    bool taken;
  };
  // The first row shows that without a filter even a line on a switched-off layer is taken; the
  // layer rows are refused only under a kind. A user object has no layer or line kind of its own,
  // yet passes kind 6. Under a class filter the object itself or one of its parents must be of
  // that class.
  const Case cases[] = {
      {"no filter", {}, {}, offLine, true},
      {"kind 6, plain line", {6}, {}, plain, true},
      {"kind 6, locked layer", {6}, {}, lockedLine, false},
      {"kind 6, switched-off layer", {6}, {}, offLine, false},
      {"kind 6, frozen layer", {6}, {}, frozenLine, false},
      {"kind 6, a user object", {6}, {}, pipe, true},
      {"kind 7 refuses a line", {7}, {}, plain, false},
      {"class, its object", {}, {filtered.asOldId()}, manhole, true},
      {"class, another class", {}, {filtered.asOldId()}, pipe, false},
      {"class, a line of nothing", {}, {filtered.asOldId()}, plain, false},
      {"class, the grandparent decides", {}, {filtered.asOldId()}, child, true},
      {"class, a cycle of parents ends", {}, {filtered.asOldId()}, ringLine, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TEvent event;
    event.document = document;
    event.kind = kKind;
    event.objKinds = c.kinds;
    event.usrClasses = c.classes;
    // The id is passed by reference and may be replaced by the check, so the row's own id is not
    // handed over.
    AcDbObjectId id = c.object;
    EXPECT_EQ(event.IsObjectValid(id, false), c.taken);
  }

  TEvent event;
  event.document = document;
  event.AddUsrClass(filtered.asOldId());
  // No kind was added, so the user class alone leads to this list of kinds, and the class names
  // for the host's filter follow from it.
  EXPECT_EQ(event.GetEffectiveObjKinds(), (std::vector<std::uint8_t>{8, 11, 18, 7, 9, 22, 6}));
  const qorArray<qorString> names = event.GetClassNames();
  EXPECT_TRUE(names.Contains(qorString(L"LINE")));
  EXPECT_TRUE(names.Contains(qorString(L"INSERT")));
  acad::resbuf* filter = event.BuildClassFilter();
  ASSERT_NE(filter, nullptr);
  // The chain is a selection filter for the host. Entries of type -4 hold the operators "<or" and
  // "or>", and between them stands one entry of type 0, an entity type name, for each class name.
  EXPECT_EQ(filter->restype, -4);
  EXPECT_EQ(std::wstring(filter->resval.rstring), L"<or");
  int entries = 0;
  const acad::resbuf* last = filter;
  // Counts the type 0 entries and remembers the last link, which must be the closing operator.
  for (const acad::resbuf* rb = filter->rbnext; rb; rb = rb->rbnext) {
    if (rb->restype == 0) ++entries;
    last = rb;
  }
  EXPECT_EQ(entries, names.GetCount());
  EXPECT_EQ(std::wstring(last->resval.rstring), L"or>");
  acad::acutRelRb(filter);
  TEvent none;
  // With neither kinds nor classes there is nothing to filter by, and the result is null instead
  // of an empty pair of brackets.
  EXPECT_EQ(none.BuildClassFilter(), nullptr);
}

// A network bridge that links the parts it was told of, and a land bridge
// that takes every land object for a COGO point.
class LinkingKanal : public qortest::NullKanal {
 public:
  std::map<std::int64_t, AcDbObjectId> links;

  // A part that has no link gives a null id, which means that it belongs to no user object.
  AcDbObjectId GetUsrObjectOfPart(AcDbObjectId part) override {
    const auto it = links.find(part.asOldId());
    return it == links.end() ? AcDbObjectId() : it->second;
  }
};

class CogoLand : public TLandBridge {
 public:
  std::uint8_t GetLandClass(acad::AcDbDatabase*, AcDbObjectId) override { return kCogoPoint; }
  // The code counts as a filter value only for this one class; other classes give 0.
  std::int64_t GetLandKindCode(std::uint8_t landClass) override { return landClass == kCogoPoint ? 153 : 0; }
};

// Services that hand out the two bridges above. The test can withdraw the land bridge through
// withLand while the services stay installed, and a null document gets neither list nor bridge.
class CivilServices : public TDocDataServices {
 public:
  TAcadOpenClassList* GetOpenClassList(acad::AcApDocument* document) override {
    return document ? qorDataManager::GetDocData(document)->GetOpenClassList() : nullptr;
  }
  TKanalSeam* GetKanal(acad::AcApDocument* document) override { return document ? &kanal : nullptr; }
  TLandBridge* GetLand(acad::AcApDocument* document) override { return document && withLand ? &land : nullptr; }
  LinkingKanal kanal;
  CogoLand land;
  bool withLand = true;
};

TEST_F(InputEvent, CivilPartsStandForTheirUserObjectsAndTheLandBridgeGivesTheCogoCode) {
  acad::AcDbDatabase* db = document->database();
  // The Civil classes must be known to the host before entities of them are added to a drawing.
  civil::registerClasses();
  const auto addCivil = [db](acad::AcDbEntity* entity) {
    AcDbObjectId id;
    EXPECT_EQ(civil::addToModelSpace(db, entity, id), acad::eOk);
    entity->close();
    return id;
  };
  const AcDbObjectId linkedPipe = addCivil(new civil::AeccDbPipe);
  const AcDbObjectId loosePipe = addCivil(new civil::AeccDbPipe);
  const AcDbObjectId point = addCivil(new civil::AeccDbCogoPoint);
  const AcDbObjectId filtered = _UsrClassCreate(db, L"Schacht", nullptr, 0);
  const AcDbObjectId manhole = _UsrObjectCreate(db, filtered);
  CivilServices services;
  services.kanal.links[linkedPipe.asOldId()] = manhole;
  // The kernel keeps a pointer to this local object, so it has to be taken back at the end of the
  // test, before the object goes out of scope.
  _SetDocDataServices(&services);

  TEvent event;
  event.document = document;
  event.AddUsrClass(filtered.asOldId());
  // The id goes in as the pipe and comes out as the manhole, so each check starts from a fresh
  // copy.
  AcDbObjectId id = linkedPipe;
  EXPECT_TRUE(event.IsUsrObjFilterValid(id, true));
  EXPECT_EQ(id, manhole) << "the part's user object is reported";
  id = loosePipe;
  EXPECT_FALSE(event.IsUsrObjFilterValid(id, true));
  ASSERT_FALSE(acad::AlertBox::shown().empty());
  EXPECT_EQ(acad::AlertBox::shown().back(), L"qor: Element gehört nicht zum aktuellen Netz!");
  // The number of alerts is noted so that the next call, with reporting off, can be shown to add
  // none although it refuses the pipe again.
  const std::size_t alerts = acad::AlertBox::shown().size();
  id = loosePipe;
  EXPECT_FALSE(event.IsUsrObjFilterValid(id, false));
  EXPECT_EQ(acad::AlertBox::shown().size(), alerts) << "no report asked for";

  TEvent cogo;
  cogo.document = document;
  // 153 is the number that CogoLand gives for its point class. It goes into the same list as the
  // ids of user classes.
  cogo.AddUsrClass(153);
  EXPECT_TRUE(cogo.GetEffectiveObjKinds().empty()) << "a Civil code is no user class of the kernel";
  const qorArray<qorString> names = cogo.GetClassNames();
  ASSERT_EQ(names.GetCount(), 1) << "the DXF name of the COGO point class";
  EXPECT_EQ(names[0], _GetClassDxfName(L"AeccDbCogoPoint"));
  id = point;
  EXPECT_TRUE(cogo.IsObjectValid(id, false));
  // Only the bridge can say that the point belongs to code 153, so the same filter refuses the
  // same point once it is gone.
  services.withLand = false;
  id = point;
  EXPECT_FALSE(cogo.IsObjectValid(id, false)) << "without a land bridge";
  _SetDocDataServices(nullptr);
}

TEST_F(InputEvent, ACursorMoveReachesTheModuleAndTheApertureFallsBackOnTheFilter) {
  const AcDbObjectId a = line(0, 0, 10, 0);
  TEvent* event = start(true);
  // The hook is a plain function pointer, so its lambda cannot capture anything. What it needs is
  // static and is set anew at the start of the test.
  static TEventList* list = nullptr;
  static std::vector<std::size_t> found;
  list = events;
  found.clear();
  // Makes the search in the aperture fail, so the object found during the move can only come from
  // what the input-point filter saw.
  acad::acadSetApertureReject(true);
  eventHook = [](std::int32_t code) {
    if (code == 1006) found.push_back(list->GetObjectsAtPoint(AcGePoint3d(5, 0, 0)).length());
  };
  // The cursor moves to 5,0 without a click, so the module gets 1006 but no selection.
  answer({L"move 5,0", L"cancel"});
  events->Start();
  acad::acadSetApertureReject(false);
  eventHook = nullptr;
  ASSERT_FALSE(sent(1006).empty());
  EXPECT_EQ(at<double>(sent(1006)[0]->message, 56), 5);
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(found[0], 1u) << "the objects the input-point filter saw under the cursor";
  acad::acadSetApertureReject(true);
  EXPECT_TRUE(event->GetObjectsAtPoint(AcGePoint3d(5, 0, 0)).isEmpty()) << "no pass, no filter";
  acad::acadSetApertureReject(false);
  // With the aperture search working again the line is found outside a pass too.
  EXPECT_EQ(event->GetObjectsAtPoint(AcGePoint3d(5, 0, 0)).length(), 1);
  (void)a;
}

TEST_F(InputEvent, SelectionCyclingIsOffDuringTheEventAndBackAfterTheBreak) {
  acad::AcDbDatabase* db = document->database();
  acadSetVarAsInt(db, L"SELECTIONCYCLING", 2);
  // Starts at -1, so a hook that was not reached would not look like the expected 0.
  static int during = -1;
  static acad::AcDbDatabase* database = nullptr;
  database = db;
  eventHook = [](std::int32_t code) {
    if (code == 1005) during = acadGetVarAsInt(database, L"SELECTIONCYCLING");
  };
  start(false);
  answer({L"1,1", L"cancel"});
  events->Start();
  EXPECT_EQ(during, 0);
  // The value from before the event is back, not some fixed default.
  EXPECT_EQ(acadGetVarAsInt(db, L"SELECTIONCYCLING"), 2);
}

TEST_F(InputEvent, AModalDialogGivesTheMainWindowForThePassAndTakesItBack) {
  const win::HWND main = acad::AcUiMainWindow()->m_hWnd;
  const win::HWND dialog = win::WindowStation::create(L"module dialog");
  // A dialog in front and a disabled main window are the state that a modal dialog leaves behind.
  win::SetForegroundWindow(dialog);
  win::EnableWindow(main, win::FALSE);
  static win::HWND mainWindow = nullptr;
  static bool enabledDuring = false;
  mainWindow = main;
  eventHook = [](std::int32_t code) {
    if (code == 1005) enabledDuring = win::IsWindowEnabled(mainWindow);
  };
  start(false);
  answer({L"1,1", L"cancel"});
  events->Start();
  // The operator has to point in the drawing, so the main window must accept input while the pass
  // runs.
  EXPECT_TRUE(enabledDuring);
  // After the pass the main window is disabled again and the focus is back on the dialog, as
  // before.
  EXPECT_FALSE(win::IsWindowEnabled(main));
  EXPECT_EQ(win::GetFocus(), dialog);
  // Puts the main window back into its usual state and removes the dialog, since both exist
  // outside this test.
  win::EnableWindow(main, win::TRUE);
  win::WindowStation::destroy(dialog);
}

TEST_F(InputEvent, ANewEventEndsTheRunningOneAndTheNextStartRemovesIt) {
  static TEventList* list = nullptr;
  static TEvent* second = nullptr;
  list = events;
  second = nullptr;
  eventHook = [](std::int32_t code) {
    // Registers the new event from inside the old one's message. The check for null keeps a second
    // point from registering another.
    if (code == 1005 && !second) second = list->RegEventHandler(8);
  };
  TEvent* first = start(false);
  answer({L"1,1", L"2,2"});
  events->Start();
  EXPECT_TRUE(first->IsEnded()) << "terminated: its break ends it";
  // The point 1,1 is the last one this event reports. Registering the other event ends it, so 2,2
  // does not arrive as a second 1005.
  EXPECT_EQ(codes(), (Codes{1010, 1005, 1008}));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(events->GetCurrent(), second);
  modjournal::calls().clear();
  eventHook = nullptr;
  answer({L"cancel"});
  events->Start();
  // The ended event was still in the list during its own Start; it is removed when the next one
  // starts.
  EXPECT_FALSE(events->Contains(first));
  const auto loop = sent(1010);
  ASSERT_EQ(loop.size(), 1u);
  // The new loop belongs to the second event, which carries the user value 8 instead of 7.
  EXPECT_EQ(at<void*>(loop[0]->message, 16), reinterpret_cast<void*>(std::intptr_t{8}));
}

TEST_F(InputEvent, AnOlderEventWhoseInputNeverEndsIsTriedOnce) {
  TEvent* stuck = events->RegEventHandler(1);
  // Set by hand to look like an event whose input is still running, so that ending it does not
  // succeed.
  stuck->ended = 0;
  stuck->inputActive = 1;
  TEvent* next = events->RegEventHandler(2);
  answer({L"cancel"});
  events->Start();
  EXPECT_TRUE(events->Contains(stuck)) << "it stays until it ends";
  EXPECT_TRUE(next->IsEnded());
  // Now the input is over and the event counts as ended, so the next Start can remove it.
  stuck->inputActive = 0;
  stuck->ended = 1;
  events->Start();
  EXPECT_FALSE(events->Contains(stuck));
}

// --- Prompt options ----------------------------------------------------------------

std::wstring textOf(acad::resbuf* messages) {
  std::wstring text = messages && messages->restype == acad::RTSTR ? messages->resval.rstring : L"";
  acad::acutRelRb(messages);
  return text;
}

TEST_F(InputEvent, PromptOptionsAskLimitAndReport) {
  TEvent* event = start(false);
  // Start is not called in this test, so the event is marked as running by hand.
  event->ended = 0;
  const int snap = event->AddField(L"Fang", 0, 0, 1, 1, TStatusBlockField::kSwitch);
  const int count = event->AddField(L"Anzahl", 1, 10, 1, 1, TStatusBlockField::kWhole);
  // The pieces are separated by \r: the first is the name shown, the others are the choices
  // counted from 0. The value 1 set below therefore means B.
  const int mode = event->AddField(L"Modus\rA\rB", 0, 0, 1, 1, TStatusBlockField::kChoice);
  const int single = event->AddField(L"Art\rNur", 0, 0, 1, 1, TStatusBlockField::kChoice);
  const int hidden = event->AddField(L"Versteckt", 0, 0, 1, 1, TStatusBlockField::kSwitch);
  const int free = event->AddField(L"Tiefe", 0, 0, 1, 1, TStatusBlockField::kReal);
  event->FindField(mode)->value = 1;

  EXPECT_EQ(event->FindField(snap)->GetDisplayText(true), qorString(L"Fang<aus>"));
  EXPECT_EQ(event->FindField(free)->GetDisplayText(true), qorString(L"Tiefe")) << "free: no value";
  // An option is found by the text shown at the prompt, state included and without regard to case,
  // because that text is what the operator types or clicks.
  EXPECT_EQ(event->FindField(qorString(L"fang<AUS>")), event->FindField(snap));
  EXPECT_EQ(event->FindField(qorString(L"b")), event->FindField(mode)) << "a choice by its piece";
  EXPECT_EQ(event->FindField(qorString(L"nichts")), nullptr);

  EXPECT_EQ(textOf(event->OnKeyword(L"Fang<aus>")), L"\nFang angeschalten.");
  auto changes = sent(1016);
  ASSERT_EQ(changes.size(), 1u);
  // The message carries the option's number at offset 56, its new value at offset 64 and the lock
  // state in byte 72.
  EXPECT_EQ(at<std::int32_t>(changes[0]->message, 56), snap);
  EXPECT_EQ(at<double>(changes[0]->message, 64), 1);
  EXPECT_EQ(changes[0]->message[72], 0) << "the lock state stays free";

  // The limits are 1 and 10, so 25 becomes 10.
  answer({L"25"});
  EXPECT_EQ(textOf(event->OnKeyword(L"Anzahl")), L"\nAnzahl auf <10> gesetzt.");
  EXPECT_EQ(event->FindField(count)->value, 10);
  EXPECT_EQ(event->FindField(count)->GetDisplayText(true), qorString(L"Anzahl<10>")) << "now fixed";

  // An empty answer keeps the current value, which the prompt offers in angle brackets.
  answer({L""});
  EXPECT_EQ(textOf(event->OnKeyword(L"Modus")), L"\nModus auf <B> gesetzt.");
  EXPECT_NE(transcript().find(L"Modus (0=A,1=B) <1>"), std::wstring::npos);
  EXPECT_EQ(event->FindField(mode)->value, 1);
  // There are two choices, 0 and 1, so 7 is brought down to 1.
  answer({L"7"});
  EXPECT_EQ(textOf(event->OnKeyword(L"Modus")), L"\nModus auf <B> gesetzt.");
  EXPECT_EQ(event->FindField(mode)->value, 1) << "limited to the last choice";

  // A value outside the list on purpose. With a single choice there is nothing to ask, so it is
  // set to 0.
  event->FindField(single)->value = 3;
  EXPECT_EQ(textOf(event->OnKeyword(L"Art")), L"\nArt auf <Nur> gesetzt.") << "without asking";
  EXPECT_EQ(event->FindField(single)->value, 0);

  // A hidden option can still be typed. It is answered with a message, its value stays, and the
  // module is not told.
  event->FindField(hidden)->visible = 0;
  modjournal::calls().clear();
  EXPECT_EQ(textOf(event->OnKeyword(L"Versteckt<aus>")), L"\nVersteckt - Option nicht verfügbar.");
  EXPECT_TRUE(sent(1016).empty());

  answer({L"cancel"});
  // 0 means that the number is fixed. After the cancel it is 1, and null comes back instead of a
  // message.
  event->FindField(count)->lockState = 0;
  EXPECT_EQ(event->OnKeyword(L"Anzahl<10>"), nullptr);
  EXPECT_EQ(event->FindField(count)->lockState, 1) << "a cancel frees the number";
}

TEST_F(InputEvent, KeywordListsHoldTheActiveOptionsAndTheAreaWordsOfClassicSelections) {
  TEvent* event = start(false);
  event->AddField(L"Fang", 0, 0, 1, 1, TStatusBlockField::kSwitch);
  const int off = event->AddField(L"Aus", 0, 0, 1, 1, TStatusBlockField::kSwitch);
  // A disabled option is left out of each keyword list below.
  event->FindField(off)->enabled = 0;
  qorString text;
  // The host reads keywords in two halves around an underscore, the local words and the global
  // ones; here both halves are the same.
  EXPECT_EQ(event->BuildKeywordText(text, 2, L" "), qorString(L"Fang<aus> _ Fang<aus>"));
  event->SetSelectionMode();
  // The window words come before the options. The text passed in still holds the previous result
  // and is replaced, not added to.
  EXPECT_EQ(event->BuildKeywordText(text, 0, L"/"), qorString(L"Fenster/FPolygon/Fang<aus>"));
  EXPECT_EQ(event->BuildKeywordText(text, 1, L" "), qorString(L" _ Fenster FPolygon Fang<aus>"));
  TEvent bare;
  // Without any words not even the underscore is written.
  EXPECT_EQ(bare.BuildKeywordText(text, 2, L" "), qorString());
}

TEST_F(InputEvent, AKeywordAtThePromptReachesItsOptionInEveryPass) {
  static TEventList* list = nullptr;
  list = events;
  eventHook = [](std::int32_t code) {
    // Options belong to one event, and each round registers a new one, so they are added when its
    // 1010 arrives.
    if (code == 1010) list->AddField(L"Fang", 0, 0, 1, 1, TStatusBlockField::kSwitch);
  };
  for (int mode : {0, 1})
    for (bool selection : {false, true}) {
      SCOPED_TRACE(std::to_string(mode) + (selection ? " selection" : " point"));
      setJigMode(mode);
      // The transcript is searched for the message in each round, so text from the round before
      // must be gone.
      acad::CommandLine::instance().clearTranscript();
      TEvent* event = start(selection);
      answer({L"Fang<aus>", L"cancel"});
      events->Start();
      // The keyword changes the option and the pass goes on; it counts as neither a point nor a
      // selection, and only the cancel brings the break.
      EXPECT_EQ(codes(), (Codes{1010, 1016, 1008}));
      ASSERT_EQ(sent(1016).size(), 1u);
      EXPECT_EQ(at<double>(sent(1016)[0]->message, 64), 1);
      // The host's prompts show the message; the jig does not.
      EXPECT_EQ(transcript().find(L"Fang angeschalten.") != std::wstring::npos, mode == 0);
      EXPECT_TRUE(event->IsEnded());
    }
}

TEST_F(InputEvent, ASwitchToSelectionDuringAPointPromptEndsThePassWithoutAnEvent) {
  static TEventList* list = nullptr;
  list = events;
  eventHook = [](std::int32_t code) {
    if (code == 1010) list->AddField(L"Wahl", 0, 0, 1, 1, TStatusBlockField::kSwitch);
    // The module changes the kind of input while the point prompt is still open.
    if (code == 1016) list->EnableSelectionEvents();
  };
  // Lies under the point 5,0, so that the second pass has something to select.
  line(0, 0, 10, 0);
  TEvent* event = start(false);
  answer({L"Wahl<aus>", L"5,0", L"cancel"});
  events->Start();
  // The option change ends the point pass without 1005 or 1008. The answer 5,0 is then read by a
  // selection pass and gives 1007, and the cancel gives the only break.
  EXPECT_EQ(codes(), (Codes{1010, 1016, 1007, 1008})) << "the next pass selects";
  EXPECT_EQ(event->selectionMode, 1);
}

}  // namespace
