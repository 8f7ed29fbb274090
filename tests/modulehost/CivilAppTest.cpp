// Civil 3D's automation applications through the wrappers: nothing and no word
// on a plain host, the cached chain of application, document, database and
// settings, and the message of each step Civil 3D refuses.
#include "modulehost/CivilApp.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/acad/CommandLine.h"
#include "platform/acad/RxObject.h"
#include "platform/com/Automation.h"
#include "platform/win/CodePage.h"

namespace {

// What the test's Civil 3D refuses, and how often it was asked.
struct Script {
  bool noDocument = false, documentWithoutInterface = false;
  bool noDatabase = false, databaseWithoutInterface = false;
  bool noSettings = false, settingsWithoutInterface = false;
  int documentAsks = 0, databaseAsks = 0;
};

// An object that answers the interface I only when asked to.
template <class I>
struct Leaf : com::Object<I> {
  explicit Leaf(bool answers) : answers_(answers) {}
  com::HRESULT QueryInterface(const com::IID& iid, void** object) override {
    if (!answers_ && iid == I::kIid) {
      *object = nullptr;
      return com::E_NOINTERFACE;
    }
    return com::Object<I>::QueryInterface(iid, object);
  }
  bool answers_;
};

template <class I>
com::HRESULT handOut(bool refuse, bool withInterface, com::IDispatch** out) {
  *out = nullptr;
  if (refuse) return com::E_FAIL;
  *out = static_cast<com::IDispatch*>(new Leaf<I>(withInterface));
  return com::S_OK;
}

template <class Document, class Database, class Settings>
struct TestDocument : Leaf<Document> {
  TestDocument(Script& script, bool answers) : Leaf<Document>(answers), script_(script) {}
  com::HRESULT get_Database(com::IDispatch** database) override {
    ++script_.databaseAsks;
    return handOut<Database>(script_.noDatabase, !script_.databaseWithoutInterface, database);
  }
  Script& script_;
};

template <class Database, class Settings>
struct TestPipeDocument : Leaf<civil::IAeccPipeDocument> {
  TestPipeDocument(Script& script, bool answers) : Leaf<civil::IAeccPipeDocument>(answers), script_(script) {}
  com::HRESULT get_Database(com::IDispatch** database) override {
    ++script_.databaseAsks;
    return handOut<Database>(script_.noDatabase, !script_.databaseWithoutInterface, database);
  }
  com::HRESULT get_Settings(com::IDispatch** settings) override {
    return handOut<Settings>(script_.noSettings, !script_.settingsWithoutInterface, settings);
  }
  Script& script_;
};

template <class Application, class DocumentObject>
struct TestApplication : com::Object<Application> {
  explicit TestApplication(Script& script) : script_(script) {}
  com::HRESULT get_ActiveDocument(com::IDispatch** document) override {
    ++script_.documentAsks;
    *document = nullptr;
    if (script_.noDocument) return com::E_FAIL;
    *document = static_cast<com::IDispatch*>(new DocumentObject(script_, !script_.documentWithoutInterface));
    return com::S_OK;
  }
  Script& script_;
};

using LandApplication = TestApplication<civil::IAeccApplication,
                                        TestDocument<civil::IAeccDocument, civil::IAeccDatabase, civil::IAeccDatabase>>;
using PipeApplication = TestApplication<civil::IAeccPipeApplication,
                                        TestPipeDocument<civil::IAeccPipeDatabase, civil::IAeccPipeSettingsRoot>>;
using RoadwayApplication = TestApplication<
    civil::IAeccRoadwayApplication,
    TestDocument<civil::IAeccRoadwayDocument, civil::IAeccRoadwayDatabase, civil::IAeccRoadwayDatabase>>;

const wchar_t kLand[] = L"AeccXUiLand.AeccApplication.13.9";
const wchar_t kPipe[] = L"AeccXUiPipe.AeccPipeApplication.13.9";
const wchar_t kRoadway[] = L"AeccXUiRoadway.AeccRoadwayApplication.13.9";

class CivilAccess : public ::testing::Test {
 protected:
  void SetUp() override { acad::CommandLine::instance().clearTranscript(); }
  void TearDown() override {
    for (const wchar_t* progId : {kLand, kPipe, kRoadway}) com::RevokeAutomationObject(progId);
    delete acad::acrxServiceDictionary()->remove(L"AecBaseServices");
  }
  // Civil 3D runs with the three applications of the script.
  void install() {
    acad::acrxRegisterService(L"AecBaseServices");
    register_(kLand, new LandApplication(script));
    register_(kPipe, new PipeApplication(script));
    register_(kRoadway, new RoadwayApplication(script));
  }
  static void register_(const wchar_t* progId, com::IDispatch* application) {
    com::RegisterAutomationObject(progId, application);
    application->Release();
  }
  static std::wstring printed() { return acad::CommandLine::instance().transcript(); }

  template <class I>
  static bool got(I* object) {
    if (!object) return false;
    object->Release();
    return true;
  }

  Script script;
};

TEST_F(CivilAccess, APlainHostHasNoCivil3DAndSaysNothing) {
  TCivilApp land(1);
  TCivilPipeApp pipe(1);
  TCivilRoadwayApp roadway(1);
  EXPECT_FALSE(got(land.GetApplication()));
  EXPECT_FALSE(got(land.GetDatabase()));
  EXPECT_FALSE(got(pipe.GetDocument()));
  EXPECT_FALSE(got(pipe.GetSettings()));
  EXPECT_FALSE(got(roadway.GetDatabase()));
  EXPECT_FALSE(_IsCivil3DRunning());
  EXPECT_EQ(printed(), L"");
  // The applications alone are not enough: the host service says Civil 3D runs.
  register_(kLand, new LandApplication(script));
  EXPECT_FALSE(_IsCivil3DRunning());
}

TEST_F(CivilAccess, TheChainIsCachedAndAskedOnce) {
  install();
  EXPECT_TRUE(_IsCivil3DRunning());
  TCivilApp land(1);
  EXPECT_TRUE(got(land.GetDatabase()));
  EXPECT_TRUE(got(land.GetDatabase()));
  EXPECT_TRUE(got(land.GetDocument()));
  EXPECT_EQ(script.documentAsks, 1);
  EXPECT_EQ(script.databaseAsks, 1) << "a second GetDatabase asks nothing";

  TCivilPipeApp pipe(1);
  EXPECT_TRUE(got(pipe.GetSettings()));
  EXPECT_TRUE(got(pipe.GetDatabase()));
  TCivilRoadwayApp roadway(1);
  EXPECT_TRUE(got(roadway.GetDatabase()));
  EXPECT_EQ(printed(), L"");
}

// A fresh wrapper asked once: "got" or "none".
template <class Wrapper, auto getter>
std::wstring ask() {
  Wrapper wrapper(1);
  auto* object = (wrapper.*getter)();
  if (!object) return L"none";
  object->Release();
  return L"got";
}

TEST_F(CivilAccess, EachRefusalSaysWhatWasNotGot) {
  struct Case {
    const char* name;
    void (*refuse)(Script&);
    std::wstring (*ask)();
    const wchar_t* message;
  };
  const auto pipeDatabase = ask<TCivilPipeApp, &TCivilPipeApp::GetDatabase>;
  const auto pipeSettings = ask<TCivilPipeApp, &TCivilPipeApp::GetSettings>;
  const auto roadwayDatabase = ask<TCivilRoadwayApp, &TCivilRoadwayApp::GetDatabase>;
  const auto landDatabase = ask<TCivilApp, &TCivilApp::GetDatabase>;
  const Case cases[] = {
      {"pipe doc", [](Script& s) { s.noDocument = true; }, pipeDatabase, L"\n unable to get civilpipe doc"},
      {"pipe document", [](Script& s) { s.documentWithoutInterface = true; }, pipeDatabase,
       L"\n unable to get civilpipe document"},
      {"pipe db", [](Script& s) { s.noDatabase = true; }, pipeDatabase, L"\n unable to get civilpipe db"},
      {"pipe database", [](Script& s) { s.databaseWithoutInterface = true; }, pipeDatabase,
       L"\n unable to get civilpipe database"},
      {"pipe settings", [](Script& s) { s.noSettings = true; }, pipeSettings, L"\n qor: unable to get civil settings"},
      {"pipe settings interface", [](Script& s) { s.settingsWithoutInterface = true; }, pipeSettings,
       L"\n qor: unable to get civilpipe settings"},
      {"roadway doc", [](Script& s) { s.noDocument = true; }, roadwayDatabase, L"\n unable to get civilroadway doc"},
      {"land db", [](Script& s) { s.noDatabase = true; }, landDatabase, L"\n unable to get civil db"},
  };
  install();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    script = Script{};
    c.refuse(script);
    acad::CommandLine::instance().clearTranscript();
    EXPECT_EQ(c.ask(), L"none");
    EXPECT_NE(printed().find(c.message), std::wstring::npos) << win::Utf8FromWide(printed());
  }
}

TEST_F(CivilAccess, AnApplicationThatIsNotCivil3DIsReported) {
  acad::acrxRegisterService(L"AecBaseServices");
  {
    TCivilApp land(1);
    EXPECT_FALSE(got(land.GetApplication()));
    EXPECT_EQ(printed(), L"\n unable to get civil appl");
  }
  acad::CommandLine::instance().clearTranscript();
  register_(kPipe, new Leaf<com::IDispatch>(true));
  TCivilPipeApp pipe(1);
  EXPECT_FALSE(got(pipe.GetApplication()));
  EXPECT_EQ(printed(), L"\n unable to get civilpipe application");
}

}  // namespace
