// The sheet grid of an atlas of the cadastral map and its file names.
#pragma once

#include "foundation/qorString.h"

// Columns left to right, rows bottom to top, from the lower left corner of
// sheet (0, 0).
struct TNasAtlasGrid {
  int columns = 0;
  int rows = 0;
  double x0 = 0.0;
  double y0 = 0.0;
  double width = 0.0;
  double height = 0.0;
};

// The grid of sheets width x ratio * width centred on the extents; false, the
// grid untouched, for a width or ratio that is not above 0 (or no number) and
// for extents without area.
bool _NasAtlasGrid(double minX, double minY, double maxX, double maxY, double width, double ratio, TNasAtlasGrid& grid);
// "<prefix>Karte_<column>_<row>.dwg", the numbers with at least three digits.
qorString _NasAtlasSheetName(const qorString& prefix, int column, int row);
// "Karte_Übersicht.dwg" in the temporary folder, whatever the sheets' prefix.
qorString _NasAtlasOverviewName();
// The sheet width while an atlas runs, else 0: the drawing pass gives a new
// window only to a view of that width then.
double _NasAtlasSheetWidth();
void _NasSetAtlasSheetWidth(double width);
