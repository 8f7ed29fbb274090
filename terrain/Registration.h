// What the terrain hands down to the shell at kernel start-up: the document's
// terrain-model access.
#pragma once

// Idempotent.
void _RegisterTerrain();
