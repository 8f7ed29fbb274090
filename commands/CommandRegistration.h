// The registration of host commands with their help, for the kernel's built-in
// commands and for the command lists of the application modules.
#pragma once

#include <cstdint>

#include "foundation/qorModulCodes.h"
#include "foundation/qorString.h"
#include "platform/acad/CommandStack.h"

// The result of a command that the host knows already under its global name.
inline constexpr int kCommandExists = 23;

// Adds the command to the host's command stack in the group and binds its help.
// A command whose global name is known already is left alone (23, no help
// bound); a refusal of the host answers the host's status and binds no help.
int _RegisterCommand(const qorString& group, const qorString& globalName, const qorString& localName, TqorModul kind,
                     std::int32_t flags, acad::AcRxFunctionPtr handler);

// The help file and topic of a help address: a "file:" address (any case) with
// a "?" is split at the first "?", the topic keeping it; any other address is
// the help file whole, with no topic.
void _SplitHelpAddress(const qorString& address, qorString& file, qorString& topic);
