// Feeds arbitrary bytes to the terrain's XYZ reader as a point file, read
// whole and within a small area, and sorts what it reads into rows and its
// grid as a horizon's making does. A damaged file must give points or its
// refusal, never crash, hang or grow beyond the file. The file lives in a folder
// of the process's own, removed at exit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/acad/CommandLine.h"
#include "shell/Notices.h"
#include "terrain/XyzPoints.h"
#include "tests/fuzz/InputFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzztest::writeInput("fuzz.xyz", data, size);
  const qorString name(path.c_str());
  acad::AcGePoint2dArray area;
  for (const acad::AcGePoint2d corner : {acad::AcGePoint2d(0, 0), acad::AcGePoint2d(10, 0), acad::AcGePoint2d(0, 10)})
    area.append(corner);
  for (const acad::AcGePoint2dArray& within : {acad::AcGePoint2dArray(), area}) {
    std::vector<acad::AcGePoint3d> points;
    if (!_XyzReadFiles(nullptr, name, within, points)) continue;
    std::vector<TXyzPoint> records;
    records.reserve(points.size());
    for (const acad::AcGePoint3d& p : points) records.push_back({p.x, p.y, p.z, 1});
    _XyzSortPoints(records);
    int rows = 0, columns = 0;
    (void)CAD_DetectXyzGrid(records, rows, columns);
  }
  _NoticeListClear(nullptr);
  acad::CommandLine::instance().clearTranscript();
  return 0;
}
