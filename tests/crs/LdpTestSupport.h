// List-file texts for the low-distortion projection tests.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include "tests/support/TempFolder.h"

namespace ldptest {

// A complete record: every code, number and all ten angle elements.
inline std::string recordXml(const std::string& id, int ellipsoid, const std::string& abbrev = "ABBR",
                             const std::string& extra = "") {
  auto latHem = [](const char* name, const char* hem) {
    return std::string("<") + name +
           "><angle><angle_deg><deg>43</deg><min>4</min><sec>12.5</sec></angle_deg></angle><hem_lat>" + hem +
           "</hem_lat></" + name + ">";
  };
  auto lonHem = [](const char* name) {
    return std::string("<") + name + "><angle><angle_rad>-1.5</angle_rad></angle><hem_lon>W</hem_lon></" + name + ">";
  };
  return "<ldp id=\"" + id + "\"><abbrev>" + abbrev + "</abbrev><desc>County " + id +
         "</desc><datum_epsg>6269</datum_epsg><elli_epsg>" + std::to_string(ellipsoid) +
         "</elli_epsg><proj_conv_epsg>9807</proj_conv_epsg><prime_mer_epsg>8901</prime_mer_epsg>"
         "<unit_epsg>9003</unit_epsg>" +
         latHem("lat_origin", "N") + lonHem("lon_origin") + latHem("par_north", "N") + latHem("par_south", "N") +
         "<azimuth><angle><angle_rad>0.25</angle_rad></angle></azimuth><skew><angle><angle_rad>0</angle_rad></angle>"
         "</skew>" +
         latHem("lat_min", "S") + lonHem("lon_min") + latHem("lat_max", "N") + lonHem("lon_max") +
         "<scale>1.0000235</scale><ratio>42553</ratio><false_easting>150000</false_easting>"
         "<false_northing>0</false_northing>" +
         extra + "</ldp>";
}

inline std::string listXml(const std::string& records, const std::string& desc = "Counties", int version = 2) {
  return "<ldp_def version=\"" + std::to_string(version) + "\"><desc>" + desc + "</desc><ldp_list>" + records +
         "</ldp_list></ldp_def>";
}

// Writes the text to a file of that name in the test's temporary folder.
inline std::string writeFile(const std::string& name, const std::string& text) {
  const std::string path = qortest::processTempDir() + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

}  // namespace ldptest
