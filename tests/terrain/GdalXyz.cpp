/*
 * Opens a grid file with GDAL, reads the first band's heights in one block and turns each cell
 * into an x, y, z triple, row by row.
 */
#include "terrain/GdalXyz.h"

#include <gdal/gdal.h>

namespace qortest {

// On failure points stays empty; driver is already set if only the reading failed.
bool gdalXyzPoints(const std::string& path, std::vector<XyzTriple>& points, std::string& driver, std::string& why) {
  GDALAllRegister();
  points.clear();
  GDALDatasetH dataset = GDALOpenEx(path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
  if (!dataset) {
    why = "GDAL cannot open the file";
    return false;
  }
  driver = GDALGetDriverShortName(GDALGetDatasetDriver(dataset));
  double transform[6];
  const int width = GDALGetRasterXSize(dataset), height = GDALGetRasterYSize(dataset);
  // Widened before multiplying, so a large grid's cell count does not overflow int.
  std::vector<double> heights(static_cast<size_t>(width) * height);
  // Spacings of 0 pack the values without gaps, as the index row * width + column below expects.
  const bool read = GDALGetGeoTransform(dataset, transform) == CE_None &&
                    GDALRasterIO(GDALGetRasterBand(dataset, 1), GF_Read, 0, 0, width, height, heights.data(), width,
                                 height, GDT_Float64, 0, 0) == CE_None;
  // Closed before the result is checked, so the failure return does not leak the dataset.
  GDALClose(dataset);
  if (!read) {
    why = "GDAL cannot read the grid";
    return false;
  }
  // The driver's cells are centred on the file's points.
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column)
      points.emplace_back(transform[0] + (column + 0.5) * transform[1], transform[3] + (row + 0.5) * transform[5],
                          heights[static_cast<size_t>(row) * width + column]);
  return true;
}

}  // namespace qortest
