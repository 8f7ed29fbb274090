// The drawing's custom info with its 38 keys and their start values, and the
// small utilities beside it: the wait cursor, upper case, input result texts.
#include "shell/CustomInfo.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "shell/ShellUtils.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/Editor.h"
#include "platform/acad/SummaryInfo.h"
#include "platform/win/CodePage.h"
#include "support/KernelShell.h"

namespace {

using acad::AcDbDatabase;

// Helpers for the tests below, all of them working on the database of the document that the base
// fixture opens. What a test puts into the summary info belongs to that drawing, while system
// variables are set without naming a drawing and so need a reset of their own.
class CustomInfo : public qortest::KernelShell {
 protected:
  // The values written by setHostText are put back here, so that USERS3 and USERS5 do not reach
  // the start values checked in a later test.
  void TearDown() override {
    acad::acedResetSystemVariables();
    KernelShell::TearDown();
  }
  AcDbDatabase* db() const { return document->database(); }
  // Edits a copy of the properties: acdbGetSummaryInfo hands out an object that the caller
  // deletes, and the edit reaches the drawing only with acdbPutSummaryInfo. A failing ASSERT
  // leaves this helper only, the calling test goes on.
  void change(const std::function<void(acad::AcDbDatabaseSummaryInfo&)>& edit) {
    acad::AcDbDatabaseSummaryInfo* info = nullptr;
    ASSERT_EQ(acad::acdbGetSummaryInfo(db(), info), acad::eOk);
    edit(*info);
    ASSERT_EQ(acad::acdbPutSummaryInfo(info, db()), acad::eOk);
    delete info;
  }
  // The text comes by value because rstring needs a writable buffer. That buffer belongs to the
  // parameter and lasts until acedSetVar has returned.
  static void setHostText(const wchar_t* name, std::wstring text) {
    acad::resbuf value{};
    value.restype = acad::RTSTR;
    value.resval.rstring = text.data();
    ASSERT_EQ(acad::acedSetVar(name, &value), acad::RTNORM);
  }
  std::vector<std::wstring> keys() const {
    std::vector<std::wstring> list;
    const std::wstring all = _GetAllCustomInfoKeys(db()).GetWideText();
    // With "A\r\nB" the first find gives 1, "A" is stored and start becomes 3. The second find
    // gives npos, so substr takes the rest, "B", and the loop ends. An empty text never enters the
    // loop; otherwise a drawing without keys would yield one empty key.
    for (size_t start = 0; !all.empty();) {
      const size_t end = all.find(L"\r\n", start);
      list.push_back(all.substr(start, end - start));
      if (end == std::wstring::npos) break;
      start = end + 2;
    }
    return list;
  }
};

TEST_F(CustomInfo, ANewDrawingGetsAllKeysWithTheirStartValues) {
  // Author, host variables and project name must be set before the check, since a start value is
  // taken when its key is added and a key already there keeps its value.
  change([](acad::AcDbDatabaseSummaryInfo& info) { info.setAuthor(L"M. Kolb"); });
  setHostText(L"USERS3", L"Bauamt Süd");
  setHostText(L"USERS5", L"Los 5");
  db()->setProjectName(L"Ortsnetz");
  EXPECT_EQ(_GetAllCustomInfoKeys(db()), L"");

  EXPECT_TRUE(_CheckDrawingCustomInfo(db()));
  // Compares the order as well as the names: the keys must stand in the drawing as they do in the
  // table.
  EXPECT_EQ(keys(), std::vector<std::wstring>(std::begin(cCustomInfoKeys), std::end(cCustomInfoKeys)));
  struct Start {
    const wchar_t* key;
    const wchar_t* value;
  };
  // The filled entries follow the author, the two host variables and the project name set above.
  // The empty ones show that similarly named keys do not pick up the same values.
  const Start starts[] = {
      {L"AG-Projektleiter", L"M. Kolb"}, {L"Firma-Zusatz3", L"Bauamt Süd"}, {L"Firma-Zusatz5", L"Los 5"},
      {L"Firma-Zusatz1", L""},           {L"Firma-Projektname", L"Ortsnetz"}, {L"AG-Projektname", L""},
      {L"Firma-Projektleiter", L""},     {L"AG-Zusatz3", L""},
  };
  for (const Start& s : starts) EXPECT_EQ(_ReadCustomInfoValue(db(), s.key), s.value) << win::Utf8FromWide(s.key);
  // Reading an absent key prints an error, so the empty output also proves that the keys with an
  // empty value exist.
  EXPECT_EQ(printed(), L"");

  // A second load finds every key and changes nothing.
  acad::acdbSetDbmod(db(), 0);
  EXPECT_TRUE(_CheckDrawingCustomInfo(db()));
  EXPECT_EQ(keys().size(), 38u);
  // The modified flag was set to 0 before the second check. If that check wrote the properties
  // back even unchanged, the flag would tell.
  EXPECT_EQ(db()->dbmod(), 0);
}

TEST_F(CustomInfo, KeysThereKeepTheirValues) {
  change([](acad::AcDbDatabaseSummaryInfo& info) {
    info.addCustomSummaryInfo(L"Eigener Schlüssel", L"bleibt");
    info.addCustomSummaryInfo(L"Firma-Name1", L"Tiefbau GmbH");
    info.addCustomSummaryInfo(L"firma-name2", L"klein");
  });
  // The result is true in both cases, whether the key was there or had to be added. Only the value
  // read afterwards tells them apart: the given value counts just for the new key.
  EXPECT_TRUE(_CheckCustomInfoValue(db(), L"Firma-Name1", L"anderer Wert"));
  EXPECT_EQ(_ReadCustomInfoValue(db(), L"Firma-Name1"), L"Tiefbau GmbH");
  EXPECT_TRUE(_CheckCustomInfoValue(db(), L"Zusatz", L"gegeben"));
  EXPECT_EQ(_ReadCustomInfoValue(db(), L"Zusatz"), L"gegeben");

  _CheckDrawingCustomInfo(db());
  const std::vector<std::wstring> list = keys();
  // Four keys are there before the check, three from the edit and "Zusatz". Of the 38 in the table
  // only "Firma-Name1" matches one exactly, so 37 are added and the list has 41.
  ASSERT_EQ(list.size(), 4u + 37u) << "keys compare exactly: \"firma-name2\" is another key";
  EXPECT_EQ(list[0], L"Eigener Schlüssel");
  EXPECT_EQ(list[1], L"Firma-Name1");
  // Index 3 is "Zusatz", so index 4 is the first key that the check itself added.
  EXPECT_EQ(list[4], L"Firma-Name2") << "missing keys follow those there, in table order";
  EXPECT_EQ(_ReadCustomInfoValue(db(), L"Eigener Schlüssel"), L"bleibt");
}

TEST_F(CustomInfo, ReadingAndWritingNeedTheKey) {
  // The keys have to be made first, because writing changes an existing key and never adds one.
  _CheckDrawingCustomInfo(db());
  EXPECT_TRUE(_WriteCustomInfoValue(db(), L"AG-Name1", L"Stadt Kühlungsborn"));
  EXPECT_EQ(_ReadCustomInfoValue(db(), L"AG-Name1"), L"Stadt Kühlungsborn");

  clearPrinted();
  // A failed write shows in three ways: the result is false, the error with its name is printed,
  // and the number of keys stays at 38.
  EXPECT_FALSE(_WriteCustomInfoValue(db(), L"Fehlt", L"x"));
  EXPECT_NE(printed().find(L"_WriteCustomInfoValue: error setting custominfo-Fehlt (eKeyNotFound)"),
            std::wstring::npos);
  EXPECT_EQ(keys().size(), 38u) << "not added";
  clearPrinted();
  // A failed read returns an empty text, just as an existing key without a value does. Only the
  // printed error tells the two apart.
  EXPECT_EQ(_ReadCustomInfoValue(db(), L"Fehlt"), L"");
  EXPECT_NE(printed().find(L"_ReadCustomInfoValue: error getting custominfo-Fehlt (eKeyNotFound)"),
            std::wstring::npos);

  // Without a drawing there are no properties: nothing, silently.
  clearPrinted();
  EXPECT_FALSE(_CheckCustomInfoValue(nullptr, L"AG-Name1", L""));
  EXPECT_EQ(_ReadCustomInfoValue(nullptr, L"AG-Name1"), L"");
  EXPECT_FALSE(_WriteCustomInfoValue(nullptr, L"AG-Name1", L"x"));
  EXPECT_EQ(_GetAllCustomInfoKeys(nullptr), L"");
  EXPECT_EQ(printed(), L"");
}

// The cursor changes back only when the last open begin has been ended. The result of an end tells
// whether a begin was open: the wait cursor if so, null if not, and an end without a begin leaves
// the cursor alone.
TEST(ShellUtils, WaitCursorsNest) {
  const win::HCURSOR arrow = win::GetCursor();
  const win::HCURSOR wait = win::LoadCursorW(nullptr, win::IDC_WAIT);
  EXPECT_EQ(_EndWaitCursor(), nullptr) << "no begin: nothing";
  EXPECT_EQ(win::GetCursor(), arrow);

  _BeginWaitCursor();
  EXPECT_EQ(win::GetCursor(), wait);
  _BeginWaitCursor();
  EXPECT_EQ(_EndWaitCursor(), wait);
  EXPECT_EQ(win::GetCursor(), wait) << "the outer pair still runs";
  EXPECT_EQ(_EndWaitCursor(), wait);
  EXPECT_EQ(win::GetCursor(), arrow);
  EXPECT_EQ(_EndWaitCursor(), nullptr);
}

TEST(ShellUtils, UpperCaseAndInputResultTexts) {
  EXPECT_EQ(_MakeUpper(L"qorLCrs_1"), L"QORLCRS_1");

  struct Case {
    int code;
    const wchar_t* text;
  };
  // Success is 5100 here, not 0. Both 0 and 5000 fall through to the text for unknown codes.
  const Case cases[] = {
      {5100, L"Error: Ok!"},
      {-5002, L"Error: Command canceled!"},
      {-5003, L"Error: Request is invalid!"},
      {-5004, L"Error: AutoLISP communication failed!"},
      {-5005, L"Error: Keyword or arbitrary text entered!"},
      {-5008, L"Error: Input too large for buffer!"},
      {5000, L"Error: Unknown error!"},
      {0, L"Error: Unknown error!"},
  };
  for (const Case& c : cases) EXPECT_EQ(_AdsErrorText(c.code), c.text) << c.code;
  // For -5001 the text depends on errno, so it is set right before each call. With 0 there is no
  // system error to name and the fixed text comes; with ENOENT the text is that of strerror.
  errno = 0;
  EXPECT_EQ(_AdsErrorText(-5001), L"Error: Unknown error! (RTERROR)");
  errno = ENOENT;
  EXPECT_EQ(_AdsErrorText(-5001), std::strerror(ENOENT)) << "the run time's text of the error number";
}

}  // namespace
