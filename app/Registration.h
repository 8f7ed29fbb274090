// What the application hands down at kernel start-up: the switch of the
// element protection, which lives in its object overrule, for the exports;
// the terrain's access to the Civil 3D land database.
// Safe to call again.
#pragma once

void _RegisterApp();
void _RegisterTerrainCivilLand();
