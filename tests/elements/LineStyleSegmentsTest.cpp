// Line-style segments: the conversion of definition lists (the worked
// example, the edge cases, the thirteenth dash), the texts read within their
// field, a record that cannot be written, and segments read back.
#include "elements/LineStyleSegments.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbSymbolTables.h"
#include "support/KernelShell.h"

namespace {

using namespace acad;

// Start and end lie along the pattern, measured from its beginning. The two y values differ from
// zero and from each other, so a conversion that used the true length of the line would give wrong
// dashes.
TLineStyleDefElem line(double start, double end) {
  TLineStyleDefElem element{};
  element.Kind = kLineStyleDefLine;
  element.X = start;
  element.Y = 0.7;  // y values play no part
  element.Line.EndX = end;
  element.Line.EndY = -0.7;
  return element;
}

TLineStyleDefElem point(double x) {
  TLineStyleDefElem element{};
  element.Kind = kLineStyleDefPoint;
  element.X = x;
  element.Y = 0.3;
  return element;
}

// The element starts zeroed, so the byte after the text field ends even a text that fills it. `y`
// goes into both the position and the text's offset, while `offsetX` is kept apart from `x`
// because the conversion works out most x offsets itself. The style stays unset unless a test
// fills it in.
TLineStyleDefElem text(double x, const char* contents, double offsetX = 0, double y = -0.05) {
  TLineStyleDefElem element{};
  element.Kind = kLineStyleDefText;
  element.X = x;
  element.Y = y;
  std::strncpy(element.Text.Text, contents, kLineStyleDefTextLength);
  element.Text.Scale = 0.1;
  element.Text.OffsetX = offsetX;
  element.Text.OffsetY = y;
  element.Text.Rotation = 0.5;
  return element;
}

// Builds an element of a kind that must be skipped. After a line ending at 0.5 its coordinates
// would add a gap of 0.4 and a dash of 0.05.
TLineStyleDefElem kindOnly(TLineStyleDefKind kind) {
  TLineStyleDefElem element{};
  element.Kind = kind;
  element.X = 0.9;  // would add a gap and a dash if it counted
  element.Line.EndX = 0.95;
  return element;
}

// Wraps the plain record the module takes. The record is initialised before Count is used as the
// index for the next element. Nothing checks the number here, so a list must not be longer than
// the record's slots.
struct DefList {
  DefList(std::initializer_list<TLineStyleDefElem> elements) {
    _LineStyleDefListInit(&record);
    for (const TLineStyleDefElem& element : elements) record.Elements[record.Count++] = element;
  }
  TLineStyleDefListRecord record;
};

// Gives each test a fresh drawing and the id of its Standard text style, which a dash needs in
// order to carry a text.
class LineStyleSegments : public qortest::KernelShell {
 protected:
  void SetUp() override {
    KernelShell::SetUp();
    db = document->database();
    AcDbTextStyleTable* styles = nullptr;
    ASSERT_EQ(acdbOpenObject(styles, db->textStyleTableId(), kForRead), eOk);
    styles->getAt(L"Standard", standard);
    styles->close();
  }

  // A record with a pattern of its own, 0.3 and a gap with a text.
  AcDbObjectId addLinetype(const wchar_t* name) {
    // The length of 0.6, the dashes 0.3 and -0.3 and the text "alt" serve as a mark. Tests write
    // patterns with other lengths, so finding these values again means the record was not touched,
    // and finding "alt" gone means its texts were cleared.
    AcDbLinetypeTable* table = nullptr;
    EXPECT_EQ(acdbOpenObject(table, db->linetypeTableId(), kForWrite), eOk);
    auto* record = new AcDbLinetypeTableRecord;
    record->setName(name);
    record->setPatternLength(0.6);
    record->setNumDashes(2);
    record->setDashLengthAt(0, 0.3);
    record->setDashLengthAt(1, -0.3);
    record->setShapeStyleAt(1, standard);
    record->setTextAt(1, L"alt");
    AcDbObjectId id;
    EXPECT_EQ(table->add(id, record), eOk);
    record->close();
    table->close();
    return id;
  }

  struct Written {
    double patternLength = 0;
    std::vector<double> dashes;
    std::vector<std::wstring> texts;  // per dash, empty without one
  };
  // Reads the record through the kernel and not through the module's own reader, so an error made
  // alike in writing and reading cannot cancel itself out.
  Written written(AcDbObjectId id) {
    Written result;
    AcDbLinetypeTableRecord* record = nullptr;
    EXPECT_EQ(acdbOpenObject(record, id, kForRead), eOk);
    if (!record) return result;
    result.patternLength = record->patternLength();
    for (int i = 0; i < record->numDashes(); ++i) {
      result.dashes.push_back(record->dashLengthAt(i));
      std::wstring text;
      // A dash without a text makes `textAt` answer an error, which becomes an empty string here,
      // so the texts line up with the dashes by index.
      result.texts.push_back(record->textAt(i, text) == eOk ? text : L"");
    }
    record->close();
    return result;
  }

  AcDbDatabase* db = nullptr;
  AcDbObjectId standard;
};

void expectDashes(const std::vector<double>& actual, const std::vector<double>& expected) {
  // A fatal check, because the loop indexes both vectors by the expected size. It leaves this
  // helper only; the calling test goes on.
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-12) << "dash " << i;
}

TEST_F(LineStyleSegments, TheWorkedExample) {
  const AcDbObjectId id = addLinetype(L"Beispiel");
  // The walk keeps a position. The line gives a dash of 0.5, the point at 0.75 a gap of 0.25 and a
  // dot, and the text at 0.6 lies behind 0.75, so it hangs on the dot. The rest up to 1.0 is a
  // final gap of 0.25, four dashes in all.
  DefList list{line(0, 0.5), point(0.75), text(0.6, "A")};
  // The record is plain data and holds the style as an old-style id; reading the segments back
  // must give the same object id again.
  list.record.Elements[2].Text.Style = standard.asOldId();
  EXPECT_EQ(_LineStyleSetDefList(db, id, &list.record, 1.0, true, false, true), 4);
  const Written result = written(id);
  EXPECT_DOUBLE_EQ(result.patternLength, 1.0);
  expectDashes(result.dashes, {0.5, -0.25, 0, -0.25});
  EXPECT_EQ(result.texts, (std::vector<std::wstring>{L"", L"", L"A", L""})) << "the old text is gone";

  const TLineStyleSegments segments = _LineStyleGetSegments(db, id);
  ASSERT_EQ(segments.size(), 4u);
  const TLineStyleSegment& dot = segments[2];
  EXPECT_EQ(dot.HasText, 1);
  EXPECT_EQ(dot.Text, L"A");
  EXPECT_EQ(dot.Style, standard);
  // The offset is the way from the position back to the text, 0.6 - 0.75 = -0.15.
  EXPECT_NEAR(dot.OffsetX, -0.15, 1e-12) << "the text lies behind the dot";
  EXPECT_DOUBLE_EQ(dot.OffsetY, -0.05);
  EXPECT_DOUBLE_EQ(dot.Scale, 0.1);
  EXPECT_DOUBLE_EQ(dot.Rotation, 0.5);
  for (int i : {0, 1, 3}) EXPECT_EQ(segments[i].HasText, 0) << i;
  EXPECT_EQ(printed(), L"");
}

TEST_F(LineStyleSegments, DefinitionLists) {
  // Dashes are positive, gaps negative and dots 0, and what is left up to the length of 1.0
  // becomes a final gap. The line from 0.25 to 0.5, for example, gives -0.25, 0.25 and -0.5. A
  // text at the position hangs on the last dash if that has none yet; a second one there gets a
  // dot of its own.
  const struct Case {
    const char* what;
    std::vector<TLineStyleDefElem> elements;
    // Counts the segments built, not those written: a single segment is no pattern, so the answer
    // is 1 and the record keeps its old one.
    int result;
    std::vector<double> dashes;  // empty: the record stays as it was
    // May be shorter than `dashes`; the remaining entries are expected to be empty.
    std::vector<std::wstring> texts;
  } cases[] = {
      {"an empty list builds one gap and writes nothing", {}, 1, {}, {}},
      {"one line", {line(0, 0.5)}, 2, {0.5, -0.5}, {}},
      {"a line of no length at the position is a dot", {line(0, 0.2), line(0.2, 0.2)}, 3, {0.2, 0, -0.8}, {}},
      {"one behind the position adds nothing", {line(0, 0.3), line(0.2, 0.2)}, 2, {0.3, -0.7}, {}},
      {"a line starting behind adds its part beyond", {line(0, 0.5), line(0.3, 0.8)}, 3, {0.5, 0.3, -0.2}, {}},
      {"a line further on leaves a gap", {line(0.25, 0.5)}, 3, {-0.25, 0.25, -0.5}, {}},
      {"a point behind the position adds nothing", {line(0, 0.5), point(0.4)}, 2, {0.5, -0.5}, {}},
      {"a point at the position is a dot", {line(0, 0.5), point(0.5)}, 3, {0.5, 0, -0.5}, {}},
      {"two texts at one place after a dash",
       {line(0, 0.5), text(0.5, "A"), text(0.5, "B")},
       3,
       {0.5, 0, -0.5},
       {L"A", L"B", L""}},
      {"a text ahead carries its gap", {line(0, 0.5), text(0.75, "C")}, 3, {0.5, -0.25, -0.25}, {L"", L"C", L""}},
      {"a text first at 0", {text(0, "T", 0.05)}, 2, {0, -1}, {L"T", L""}},
      {"other kinds draw nothing",
       {line(0, 0.5), kindOnly(kLineStyleDefArc), kindOnly(kLineStyleDefEllipse), kindOnly(kLineStyleDefSymbol),
        kindOnly(kLineStyleDefPolyline), kindOnly(kLineStyleDefFillPolygon), kindOnly(kLineStyleDefEmpty)},
       2,
       {0.5, -0.5},
       {}},
      {"a pattern filled to its length has no final gap", {line(0, 1.0)}, 1, {}, {}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a linetype of its own, so one that should write nothing is not judged by the
    // pattern of the case before it.
    const AcDbObjectId id = addLinetype((L"Fall" + std::to_wstring(n++)).c_str());
    DefList list{};
    for (const TLineStyleDefElem& element : c.elements) list.record.Elements[list.record.Count++] = element;
    EXPECT_EQ(_LineStyleSetDefList(db, id, &list.record, 1.0, false, false, false), c.result);
    const Written result = written(id);
    // No expected dashes means the old pattern must still be there, length included.
    if (c.dashes.empty()) {
      EXPECT_DOUBLE_EQ(result.patternLength, 0.6);
      expectDashes(result.dashes, {0.3, -0.3});
      continue;
    }
    EXPECT_DOUBLE_EQ(result.patternLength, 1.0);
    expectDashes(result.dashes, c.dashes);
    std::vector<std::wstring> texts = c.texts;
    // Padded with empty strings to one per dash, so cases that list no texts also prove that "alt"
    // was removed.
    texts.resize(c.dashes.size());
    EXPECT_EQ(result.texts, texts);
  }
  EXPECT_EQ(printed(), L"");

  // The offset of a text that begins the pattern is the element's own.
  const AcDbObjectId id = addLinetype(L"Anfang");
  DefList first{text(0, "T", 0.05)};
  _LineStyleSetDefList(db, id, &first.record, 1.0, false, false, false);
  // The text stands at the position itself, a distance of 0, so 0.05 can only come from the
  // element's own offset.
  EXPECT_DOUBLE_EQ(_LineStyleGetSegments(db, id)[0].OffsetX, 0.05);
}

TEST_F(LineStyleSegments, NullsAndOtherRecordsGiveNothing) {
  const AcDbObjectId id = addLinetype(L"Bleibt");
  DefList list{line(0, 0.5)};
  EXPECT_EQ(_LineStyleSetDefList(db, id, nullptr, 1.0, false, false, false), 0);
  EXPECT_EQ(_LineStyleSetDefList(db, AcDbObjectId::kNull, &list.record, 1.0, false, false, false), 0);
  // Layer 0 is a valid id of an object that exists but is no linetype, so it is the type that
  // turns the call away, not a failed look-up.
  EXPECT_EQ(_LineStyleSetDefList(db, db->layerZero(), &list.record, 1.0, false, false, false), 0);
  expectDashes(written(id).dashes, {0.3, -0.3});
  EXPECT_TRUE(_LineStyleGetSegments(db, AcDbObjectId::kNull).empty());
  EXPECT_TRUE(_LineStyleGetSegments(db, db->layerZero()).empty());
  // ByLayer is a true linetype record, and its empty result comes from having no dashes.
  EXPECT_TRUE(_LineStyleGetSegments(db, db->byLayerLinetype()).empty()) << "no dashes";
}

TEST_F(LineStyleSegments, TheThirteenthDashEndsTheWalk) {
  const AcDbObjectId id = addLinetype(L"Punkte");
  // Each point needs a gap of 0.1 and a dot, two dashes. Six points fill the twelve a linetype can
  // hold, and the gap before the seventh would be the thirteenth.
  DefList list{point(0.1), point(0.2), point(0.3), point(0.4), point(0.5), point(0.6), point(0.7)};
  EXPECT_EQ(_LineStyleSetDefList(db, id, &list.record, 1.0, false, false, false), 12);
  const std::wstring message = L"_LineStyleSetDefList: index to high, error linetypedef";
  const size_t at = printed().find(message);
  EXPECT_NE(at, std::wstring::npos) << printed();
  // The walk stops at the first dash that does not fit, so the message is not printed again for
  // the dot that would have followed.
  EXPECT_EQ(printed().find(message, at + 1), std::wstring::npos) << "once";
  const Written result = written(id);
  EXPECT_DOUBLE_EQ(result.patternLength, 1.0) << "the given length, though the dashes end at 0.6";
  ASSERT_EQ(result.dashes.size(), 12u);
  // Even indices are the gaps and odd ones the dots. No final gap is added, as there is no room
  // for it.
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(result.dashes[i], i % 2 ? 0 : -0.1, 1e-12) << i;

  const AcDbLinetypeTableRecord* none = nullptr;
  // Index 11 is the last one allowed. The check looks at the index and accepts a null record.
  EXPECT_TRUE(_LineStyleCheckDashIndex(none, 11, L"x"));
  EXPECT_FALSE(_LineStyleCheckDashIndex(none, -1, L"x"));
}

// A text the module did not end inside its 20 characters is read up to
// there; a count beyond the 12 slots reads the slots alone.
TEST_F(LineStyleSegments, TextsAndCountsAreReadWithinTheRecord) {
  const AcDbObjectId id = addLinetype(L"Lang");
  DefList list{line(0, 0.5), text(0.5, "")};
  // The 20 characters are filled without an end, and the terminator behind them is a letter
  // instead of zero. A read that relied on a closing zero would take in the "Y" and go on past the
  // field.
  std::memset(list.record.Elements[1].Text.Text, 'X', kLineStyleDefTextLength);
  list.record.Elements[1].Text.Terminator = 'Y';
  EXPECT_EQ(_LineStyleSetDefList(db, id, &list.record, 1.0, false, false, false), 2);
  // The text stands at the end of the line, so it hangs on the first dash and the pattern has two
  // segments.
  EXPECT_EQ(written(id).texts[0], std::wstring(20, L'X'));

  for (const int count : {1000, -5}) {
    SCOPED_TRACE(count);
    DefList all{line(0, 0.05)};
    // Fills each slot with a line of 0.05 followed by a space of 0.05; the last one ends well
    // inside the length of 2.0. The slots alone would need more than twelve dashes.
    for (int i = 1; i < kLineStyleDefMaxElements; ++i) all.record.Elements[i] = line(0.05 * (2 * i), 0.05 * (2 * i + 1));
    // Set after the slots are filled, as the constructor counted just the one element it was
    // given.
    all.record.Count = count;
    const AcDbObjectId other = addLinetype((L"Zahl" + std::to_wstring(count)).c_str());
    // With 1000 the walk reads the real slots and stops at the limit of 12 dashes. With -5 it
    // reads none, which leaves the single gap of an empty list.
    EXPECT_EQ(_LineStyleSetDefList(db, other, &all.record, 2.0, false, false, false), count > 0 ? 12 : 1);
  }
}

// A record that cannot be made writable keeps its pattern, and the caller
// hears of no segments.
TEST_F(LineStyleSegments, ARecordThatCannotBeWrittenGivesNoSegments) {
  const AcDbObjectId id = addLinetype(L"Gesperrt");
  AcDbLinetypeTableRecord* reader = nullptr;
  // The test keeps its own reader open during both writes. The kernel grants write access only
  // when nobody else has the object open.
  ASSERT_EQ(acdbOpenObject(reader, id, kForRead), eOk);  // a second reader bars the upgrade
  DefList list{line(0, 0.5)};
  EXPECT_EQ(_LineStyleSetDefList(db, id, &list.record, 1.0, false, false, false), 0);
  EXPECT_NE(printed().find(L"_LineStyleSetDefList: unable to open"), std::wstring::npos) << printed();
  // Three segments would be enough to write, so the false comes from the refused open and not from
  // a list that is too short.
  TLineStyleSegments segments(3);
  EXPECT_FALSE(_LineStyleSetSegments(db, id, segments));
  reader->close();
  const Written result = written(id);
  EXPECT_DOUBLE_EQ(result.patternLength, 0.6);
  expectDashes(result.dashes, {0.3, -0.3});
}

TEST_F(LineStyleSegments, SegmentsRoundTrip) {
  const AcDbObjectId id = addLinetype(L"Rund");
  // One dash, one gap and one dot cover the three signs a length can have. The text hangs on the
  // gap, where the old pattern had "alt".
  TLineStyleSegments segments(3);
  segments[0].Length = 0.4;
  segments[1].Length = -0.2;
  segments[1].HasText = 1;
  // The umlaut shows that the text passes through as wide characters and is not narrowed on the
  // way.
  segments[1].Text = L"Gr\u00FCn";
  segments[1].Style = standard;
  segments[1].Scale = 0.2;
  segments[1].Rotation = 0.25;
  segments[1].OffsetX = -0.1;
  segments[1].OffsetY = 0.05;
  segments[2].Length = 0;
  EXPECT_TRUE(_LineStyleSetSegments(db, id, segments));
  const TLineStyleSegments back = _LineStyleGetSegments(db, id);
  ASSERT_EQ(back.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(back[i].Length, segments[i].Length);
    EXPECT_EQ(back[i].HasText, segments[i].HasText);
  }
  EXPECT_EQ(back[1].Text, L"Gr\u00FCn");
  EXPECT_EQ(back[1].Style, standard);
  EXPECT_DOUBLE_EQ(back[1].Scale, 0.2);
  EXPECT_DOUBLE_EQ(back[1].Rotation, 0.25);
  EXPECT_DOUBLE_EQ(back[1].OffsetX, -0.1);
  EXPECT_DOUBLE_EQ(back[1].OffsetY, 0.05);
  EXPECT_DOUBLE_EQ(written(id).patternLength, 0.6) << "the pattern length is not the segments'";

  // One segment is no pattern: the call counts it as done and answers true, but the three segments
  // written before remain.
  EXPECT_TRUE(_LineStyleSetSegments(db, id, TLineStyleSegments(1))) << "one segment writes nothing";
  EXPECT_EQ(_LineStyleGetSegments(db, id).size(), 3u);
}

}  // namespace
