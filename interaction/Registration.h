// What the interaction hands down at kernel start-up: to the shell the
// document's jig list, the drag depth and the end of a dynamic state that the
// document manager asks for, and the end of the dynamic-object records and
// tags when a document's data goes; to the elements whether an object is
// dynamic, for the redraw. A second call changes nothing.
#pragma once

void _RegisterInteraction();
