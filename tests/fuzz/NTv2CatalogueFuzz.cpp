// Feeds arbitrary bytes to the NTv2 catalogue as each of its info files at
// once: the country's and the part's folder files and the grid's own, in a
// tree COUNTRY/PART/GRID of a folder of the process's own. Then asks the
// catalogue everything the geo-transformation dialog asks. A damaged info file
// must give empty texts or none, never crash, hang or grow beyond the file.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "geotrans/GeoTrans.h"
#include "tests/fuzz/InputFile.h"

namespace {

void put(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string marker = fuzztest::writeInput("marker", data, 0);
  const std::string root = marker.substr(0, marker.rfind('/') + 1) + "ntv2/";
  const std::string part = root + "DE/FUZZ/";
  std::filesystem::create_directories(part);
  put(root + "DE/DE.dir", data, size);
  put(part + "FUZZ.dir", data, size);
  put(part + "GRID.gsi", data, size);
  put(part + "GRID.gsb", data, 0);
  TGeoTrans run(nullptr, gtNTv2, qorString(root.c_str()));
  for (int country = 0; country < run.GetNTv2CountryCount(); ++country) {
    (void)run.GetNTv2CountryName(country);
    (void)run.GetNTv2CountrySupplier(country);
    (void)run.GetNTv2CountryHint(country);
    for (int p = 0; p < run.GetNTv2CountryPartCount(country); ++p) {
      (void)run.GetNTv2CountryPartName(country, p);
      (void)run.GetNTv2CountryPartSupplier(country, p);
      (void)run.GetNTv2CountryPartHint(country, p);
      for (int table = 0; table < run.GetNTv2CountryPartTableCount(country, p); ++table) {
        (void)run.GetNTv2CountryPartTableInfo(country, p, table);
        int epsg = 0;
        bool useForGrid = false;
        (void)run.GetNTv2CountryPartTableSrcEllipsoid(country, p, table, epsg, useForGrid);
        (void)run.GetNTv2CountryPartTableTrgEllipsoid(country, p, table, epsg, useForGrid);
      }
    }
  }
  return 0;
}
