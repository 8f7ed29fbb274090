#include "nas/controller/Registration.h"

#include "nas/adapter/Registration.h"
#include "nas/controller/Nas.h"
#include "shell/DocParts.h"

namespace {

TNas* createNas(acad::AcApDocument* document) { return new TNas(document); }
void releaseNas(acad::AcApDocument*, TNas* nas) { delete nas; }

// The writers' owner is the document's controller; its adapter answers the
// PostGIS twin's reference system.
NAS::NasDbAdapt* adapterOf(TNas* nas) { return nas ? nas->GetDbAdapt() : nullptr; }

}  // namespace

void _RegisterNasController() {
  _RegisterShellServices(TDocPartFactory<TNas>{createNas, releaseNas});
  _RegisterNasAdapter(adapterOf);
}
