// IFC files as text for the tests that read them with IFC++.
#pragma once

#include <string>
#include <vector>

namespace qortest {

// The text's lines without their ends.
inline std::vector<std::string> textLines(const std::string& text) {
  std::vector<std::string> out;
  std::string line;
  for (char c : text)
    if (c == '\n') {
      out.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  if (!line.empty()) out.push_back(line);
  return out;
}

// An IFC4X3 file as IFC++ of 2019, which reads IFC4 only, takes it: the
// header's schema and the attributes IFC4X3 added or moved given back in
// IFC4's form (a point list's tags, the face set's closed flag before its
// normals, the map conversion's two scales). Entities are one a line.
inline std::string readableAsIfc4(const std::string& text) {
  std::string out;
  for (std::string line : textLines(text)) {
    auto ends = [&](const std::string& tail) {
      return line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
    };
    if (line == "FILE_SCHEMA(('IFC4X3'));") line = "FILE_SCHEMA(('IFC4'));";
    if (line.find("=IFCCARTESIANPOINTLIST3D(") != std::string::npos && ends(",$);"))
      line.replace(line.size() - 4, 4, ");");
    if (line.find("=IFCMAPCONVERSION(") != std::string::npos && ends(",$,$);")) line.replace(line.size() - 6, 6, ");");
    const std::size_t set = line.find("=IFCTRIANGULATEDFACESET(");
    if (set != std::string::npos) {
      const std::size_t flags = line.find(",.T.,$,", set);
      if (flags != std::string::npos) line.replace(flags, 7, ",$,.T.,");
    }
    out += line + "\n";
  }
  return out;
}

}  // namespace qortest
