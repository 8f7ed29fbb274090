// What the elements hand down to the shell at kernel start-up: the document's
// layer cache, the drawing conversions behind the drawing settings, the
// draw-order replay of the cache and the annotation scale of a factor.
#pragma once

// Idempotent.
void _RegisterElements();
