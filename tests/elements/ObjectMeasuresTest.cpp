// Length, area value, equal geometry and the content test of elements, by
// the element kinds the kernel draws.
#include "elements/ObjectMeasures.h"

#include <cmath>

#include "elements/ElementFixture.h"
#include "elements/ObjectContent.h"
#include "platform/acad/DbAttributes.h"
#include "platform/acad/DbCurves.h"
#include "platform/acad/DbHatch.h"
#include "platform/acad/DbMText.h"

namespace {

using namespace acad;

// Runs the measuring and comparing functions over tables of cases, one row for each kind of object
// or difference. Length, area and equality are asked by id, so the objects are first added to the
// drawing, and rows with a layer record or a null id cover what is not an entity. The content test
// takes entity pointers instead, and its entities never enter the drawing.
class ObjectMeasures : public qortest::ElementTest {};

TEST_F(ObjectMeasures, LengthAndAreaByKind) {
  struct Case {
    const char* name;
    AcDbObjectId id;
    bool hasLength;
    // Worked from the end points: (3,4) from the origin gives 5, and z from 3 to -4 gives 7. Kinds
    // without a length are expected to report 0 along with false.
    double length;
  } cases[] = {
      {"line", add(new AcDbLine({0, 0, 0}, {3, 4, 0})), true, 5.0},
      {"spatial line", add(new AcDbLine({1, 2, 3}, {1, 2, -4})), true, 7.0},
      {"point", add(new AcDbPoint({1, 1, 0})), false, 0.0},
      {"ray", add(new AcDbRay), false, 0.0},
      {"construction line", add(new AcDbXline), false, 0.0},
      {"layer record", db->layerZero(), false, 0.0},
      {"null id", {}, false, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both start at -1, so the zeros checked below prove that the functions write their output
    // even when they return false.
    double length = -1.0, area = -1.0;
    EXPECT_EQ(_ObjectGetLength(document, c.id, length), c.hasLength);
    EXPECT_DOUBLE_EQ(length, c.length);
    EXPECT_FALSE(_ObjectGetAreaValue(document, c.id, area)) << "none of these has an area";
    EXPECT_EQ(area, 0.0);
  }
  EXPECT_EQ(openCount(), 0);
}

TEST_F(ObjectMeasures, EqualGeometry) {
  const AcDbObjectId line = add(new AcDbLine({0, 0, 0}, {10, 0, 0}));
  // Centre (5,0) and radius 5 from pi to 0 put the ends at (0,0) and (10,0), the same as those of
  // the line. Comparing end points alone would therefore call the two equal.
  const AcDbObjectId arc = add(new AcDbArc({5, 0, 0}, 5.0, M_PI, 0.0));
  const AcDbObjectId circle = add(new AcDbCircle({1, 1, 0}, AcGeVector3d::kZAxis, 2.0));
  struct Case {
    const char* name;
    AcDbObjectId first, second;
    // The rows bracket the tolerance: an end moved by 1e-12 still counts as equal, one moved by
    // 1e-6 does not, and neither does a sweep changed by 1e-6.
    bool equal;
  } cases[] = {
      {"same line", line, add(new AcDbLine({0, 0, 0}, {10, 0, 0})), true},
      {"exchanged ends", line, add(new AcDbLine({10, 0, 0}, {0, 0, 0})), true},
      {"within the global tolerance", line, add(new AcDbLine({1e-12, 0, 0}, {10, 0, 0})), true},
      {"another end", line, add(new AcDbLine({0, 0, 0}, {10, 0, 1e-6})), false},
      {"an arc with the same ends", line, add(new AcDbArc({5, 0, 0}, 5.0, M_PI, 0.0)), false},
      {"same arc", arc, add(new AcDbArc({5, 0, 0}, 5.0, M_PI, 0.0)), true},
      {"an arc and its reverse", arc, add(new AcDbArc({5, 0, 0}, -AcGeVector3d::kZAxis, 5.0, 0.0, M_PI)), false},
      {"another sweep", arc, add(new AcDbArc({5, 0, 0}, 5.0, M_PI, 1e-6)), false},
      {"same circle", circle, add(new AcDbCircle({1, 1, 0}, AcGeVector3d::kZAxis, 2.0)), true},
      {"another circle", circle, add(new AcDbCircle({1, 1, 0}, AcGeVector3d::kZAxis, 2.5)), false},
      {"a point", line, add(new AcDbPoint({0, 0, 0})), false},
      {"no entity", line, db->layerZero(), false},
      {"null id", line, {}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(_ObjectsEqual(db, c.first, c.second), c.equal) << c.name;
    // Asked in both orders, since the answer must not depend on which object comes first, above
    // all where the two are of different kinds.
    EXPECT_EQ(_ObjectsEqual(db, c.second, c.first), c.equal) << c.name << " turned round";
  }
  // Two null entities are not equal to each other: there is no geometry to compare.
  EXPECT_FALSE(_ObjectsEqualEnt(nullptr, nullptr));
  EXPECT_EQ(openCount(), 0);
}

TEST_F(ObjectMeasures, ContentTest) {
  auto attribute = [](bool invisible) {
    // The text is "12" in both cases, so visibility alone decides whether the attribute has
    // content.
    auto* made = new AcDbAttribute({0, 0, 0}, L"12", L"NR");
    made->setInvisible(invisible);
    return made;
  };
  auto mtext = [](const wchar_t* contents) {
    auto* made = new AcDbMText;
    made->setContents(contents);
    return made;
  };
  auto hatch = [](bool withLoop) {
    auto* made = new AcDbHatch;
    // One triangular loop. The empty second array means no bulges, so its edges are straight.
    if (withLoop) made->appendLoop(AcDbHatch::kExternal, AcGePoint2dArray{{0, 0}, {1, 0}, {1, 1}}, AcGeDoubleArray());
    return made;
  };
  struct Case {
    const char* name;
    // Owned by the test, as these entities are never added to a database; the loop below deletes
    // each one after its check.
    AcDbEntity* entity;
    bool content;
  } cases[] = {
      {"point", new AcDbPoint, true},
      {"line", new AcDbLine, true},
      {"empty multi-line text", mtext(L""), false},
      {"multi-line text", mtext(L"Text"), true},
      {"empty text", new AcDbText({0, 0, 0}, L""), false},
      {"text", new AcDbText({0, 0, 0}, L"A"), true},
      {"invisible attribute", attribute(true), false},
      {"attribute", attribute(false), true},
      {"hatch without loops", hatch(false), false},
      {"hatch", hatch(true), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(_ObjectHasContent(c.entity), c.content) << c.name;
    delete c.entity;
  }
  // Null is allowed and counts as having no content.
  EXPECT_FALSE(_ObjectHasContent(nullptr));
}

}  // namespace
