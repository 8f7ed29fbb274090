// MFC's exception messages and the host's alert box, as the exception reports use them.
#include <gtest/gtest.h>

#include "platform/acad/Alert.h"
#include "platform/mfc/Exceptions.h"

namespace {

TEST(Exceptions, MessagesAreCutToTheBufferAndMayBeMissing) {
  wchar_t buffer[5];
  mfc::CSimpleException withText(L"Fehlertext");
  EXPECT_TRUE(withText.GetErrorMessage(buffer, 5));
  EXPECT_EQ(std::wstring(buffer), L"Fehl");
  mfc::CException* plain = new mfc::CException;
  EXPECT_FALSE(plain->GetErrorMessage(buffer, 5));
  EXPECT_EQ(std::wstring(buffer), L"");
  plain->Delete();
}

TEST(Alert, RecordsTextsAndAnswersAsScripted) {
  acad::AlertBox::clear();
  acad::AlertBox::answer(acad::RTCAN);
  EXPECT_EQ(acad::acedAlert(L"erst"), acad::RTCAN);
  EXPECT_EQ(acad::acedAlert(L"dann"), acad::RTNORM);
  EXPECT_EQ(acad::AlertBox::shown(), (std::vector<std::wstring>{L"erst", L"dann"}));
}

}  // namespace
