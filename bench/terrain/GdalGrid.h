// GDAL's XYZ driver reading a grid file into a raster of heights, in a file of
// its own: GDAL's headers define TRUE and FALSE, which the stand-in's Win32
// types declare.
#pragma once

#include <string>
#include <vector>

// False with the reason when the driver cannot open or read the file.
bool gdalReadGrid(const std::string& path, std::vector<double>& heights, std::string& why);
