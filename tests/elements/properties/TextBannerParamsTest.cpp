// The element parameters of banner leaders: a leader's line follows the
// leader's own colour, a text's leader takes the text's parameters and stays
// hidden while the banner is; and texts with their leaders as DXF, audited
// by ezdxf, which reads the same vertices.
#include <gtest/gtest.h>

#include <sstream>

#include "elements/ObjectParams.h"
#include "elements/Text.h"
#include "elements/TextLeader.h"
#include "elements/TextParams.h"
#include "elements/properties/PropertiesFixture.h"
#include "foundation/qorUtils.h"
#include "platform/acad/DbLeader.h"
#include "platform/acad/DbMText.h"

namespace {

using namespace acad;

using TextBanners = qortest::Properties;

// The braces zero the fields not set here. The character width is 0.667 of the height, 1.6675 for
// 2.5.
AcDbObjectId storeText(AcApDocument* document, const AcGePoint3d& p) {
  TTextParams params{};
  params.height = 2.5;
  params.charWidth = 2.5 * 0.667;
  params.vertAlign = 3;
  return _ObjectStoText(kModulTool, document, L"Schacht 12", p, {1, 0, 0}, {0, 0, 1}, {}, params, nullptr);
}

// Gives a null id if the text cannot be opened. The record is closed before returning, which the
// later check for an empty object cache depends on; the id remains usable because it does not need
// the text to be open.
AcDbObjectId leaderOf(AcDbDatabase* db, AcDbObjectId text) {
  TAcadOpenObj* record = _OpenAcDbObject(db, text, kForRead, L"test");
  const AcDbObjectId leader = record ? _TextGetLeader(record->Object) : AcDbObjectId();
  if (record) _CloseAcDbObject(&record, false, L"test");
  return leader;
}

TEST_F(TextBanners, LeaderLineColourIsByBlock) {
  auto* leader = new AcDbLeader;
  leader->appendVertex({0, 0, 0});
  leader->appendVertex({1, 1, 0});
  AcCmColor red;
  red.setColorIndex(1);
  // A fixed colour to begin with, so that ByBlock below can only come from setting the parameters.
  leader->setDimclrd(red);
  const AcDbObjectId id = addEntity(leader);
  TObjectParams params;
  _ObjectParamsInit(&params);
  params.Color = 0x0000FF;
  ASSERT_TRUE(_ObjectSetParams(document, id, &params));
  AcDbLeader* open = nullptr;
  ASSERT_EQ(acdbOpenObject(open, id, kForRead), eOk);
  // ByBlock makes the leader's line take the colour of the entity, and the entity itself carries
  // the colour from the parameters.
  EXPECT_TRUE(open->dimclrd().isByBlock());
  EXPECT_TRUE(open->color().isByColor());
  open->close();
}

// The leader takes the text's layer and colour; a hidden banner keeps it
// invisible even when the record asks for a visible text.
TEST_F(TextBanners, TextParametersReachTheLeaderWithTheBannersVisibility) {
  const AcDbObjectId layer = addLayer(L"Beschriftung");
  const AcDbObjectId text = storeText(document, {0, 0, 0});
  ASSERT_TRUE(_ObjectSetTextBannerPos(document, text, {-5, -5, 0}, true));
  // Fetched once and used in both rounds, so the leader has to remain the same object when the
  // banner is positioned again.
  const AcDbObjectId leader = leaderOf(db, text);
  ASSERT_FALSE(leader.isNull());
  TObjectParams params;
  _ObjectParamsInit(&params);
  params.Layer = _LayerGetById(document, layer);
  params.Color = 0x00FF00;
  const struct {
    bool shown;
    Visibility leaderVisibility;
  } cases[] = {{true, kVisible}, {false, kInvisible}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    ASSERT_TRUE(_ObjectSetTextBannerPos(document, text, {-5, -5, 0}, c.shown));
    // Turned the other way past the kernel, so that only the parameters
    // bring it back.
    AcDbLeader* open = nullptr;
    ASSERT_EQ(acdbOpenObject(open, leader, kForWrite), eOk);
    open->setVisibility(c.leaderVisibility == kVisible ? kInvisible : kVisible);
    // Must be closed before the parameters are set: an object open for writing cannot be opened a
    // second time.
    open->close();
    ASSERT_TRUE(_ObjectSetParams(document, text, &params));
    ASSERT_EQ(acdbOpenObject(open, leader, kForRead), eOk);
    // The parameters are the same in both rounds, so the difference in visibility comes from the
    // banner's state alone.
    EXPECT_EQ(open->visibility(), c.leaderVisibility);
    EXPECT_EQ(open->layerId(), layer);
    EXPECT_EQ(_GetColorRGB(open->color()), 0x00FF00u);
    open->close();
  }
  // Zero means that each object opened through the kernel was released again, those of leaderOf
  // included.
  EXPECT_EQ(_GetObjectCache()->GetCount(), 0);
}

TEST_F(TextBanners, EzdxfAuditsTextsAndLeadersAndReadsTheVertices) {
  std::map<std::string, std::vector<AcGePoint3d>> expected;
  std::map<std::string, std::wstring> contents;
  for (int i = 0; i < 3; ++i) {
    const AcDbObjectId text = storeText(document, AcGePoint3d(20.0 * i, 0, 0));
    // The banner positions are (-4, 8.5), (16, -0.5) and (36, -9.5), so relative to its text the
    // banner lies above, almost level and below.
    ASSERT_TRUE(_ObjectSetTextBannerPos(document, text, AcGePoint3d(20.0 * i - 4, 8.5 - i * 9, 0), true));
    const AcDbObjectId leaderId = leaderOf(db, text);
    AcDbLeader* leader = nullptr;
    ASSERT_EQ(acdbOpenObject(leader, leaderId, kForRead), eOk);
    // Keyed by handle, since that is what the drawing and the DXF file have in common. The
    // reference stays valid while other entries are added, as std::map does not move its elements.
    std::vector<AcGePoint3d>& points = expected[win::Utf8FromWide(leaderId.handle().getIntoAsciiBuffer())];
    for (int v = 0; v < leader->numVertices(); ++v) points.push_back(leader->vertexAt(v));
    leader->close();
    contents[win::Utf8FromWide(text.handle().getIntoAsciiBuffer())] = _ObjectGetTextText(document, text).GetWideText();
  }
  // Prints one line for the audit and one per leader and text, keyed by handle. The key audit
  // cannot clash with a handle, which is hexadecimal. Seventeen digits are enough to restore a
  // double exactly, so printing adds no error to the comparison.
  const auto values = readByEzdxf(
      "print('audit|%d' % len(d.audit().errors))\n"
      "for e in d.modelspace().query('LEADER'):\n"
      "    print(e.dxf.handle + '|' + ' '.join('%.17g %.17g %.17g' % tuple(v) for v in e.vertices))\n"
      "for e in d.modelspace().query('MTEXT'):\n"
      "    print(e.dxf.handle + '|' + e.plain_text())\n");
  EXPECT_EQ(values.at("audit"), "0");
  for (const auto& [handle, points] : expected) {
    ASSERT_TRUE(values.count(handle)) << handle;
    std::istringstream numbers(values.at(handle));
    // Takes three numbers per vertex from the line, so the vertices must also come in the leader's
    // order.
    for (const AcGePoint3d& v : points) {
      AcGePoint3d read;
      numbers >> read.x >> read.y >> read.z;
      EXPECT_TRUE(read.isEqualTo(v, 1e-9)) << values.at(handle);
    }
  }
  for (const auto& [handle, text] : contents) {
    ASSERT_TRUE(values.count(handle)) << handle;
    // ezdxf's plain_text strips the formatting codes of an MTEXT, so the bare content is compared
    // with what the kernel returns.
    EXPECT_EQ(win::WideFromUtf8(values.at(handle)), text);
  }
}

}  // namespace
