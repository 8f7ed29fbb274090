// The entity-data list of an object, as the host's entget gives it: -1 the
// object's entity name, 0 its DXF type, then the groups its DXF form has
// (handle 5 as text, references as entity names under their codes 330..369,
// points as one item), and, when applications are asked for, -3 followed by
// their extended data. Works for every object of a database, entities or not.
#pragma once

#include "platform/acad/AdsTypes.h"
#include "platform/acad/ResBuf.h"

namespace acad {

// Null for a name of no object (or an erased one). The caller frees the list
// with acutRelRb.
resbuf* acdbEntGet(const ads_name entity);
// The same with the extended data of the applications of the chain of RTSTR
// (or 1001) items; "*" asks for all.
resbuf* acdbEntGetX(const ads_name entity, const resbuf* applications);

}  // namespace acad
