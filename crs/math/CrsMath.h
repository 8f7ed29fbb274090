// Angles in radians to degree-minute-second texts with a hemisphere letter and back.
// The texts are read in their narrow (ANSI) form, where the degree sign is the byte 0xB0.
#pragma once

#include "crs/CrsExport.h"
#include "crs/CrsTypes.h"

namespace CrsMath {

// The fields of a parsed angle text; hemisphere is 0 when the text has no letter.
struct ParsedAngle {
  int degrees = 0;
  int minutes = 0;
  double seconds = 0.0;
  char hemisphere = 0;
};

CRS_EXPORT double conv_Rad_To_LatDegDbl(double rad);
CRS_EXPORT double conv_Rad_To_LatMinDbl(double rad);
CRS_EXPORT double conv_Rad_To_LatSecDbl(double rad);
CRS_EXPORT double conv_Rad_To_LonDegDbl(double rad);
CRS_EXPORT double conv_Rad_To_LonMinDbl(double rad);
CRS_EXPORT double conv_Rad_To_LonSecDbl(double rad);
double conv_Rad_To_MinDbl(double rad);
double conv_Rad_To_SecDbl(double rad);

CRS_EXPORT qorString conv_LatRad_To_DmshStr(double rad, int decimals);
CRS_EXPORT qorString conv_LonRad_To_DmshStr(double rad, int decimals);
CRS_EXPORT qorString conv_Rad_To_DmsStr(double rad, int decimals);
CRS_EXPORT qorString conv_DMSH_To_DmshStr(int deg, int min, double sec, qorString hemisphere, int decimals);
qorString format_DmsStr(int deg, int min, double sec, qorString suffix, int decimals);
double conv_DMS_To_Rad(int deg, int min, double sec);

bool parse_DmshStr(qorString text, ParsedAngle& parsed);
bool parse_DmshStr(qorString text);
CRS_EXPORT double conv_LatDMSH_To_Rad(qorString text);
CRS_EXPORT double conv_LonDMSH_To_Rad(qorString text);
double conv_DmsStr_To_Rad(qorString text);
bool isValid_LatDmshStr(qorString text);
bool isValid_LonDmshStr(qorString text);
bool isValid_AngleDmsStr(qorString text);
qorString conv_DmshStr_To_DegStr(qorString text);
qorString conv_DmshStr_To_MinStr(qorString text);
qorString conv_DmshStr_To_SecStr(qorString text, int decimals);
qorString conv_DmshStr_To_HemStr(qorString text);

}  // namespace CrsMath
