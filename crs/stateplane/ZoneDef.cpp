/*
 * Builds a zone definition as a plain value holder, either with the default field values or from a
 * full set of parameters, without checking or converting the texts.
 */
#include "crs/stateplane/ZoneDef.h"

namespace CRS {

ZoneDef::ZoneDef() = default;

// The whole-number ratio is widened to the double field.
ZoneDef::ZoneDef(int id, qorString abbrev, int projConvEpsgId, int ratio, double scale, qorString lat, qorString lon,
                 qorString parLatSouth, qorString parLatNorth, double falseEasting, double falseNorthing,
                 qorString desc)
    : id_(id),
      abbrev_(abbrev),
      projConvEpsgId_(projConvEpsgId),
      lat_(lat),
      lon_(lon),
      parLatNorth_(parLatNorth),
      parLatSouth_(parLatSouth),
      ratio_(ratio),
      scale_(scale),
      falseEasting_(falseEasting),
      falseNorthing_(falseNorthing),
      desc_(desc) {}

ZoneDef::~ZoneDef() = default;

}  // namespace CRS
