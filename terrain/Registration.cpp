/*
 * Gives the shell a create and release pair, so a TDgm made with new here is also deleted here.
 */
#include "terrain/Registration.h"

#include "shell/DocParts.h"
#include "terrain/Dgm.h"

namespace {

TDgm* createDgm(acad::AcApDocument* document) { return new TDgm(document); }
void releaseDgm(acad::AcApDocument*, TDgm* dgm) { delete dgm; }

}  // namespace

void _RegisterTerrain() { _RegisterShellServices(TDocPartFactory<TDgm>{createDgm, releaseDgm}); }
