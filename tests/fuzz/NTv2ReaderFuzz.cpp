// Feeds arbitrary bytes to the NTv2 grid reader as a grid file and, when they
// load, looks shifts up inside every sub-grid and walks its nodes: a damaged grid
// must fail to load or answer, never crash, hang or allocate beyond the file.
// The grid file lives in a folder of the process's own, removed at exit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "crs/ntv2/GridItem.h"
#include "crs/ntv2/GridNTv2.h"
#include "crs/ntv2/GridReader.h"
#include "tests/support/TempFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const qortest::TempFolder folder;
  if (folder.path().empty()) std::abort();
  static const std::string path = folder.file("grid.gsb");
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
  CRS::GridNTv2 grid(CRS::NTv2Constants::MODE_READ);
  if (!grid.load(path.c_str())) return 0;
  for (const CRS::SubGrid* g : grid.getSubGrids()) {
    const double lats[] = {g->getSLat(), (g->getSLat() + g->getNLat()) / 2, g->getNLat()};
    const double lons[] = {g->getELong(), (g->getELong() + g->getWLong()) / 2, g->getWLong()};
    for (double lat : lats)
      for (double lon : lons) {
        (void)grid.getShiftVals(lat, lon);
        (void)grid.getShiftReverseVals(lat, lon);
      }
    int walked = 0;
    for (auto it = grid.begin(g->getName()); it != grid.end(g->getName()) && walked < 4096; ++it) ++walked;
    CRS::GridReader reader;
    std::unique_ptr<CRS::SubGrid> header(reader.open(path.c_str(), static_cast<long>(g->getFileOffset())));
    if (header) std::unique_ptr<CRS::GridItem>(reader.getGridItem(header->getGsCount() - 1));
  }
  return 0;
}
