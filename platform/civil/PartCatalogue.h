// Inside the stand-in only: parts lists read from catalogue files and parts
// added to networks.
#pragma once

#include <string>

#include "platform/civil/CivilObjects.h"

namespace civil::detail {

// The family of the GUID (compared without case), or null.
const PartFamily* findFamily(const PartsListData& list, const std::wstring& guid);

// The part's inner dimensions from the size's fields (millimetres to metres).
void applyPipeSize(PipeData& pipe, const PartSizeData& size);
void applyStructureSize(StructureData& structure, const PartSizeData& size);

// A part of the family and size of the network's parts list, appended to the
// network; null when the family (of the part's domain) or the size is not
// the list's.
AcDbObjectId addPipeToNetwork(AcDbObjectId network, const std::wstring& familyGuid, AcDbObjectId size,
                              const AcGePoint3d& start, const AcGePoint3d& end);
AcDbObjectId addStructureToNetwork(AcDbObjectId network, const std::wstring& familyGuid, AcDbObjectId size,
                                   const AcGePoint3d& position, double rotation);

}  // namespace civil::detail
