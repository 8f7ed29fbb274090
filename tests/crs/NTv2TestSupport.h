// NTv2 files for the grid tests: built byte by byte, so that a test can break any
// field, and written into a temporary folder of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "foundation/qorString.h"

namespace crstest {

// Absolute paths, so a test that reads these grids depends on the machine having them installed
// there.
inline const char* const BETA2007 = "/usr/share/proj/BETA2007.gsb";
inline const char* const CHENYX06 = "/usr/share/proj/CHENYX06.gsb";

// The limits and increments go into the file unchanged, under a header that declares them as
// SECONDS. Longitudes count positive towards the west, so wLong is the larger number. Neither
// increment may be zero, because rows() and columns() divide by them.
struct RawSubGrid {
  std::string name, parent = "NONE";
  double sLat, nLat, eLong, wLong, latInc, longInc;
  // The four floats of node (row, column); a slope by default, so that every node differs.
  std::function<void(int row, int column, float values[4])> node = [](int r, int c, float v[4]) {
    v[0] = 0.5f + 0.01f * r + 0.001f * c;
    v[1] = -1.5f + 0.02f * c - 0.003f * r;
    v[2] = v[3] = 0.1f;
  };
  // Adding 0.5 before the cast rounds to the nearest whole number of steps, and the 1 counts the
  // node on the far edge: 0 to 3600 by 1200 gives 3 steps and 4 rows.
  int rows() const { return static_cast<int>((nLat - sLat) / latInc + 0.5) + 1; }
  int columns() const { return static_cast<int>((wLong - eLong) / longInc + 0.5) + 1; }
};

// Each record is 16 bytes, an eight-byte key and an eight-byte value, and a node takes 16 bytes
// too. The overview's 11 records therefore end at byte 176, where the first sub-grid starts.
// Numbers are stored in the machine's own byte order.
class RawGrid {
 public:
  std::vector<std::uint8_t> bytes;

  // Overview header, sub-grids and end record of a well-formed file.
  explicit RawGrid(const std::vector<RawSubGrid>& subGrids, const char* version = "NTv2.0", bool datumKeys = false) {
    integer("NUM_OREC", 11);
    integer("NUM_SREC", 11);
    integer("NUM_FILE", static_cast<int>(subGrids.size()));
    text("GS_TYPE", "SECONDS");
    text("VERSION", version);
    text(datumKeys ? "DATUM_F" : "SYSTEM_F", "DHDN90");
    text(datumKeys ? "DATUM_T" : "SYSTEM_T", "ETRS89");
    real("MAJOR_F", 6377397.155);
    real("MINOR_F", 6356078.963);
    real("MAJOR_T", 6378137.0);
    real("MINOR_T", 6356752.314);
    for (const RawSubGrid& g : subGrids) {
      // Noted before the first record is written, so the fields follow at steps of 16 from here:
      // PARENT at 16, S_LAT at 64, GS_COUNT at 160, and the first node at 176.
      offsets.push_back(bytes.size());
      text("SUB_NAME", g.name.c_str());
      text("PARENT", g.parent.c_str());
      text("CREATED", "20240101");
      text("UPDATED", "20240102");
      real("S_LAT", g.sLat);
      real("N_LAT", g.nLat);
      real("E_LONG", g.eLong);
      real("W_LONG", g.wLong);
      real("LAT_INC", g.latInc);
      real("LONG_INC", g.longInc);
      integer("GS_COUNT", g.rows() * g.columns());
      for (int r = 0; r < g.rows(); ++r)
        for (int c = 0; c < g.columns(); ++c) {
          float v[4];
          g.node(r, c, v);
          append(v, 16);
        }
    }
    integer("END", 0);
  }

  // Byte offset of sub-grid i's header.
  std::size_t subGrid(int i) const { return offsets.at(i); }
  // Field of the record at the byte offset.
  void putInt(std::size_t record, std::int32_t v) { std::memcpy(&bytes[record + 8], &v, 4); }
  // Skips the key and overwrites the value in place, so no other offset moves. The offset must be
  // the start of a record within bytes.
  void putDouble(std::size_t record, double v) { std::memcpy(&bytes[record + 8], &v, 8); }
  void putText(std::size_t record, const char* t) {
    for (int i = 0; i < 8; ++i) bytes[record + 8 + i] = static_cast<std::uint8_t>(i < (int)std::strlen(t) ? t[i] : ' ');
  }

 private:
  void append(const void* data, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + n);
  }
  void key(const char* k) {
    char padded[8];
    for (int i = 0; i < 8; ++i) padded[i] = i < (int)std::strlen(k) ? k[i] : ' ';
    append(padded, 8);
  }
  // The four zero bytes after the value fill the record up to 16.
  void integer(const char* k, std::int32_t v) {
    key(k);
    const std::int32_t pad = 0;
    append(&v, 4);
    append(&pad, 4);
  }
  void real(const char* k, double v) {
    key(k);
    append(&v, 8);
  }
  void text(const char* k, const char* t) {
    key(k);
    char padded[8];
    for (int i = 0; i < 8; ++i) padded[i] = i < (int)std::strlen(t) ? t[i] : ' ';
    append(padded, 8);
  }

  std::vector<std::size_t> offsets;
};

// A folder of its own per test, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps parallel runs apart. Two objects within one test would share a folder,
    // and the first destroyed would empty it for the other.
    path_ = std::filesystem::temp_directory_path() /
            (std::string("qor_ntv2_") + info->test_suite_name() + "_" + info->name() + "_" + std::to_string(getpid()));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    // The overload with an error code reports a failed removal without throwing from the
    // destructor.
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  qorString file(const std::string& name) const { return (path_ / name).string().c_str(); }
  qorString write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    const qorString p = file(name);
    // The stream is a temporary, so the file is flushed and closed before the path is returned.
    std::ofstream(p.GetNarrowText(), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return p;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace crstest
