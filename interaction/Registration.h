// What the interaction hands to the levels below it at kernel start-up: whether
// an object is dynamic, for the elements' redraw. A second call changes nothing.
#pragma once

void _RegisterInteraction();
