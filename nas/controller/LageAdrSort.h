// The normal form of a parcel's location list, shared by the parcel
// information, the catalogues and the parcel property table.
#pragma once

#include "foundation/qorArray.h"
#include "nas/adapter/DtNdaRecords.h"

namespace NAS {

// Sorts the list in place by house-number text (ordinal, case-sensitive) and
// keeps each house number once; an entry without house number stays only when
// no entry with one follows it, so a list of numberless entries keeps exactly
// one. Entries of different streets with the same number count as duplicates:
// the first after sorting stays.
void sortUniqueLageAdr(qorArray<DtNdaLageAdr>& list);

}  // namespace NAS
