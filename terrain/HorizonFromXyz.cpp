/*
 * Builds a horizon from XYZ files: points are read within the area, thinned if they form a grid,
 * and handed to HorizonCreate. They pass through three containers, and the first two are released
 * as soon as the next is filled, to limit peak memory. Every return after _BeginWaitCursor needs
 * its own _EndWaitCursor.
 */
#include <vector>

#include "elements/AcadOpenLayer.h"
#include "elements/GeometryMath.h"
#include "elements/LayerProperties.h"
#include "foundation/qorMessage.h"
#include "shell/ShellUtils.h"
#include "shell/StatusPane.h"
#include "terrain/Dgm.h"
#include "terrain/XyzPoints.h"

bool TDgm::HorizonFromXYZ(acad::AcApDocument* document, acad::AcDbObjectId layer, const char* fileNames,
                          acad::AcGePoint2dArray area, bool zeroHeightsInvalid, int level) {
  if (layer.isNull() || !_LayerGetById(document, layer)) {
    _PrintMessage(L"TDgm::HorizonFromXYZ: no valid layer");
    return false;
  }
  if (_LayerHasFaces(layer)) {
    _PrintMessage(L"TDgm::HorizonFromXYZ: the selected layer has faces, not allowed");
    return false;
  }
  _SetStatusText(document, L"relevante Punkte bestimmen");
  _BeginWaitCursor();

  std::vector<acad::AcGePoint3d> read;
  if (!_XyzReadFiles(document, qorString(fileNames ? fileNames : ""), area, read)) {
    // The reason is printed; the operator also gets the box.
    _Alert(L"Zu viele Punkte für den Speicher dieses Rechners.\r\nEinlesen wird abgebrochen!");
    _EndWaitCursor();
    return false;
  }
  if (read.empty()) {
    _Alert(L"Keine Punkte im vorgegebenen Bereich gefunden.\r\nEinlesen wird abgebrochen!");
    _EndWaitCursor();
    return false;
  }

  std::vector<TXyzPoint> records;
  records.reserve(read.size());
  // Points with an invalid zero height stay in the records, marked 0, through sorting and grid
  // detection; they are left out only when the final array is filled.
  for (const acad::AcGePoint3d& p : read)
    records.push_back({p.x, p.y, p.z, static_cast<std::uint8_t>(zeroHeightsInvalid && _ValIsZero(p.z) ? 0 : 1)});
  // Swapping with a temporary gives the memory back, where clear would keep the capacity.
  std::vector<acad::AcGePoint3d>().swap(read);
  _XyzSortPoints(records);
  int rows = 0, columns = 0;
  // A detected grid of 100 records is kept whole; one of 101 or more is thinned.
  if (CAD_DetectXyzGrid(records, rows, columns) && records.size() > 100)
    CAD_OptimizePoints(document, records, rows, columns, level);

  acad::AcGePoint3dArray points;
  for (const TXyzPoint& r : records)
    if (r.valid) points.append(acad::AcGePoint3d(r.x, r.y, r.z));
  std::vector<TXyzPoint>().swap(records);
  if (points.length() < 3) {
    _Alert(L"Zu wenig Punkte (" + qorString::FromUInt(static_cast<unsigned>(points.length())) +
           L") im vorgegebenen Bereich gefunden.\r\nEinlesen wird abgebrochen!");
    _EndWaitCursor();
    return false;
  }
  int drawn = 0;
  // Faces were ruled out above and invalid zero heights are already gone, so both checks are off;
  // zeros still present count as real heights.
  const bool created = HorizonCreate(document, layer, false, points, area, false, &drawn);
  // HorizonCreate also succeeds without a triangle, so the count of drawn faces decides.
  if (created && drawn == 0) {
    _Alert(L"Aus den " + qorString::FromInt(points.length()) +
           L" Punkten entsteht kein Dreieck (alle auf einer Linie, zu dicht beieinander oder zu weit außerhalb)."
           L"\r\nEinlesen wird abgebrochen!");
    _EndWaitCursor();
    return false;
  }
  if (created) _Alert(L"Horizont aus " + qorString::FromInt(points.length()) + L" Punkten erzeugt.");
  _EndWaitCursor();
  return created;
}
