// The record of one command that an application module added: the texts shown
// for it, its state and the module's own value, which goes back to the module
// when the command runs. A command list owns its records (CommandList.h).
#pragma once

#include <cstdint>

#include "foundation/qorString.h"

using ModelHandle = void*;

struct TCommand {
  ModelHandle model = nullptr;
  // The record's key within its list.
  qorString displayCaption;
  qorString actionCaption;
  qorString name;
  // A record made in a document with an attached model never runs from its
  // slot command.
  bool docHasAttachedModel = false;
  std::int32_t intParam = 0;
  std::int16_t wordParam = 0;
  bool enabled = true;
  bool checkMark = false;
  // The module's value; never dereferenced by the kernel.
  void* data = nullptr;

  const qorString& GetDisplayCaption() const { return displayCaption; }
  const qorString& GetName() const { return name; }
};
