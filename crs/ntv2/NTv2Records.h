// The 16-byte records of an NTv2 file: an 8-byte key, blank-padded, and an 8-byte
// value (text, 32-bit integer or double). Offsets name the record's first byte.
#pragma once

#include <cstdint>
#include <fstream>

#include "crs/CrsTypes.h"
#include "foundation/qorMemBuf.h"

namespace CRS {

class SubGrid;

struct NTv2Records {
  // The key, trimmed, upper-cased and blank-padded, stands at the record.
  static bool isIdAt(const qorMemBuf& buffer, const qorString& key, std::uint64_t offset);
  // The eight value bytes without zero bytes, trimmed.
  static qorString getHdrValAsString(const qorMemBuf& buffer, std::uint64_t offset);
  static int getHdrValAsInt(const qorMemBuf& buffer, std::uint64_t offset);
  static double getHdrValAsDouble(const qorMemBuf& buffer, std::uint64_t offset);

  // Key and value; texts are cut to eight characters and blank-padded.
  static void putHdrValAsString(qorMemBuf& buffer, const qorString& key, const qorString& value, std::uint64_t offset);
  static void putHdrValAsInt(qorMemBuf& buffer, const qorString& key, int value, std::uint64_t offset);
  static void putHdrValAsDouble(qorMemBuf& buffer, const qorString& key, double value, std::uint64_t offset);

  // The eleven fields of a sub-grid header, in file order; values are stored while
  // every key so far matched. False at the first key that does not, whose record
  // number goes to failedRecord when one is given.
  static bool readSubGridHeader(const qorMemBuf& buffer, SubGrid& subGrid, int* failedRecord = nullptr);
  // The key of the sub-grid header's record, for telling which one is missing.
  static const qorString& subGridKey(int record);
  static void writeSubGridHeader(qorMemBuf& buffer, const SubGrid& subGrid);

  // The size of an open file in bytes; the stream's position is left at the start.
  static std::int64_t fileSize(std::ifstream& file);
  // Reads exactly length bytes at the position; false when the file holds fewer.
  static bool readExactly(std::ifstream& file, qorMemBuf& buffer, std::int64_t position, std::size_t length);
};

}  // namespace CRS
