// The controller makes and frees its property-table set through these.
#include "nas/props/Registration.h"

#include "nas/props/NasProp.h"

namespace {

TNasPropSet* createSet(TNas* controller) { return new TNasProp(controller); }
void releaseSet(TNas*, TNasPropSet* set) { delete set; }

}  // namespace

void _RegisterNasProps() { _RegisterNasPropSet(TNasPropSetFactory{createSet, releaseSet}); }
