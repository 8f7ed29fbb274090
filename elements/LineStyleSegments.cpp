/*
 * Converts between the dashes of a line type record and a list of segments, and builds such a list
 * from a module's definition list. A positive segment length is a drawn dash, a negative one a gap
 * and 0 a dot, and a segment can carry a text. DefListWalk goes through the definition list once
 * from left to right, and its segments are written by the same function that writes a caller's
 * own. Records are opened for read and upgraded only for the writing itself.
 */
#include "elements/LineStyleSegments.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "dbopen/AcadOpenObj.h"
#include "elements/GeometryMath.h"
#include "foundation/qorMessage.h"
#include "platform/acad/DbSymbolTables.h"

using namespace acad;

namespace {

const wchar_t* const kSetDefListLabel = L"_LineStyleSetDefList";
const wchar_t* const kSetSegmentsLabel = L"_LineStyleSetSegments";

// The text of a text element, read within its field whether or not the module
// ended it there.
qorString elementText(const TLineStyleDefText& text) {
  // The copy gives c_str() the terminating zero that a completely filled field lacks.
  const std::string narrow(text.Text, strnlen(text.Text, kLineStyleDefTextLength));
  return narrow.c_str();
}

// The walk of a definition list: the segments so far and the running position.
class DefListWalk {
 public:
  explicit DefListWalk(const AcDbLinetypeTableRecord* record) : record_(record) {}

  // False once no further dash fits; the walk then ends.
  bool Add(bool hasText, double length) {
    if (!CheckNext()) return false;
    segments_.emplace_back(hasText);
    segments_.back().Length = length;
    return true;
  }
  bool CheckNext() {
    // The index tested is the one the next dash would take. A refusal is kept in full_, so the
    // message is printed once and Finish adds nothing more.
    if (full_ || !_LineStyleCheckDashIndex(record_, static_cast<int>(segments_.size()), kSetDefListLabel))
      full_ = true;
    return !full_;
  }

  // Only the part of a line beyond the running position is drawn: after a line from 0 to 5, one
  // from 3 to 8 adds a dash of 3 and one from 3 to 4 adds nothing. A line of no length at the
  // position gives a dot.
  bool Line(double start, double end) {
    if (start > position_) {
      if (!Add(false, position_ - start)) return false;
      position_ = start;
    }
    if (end > position_ || (_ValIsEqual(end, position_) && _ValIsEqual(start, end))) {
      if (!Add(false, end - position_)) return false;
      position_ = end;
    }
    return true;
  }

  // With the position at 5, a point at 7 adds the gap -2 and the dot 0, a point at 5 just the dot,
  // and a point at 4 nothing.
  bool Point(double x) {
    if (x > position_) {
      if (!Add(false, position_ - x)) return false;
      position_ = x;
    }
    return x < position_ || Add(false, 0);
  }

  // A text needs a segment to hang on. Ahead of the position it takes the gap that leads up to it;
  // otherwise it joins the last segment, or a new one of length 0 when there is none or the last
  // already carries a text.
  bool Text(double x, const TLineStyleDefText& element) {
    if (!CheckNext()) return false;
    if (x > position_) {
      if (!Add(true, position_ - x)) return false;
      position_ = x;
    } else if (segments_.empty() || segments_.back().HasText) {
      if (!Add(true, 0)) return false;
    }
    // Taken only after the calls to Add, since growing the list can move its segments and leave an
    // earlier reference dangling.
    TLineStyleSegment& segment = segments_.back();
    segment.HasText = 1;
    segment.Text = elementText(element);
    segment.Style = AcDbObjectId::fromOldId(element.Style);
    segment.Scale = element.Scale;
    segment.Rotation = element.Rotation;
    // The offset counts from the end of the segment, where position_ stands: a text at 3 with an
    // offset of 0.5 on a dash from 0 to 5 gets 3 - 5 + 0.5 = -1.5.
    segment.OffsetX = x - position_ + element.OffsetX;
    segment.OffsetY = element.OffsetY;
    return true;
  }

  // The final gap up to the pattern length, unless the walk ended early.
  void Finish(double patternLength) {
    // Lines from 0 to 5 and 8 to 10 with a point at 7 between them and a pattern length of 12 give
    // 5, -2, 0, -1, 2, -2, whose absolute values add up to 12.
    if (!full_ && patternLength > position_) Add(false, position_ - patternLength);
  }

  const TLineStyleSegments& Segments() const { return segments_; }

 private:
  const AcDbLinetypeTableRecord* record_;
  TLineStyleSegments segments_;
  double position_ = 0;
  bool full_ = false;
};

}  // namespace

bool _LineStyleCheckDashIndex(const AcDbLinetypeTableRecord*, int index, const qorString& caller) {
  if (index >= 0 && index < AcDbLinetypeTableRecord::kMaxDashes) return true;
  qorString message;
  message.Format(L"%s: index to high, error linetypedef", caller.GetWide());
  _PrintMessage(message);
  return false;
}

// An empty list can mean a null id, a failed open or a record of another class as well as a line
// type without dashes.
TLineStyleSegments _LineStyleGetSegments(AcDbDatabase* database, AcDbObjectId id) {
  const wchar_t* const label = L"_LineStyleGetSegments";
  TLineStyleSegments segments;
  if (id.isNull()) return segments;
  TAcadOpenObj* open = _OpenAcDbObject(database, id, kForRead, label);
  if (!open) return segments;
  if (const auto* record = AcDbLinetypeTableRecord::cast(open->Object)) {
    for (int i = 0; i < record->numDashes(); ++i) {
      TLineStyleSegment& segment = segments.emplace_back();
      segment.Length = record->dashLengthAt(i);
      segment.Scale = record->shapeScaleAt(i);
      segment.Rotation = record->shapeRotationAt(i);
      segment.OffsetX = record->shapeOffsetAt(i).x;
      segment.OffsetY = record->shapeOffsetAt(i).y;
      segment.Style = record->shapeStyleAt(i);
      std::wstring text;
      // A dash whose text cannot be read is still listed, with its length and shape values.
      if (record->textAt(i, text) == eOk) {
        segment.HasText = 1;
        segment.Text = text.c_str();
      }
    }
  }
  _CloseAcDbObject(&open, false, label);
  return segments;
}

void _LineStyleSetSegmentsEnt(AcDbLinetypeTableRecord* record, const TLineStyleSegments& segments) {
  // Fewer than two segments make no pattern, so the record then keeps the dashes it has.
  if (!record || segments.size() <= 1) return;
  // Emptied first: a dash the new pattern keeps would keep its old text
  // element otherwise.
  record->setNumDashes(0);
  record->setNumDashes(static_cast<int>(segments.size()));
  for (int i = 0; i < static_cast<int>(segments.size()); ++i) {
    const TLineStyleSegment& segment = segments[i];
    record->setDashLengthAt(i, segment.Length);
    if (!segment.HasText) continue;
    // No shape number: the element is a text.
    record->setShapeScaleAt(i, segment.Scale);
    record->setShapeOffsetAt(i, AcGeVector2d(segment.OffsetX, segment.OffsetY));
    record->setShapeStyleAt(i, segment.Style);
    // A text that is refused is reported, but the dash keeps its length and the loop goes on.
    if (const ErrorStatus status = record->setTextAt(i, segment.Text.GetWide()); status != eOk) {
      qorString message;
      message.Format(L"%s: error setting text (%s)", kSetSegmentsLabel, acadErrorStatusText(status));
      _PrintMessage(message);
    }
    record->setShapeRotationAt(i, segment.Rotation);
  }
}

bool _LineStyleSetSegments(AcDbDatabase* database, AcDbObjectId id, const TLineStyleSegments& segments) {
  if (id.isNull()) return false;
  TAcadOpenObj* open = _OpenAcDbObject(database, id, kForRead, kSetSegmentsLabel);
  if (!open) return false;
  auto* record = AcDbLinetypeTableRecord::cast(open->Object);
  bool written = false;
  if (record && _UpgradeOpen(record, kSetSegmentsLabel)) {
    _LineStyleSetSegmentsEnt(record, segments);
    written = _DowngradeOpen(record, kSetSegmentsLabel);
  }
  _CloseAcDbObject(&open, written, kSetSegmentsLabel);
  return written;
}

// Returns the number of segments the walk gave; with 0 or 1 the record is left as it was. The
// elements have to come in ascending X, because the walk never goes back behind its position. The
// three flags are not used.
int _LineStyleSetDefList(AcDbDatabase* database, AcDbObjectId id, const TLineStyleDefListRecord* list,
                         double patternLength, bool, bool, bool) {
  if (id.isNull()) return 0;
  TAcadOpenObj* open = _OpenAcDbObject(database, id, kForRead, kSetDefListLabel);
  auto* record = open ? AcDbLinetypeTableRecord::cast(open->Object) : nullptr;
  if (!record || !list) {
    _CloseAcDbObject(&open, false, kSetDefListLabel);
    return 0;
  }

  // The count comes from the module: only the record's 12 slots are read.
  DefListWalk walk(record);
  const int count = std::clamp<int>(list->Count, 0, kLineStyleDefMaxElements);
  bool going = true;
  for (int i = 0; i < count && going; ++i) {
    const TLineStyleDefElem& element = list->Elements[i];
    switch (element.Kind) {
      case kLineStyleDefLine:
        going = walk.Line(element.X, element.Line.EndX);
        break;
      case kLineStyleDefPoint:
        going = walk.Point(element.X);
        break;
      case kLineStyleDefText:
        going = walk.Text(element.X, element.Text);
        break;
      default:
        break;  // arcs, ellipses, symbols, polylines and fills draw no dash
    }
  }
  walk.Finish(patternLength);

  const TLineStyleSegments& segments = walk.Segments();
  int result = static_cast<int>(segments.size());
  if (segments.size() > 1) {
    if (_UpgradeOpen(record, kSetDefListLabel)) {
      record->setPatternLength(patternLength);
      _LineStyleSetSegmentsEnt(record, segments);
      _DowngradeOpen(record, kSetDefListLabel);
    } else {
      result = 0;  // nothing was written: no success to report
    }
  }
  _CloseAcDbObject(&open, true, kSetDefListLabel);
  return result;
}
