// The State Plane zone table: one row per zone of each system, read once by the
// catalogue's constructor.
#pragma once

namespace CRS {

struct SpcsZoneRow {
  int system;  // 27 or 83
  int id;
  const wchar_t* abbrev;
  int projConvEpsgId;
  int ratio;
  double scale;
  const wchar_t* lat;
  const wchar_t* lon;
  const wchar_t* parLatSouth;
  const wchar_t* parLatNorth;
  double falseEasting;
  double falseNorthing;
  const wchar_t* desc;
};

extern const SpcsZoneRow cSpcsZoneRows[];
extern const int cSpcsZoneRowCount;

}  // namespace CRS
