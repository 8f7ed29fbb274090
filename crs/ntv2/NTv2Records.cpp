#include "crs/ntv2/NTv2Records.h"

#include <algorithm>
#include <string>

#include "crs/ntv2/NTv2Constants.h"
#include "crs/ntv2/SubGrid.h"

namespace CRS {

namespace {

constexpr int KEY_LENGTH = 8;
constexpr int VALUE_OFFSET = 8;

// Eight narrow characters, blank-padded, the text cut to eight.
void putText(qorMemBuf& buffer, const qorString& text, std::uint64_t offset) {
  const char* narrow = text;
  int i = 0;
  for (; i < KEY_LENGTH && narrow[i]; ++i) buffer.PutByte(static_cast<std::uint8_t>(narrow[i]), offset + i);
  for (; i < KEY_LENGTH; ++i) buffer.PutByte(' ', offset + i);
}

void putKey(qorMemBuf& buffer, const qorString& key, std::uint64_t offset) {
  qorString upper = key.Trim();
  upper.MakeUpper();
  putText(buffer, upper, offset);
}

}  // namespace

bool NTv2Records::isIdAt(const qorMemBuf& buffer, const qorString& key, std::uint64_t offset) {
  qorString upper = key.Trim();
  upper.MakeUpper();
  const std::string& narrow = upper.GetNarrowText();
  if (offset + KEY_LENGTH > buffer.GetSize()) return false;
  for (std::size_t i = 0; i < std::max<std::size_t>(narrow.size(), KEY_LENGTH); ++i) {
    const char expected = i < narrow.size() ? narrow[i] : ' ';
    if (buffer.GetByte(offset + i) != static_cast<std::uint8_t>(expected)) return false;
  }
  return true;
}

qorString NTv2Records::getHdrValAsString(const qorMemBuf& buffer, std::uint64_t offset) {
  std::string text;
  for (int i = 0; i < 8; ++i) {
    const std::uint8_t byte = buffer.GetByte(offset + VALUE_OFFSET + i);
    if (byte) text.push_back(static_cast<char>(byte));
  }
  return qorString(text.c_str()).Trim();
}

int NTv2Records::getHdrValAsInt(const qorMemBuf& buffer, std::uint64_t offset) {
  return static_cast<int>(buffer.GetUInt32(offset + VALUE_OFFSET));
}

double NTv2Records::getHdrValAsDouble(const qorMemBuf& buffer, std::uint64_t offset) {
  return buffer.GetDouble(offset + VALUE_OFFSET);
}

void NTv2Records::putHdrValAsString(qorMemBuf& buffer, const qorString& key, const qorString& value,
                                    std::uint64_t offset) {
  putKey(buffer, key, offset);
  putText(buffer, value, offset + VALUE_OFFSET);
}

void NTv2Records::putHdrValAsInt(qorMemBuf& buffer, const qorString& key, int value, std::uint64_t offset) {
  putKey(buffer, key, offset);
  buffer.PutInt32(value, offset + VALUE_OFFSET);
  buffer.PutInt32(0, offset + VALUE_OFFSET + 4);
}

void NTv2Records::putHdrValAsDouble(qorMemBuf& buffer, const qorString& key, double value, std::uint64_t offset) {
  putKey(buffer, key, offset);
  buffer.PutDouble(value, offset + VALUE_OFFSET);
}

const qorString& NTv2Records::subGridKey(int record) {
  using K = NTv2Constants;
  static const qorString* const keys[] = {&K::C_GRID_SUB_NAME, &K::C_GRID_PARENT,  &K::C_GRID_CREATED,
                                          &K::C_GRID_UPDATED,  &K::C_GRID_S_LAT,   &K::C_GRID_N_LAT,
                                          &K::C_GRID_E_LON,    &K::C_GRID_W_LON,   &K::C_GRID_LAT_INC,
                                          &K::C_GRID_LON_INC,  &K::C_GRID_GS_COUNT};
  return *keys[record];
}

bool NTv2Records::readSubGridHeader(const qorMemBuf& buffer, SubGrid& g, int* failedRecord) {
  using K = NTv2Constants;
  constexpr int R = K::C_RECORD_SIZE;
  qorString* texts[] = {&g.name_, &g.parent_, &g.created_, &g.updated_};
  double* numbers[] = {&g.sLat_, &g.nLat_, &g.eLong_, &g.wLong_, &g.latInc_, &g.longInc_};
  for (int record = 0; record < K::C_HDR_NUM_SREC_VAL; ++record) {
    if (!isIdAt(buffer, subGridKey(record), record * R)) {
      if (failedRecord) *failedRecord = record;
      return false;
    }
    if (record < 4)
      *texts[record] = getHdrValAsString(buffer, record * R);
    else if (record < 10)
      *numbers[record - 4] = getHdrValAsDouble(buffer, record * R);
    else
      g.gsCount_ = getHdrValAsInt(buffer, record * R);
  }
  return true;
}

void NTv2Records::writeSubGridHeader(qorMemBuf& buffer, const SubGrid& g) {
  using K = NTv2Constants;
  constexpr int R = K::C_RECORD_SIZE;
  putHdrValAsString(buffer, K::C_GRID_SUB_NAME, g.name_, 0 * R);
  putHdrValAsString(buffer, K::C_GRID_PARENT, g.parent_, 1 * R);
  putHdrValAsString(buffer, K::C_GRID_CREATED, g.created_, 2 * R);
  putHdrValAsString(buffer, K::C_GRID_UPDATED, g.updated_, 3 * R);
  putHdrValAsDouble(buffer, K::C_GRID_S_LAT, g.sLat_, 4 * R);
  putHdrValAsDouble(buffer, K::C_GRID_N_LAT, g.nLat_, 5 * R);
  putHdrValAsDouble(buffer, K::C_GRID_E_LON, g.eLong_, 6 * R);
  putHdrValAsDouble(buffer, K::C_GRID_W_LON, g.wLong_, 7 * R);
  putHdrValAsDouble(buffer, K::C_GRID_LAT_INC, g.latInc_, 8 * R);
  putHdrValAsDouble(buffer, K::C_GRID_LON_INC, g.longInc_, 9 * R);
  putHdrValAsInt(buffer, K::C_GRID_GS_COUNT, g.gsCount_, 10 * R);
}

std::int64_t NTv2Records::fileSize(std::ifstream& file) {
  file.seekg(0, std::ios::end);
  const std::int64_t size = file.tellg();
  file.seekg(0, std::ios::beg);
  return size < 0 ? 0 : size;
}

bool NTv2Records::readExactly(std::ifstream& file, qorMemBuf& buffer, std::int64_t position, std::size_t length) {
  file.clear();
  if (!buffer.ReadFrom(file, static_cast<std::uint64_t>(position), length)) return false;
  const bool complete = file.good() && static_cast<std::size_t>(file.gcount()) == length && buffer.GetSize() == length;
  file.clear();
  return complete;
}

}  // namespace CRS
