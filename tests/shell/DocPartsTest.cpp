// The parts that the levels above the shell register for each document: the
// order in which a document's data makes and releases them, and the data of a
// document made while a level had not registered.
#include "shell/DocParts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/DocData.h"
#include "shell/HostVariables.h"
#include "datamodel/DocDataServices.h"
#include "foundation/qorMessage.h"
#include "interaction/DynDbEntityList.h"
#include "interaction/DynamicObjects.h"
#include "objects/ObjectModuleFixture.h"
#include "platform/acad/DbDatabase.h"
#include "support/KernelShell.h"

namespace {

using acad::AcApDocument;

// Registered while static objects are set up, before the tests start. GoogleTest takes over the
// object, so nothing here deletes it.
const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

// One log for all the recorders. Their callbacks are plain functions without a context of their
// own, so they need a shared place to write to.
std::vector<std::string>& events() {
  static std::vector<std::string> list;
  return list;
}

// Records the making and the release of the part, then hands both to the
// registration it stands in front of (the kernel's own).
template <class Part>
struct RecordedPart {
  // Static members of a template exist once for each Part, so each kind of part has its own saved
  // registration and its own name.
  static inline TDocPartFactory<Part> kernel;
  static inline const char* name = "";

  static Part* create(AcApDocument* document) {
    events().push_back(std::string("make ") + name);
    // The event is recorded even if nothing is registered behind. The part is then null, which the
    // document's data accepts.
    return kernel.create ? kernel.create(document) : nullptr;
  }
  static void release(AcApDocument* document, Part* part) {
    events().push_back(std::string("release ") + name);
    if (kernel.release) kernel.release(document, part);
  }
  // Registering returns what was registered before, and that is kept both for passing calls on and
  // for PutBack. Calling this twice without PutBack would save the recorder as its own kernel, and
  // create would call itself without end.
  static void Register(const char* partName) {
    name = partName;
    kernel = _RegisterShellServices(TDocPartFactory<Part>{create, release});
  }
  static void PutBack() { _RegisterShellServices(kernel); }
};

// Does for the modules what RecordedPart does for the single parts. The kind is passed in when an
// instance is made but not when it is released, so the release has to look it up.
struct RecordedModules {
  static inline TDocModulServices kernel;

  static TModulInstance* create(AcApDocument* document, TqorModul kind) {
    events().push_back("make module " + std::to_string(kind));
    return kernel.create(document, kind);
  }
  static void release(AcApDocument* document, TModulInstance* instance) {
    // Finds the kind by comparing the instance with those the document's data still holds. This
    // must come before the kernel's release, while the instance is in the table, and it relies on
    // the data still being listed: otherwise GetDocData would make new data.
    for (int kind = 1; kind < kModulCount; ++kind)
      if (qorDataManager::GetDocData(document)->GetModulInstance(static_cast<TqorModul>(kind)) == instance)
        events().push_back("release module " + std::to_string(kind));
    kernel.release(document, instance);
  }
  static void Register() {
    kernel = _ShellServices<TDocModulServices>();
    // Starts from a copy of the kernel's services and replaces two of them. Registering a new,
    // empty set would take the remaining services away.
    TDocModulServices recorded = kernel;
    recorded.create = create;
    recorded.release = release;
    _RegisterShellServices(recorded);
  }
  static void PutBack() { _RegisterShellServices(kernel); }
};

// Marks the two ends of the deletion in the same log, so that the releases can be placed between
// or after them. It has a name because adding and removing need the same listener.
const TDocDataListener recordedListener{[](CDocData*) { events().push_back("to be deleted"); },
                                        [](CDocData*) { events().push_back("deleted"); }};

class DocParts : public qortest::KernelShell {
 protected:
  // The recorders must stand before any test asks for data, because parts are made along with the
  // data from what is registered at that moment.
  void SetUp() override {
    KernelShell::SetUp();
    events().clear();
    RecordedPart<qorDynDbEntityList>::Register("jig list");
    RecordedModules::Register();
    RecordedPart<TKanal>::Register("TKanal");
    RecordedPart<TLandBridge>::Register("TLand");
    RecordedPart<TNas>::Register("TNas");
    RecordedPart<TDgm>::Register("TDgm");
    RecordedPart<TAcadOpenLayerList>::Register("TAcadOpenLayerList");
    _AddDocDataListener(recordedListener);
  }
  // The base goes first, so data that it takes down is still released through the recorders and
  // announced to the listener. Only then are the kernel's registrations put back, in the reverse
  // order of SetUp.
  void TearDown() override {
    KernelShell::TearDown();
    _RemoveDocDataListener(recordedListener);
    RecordedPart<TAcadOpenLayerList>::PutBack();
    RecordedPart<TDgm>::PutBack();
    RecordedPart<TNas>::PutBack();
    RecordedPart<TLandBridge>::PutBack();
    RecordedPart<TKanal>::PutBack();
    RecordedModules::PutBack();
    RecordedPart<qorDynDbEntityList>::PutBack();
  }
};

// The expected log of one construction: the jig list, 27 modules and five further parts, 33
// entries in all.
std::vector<std::string> made() {
  std::vector<std::string> list{"make jig list"};
  for (int kind = 1; kind <= 27; ++kind) list.push_back("make module " + std::to_string(kind));
  for (const char* part : {"TKanal", "TLand", "TNas", "TDgm", "TAcadOpenLayerList"})
    list.push_back(std::string("make ") + part);
  return list;
}

// The modules go first, the most recent kind first, while the bridges are
// still there; the previews last.
std::vector<std::string> released() {
  // The four bridges go in the reverse order of their making. The layer list does not fit that
  // pattern: it was made last and is still released after them.
  std::vector<std::string> list{"to be deleted"};
  for (int kind = 27; kind >= 1; --kind) list.push_back("release module " + std::to_string(kind));
  for (const char* part : {"TDgm", "TNas", "TLand", "TKanal", "TAcadOpenLayerList"})
    list.push_back(std::string("release ") + part);
  list.push_back("deleted");
  list.push_back("release jig list");
  return list;
}

TEST_F(DocParts, AreMadeAndReleasedInTheOrderOfTheDocumentsData) {
  // The three ways in which a document's data can end: the document closes, the manager is told
  // that the document goes, or the manager itself goes. All must give the same log.
  enum End { kClose, kDataGoes, kUnload };
  const struct {
    const char* name;
    End end;
  } cases[] = {{"closed document", kClose}, {"going data", kDataGoes}, {"kernel unload", kUnload}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Needed if a case runs after the unload, which leaves no manager. With the present order of
    // the cases the unload is the last one.
    if (!manager) manager = std::make_unique<qorDataManager>();
    AcApDocument* background = acad::acDocManagerPtr()->newDocument();
    events().clear();
    CDocData* data = qorDataManager::GetDocData(background);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(events(), made());
    // The kernel's own parts stand behind the recorded ones.
    EXPECT_NE(data->GetJigList(), nullptr);
    EXPECT_NE(data->GetModulInstance(27), nullptr);
    EXPECT_NE(data->GetOpenLayerList(), nullptr);

    // Drops the events of the making, so that the comparison below sees the releases only.
    events().clear();
    if (c.end == kClose) acad::acDocManagerPtr()->closeDocument(background);
    if (c.end == kDataGoes) manager->documentToBeDestroyed(background);
    if (c.end == kUnload) manager.reset();
    EXPECT_FALSE(qorDataManager::HasDocData(background));
    EXPECT_EQ(events(), released());
    // In the other two cases the document has outlived its data. It is closed after the
    // comparison, so that the closing cannot add to the log being checked.
    if (c.end != kClose) acad::acDocManagerPtr()->closeDocument(background);
  }
  if (!manager) manager = std::make_unique<qorDataManager>();
}

// Every registration of the levels above taken away while the test runs.
class Unregistered {
 public:
  // Registering an empty value returns the one it replaces, so each member is filled by the same
  // call that removes the registration. The destructor hands them back, which limits the gap to
  // the life of the object.
  Unregistered()
      : jigList_(_RegisterShellServices(TDocPartFactory<qorDynDbEntityList>{})),
        modules_(_RegisterShellServices(TDocModulServices{})),
        kanal_(_RegisterShellServices(TDocPartFactory<TKanal>{})),
        land_(_RegisterShellServices(TDocPartFactory<TLandBridge>{})),
        nas_(_RegisterShellServices(TDocPartFactory<TNas>{})),
        dgm_(_RegisterShellServices(TDocPartFactory<TDgm>{})),
        openLayers_(_RegisterShellServices(TDocPartFactory<TAcadOpenLayerList>{})),
        drawing_(_RegisterShellServices(TDocDrawingServices{})),
        jig_(_RegisterShellServices(TDocJigServices{})),
        notices_(_RegisterShellServices(TDocKanalServices{})) {}
  ~Unregistered() {
    _RegisterShellServices(jigList_);
    _RegisterShellServices(modules_);
    _RegisterShellServices(kanal_);
    _RegisterShellServices(land_);
    _RegisterShellServices(nas_);
    _RegisterShellServices(dgm_);
    _RegisterShellServices(openLayers_);
    _RegisterShellServices(drawing_);
    _RegisterShellServices(jig_);
    _RegisterShellServices(notices_);
  }

 private:
  TDocPartFactory<qorDynDbEntityList> jigList_;
  TDocModulServices modules_;
  TDocPartFactory<TKanal> kanal_;
  TDocPartFactory<TLandBridge> land_;
  TDocPartFactory<TNas> nas_;
  TDocPartFactory<TDgm> dgm_;
  TDocPartFactory<TAcadOpenLayerList> openLayers_;
  TDocDrawingServices drawing_;
  TDocJigServices jig_;
  TDocKanalServices notices_;
};

using DocPartsMissing = qortest::KernelShell;

// The data is made inside the inner block and used after it, when the registrations are back. Its
// parts stay null all the same, because they are fetched once, when the data is made, and not
// looked up again.
TEST_F(DocPartsMissing, DataMadeBeforeTheLevelsRegisteredHasNullPartsAndStillWorks) {
  CDocData* bare = nullptr;
  {
    // The object needs a name: an unnamed one would be destroyed at the end of its own line and
    // put the registrations back before the data is made.
    const Unregistered none;
    bare = data();
    ASSERT_NE(bare, nullptr);
  }
  EXPECT_EQ(bare->GetJigList(), nullptr);
  EXPECT_EQ(bare->GetKanal(), nullptr);
  EXPECT_EQ(bare->GetLand(), nullptr);
  EXPECT_EQ(bare->GetNas(), nullptr);
  EXPECT_EQ(bare->GetDgm(), nullptr);
  EXPECT_EQ(bare->GetOpenLayerList(), nullptr);
  EXPECT_NE(bare->GetOpenClassList(), nullptr) << "the shell's own cache";
  // Runs over 0 and 28 as well, so the kinds inside and outside the range give the same answer
  // here. Counting the active modules below has to skip these null entries.
  for (int kind = 0; kind <= 28; ++kind) EXPECT_EQ(bare->GetModulInstance(static_cast<TqorModul>(kind)), nullptr);
  EXPECT_EQ(bare->GetActiveModulCount(), 0);
  // Without a project record the answer is normally true. Here the cadastral controller is
  // missing, and that alone makes it false.
  EXPECT_FALSE(bare->GetNasActive());
  EXPECT_EQ(_GetDbKanal(document->database()), nullptr);

  // Notices without a pipe-network bridge become traces.
  clearPrinted();
  // With false the text would go through the bridge, so it is this value that tests the way around
  // a missing one.
  bare->PutMessage(L"Ohne Kanal", false);
  EXPECT_NE(printed().find(L" - qor: Ohne Kanal\n"), std::wstring::npos);

  // A preview needs the jig list: without one none is made, and nothing leaks.
  bare->SetJigEvent(1);
  EXPECT_EQ(_DynObjectStoLine(kModulHost, document, {0, 0, 0}, {1, 0, 0}, nullptr), nullptr);
  TDynObjHandle handle = nullptr;
  EXPECT_FALSE(_ObjectIsDynamic(document, acad::AcDbObjectId::kNull, handle));
  // There is no result to check: the call only has to return although the document has no jig
  // list.
  _ObjectExitDynamic(document, 0);

  // Without the module host no module is exited and nothing is sent; the
  // document still goes.
  acad::acDocManagerPtr()->closeDocument(document);
  EXPECT_FALSE(qorDataManager::HasDocData(document));
  // The fixture's pointer named the closed document, and both data() and the later clean-up use
  // it, so it must be given a living one.
  document = acad::acDocManagerPtr()->newDocument();
  EXPECT_NE(data()->GetJigList(), nullptr) << "data made after the registrations has its parts";
}

}  // namespace
