// The registry of mapped NAS properties: per NAS class and property, the
// columns and attribute values the NDT files map it to. Filled while the NDT
// files are parsed with the import log switched on, read by the import log;
// one for the process, never emptied.
#pragma once

#include <map>

#include "foundation/qorArray.h"
#include "foundation/qorString.h"

namespace NAS {

using NdtPropertyMap = std::map<qorString, qorArray<qorString>>;

std::map<qorString, NdtPropertyMap>& ndtMappings();

// Records the value once; names are recorded as given.
void addNdtMapping(qorString className, qorString propertyName, qorString value);
// The properties of the class, looked up in lower case; empty when none.
NdtPropertyMap getNdtMapping(qorString className);

}  // namespace NAS
