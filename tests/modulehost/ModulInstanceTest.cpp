// Module instances: the started flag and the tool names, the command list of
// each kind and the forwards without one, and the records the slot commands
// reach.
#include "modulehost/ModulInstance.h"

#include <gtest/gtest.h>

#include "objects/ObjectModuleFixture.h"
#include "platform/acad/Alert.h"
#include "support/KernelShell.h"

namespace {

const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

using ModulInstances = qortest::KernelShell;

TEST_F(ModulInstances, ToolsShareOneStartedFlag) {
  TModulInstance tools(19, document);
  EXPECT_FALSE(tools.IsActive(L""));
  tools.SetStarted(true, L"A");
  tools.SetStarted(true, L"B");
  struct Case {
    const wchar_t* tool;
    bool active;
  };
  for (const Case& c : {Case{L"", true}, Case{L"A", true}, Case{L"B", true}, Case{L"a", false}, Case{L"C", false}}) {
    SCOPED_TRACE(c.tool);
    EXPECT_EQ(tools.IsActive(c.tool), c.active);
  }
  // The last exit of any tool clears the flag for every tool.
  tools.SetStarted(false, L"A");
  EXPECT_FALSE(tools.IsActive(L"B"));
  EXPECT_FALSE(tools.IsActive(L""));
  EXPECT_EQ(tools.GetToolNames().GetCount(), 1);

  // A tool started twice stands twice; one exit takes one.
  tools.SetStarted(true, L"B");
  EXPECT_EQ(tools.GetToolNames().GetCount(), 2);
  tools.SetStarted(false, L"B");
  ASSERT_EQ(tools.GetToolNames().GetCount(), 1);
  EXPECT_EQ(tools.GetToolNames()[0], L"B");

  // Other kinds keep no names.
  TModulInstance module(3, document);
  module.SetStarted(true, L"A");
  EXPECT_TRUE(module.IsActive(L"elsewhere"));
  EXPECT_EQ(module.GetToolNames().GetCount(), 0);
}

TEST_F(ModulInstances, CommandListsByKind) {
  for (int kind = 0; kind <= 28; ++kind) {
    SCOPED_TRACE(kind);
    acad::AlertBox::clear();
    TModulInstance instance(static_cast<TqorModul>(kind), document);
    const bool none = kind == 19 || kind == 22 || kind == 24 || kind == 25 || kind == 27;
    const bool outside = kind == 0 || kind > 27;
    ASSERT_EQ(instance.GetCommandList() == nullptr, none || outside);
    if (instance.GetCommandList()) {
      EXPECT_EQ(instance.GetCommandList()->GetKind(), kind);
      EXPECT_EQ(instance.GetCommandList()->MaxSlot(), 250);
    }
    ASSERT_NE(instance.GetEventList(), nullptr);
    if (outside) {
      ASSERT_EQ(acad::AlertBox::shown().size(), 1u);
      EXPECT_EQ(acad::AlertBox::shown()[0], L"qor: commandlist missing");
    } else {
      EXPECT_TRUE(acad::AlertBox::shown().empty());
    }
  }
}

TEST_F(ModulInstances, ForwardsWithoutACommandList) {
  TModulInstance instance(22, document);
  auto* command = new TCommand;
  TCommand* held = command;
  instance.AddCommand(command);
  EXPECT_EQ(instance.CommandCount(), 0);
  EXPECT_EQ(instance.FindCommand(L""), -1);
  instance.RemoveCommand(held);
  EXPECT_EQ(held, command) << "the caller's pointer stays";
  TCommand* out = command;
  instance.GetCommand(0, out);
  EXPECT_EQ(out, nullptr);
  instance.ClearCommands();
  instance.StopDependents(document);
  delete command;
}

TEST_F(ModulInstances, SlotCommandsReachTheRecordsOfTheDocumentsInstance) {
  TModulInstance* instance = data()->GetModulInstance(5);
  ASSERT_NE(instance, nullptr);
  auto* command = new TCommand;
  command->displayCaption = L"Zeichnen";
  instance->AddCommand(command);
  EXPECT_EQ(instance->FindCommand(L"Zeichnen"), 0);
  EXPECT_EQ(GetDelphiCommand(document, 5, 0), command);
  EXPECT_EQ(GetDelphiCommand(document, 5, 1), nullptr) << "an index at the count";
  EXPECT_EQ(GetDelphiCommand(document, 5, -1), nullptr);
  EXPECT_EQ(GetDelphiCommand(document, 27, 0), nullptr) << "a kind without command list";
  EXPECT_EQ(GetDelphiCommand(document, 0, 0), nullptr) << "no instance of the kernel";
  EXPECT_EQ(GetDelphiCommand(nullptr, 5, 0), nullptr);
  // A menu item is never taken, though its command exists.
  EXPECT_FALSE(instance->AcceptsMenuItem(L"Zeichnen"));
  EXPECT_FALSE(instance->IsMainMenu(instance));
}

}  // namespace
