#include "nas/controller/Registration.h"

#include "shell/DocParts.h"
#include "nas/controller/Nas.h"

namespace {

TNas* createNas(acad::AcApDocument* document) { return new TNas(document); }
void releaseNas(acad::AcApDocument*, TNas* nas) { delete nas; }

}  // namespace

void _RegisterNasController() { _RegisterShellServices(TDocPartFactory<TNas>{createNas, releaseNas}); }
