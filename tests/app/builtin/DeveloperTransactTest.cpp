// The transaction mode on the developer workstation, a setting of the machine
// that cadhost cannot take: the third mode is offered, shown and stored.
#include <gtest/gtest.h>

#include "app/CommandHandlers.h"
#include "shell/DocData.h"
#include "platform/acad/Editor.h"
#include "platform/win/SystemInfo.h"
#include "support/KernelShell.h"

namespace {

using acad::ScriptedInput;

class DeveloperTransact : public qortest::KernelShell {
 protected:
  void TearDown() override {
    win::MachineIdentity::reset();
    KernelShell::TearDown();
  }
};

TEST_F(DeveloperTransact, OffersShowsAndStoresTheReportMode) {
  win::MachineIdentity::setDomainName(L"KOLM");
  win::MachineIdentity::setUserName(L"brunek");
  data()->SetTransactMode(2);
  ScriptedInput::instance().push(ScriptedInput::Kind::kNone);
  cmdTransact();
  EXPECT_NE(printed().find(L"Brennik Transaktionen (0=aus, 1=an, 2=an mit Report) <2>"), std::wstring::npos)
      << win::Utf8FromWide(printed());
  ScriptedInput::instance().push(ScriptedInput::Kind::kValue, L"0");
  cmdTransact();
  ScriptedInput::instance().push(ScriptedInput::Kind::kValue, L"2");
  cmdTransact();
  EXPECT_EQ(data()->GetTransactMode(), 2);
  ScriptedInput::instance().push(ScriptedInput::Kind::kValue, L"3");
  cmdTransact();
  EXPECT_EQ(data()->GetTransactMode(), 2);
}

}  // namespace
