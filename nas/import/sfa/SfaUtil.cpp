#include "nas/import/sfa/SfaUtil.h"

#include <cstring>
#include <cwctype>
#include <limits>

#include "elements/GeometryMath.h"
#include "foundation/qorArray.h"

namespace NAS {

namespace {

GeosContext& geos() { return GeosContext::instance(); }

GeosGeometryPtr readWkt(const qorString& wkt) {
  GeosContext& context = geos();
  return GeosGeometryPtr(context.check(GEOSWKTReader_read_r(context.handle(), context.wktReader(), wkt.GetNarrow())));
}

// The writer's encoding, member by member: a header of byte order and type (5),
// a count (4) before the coordinates of a line or ring, before the rings of a
// polygon and before the members of a collection, 16 bytes a coordinate pair.
// An empty member is still written (a point as two NaN coordinates).
std::size_t encodedSize(GEOSContextHandle_t handle, const GEOSGeometry* geometry) {
  constexpr std::size_t cHeader = 5, cCount = 4, cPair = 16;
  switch (GEOSGeomTypeId_r(handle, geometry)) {
    case GEOS_POINT:
      return cHeader + cPair;
    case GEOS_LINESTRING:
    case GEOS_LINEARRING:
      return cHeader + cCount + cPair * static_cast<std::size_t>(GEOSGetNumCoordinates_r(handle, geometry));
    case GEOS_POLYGON: {
      if (GEOSisEmpty_r(handle, geometry) == 1) return cHeader + cCount;
      std::size_t size = cHeader + cCount;
      const int holes = GEOSGetNumInteriorRings_r(handle, geometry);
      for (int i = -1; i < holes; ++i) {
        const GEOSGeometry* ring =
            i < 0 ? GEOSGetExteriorRing_r(handle, geometry) : GEOSGetInteriorRingN_r(handle, geometry, i);
        size += cCount + cPair * static_cast<std::size_t>(GEOSGetNumCoordinates_r(handle, ring));
      }
      return size;
    }
    case GEOS_MULTIPOINT:
    case GEOS_MULTILINESTRING:
    case GEOS_MULTIPOLYGON:
    case GEOS_GEOMETRYCOLLECTION: {
      std::size_t size = cHeader + cCount;
      const int members = GEOSGetNumGeometries_r(handle, geometry);
      for (int i = 0; i < members; ++i) size += encodedSize(handle, GEOSGetGeometryN_r(handle, geometry, i));
      return size;
    }
    default:
      return 0;
  }
}

// The leading integer of a text, with an optional sign; 0 without digits.
int leadingInteger(const std::wstring& text) {
  std::size_t i = 0;
  while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
  long long value = 0;
  for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i)
    if (value <= 0x7fffffffLL) value = value * 10 + (text[i] - L'0');
  if (value > 0x7fffffffLL) value = negative ? 0x80000000LL : 0x7fffffffLL;
  return static_cast<int>(negative ? -value : value);
}

// 0 for no geometry.
int numPoints(const GEOSGeometry* geometry) {
  if (!geometry) return 0;
  GeosContext& context = geos();
  const int count = GEOSGetNumCoordinates_r(context.handle(), geometry);
  if (count < 0) context.raise();
  return count;
}

}  // namespace

GeosGeometryPtr readWkbGeometry(const qorMemBuf& wkb) {
  GeosContext& context = geos();
  GeosGeometryPtr geometry(context.check(GEOSWKBReader_read_r(
      context.handle(), context.wkbReader(), reinterpret_cast<const unsigned char*>(wkb.GetData()), wkb.GetSize())));
  if (!context.checkPredicate(GEOSisValid_r(context.handle(), geometry.get()))) return nullptr;
  return geometry;
}

qorString SfaUtil::makeEwkt(const qorString& wkt, unsigned srid) {
  if (srid == 0) return wkt;
  // Built on the narrow text, which is the WKT's own: no conversion of a long text.
  qorString text("SRID=");
  text += qorString::FromUInt(srid).GetNarrow();
  text += "; ";
  text += wkt.GetNarrow();
  return text;
}

void SfaUtil::splitEwkt(qorString& text, int& srid) {
  qorArray<qorString> pieces;
  qorStringList<qorString>::Split(pieces, text, L"; ");
  if (pieces.GetCount() != 2) return;
  qorString first = pieces[0];
  first.Replace(L"SRID=", L"");
  srid = leadingInteger(first.GetWideText());
  text = pieces[1];
}

std::size_t SfaUtil::wkbSize(const GEOSGeometry* geometry) {
  GeosContext& context = geos();
  if (!geometry || context.checkPredicate(GEOSisEmpty_r(context.handle(), geometry))) return 0;
  return encodedSize(context.handle(), geometry);
}

qorMemBuf SfaUtil::writeWkb(const GEOSGeometry* geometry) {
  qorMemBuf buffer(wkbSize(geometry));
  if (!geometry || buffer.IsEmpty()) return buffer;
  GeosContext& context = geos();
  std::size_t size = 0;
  unsigned char* bytes = context.check(GEOSWKBWriter_write_r(context.handle(), context.wkbWriter(), geometry, &size));
  // The size rules are the writer's own; should they ever differ, the record
  // keeps every byte the writer made rather than a cut one.
  if (size != buffer.GetSize()) buffer.Allocate(size);
  std::memcpy(buffer.GetData(), bytes, size);
  GEOSFree_r(context.handle(), bytes);
  buffer.Rewind();
  return buffer;
}

qorMemBuf SfaUtil::wktToWkb(const qorString& wkt) {
  if (wkt.IsEmpty()) return qorMemBuf();
  const GeosGeometryPtr geometry = readWkt(wkt);
  return writeWkb(geometry.get());
}

qorString SfaUtil::wkbToWkt(const qorMemBuf& wkb) {
  if (wkb.IsEmpty()) return qorString();
  const GeosGeometryPtr geometry = readWkbGeometry(wkb);
  if (!geometry) return qorString();
  GeosContext& context = geos();
  char* text = context.check(GEOSWKTWriter_write_r(context.handle(), context.wktWriter(), geometry.get()));
  qorString result(text);
  GEOSFree_r(context.handle(), text);
  return result;
}

int SfaUtil::wktNumPoints(const qorString& wkt) { return wkt.IsEmpty() ? 0 : numPoints(readWkt(wkt).get()); }

int SfaUtil::wkbNumPoints(const qorMemBuf& wkb) { return wkb.IsEmpty() ? 0 : numPoints(readWkbGeometry(wkb).get()); }

double SfaUtil::wkbArea(const qorMemBuf& wkb) {
  if (wkb.IsEmpty()) return 0;
  const GeosGeometryPtr geometry = readWkbGeometry(wkb);
  if (!geometry) return 0;
  GeosContext& context = geos();
  double area = 0;
  if (!GEOSArea_r(context.handle(), geometry.get(), &area)) context.raise();
  return area;
}

unsigned SfaUtil::wkbAreaRounded(const qorMemBuf& wkb) {
  const double area = _RoundHalfEven(wkbArea(wkb));
  if (!(area > 0)) return 0;
  // An area beyond the count (a damaged geometry's) is the largest count.
  constexpr unsigned largest = std::numeric_limits<unsigned>::max();
  return area >= static_cast<double>(largest) ? largest : static_cast<unsigned>(area);
}

qorMemBuf SfaUtil::intersects(const GEOSGeometry* a, const GEOSGeometry* b) {
  if (!a || !b) return qorMemBuf();
  GeosContext& context = geos();
  const GEOSContextHandle_t handle = context.handle();
  if (!context.checkPredicate(GEOSisValid_r(handle, a)) || !context.checkPredicate(GEOSisValid_r(handle, b)))
    return qorMemBuf();
  if (!context.checkPredicate(GEOSIntersects_r(handle, a, b)) || context.checkPredicate(GEOSTouches_r(handle, a, b)))
    return qorMemBuf();
  const GeosGeometryPtr intersection(context.check(GEOSIntersection_r(handle, a, b)));
  return writeWkb(intersection.get());
}

qorMemBuf SfaUtil::intersectWkb(const qorMemBuf& a, const qorMemBuf& b) {
  // No stored geometry on either side intersects nothing.
  if (a.IsEmpty() || b.IsEmpty()) return qorMemBuf();
  const GeosGeometryPtr first = readWkbGeometry(a);
  const GeosGeometryPtr second = readWkbGeometry(b);
  return intersects(first.get(), second.get());
}

}  // namespace NAS
