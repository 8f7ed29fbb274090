// The axis-parallel envelope of a stored geometry, and the running envelope of
// everything extended into it since its last reset.
#pragma once

#include "foundation/qorMemBuf.h"
#include "foundation/qorString.h"

namespace NAS {

class ItemEnv {
 public:
  static constexpr double cEmptyMin = 9e99;
  static constexpr double cEmptyMax = -9e99;

  ItemEnv() = default;
  ItemEnv(double minX, double maxX, double minY, double maxY);
  ItemEnv(const ItemEnv&) = default;
  ItemEnv& operator=(const ItemEnv&) = default;
  // The envelope of the WKT's geometry; empty for empty text. Unreadable text
  // raises SfaParseError.
  explicit ItemEnv(const qorString& wkt);
  // The envelope of the stored geometry; empty for an empty buffer and for a
  // geometry that is not valid.
  explicit ItemEnv(const qorMemBuf& wkb);
  virtual ~ItemEnv() = default;

  virtual void assign(const ItemEnv& other);
  // False for the empty envelope (a minimum above its maximum) and for one
  // with a bound that is not a number.
  bool holdsData() const { return minX <= maxX && minY <= maxY; }
  // " [NdsItemEnv: <valid> / minX / maxX / minY / maxY ] ", the bounds with 12
  // decimals and grouped thousands.
  virtual qorString toString() const;

  // The running envelope: emptied (to +-9.9e99, apart from a single envelope's
  // +-9e99), extended by points and envelopes, read.
  static void resetTotal();
  static void extendTotal(double x, double y);
  static void extendTotal(const ItemEnv& envelope);
  static ItemEnv total();

  double minX = cEmptyMin;
  double maxX = cEmptyMax;
  double minY = cEmptyMin;
  double maxY = cEmptyMax;
};

}  // namespace NAS
