#include "nas/import/ndt/NdtMappings.h"

namespace NAS {

std::map<qorString, NdtPropertyMap>& ndtMappings() {
  static std::map<qorString, NdtPropertyMap> mappings;
  return mappings;
}

void addNdtMapping(qorString className, qorString propertyName, qorString value) {
  qorArray<qorString>& values = ndtMappings()[className][propertyName];
  if (!values.Contains(value)) values.Add(value);
}

NdtPropertyMap getNdtMapping(qorString className) {
  if (className.IsEmpty()) return NdtPropertyMap();
  auto found = ndtMappings().find(className.ToLowerCopy());
  return found == ndtMappings().end() ? NdtPropertyMap() : found->second;
}

}  // namespace NAS
