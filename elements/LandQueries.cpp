/*
 * Keeps a pointer to the current queries, never null and not owned.
 */
#include "elements/LandQueries.h"

namespace {

const TLandQueries kNoLand;
const TLandQueries* registered = &kNoLand;

}  // namespace

void _SetLandQueries(const TLandQueries* queries) { registered = queries ? queries : &kNoLand; }

const TLandQueries& _LandQueries() { return *registered; }
