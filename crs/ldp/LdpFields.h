// The children of an `ldp` element of a list file, in the order they are written. The
// reader and the composer both work from this one table.
#pragma once

#include <span>

#include "crs/ldp/Ldp.h"

namespace CRS {

enum class LdpFieldKind { Text, Integer, Decimal, Latitude, Longitude, Angle };

struct LdpField {
  const wchar_t* name = nullptr;
  LdpFieldKind kind = LdpFieldKind::Text;
  // Text, Integer, Decimal: the value as text and from its text (already converted by
  // the reader's rules for the kind).
  qorString (*getText)(const Ldp&) = nullptr;
  void (*setText)(Ldp&, const qorString&) = nullptr;
  int (*getInteger)(const Ldp&) = nullptr;
  void (*setInteger)(Ldp&, int) = nullptr;
  double (*getDecimal)(const Ldp&) = nullptr;
  void (*setDecimal)(Ldp&, double) = nullptr;
  // Latitude, Longitude: the record's object of that kind, and a new one stored in the
  // record (the record takes it over). Angle: the same for azimuth and skew.
  const AngleHem* (*getHem)(const Ldp&) = nullptr;
  AngleHem* (*createHem)(Ldp&) = nullptr;
  const Angle* (*getAngle)(const Ldp&) = nullptr;
  Angle* (*createAngle)(Ldp&) = nullptr;
};

// Every field, in the order of writing.
std::span<const LdpField> ldpFields();

// The field of that element name (ignoring case), or null.
const LdpField* findLdpField(const qorString& name);

}  // namespace CRS
