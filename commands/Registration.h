// What the commands hand down to the shell at kernel start-up: the context
// menus let go of a document whose data goes.
#pragma once

// Idempotent.
void _RegisterCommands();
