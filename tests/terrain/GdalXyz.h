// GDAL's XYZ driver as the peer of the XYZ reader, in a file of its own: its
// headers define TRUE and FALSE, which the stand-in's Win32 types declare.
#pragma once

#include <string>
#include <tuple>
#include <vector>

namespace qortest {

using XyzTriple = std::tuple<double, double, double>;

// The points of the grid file as the driver reads it (each cell's centre and
// its height); false with the reason when the driver cannot open or read it.
bool gdalXyzPoints(const std::string& path, std::vector<XyzTriple>& points, std::string& driver, std::string& why);

}  // namespace qortest
