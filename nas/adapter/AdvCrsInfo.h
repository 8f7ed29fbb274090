// AdV reference-system codes (DE_DHDN_3GK3_BW100, DE_42-83_3GK4, ETRS89_UTM32,
// ETRS89_3GK3) broken into their parts and turned into the EPSG codes of
// ellipsoid, projection method and zone conversion, with the federal states
// the system is used in. Made per code.
#pragma once

#include <cstdint>

#include "foundation/qorArray.h"
#include "foundation/qorString.h"

namespace NAS {

class AdvCrsInfo {
 public:
  AdvCrsInfo();

  // Whether one of the three patterns matched; the results stand in the fields.
  bool parse(const qorString& code);
  // Clears every result (not the state list).
  void reset();
  bool parseDhdn();
  bool parseDe83();
  bool parseEtrs89();
  // The record on the command line, a labelled value after the other.
  void dump() const;

  qorArray<qorString> buLaCodes;
  qorString land;
  qorString geodDatum;
  bool is3Gk = false;
  int32_t gkStreifen = 0;
  int32_t Lagestatus = 0;
  bool isUTM = false;
  int32_t utmZone = 0;
  int32_t epsgElli = 0;
  int32_t epsgProj = 0;
  int32_t mapProj = 0;
  qorString AdvCrs;
  bool isRecognized = false;
  qorArray<qorString> buLaNameList;
  qorArray<int> buLaNumberList;

 private:
  qorArray<qorString> parts();
  void addState(int number);
};

}  // namespace NAS
