/*
 * Supplies the functions that make, delete and reach a document's bridges, and registers them with
 * the shell and the elements.
 */
#include "civil/Registration.h"

#include "shell/DocParts.h"
#include "civil/Kanal.h"
#include "civil/Land.h"
#include "elements/LandQueries.h"

namespace {

TKanal* createKanal(acad::AcApDocument* document) { return new TKanal(document); }
void releaseKanal(acad::AcApDocument*, TKanal* kanal) { delete kanal; }
TLandBridge* createLand(acad::AcApDocument*) { return new TLand; }
// Deletes what createLand made, through the base type; this relies on the virtual destructor that
// TLand overrides.
void releaseLand(acad::AcApDocument*, TLandBridge* land) { delete land; }

TKanalSeam* asKanal(TKanal* kanal) { return kanal; }
void putNotice(TKanal* kanal, const qorString& text) { kanal->PutNotice(text); }
void putError(TKanal* kanal, const qorString& text) { kanal->PutError(text); }

}  // namespace

void _RegisterCivil() {
  _RegisterShellServices(TDocPartFactory<TKanal>{createKanal, releaseKanal});
  _RegisterShellServices(TDocPartFactory<TLandBridge>{createLand, releaseLand});
  _RegisterShellServices(TDocKanalServices{asKanal, putNotice, putError});
  // Passes an address, not an object, so the queries must outlive their users.
  _SetLandQueries(&_LandBridgeQueries());
}
