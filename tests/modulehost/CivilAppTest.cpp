// Civil 3D's automation applications through the wrappers, against the
// in-memory Civil 3D: nothing and no word on a plain host, the cached chain of
// application, document, database and settings, and the message of each step
// Civil 3D refuses.
#include "modulehost/CivilApp.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/acad/CommandLine.h"
#include "platform/acad/Documents.h"
#include "platform/acad/RxObject.h"
#include "platform/civil/Civil.h"
#include "platform/com/Automation.h"
#include "platform/win/CodePage.h"

namespace {

class CivilAccess : public ::testing::Test {
 protected:
  void SetUp() override {
    document_ = acad::AcApDocManager::instance().newDocument();
    acad::AcApDocManager::instance().setCurDocument(document_);
    acad::CommandLine::instance().clearTranscript();
  }
  void TearDown() override {
    civil::clearFaults();
    civil::setRunning(false);
    acad::AcApDocManager::instance().closeAll();
  }
  static std::wstring printed() { return acad::CommandLine::instance().transcript(); }

  // Whether the getter handed out an object; its reference released.
  template <class I>
  static bool got(I* object) {
    if (!object) return false;
    object->Release();
    return true;
  }

  acad::AcApDocument* document_ = nullptr;
};

TEST_F(CivilAccess, APlainHostHasNoCivil3DAndSaysNothing) {
  const auto askEverything = [] {
    TCivilApp land(1);
    TCivilPipeApp pipe(1);
    TCivilRoadwayApp roadway(1);
    EXPECT_FALSE(got(land.GetApplication()));
    EXPECT_FALSE(got(land.GetDatabase()));
    EXPECT_FALSE(got(pipe.GetDocument()));
    EXPECT_FALSE(got(pipe.GetSettings()));
    EXPECT_FALSE(got(roadway.GetDatabase()));
    EXPECT_FALSE(_IsCivil3DRunning());
  };
  askEverything();
  EXPECT_EQ(printed(), L"");

  civil::setRunning(true);
  EXPECT_TRUE(_IsCivil3DRunning());
  civil::setRunning(false);
  askEverything();
  EXPECT_EQ(printed(), L"") << "Civil 3D ended: a plain host again";

  // The applications alone are not enough: the host service says Civil 3D runs.
  civil::setRunning(true);
  delete acad::acrxServiceDictionary()->remove(L"AecBaseServices");
  EXPECT_FALSE(_IsCivil3DRunning());
  EXPECT_EQ(printed(), L"");
}

TEST_F(CivilAccess, TheChainIsCachedAndAskedOnce) {
  civil::setRunning(true);
  TCivilApp land(1);
  civil::IAeccDatabase* first = land.GetDatabase();
  ASSERT_NE(first, nullptr);

  // Civil 3D would now refuse both steps: a cached chain does not ask them.
  civil::failOnce(L"IAeccApplication::get_ActiveDocument");
  civil::failOnce(L"IAeccDocument::get_Database");
  civil::IAeccDatabase* second = land.GetDatabase();
  EXPECT_EQ(second, first) << "a second GetDatabase asks nothing";
  EXPECT_TRUE(got(land.GetDocument()));
  EXPECT_EQ(printed(), L"");
  first->Release();
  if (second) second->Release();

  // The refusals are still pending; a fresh wrapper meets them one call at a
  // time and keeps what it got in between.
  TCivilApp fresh(1);
  EXPECT_FALSE(got(fresh.GetDatabase()));
  EXPECT_EQ(printed(), L"\n unable to get civil doc");
  EXPECT_FALSE(got(fresh.GetDatabase()));
  EXPECT_EQ(printed(), L"\n unable to get civil doc\n unable to get civil db");
  EXPECT_TRUE(got(fresh.GetDatabase()));

  acad::CommandLine::instance().clearTranscript();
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
  enum Refusal { kFails, kHandsOutNull, kNotThatInterface };
  struct Case {
    const wchar_t* member;
    Refusal refusal;
    std::wstring (*ask)();
    const wchar_t* message;
  };
  const auto pipeDatabase = ask<TCivilPipeApp, &TCivilPipeApp::GetDatabase>;
  const auto pipeSettings = ask<TCivilPipeApp, &TCivilPipeApp::GetSettings>;
  const auto roadwayDatabase = ask<TCivilRoadwayApp, &TCivilRoadwayApp::GetDatabase>;
  const auto landDatabase = ask<TCivilApp, &TCivilApp::GetDatabase>;
  const Case cases[] = {
      {L"IAeccPipeApplication::QueryInterface", kNotThatInterface, pipeDatabase,
       L"\n unable to get civilpipe application"},
      {L"IAeccPipeApplication::get_ActiveDocument", kFails, pipeDatabase, L"\n unable to get civilpipe doc"},
      {L"IAeccPipeDocument::QueryInterface", kNotThatInterface, pipeDatabase, L"\n unable to get civilpipe document"},
      {L"IAeccPipeDocument::get_Database", kFails, pipeDatabase, L"\n unable to get civilpipe db"},
      {L"IAeccPipeDatabase::QueryInterface", kNotThatInterface, pipeDatabase, L"\n unable to get civilpipe database"},
      {L"IAeccPipeDocument::get_Settings", kFails, pipeSettings, L"\n qor: unable to get civil settings"},
      {L"IAeccPipeSettingsRoot::QueryInterface", kNotThatInterface, pipeSettings,
       L"\n qor: unable to get civilpipe settings"},
      {L"IAeccRoadwayApplication::get_ActiveDocument", kFails, roadwayDatabase, L"\n unable to get civilroadway doc"},
      {L"IAeccDocument::get_Database", kFails, landDatabase, L"\n unable to get civil db"},
      {L"IAeccDocument::get_Database", kHandsOutNull, landDatabase, L"\n unable to get civil db"},
  };
  civil::setRunning(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(win::Utf8FromWide(c.member));
    civil::clearFaults();
    if (c.refusal == kHandsOutNull)
      civil::nullOnce(c.member);
    else
      civil::failOnce(c.member, c.refusal == kFails ? com::E_FAIL : com::E_NOINTERFACE);
    acad::CommandLine::instance().clearTranscript();
    EXPECT_EQ(c.ask(), L"none");
    EXPECT_EQ(printed(), c.message) << win::Utf8FromWide(printed());
    EXPECT_EQ(c.ask(), L"got") << "the refusal was Civil 3D's of one call";
  }
}

TEST_F(CivilAccess, AMissingApplicationIsReported) {
  civil::setRunning(true);
  com::RevokeAutomationObject(civil::kLandProgId);
  TCivilApp land(1);
  EXPECT_FALSE(got(land.GetApplication()));
  EXPECT_EQ(printed(), L"\n unable to get civil appl");
  EXPECT_FALSE(_IsCivil3DRunning());
  EXPECT_TRUE(got(TCivilPipeApp(1).GetDatabase())) << "the other applications are there";
}

}  // namespace
