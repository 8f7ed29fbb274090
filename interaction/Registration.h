// What the interaction hands down to the shell at kernel start-up: the
// document's jig list, the drag depth and the end of a dynamic state that the
// document manager asks for, and the end of the dynamic-object records and
// tags when a document's data goes.
#pragma once

// Idempotent.
void _RegisterInteraction();
