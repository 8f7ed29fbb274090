// The table of the kernel's built-in commands and their registration, through
// the host-command registration that the modules' command lists share.
#pragma once

#include <cstdint>
#include <span>

#include "commands/CommandRegistration.h"
#include "foundation/qorModulCodes.h"
#include "foundation/qorString.h"
#include "platform/acad/CommandStack.h"

struct TBuiltinCommand {
  const wchar_t* globalName;
  const wchar_t* localName;  // null: the global name
  std::int32_t flags;
  TqorModul helpKind;
  acad::AcRxFunctionPtr handler;
};

// The kernel's built-in commands in the order of registration.
std::span<const TBuiltinCommand> _BuiltinCommands();

// Registers every built-in command in the kernel's group ("qorCmd"); the
// results are not looked at.
void _RegisterBuiltinCommands();
