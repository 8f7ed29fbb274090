// Fill modes and hatch styles of areas: what each mode sets on the hatch, how
// a hatch without the kernel's extended data reads, the pattern named by
// category and name, and the hatch style read and written back.
#include "elements/AreaFill.h"

#include <cmath>
#include <filesystem>

#include "elements/AreaFixture.h"
#include "elements/HatchPatterns.h"
#include "elements/XData.h"
#include "platform/acad/DbFaces.h"
#include "platform/acad/DbHatch.h"
#include "platform/acad/HostServices.h"
#include "platform/com/HostApplication.h"

namespace {

using namespace acad;

// Runs the fill mode and hatch style functions on hatches built directly with ObjectARX calls,
// then reopens them and compares pattern, background, transparency, stored mode, angle, scale and
// origin. The helper hatch lets a test shape a 4 by 4 square before it enters the database, so the
// hatch starts without a stored mode. Tests that need a named pattern define it first with
// _HatchCreateWithLineStyle, because names are looked up in the process-wide pattern list. Several
// tests end by requiring that no object is left open.
class AreaFill : public qortest::AreaTest {
 protected:
  // A square hatch past the kernel, without extended data.
  AcDbObjectId hatch(const std::function<void(AcDbHatch&)>& shape = {}) {
    auto* h = new AcDbHatch;
    AcGePoint2dArray square;
    for (const AcGePoint2d& p : {AcGePoint2d(0, 0), AcGePoint2d(4, 0), AcGePoint2d(4, 4), AcGePoint2d(0, 4)})
      square.append(p);
    // The empty bulge list makes all four sides straight.
    h->appendLoop(AcDbHatch::kExternal, square, {});
    // An empty std::function throws when called, so the default argument has to be tested for. The
    // shaping happens before add, while the hatch needs no opening for write.
    if (shape) shape(*h);
    return add(h);
  }
};

TEST_F(AreaFill, WhatEachModeSets) {
  AcColorSettings colours;
  colours.dwGfxModelBkColor = 0x00332211;  // red 0x11, green 0x22, blue 0x33
  acadSetCurrentColors(colours);
  // Modes 1 and 2 depend on the owner: alpha is 128 for kOwner and 255 for owner 23. Mode 3
  // expects 26, which is 0.1 * 255 = 25.5 rounded up. Mode 7 lies outside the stored range and
  // still leaves the pattern alone and sets alpha 128.
  const struct {
    TCADAreaFillMode mode;
    TqorModul owner;
    const wchar_t* pattern;
    bool background;
    std::uint8_t alpha;
  } cases[] = {
      {0, kOwner, L"Freistellen", true, 255}, {1, 23, L"SOLID", false, 255}, {1, kOwner, L"SOLID", false, 128},
      {2, kOwner, L"ANGLE", false, 128},      {2, 23, L"ANGLE", false, 255}, {3, kOwner, L"SOLID", false, 26},
      {7, kOwner, L"ANGLE", false, 128},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    // A patterned hatch that lost its background: mode 2 keeps the pattern.
    const AcDbObjectId id = hatch([](AcDbHatch& h) { h.setPattern(AcDbHatch::kUserDefined, L"ANGLE"); });
    AcDbHatch* open = nullptr;
    ASSERT_EQ(acdbOpenObject(open, id, kForWrite), eOk);
    EXPECT_TRUE(_SetAreaFillMode(c.owner, open, c.mode));
    // Closed before read opens the same hatch again; an open left here would also show in the
    // count at the end.
    open->close();
    read<AcDbHatch>(id, [&](const AcDbHatch& h) {
      EXPECT_EQ(std::wstring(h.patternName()), c.pattern);
      EXPECT_EQ(h.backgroundColor().isNone(), !c.background);
      // Adding 0 promotes the byte to int, so a failure prints a number instead of a character.
      if (c.background) EXPECT_EQ(h.backgroundColor().red() + 0, 0x11);
      EXPECT_EQ(h.transparency().method(), AcCmTransparency::kByAlpha);
      EXPECT_EQ(h.transparency().alpha(), c.alpha);
      std::uint8_t stored = 99;
      // Modes 0 to 3 are recorded in the extended data. For 7 the read has to fail, although the
      // same call did set the transparency.
      EXPECT_EQ(GetXDataAreaFillMode(&h, stored), c.mode <= 3);
      if (c.mode <= 3) EXPECT_EQ(stored, c.mode);
    });
  }
  // The masking pattern was written into the support folder on first use.
  EXPECT_TRUE(std::filesystem::exists(qortest::areaSupportFolder().file("Freistellen.pat")));
  EXPECT_GT(_HatchGetHatchByName(L"System", L"Freistellen"), 0);
  EXPECT_EQ(printed(), L"");
  EXPECT_EQ(openCount(), 0);
}

TEST_F(AreaFill, TheModeTheAreaHasAlreadyChangesNothing) {
  const AcDbObjectId id = hatch();
  DisplayRecord::clear();
  // A solid hatch with its transparency by layer reads as mode 1, so 3 is a real change here and
  // gives exactly one redraw.
  ASSERT_TRUE(_ObjectSetAreaFillMode(document, kOwner, id, 3));
  EXPECT_EQ(redraws(), std::vector<std::string>{handleOf(id)});
  // Emptied so that a redraw found below can come from the second call alone.
  DisplayRecord::clear();
  EXPECT_TRUE(_ObjectSetAreaFillMode(document, kOwner, id, 3));
  EXPECT_TRUE(redraws().empty());
  EXPECT_FALSE(_ObjectSetAreaFillMode(document, kOwner, AcDbObjectId(), 1));
}

// Without the kernel's extended data the mode follows from pattern and
// transparency.
TEST_F(AreaFill, ModesReadFromHatchesWithoutExtendedData) {
  // Transparencies are given as alpha bytes: 26 / 255 is about 0.1 and 128 / 255 about 0.5. SOLID
  // with alpha 255 reads as mode 0 here, yet mode 1 sets the same pair for owner 23; the stored
  // mode is what tells the two apart.
  const struct {
    const char* what;
    std::function<void(AcDbHatch&)> shape;
    TCADAreaFillMode mode;
  } cases[] = {
      {"solid, alpha 0.1", [](AcDbHatch& h) { h.setTransparency(AcCmTransparency(26)); }, 3},
      {"solid, alpha 1.0", [](AcDbHatch& h) { h.setTransparency(AcCmTransparency(255)); }, 0},
      {"solid, by layer", [](AcDbHatch&) {}, 1},
      {"solid, alpha 0.5", [](AcDbHatch& h) { h.setTransparency(AcCmTransparency(128)); }, 1},
      {"patterned", [](AcDbHatch& h) { h.setPattern(AcDbHatch::kUserDefined, L"ANGLE"); }, 2},
  };
  for (const auto& c : cases) {
    TCADAreaFillMode mode = 99;
    EXPECT_TRUE(_ObjectGetAreaFillMode(document, hatch(c.shape), mode)) << c.what;
    EXPECT_EQ(mode, c.mode) << c.what;
  }
  TCADAreaFillMode mode = 99;
  const AcDbObjectId line = add(new AcDbLine({0, 0, 0}, {1, 0, 0}));
  EXPECT_FALSE(_ObjectGetAreaFillMode(document, line, mode));
  // A refused read leaves the caller's value untouched.
  EXPECT_EQ(mode, 99);
  AcDbEntity* entity = nullptr;
  ASSERT_EQ(acdbOpenObject(entity, line, kForWrite), eOk);
  // With a stored mode even a line answers, so the extended data counts whatever the kind of the
  // entity.
  SetXDataAreaFillMode(entity, 2);
  entity->close();
  EXPECT_TRUE(_ObjectGetAreaFillMode(document, line, mode));
  EXPECT_EQ(mode, 2);
  // A null entity is reported as success, not as a failure.
  EXPECT_TRUE(_SetAreaFillMode(kOwner, nullptr, 1));
}

TEST_F(AreaFill, PatternsByCategoryAndName) {
  // Puts the pattern into the list under the key Fill--Raute, category and name joined by two
  // hyphens, which the first case below expects as the pattern name.
  _HatchCreateWithLineStyle(document, nullptr, 1, 45, 0, nullptr, 2, 0, 0, false, L"Raute", L"Fill");
  const struct {
    const wchar_t *category, *name;
    bool set;
    AcDbHatch::HatchPatternType type;
    const wchar_t* pattern;
  } cases[] = {
      // Unknown as a predefined pattern: the custom pattern of the key.
      {L"Fill", L"Raute", true, AcDbHatch::kCustomDefined, L"Fill--Raute"},
      {L"vordefiniert", L"SOLID", true, AcDbHatch::kPreDefined, L"SOLID"},
      {L"System", L"Fehlt", false, AcDbHatch::kPreDefined, L"SOLID"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(toUtf8(c.name));
    // A new hatch for each case: the one whose pattern is refused must still show the predefined
    // SOLID it was constructed with.
    AcDbHatch h;
    clearPrinted();
    EXPECT_EQ(_SetHatchPattern(&h, c.category, c.name, L"caller"), c.set);
    EXPECT_EQ(h.patternType(), c.type);
    EXPECT_EQ(std::wstring(h.patternName()), c.pattern);
    EXPECT_EQ(printed(), c.set ? L"" : L"\n qor: caller: unable to setpattern <System--Fehlt> (eInvalidInput)");
  }
}

TEST_F(AreaFill, HatchStylesReadAndWrittenBack) {
  _HatchCreateWithLineStyle(document, nullptr, 1, 0, 0, nullptr, 1, 0, 0, false, L"Gitter", L"Fill");
  const AcDbObjectId id = hatch([](AcDbHatch& h) {
    // Angle and scale go in before setPattern, since ObjectARX works out the pattern's lines from
    // them when the pattern is set.
    h.setPatternAngle(30 * M_PI / 180);
    h.setPatternScale(2);
    h.setPattern(AcDbHatch::kCustomDefined, L"Fill--Gitter");
    h.setOriginPoint({3, 4});
  });
  qorString category, name;
  AcGePoint3d origin;
  AcGeVector3d direction, normal;
  ASSERT_TRUE(_ObjectGetAreaHatchStyle(document, id, category, name, origin, direction, normal));
  EXPECT_EQ(category, L"Fill");
  EXPECT_EQ(name, L"Gitter");
  EXPECT_EQ(origin, AcGePoint3d(3, 4, 0));
  // One vector carries both values: its angle is the pattern angle and its length the scale. 30
  // degrees at scale 2 gives about (1.732, 1, 0).
  EXPECT_NEAR(direction.x, 2 * std::cos(M_PI / 6), 1e-12);
  EXPECT_NEAR(direction.y, 2 * std::sin(M_PI / 6), 1e-12);
  EXPECT_EQ(direction.z, 0);
  EXPECT_EQ(normal, AcGeVector3d::kZAxis);

  // What was read goes straight back, so angle, scale and name have to survive the round trip; the
  // zero normal is accepted.
  EXPECT_TRUE(_ObjectSetAreaHatchStyle(document, id, category, name, origin, direction, {}));
  read<AcDbHatch>(id, [](const AcDbHatch& h) {
    EXPECT_NEAR(h.patternAngle(), M_PI / 6, 1e-12);
    EXPECT_NEAR(h.patternScale(), 2, 1e-12);
    EXPECT_EQ(std::wstring(h.patternName()), L"Fill--Gitter");
  });
  // Another angle, scale and origin; a direction without length in the plane
  // leaves the angle as it is.
  EXPECT_TRUE(_ObjectSetAreaHatchStyle(document, id, L"Fill", L"Gitter", {7, 8, 9}, {0, -0.5, 0}, {}));
  read<AcDbHatch>(id, [](const AcDbHatch& h) {
    EXPECT_NEAR(h.patternAngle(), 1.5 * M_PI, 1e-12);
    EXPECT_NEAR(h.patternScale(), 0.5, 1e-12);
    EXPECT_EQ(h.originPoint(), AcGePoint2d(7, 8));
  });
  clearPrinted();
  // A direction of length 0 would mean scale 0. The call fails on the scale, and the angle of the
  // previous call stays.
  EXPECT_FALSE(_ObjectSetAreaHatchStyle(document, id, L"Fill", L"Gitter", {7, 8, 9}, {0, 0, 0}, {}));
  // The line break and the prefix " qor: " take seven characters, so the function's name begins at
  // index 7.
  EXPECT_EQ(printed().find(L"_ObjectSetAreaHatchStyle: unable to setScale"), 7u) << toUtf8(printed());
  read<AcDbHatch>(id, [](const AcDbHatch& h) { EXPECT_NEAR(h.patternAngle(), 1.5 * M_PI, 1e-12); });
  EXPECT_EQ(openCount(), 0);
}

TEST_F(AreaFill, AFaceGivesItsNormalButNoStyle) {
  // All four corners have y = 0, so the face stands in the xz plane and its normal runs along the
  // y axis.
  const AcDbObjectId face = add(new AcDbFace({0, 0, 0}, {2, 0, 0}, {2, 0, 3}, {0, 0, 3}));
  qorString category = L"kept", name = L"gone";
  AcGePoint3d origin(1, 1, 1);
  AcGeVector3d direction, normal;
  // False does not mean untouched outputs: the name is emptied, the origin zeroed and the
  // direction set to the x axis, while the category keeps its old value.
  EXPECT_FALSE(_ObjectGetAreaHatchStyle(document, face, category, name, origin, direction, normal));
  EXPECT_EQ(category, L"kept");
  EXPECT_EQ(name, L"");
  EXPECT_EQ(origin, AcGePoint3d(0, 0, 0));
  EXPECT_EQ(direction, AcGeVector3d(1, 0, 0));
  EXPECT_TRUE(normal.isParallelTo(AcGeVector3d::kYAxis)) << normal.x << " " << normal.y << " " << normal.z;

  const AcDbObjectId line = add(new AcDbLine({0, 0, 0}, {1, 0, 0}));
  EXPECT_FALSE(_ObjectGetAreaHatchStyle(document, line, category, name, origin, direction, normal));
  EXPECT_FALSE(_ObjectSetAreaHatchStyle(document, line, L"a", L"b", {}, {1, 0, 0}, {}));

  std::uint8_t mode = 0;
  AcGePoint3d projectionOrigin(5, 5, 5);
  AcGeVector3d projectionNormal(1, 0, 0);
  // Even a null id gives true, and the three outputs are overwritten with mode 1, the zero origin
  // and the z axis. They start with other values so that the writing shows.
  EXPECT_TRUE(_ObjectGetAreaProjection(document, AcDbObjectId(), mode, projectionOrigin, projectionNormal));
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(projectionOrigin, AcGePoint3d(0, 0, 0));
  EXPECT_EQ(projectionNormal, AcGeVector3d::kZAxis);
  EXPECT_TRUE(_ObjectSetAreaProjection(document, line, 2, {}, {}));
  EXPECT_EQ(openCount(), 0);
}

}  // namespace
