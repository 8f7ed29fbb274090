// What the exports hand down at kernel start-up: the walk over a user class's
// objects, for the drawing check of the module host. Safe to call again.
#pragma once

void _RegisterApi();
