#include "civil/Registration.h"

#include "shell/DocParts.h"
#include "civil/Kanal.h"
#include "civil/Land.h"
#include "elements/LandQueries.h"

namespace {

TCivilKanal* createKanal(acad::AcApDocument* document) { return new TCivilKanal(document); }
void releaseKanal(acad::AcApDocument*, TCivilKanal* kanal) { delete kanal; }
TLandBridge* createLand(acad::AcApDocument*) { return new TLand; }
void releaseLand(acad::AcApDocument*, TLandBridge* land) { delete land; }

TKanal* asKanal(TCivilKanal* kanal) { return kanal; }
void putNotice(TCivilKanal* kanal, const qorString& text) { kanal->PutNotice(text); }
void putError(TCivilKanal* kanal, const qorString& text) { kanal->PutError(text); }

}  // namespace

void _RegisterCivil() {
  _RegisterShellServices(TDocPartFactory<TCivilKanal>{createKanal, releaseKanal});
  _RegisterShellServices(TDocPartFactory<TLandBridge>{createLand, releaseLand});
  _RegisterShellServices(TDocKanalServices{asKanal, putNotice, putError});
  _SetLandQueries(&_LandBridgeQueries());
}
