// The names the text forms of a system need by its EPSG code: the AdV code and the
// openings of the GEOGCS and DATUM elements in both WKT dialects. Read-only tables
// complete before any code of the library runs.
#pragma once

#include "crs/CrsTypes.h"

namespace CRS {

// Empty texts for codes the tables do not hold.
qorString advName(int epsgId);
qorString ogcGeogcsPiece(int epsgId);
qorString ogcDatumPiece(int epsgId);
qorString esriGeogcsPiece(int epsgId);
qorString esriDatumPiece(int epsgId);

}  // namespace CRS
