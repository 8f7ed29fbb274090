/*
 * Loads a grid file's first band through GDAL as doubles, closing the opened dataset whether or
 * not the read succeeds.
 */
#include "bench/terrain/GdalGrid.h"

#include <gdal/gdal.h>

bool gdalReadGrid(const std::string& path, std::vector<double>& heights, std::string& why) {
  GDALAllRegister();
  GDALDatasetH dataset = GDALOpen(path.c_str(), GA_ReadOnly);
  if (!dataset) {
    why = "GDAL cannot open the grid";
    return false;
  }
  const int width = GDALGetRasterXSize(dataset), height = GDALGetRasterYSize(dataset);
  // Widened before multiplying, so a large raster's cell count cannot overflow int.
  heights.resize(static_cast<size_t>(width) * height);
  // Zero spacings pack the rows: cell (x, y) lands at y * width + x.
  const bool read = GDALRasterIO(GDALGetRasterBand(dataset, 1), GF_Read, 0, 0, width, height, heights.data(), width,
                                 height, GDT_Float64, 0, 0) == CE_None;
  GDALClose(dataset);
  if (!read) why = "GDAL cannot read the grid";
  return read;
}
