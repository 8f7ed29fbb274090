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

// Words of the short designations, which the cadastral import matches after
// splitting a designation at "_".
extern const qorString cCrsWordDE;
extern const qorString cCrsWordDHDN;
extern const qorString cCrsWord4283;
extern const qorString cCrsWordPD83;
extern const qorString cCrsWordRD83;
extern const qorString cCrsWordETRS89;
extern const qorString cCrsWordEUROPA;
extern const qorString cCrsWord3GK;
extern const qorString cCrsWordUTM;

}  // namespace CRS
