// Horizons from XYZ files: the points read (area filter, duplicates dropped),
// sorted into rows of equal y, their regular grid and the thinning of flat
// grid points that TDgm::HorizonFromXYZ runs before triangulating.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/qorArray.h"
#include "foundation/qorString.h"
#include "platform/acad/ge/GeArrays.h"

namespace acad {
class AcApDocument;
}

#pragma pack(push, 1)
struct TXyzPoint {
  double x, y, z;
  // Invalid points (zero heights when they are invalid, grid cells without a
  // point, thinned points) take part in sorting and the grid but are never
  // triangulated.
  std::uint8_t valid;
};
#pragma pack(pop)
static_assert(sizeof(TXyzPoint) == 25);

// The most points a reading takes: the machine's memory (or the process's
// address-space limit) over what a point costs up to its triangulation.
std::uint64_t _XyzPointLimit();

// Reads the files (paths separated by ";") in order into one list of points:
// a line holds x, y and z separated by white space; points outside the area
// (more than two points) and points equal in 3D within the host's global
// tolerance to one accepted before are dropped; lines whose fields are no
// numbers count for the file's total but give no point. Reports on the status
// bar and in the document's notices. Only regular files are read (a FIFO,
// device or folder is refused with its name, as a file that cannot be
// opened is). False, the list emptied, when the points would pass
// pointLimit (by default what this machine's memory can triangulate).
bool _XyzReadFiles(acad::AcApDocument* document, const qorString& fileNames, const acad::AcGePoint2dArray& area,
                   std::vector<acad::AcGePoint3d>& points, std::uint64_t pointLimit = _XyzPointLimit());

// Sorted by y, then x; each run of y within 1e-8 sorted by x; plan duplicates
// dropped (of several at one place an invalid one and the first valid one
// stay).
void _XyzSortPoints(std::vector<TXyzPoint>& records);

// The rows and columns of the records' regular grid. Rows of equal length are
// the grid as they are. Otherwise the records are put into the one-unit grid
// of their bounding box, but only when no two valid points fall into one cell
// and the grid holds at most four times as many cells as records; false, the
// records as they were, when not.
bool CAD_DetectXyzGrid(std::vector<TXyzPoint>& records, int& rows, int& columns);

// Marks the grid points invalid where the four triangles around them lie
// flat within the level's tolerance, in passes of growing width (level below
// 2: nothing goes). The number of points removed.
int CAD_OptimizePoints(acad::AcApDocument* document, std::vector<TXyzPoint>& records, int rows, int columns, int level);
