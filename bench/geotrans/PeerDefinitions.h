// The conversions the geo-transformation benchmarks time, as PROJ states
// them: a pipeline for proj_trans_generic and the arguments of cs2cs, each the
// same operation as the run it stands beside.
#pragma once

namespace gtbench {

// 31466 -> 31467 on one ellipsoid; the library's transverse Mercator is the
// series form, PROJ's +approx.
inline constexpr const char* kZoneChangePipeline =
    "+proj=pipeline +step +inv +proj=tmerc +approx +lat_0=0 +lon_0=6 +k=1 +x_0=2500000 +y_0=0 +ellps=bessel "
    "+step +proj=tmerc +approx +lat_0=0 +lon_0=9 +k=1 +x_0=3500000 +y_0=0 +ellps=bessel";
inline constexpr const char* kZoneChangeCs2cs =
    "+proj=tmerc +lat_0=0 +lon_0=6 +k=1 +x_0=2500000 +y_0=0 +ellps=bessel +units=m +to "
    "+proj=tmerc +lat_0=0 +lon_0=9 +k=1 +x_0=3500000 +y_0=0 +ellps=bessel +units=m";

// 31467 -> 25832 through BETA2007. Without a datum of its own the UTM side
// would make cs2cs drop the grid and change the ellipsoid alone.
inline constexpr const char* kBeta2007Pipeline =
    "+proj=pipeline +step +inv +proj=tmerc +approx +lat_0=0 +lon_0=9 +k=1 +x_0=3500000 +y_0=0 +ellps=bessel "
    "+step +proj=hgridshift +grids=BETA2007.gsb +step +proj=tmerc +approx +lat_0=0 +lon_0=9 +k=0.9996 "
    "+x_0=500000 +y_0=0 +ellps=GRS80";
inline constexpr const char* kBeta2007Cs2cs =
    "+proj=tmerc +lat_0=0 +lon_0=9 +k=1 +x_0=3500000 +y_0=0 +ellps=bessel +nadgrids=BETA2007.gsb +units=m "
    "+to +proj=utm +zone=32 +ellps=GRS80 +towgs84=0,0,0 +units=m";

}  // namespace gtbench
