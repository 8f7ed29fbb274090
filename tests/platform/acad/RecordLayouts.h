// The filed bytes of a record as an older and as a newer host would file
// them: the older without the fields beyond the symbol-table record's, the
// newer with a layout version one beyond this host's in their place.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/acad/DbFiler.h"
#include "platform/acad/DbSymbolTables.h"

namespace acadtest {

template <typename Record>
std::vector<uint8_t> olderRecordBytes(const Record& record) {
  acad::MemoryFiler base(record.database(), acad::kFileFiler);
  record.acad::AcDbSymbolTableRecord::dwgOutFields(&base);
  return base.takeBytes();
}

template <typename Record>
std::vector<uint8_t> newerRecordBytes(const Record& record) {
  acad::MemoryFiler newer(record.database(), acad::kFileFiler);
  newer.writeRaw(olderRecordBytes(record));
  newer.writeUInt8(255);
  return newer.takeBytes();
}

}  // namespace acadtest
