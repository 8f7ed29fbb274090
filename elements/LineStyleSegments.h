// The pattern of a line style as the kernel sees it: one segment per dash of
// the host's line-type record, in the record's order, each with the text
// element it may carry. Segments are read from and written to the record, and
// built from the definition list modules fill (api/LineStyleDefList.h).
//
// Host main thread only; the caller holds the document lock.
#pragma once

#include <cstdint>
#include <vector>

#include "records/LineStyleDefList.h"
#include "foundation/qorString.h"
#include "platform/acad/DbObjectId.h"

namespace acad {
class AcDbDatabase;
class AcDbLinetypeTableRecord;
}  // namespace acad

struct TLineStyleSegment {
  explicit TLineStyleSegment(bool hasText = false) : HasText(hasText ? 1 : 0) {}
  std::uint8_t HasText = 0;
  double Length = 0;  // > 0 a drawn dash, < 0 a gap of that length, 0 a dot
  qorString Text;
  acad::AcDbObjectId Style;  // of the text
  double Scale = 0;
  double Rotation = 0;  // radians
  double OffsetX = 0;   // along the pattern, from the end of this dash
  double OffsetY = 0;   // across it
};

using TLineStyleSegments = std::vector<TLineStyleSegment>;

// One segment per dash; empty for the null id or no line-type record.
TLineStyleSegments _LineStyleGetSegments(acad::AcDbDatabase* database, acad::AcDbObjectId id);
// Writes the segments into the record (open for write) when there are more
// than one; the pattern length stays.
void _LineStyleSetSegmentsEnt(acad::AcDbLinetypeTableRecord* record, const TLineStyleSegments& segments);
// The same on the record of the id; true when it was written.
bool _LineStyleSetSegments(acad::AcDbDatabase* database, acad::AcDbObjectId id, const TLineStyleSegments& segments);
// True for the dash indexes a record holds (0..11); otherwise the caller's
// "index to high" message.
bool _LineStyleCheckDashIndex(const acad::AcDbLinetypeTableRecord* record, int index, const qorString& caller);

// Builds the segments of the definition list along a running position from 0,
// a final gap up to the pattern length, and writes them with the pattern
// length when there are more than one. The number of segments built; 0 for a
// null list, a record that cannot be opened or is no line type, and when the
// record cannot be made writable for segments that were to be written. The
// three flags are taken and have no effect.
int _LineStyleSetDefList(acad::AcDbDatabase* database, acad::AcDbObjectId id, const TLineStyleDefListRecord* list,
                         double patternLength, bool flag1, bool flag2, bool flag3);
