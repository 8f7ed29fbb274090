// Lines through the element frame: creation with and without parameters and
// with the append refused, reading and changing by id and on an opened entity
// (locked layers, other kinds, entities outside a drawing), transformation,
// and the 2D pieces of boundary geometry. After every call nothing is open.
#include "elements/Line.h"

#include <cmath>
#include <limits>

#include "elements/AcadOpenLayer.h"
#include "elements/ElementFixture.h"
#include "elements/ObjectParams.h"
#include "platform/acad/DbCurves.h"
#include "platform/acad/ge/GeLineSeg2d.h"

namespace {

using namespace acad;

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class Lines : public qortest::ElementTest {};

// The height is not zero, so a coordinate lost on the way through would show.
const AcGePoint3d kStart(1, 2, 3), kEnd(4, 6, 3);

// Without parameters the line has a new host entity's properties.
TEST_F(Lines, CreatedWithLineTypeScaleOwnerAndRedraw) {
  // Differs from the usual scale of 1 and is set before any line is made, so finding 2.5 on the
  // line shows that it took over the drawing's current value.
  ASSERT_EQ(db->setCeltscale(2.5), eOk);
  const AcDbObjectId layer = addLayer(L"Linien", false);
  TObjectParams params;
  // Initialised first and then given a layer only, so the remaining fields keep their defaults.
  _ObjectParamsInit(&params);
  params.Layer = _LayerGetById(document, layer);
  struct Case {
    const char* name;
    const TObjectParams* params;
    AcDbObjectId layer;
  } cases[] = {{"no parameters", nullptr, db->layerZero()}, {"parameters", &params, layer}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the redraws of the case before, so the list below can be compared with exactly one
    // handle.
    DisplayRecord::clear();
    const AcDbObjectId id = _ObjectStoLine(kOwner, document, kStart, kEnd, c.params);
    ASSERT_FALSE(id.isNull());
    EXPECT_EQ(openCount(), 0);
    read<AcDbLine>(id, [&](const AcDbLine& line) {
      EXPECT_EQ(line.startPoint(), kStart);
      EXPECT_EQ(line.endPoint(), kEnd);
      // Holds in both cases: parameters that name only a layer leave the scale at the drawing's
      // value.
      EXPECT_EQ(line.linetypeScale(), 2.5);
      EXPECT_EQ(line.layerId(), c.layer);
    });
    EXPECT_EQ(ownerOf(id), kOwner);
    EXPECT_EQ(redraws(), std::vector<std::string>{handleOf(id)});
  }
  EXPECT_EQ(printed(), L"");
}

// The entity never reaches the drawing and is deleted; model space is closed
// all the same and the view redrawn.
TEST_F(Lines, RefusedAppendLeavesNothing) {
  const int before = modelSpaceCount();
  // The refusal stays in force until it is set back to eOk below, so it must be lifted before
  // anything else is appended.
  acadScriptAppendRefusal(eNotOpenForWrite);
  EXPECT_TRUE(_ObjectStoLine(kOwner, document, kStart, kEnd, nullptr).isNull());
  acadScriptAppendRefusal(eOk);
  EXPECT_EQ(openCount(), 0);
  EXPECT_EQ(modelSpaceCount(), before);
  // With no entity to redraw, the record shows "view" where a successful call would leave the
  // line's handle.
  EXPECT_EQ(redraws(), std::vector<std::string>{"view"});
  EXPECT_TRUE(_ObjectStoLine(kOwner, nullptr, kStart, kEnd, nullptr).isNull()) << "no document";
}

TEST_F(Lines, ReadByIdOnlyFromLines) {
  const AcDbObjectId line = add(new AcDbLine(kStart, kEnd));
  auto* circle = new AcDbCircle;
  const AcDbObjectId circleId = add(circle);
  // Preset into both outputs, so a failed read that writes to either of them is noticed.
  const AcGePoint3d untouched(-7, -7, -7);
  struct Case {
    const char* name;
    AcDbObjectId id;
    bool result;
  } cases[] = {{"line", line, true}, {"circle", circleId, false}, {"null id", AcDbObjectId(), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AcGePoint3d start = untouched, end = untouched;
    EXPECT_EQ(_ObjectGetLine(document, c.id, start, end), c.result);
    EXPECT_EQ(start, c.result ? kStart : untouched);
    EXPECT_EQ(end, c.result ? kEnd : untouched);
    EXPECT_EQ(openCount(), 0);
  }
}

TEST_F(Lines, ChangedByIdUnlessLockedOrOtherKind) {
  const AcGePoint3d a(10, 0, 0), b(10, 10, 5);
  struct Case {
    const char* name;
    bool locked, circle;
    bool result;
    // Only the locked layer is worth a message, which names the layer in brackets. An entity of
    // another kind is refused silently.
    std::wstring message;
  } cases[] = {
      {"line", false, false, true, L""},
      {"locked layer", true, false, false, L"\n qor: LINE: auf gesperrtem Layer (gesperrt)"},
      {"circle", false, true, false, L""},
  };
  const AcDbObjectId locked = addLayer(L"gesperrt", false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The line goes onto the layer before the lock is set for its case. The circle does not use
    // the layer at all, so its refusal can come only from its kind.
    const AcDbObjectId id =
        c.circle ? add(new AcDbCircle) : add(new AcDbLine(kStart, kEnd), c.locked ? locked : AcDbObjectId());
    {
      AcDbLayerTableRecord* layer = nullptr;
      ASSERT_EQ(acdbOpenObject(layer, locked, kForWrite), eOk);
      // Set afresh in each case, as all of them share one layer and the lock would otherwise carry
      // over.
      layer->setIsLocked(c.locked);
      layer->close();
    }
    clearPrinted();
    DisplayRecord::clear();
    EXPECT_EQ(_ObjectSetLine(document, id, a, b), c.result);
    EXPECT_EQ(printed(), c.message);
    EXPECT_EQ(openCount(), 0);
    // A refused change must not cause a redraw either.
    EXPECT_EQ(redraws(), c.result ? std::vector<std::string>{handleOf(id)} : std::vector<std::string>{});
    // A circle has no end points to read back; its refusal is checked above.
    if (c.circle) continue;
    read<AcDbLine>(id, [&](const AcDbLine& line) {
      EXPECT_EQ(line.startPoint(), c.result ? a : kStart);
      EXPECT_EQ(line.endPoint(), c.result ? b : kEnd);
    });
  }
}

// The twin changes an entity in no drawing at once and leaves an entity the
// caller holds in the mode it had.
TEST_F(Lines, ChangedOnAnOpenedEntity) {
  const AcGePoint3d a(-1, -1, 0), b(1, 1, 0);
  // Lives on the stack and belongs to no drawing, so there is no id to open it by and the change
  // has to work on the object directly.
  AcDbLine loose(kStart, kEnd);
  EXPECT_TRUE(_ObjectSetLineEnt(&loose, a, b));
  EXPECT_EQ(loose.startPoint(), a);
  EXPECT_EQ(loose.endPoint(), b);
  EXPECT_EQ(openCount(), 0);
  EXPECT_EQ(printed(), L"");

  // An entity opened for reading has to be made writable for the change and set back afterwards.
  // One opened for writing must stay writable, as the caller still holds it.
  for (OpenMode mode : {kForRead, kForWrite}) {
    const AcDbObjectId id = add(new AcDbLine(kStart, kEnd));
    AcDbEntity* entity = nullptr;
    ASSERT_EQ(acdbOpenObject(entity, id, mode), eOk);
    EXPECT_TRUE(_ObjectSetLineEnt(entity, a, b));
    EXPECT_EQ(entity->isWriteEnabled(), mode == kForWrite);
    entity->close();
    // Opening the line again after the close shows that the change reached the drawing.
    read<AcDbLine>(id, [&](const AcDbLine& line) { EXPECT_EQ(line.endPoint(), b); });
  }
  AcDbCircle circle;
  EXPECT_FALSE(_ObjectSetLineEnt(&circle, a, b));
  EXPECT_FALSE(_ObjectSetLineEnt(nullptr, a, b));
  AcGePoint3d start = kStart, end = kEnd;
  EXPECT_FALSE(_ObjectGetLineEnt(&circle, start, end));
  EXPECT_FALSE(_ObjectGetLineEnt(nullptr, start, end));
  // The outputs still hold their preset value after a circle and a null pointer were refused.
  EXPECT_EQ(start, kStart);
  EXPECT_TRUE(_ObjectGetLineEnt(&loose, start, end));
  EXPECT_EQ(start, a);
}

TEST_F(Lines, TransformedByIdAndOnTheEntity) {
  AcGeMatrix3d matrix = AcGeMatrix3d::rotation(M_PI / 2, AcGeVector3d::kZAxis, AcGePoint3d(1, 1, 0));
  // The right-hand matrix acts first: a quarter turn about (1, 1), then the shift. The start (1,
  // 2, 3) turns to (0, 1, 3) and moves to (100, 201, 8); the end (4, 6, 3) goes through (-4, 4, 3)
  // to (96, 204, 8). Swapping the factors would give other points.
  matrix = AcGeMatrix3d::translation(AcGeVector3d(100, 200, 5)) * matrix;
  AcGePoint3d start = kStart, end = kEnd;
  start.transformBy(matrix);
  end.transformBy(matrix);

  const AcDbObjectId id = add(new AcDbLine(kStart, kEnd));
  EXPECT_TRUE(_ObjectTransformLine(document, id, matrix));
  EXPECT_EQ(openCount(), 0);
  read<AcDbLine>(id, [&](const AcDbLine& line) {
    // Compared with a tolerance, because the cosine of M_PI / 2 is not exactly zero in floating
    // point.
    EXPECT_TRUE(line.startPoint().isEqualTo(start, AcGeTol(1e-9, 1e-9)));
    EXPECT_TRUE(line.endPoint().isEqualTo(end, AcGeTol(1e-9, 1e-9)));
  });
  EXPECT_EQ(redraws(), std::vector<std::string>{handleOf(id)});

  AcDbLine loose(kStart, kEnd);
  EXPECT_TRUE(_ObjectTransformLineEnt(&loose, matrix));
  EXPECT_TRUE(loose.startPoint().isEqualTo(start, AcGeTol(1e-9, 1e-9)));

  const AcDbObjectId circle = add(new AcDbCircle);
  EXPECT_FALSE(_ObjectTransformLine(document, circle, matrix));
  AcDbCircle looseCircle;
  EXPECT_FALSE(_ObjectTransformLineEnt(&looseCircle, matrix));
  EXPECT_FALSE(_ObjectTransformLineEnt(nullptr, matrix));
  EXPECT_EQ(openCount(), 0);
}

// A curve open at its far end, as a 2D ray would be.
class HalfLine2d : public AcGeCurve2d {
 public:
  // Claims the type of a segment, so the missing end shows in the interval and not in the type.
  AcGe::EntityId type() const override { return AcGe::kLineSeg2d; }
  AcGeEntity2d* copy() const override { return new HalfLine2d(*this); }
  void getInterval(AcGeInterval& interval) const override { interval.set(0, std::numeric_limits<double>::infinity()); }
  // At the interval's lower bound, t = 0, this gives (3, 4), the start point the test expects.
  AcGePoint2d evalPoint(double t) const override { return {3 + t, 4}; }
  AcGeCurve2d& reverseParam() override { return *this; }
};

TEST_F(Lines, PiecesOfTwoDimensionalGeometry) {
  const AcGePoint3d untouched(9, 9, 9);
  struct Case {
    const char* name;
    const AcGeCurve2d* curve;
    bool result;
    AcGePoint3d start, end;
  };
  const AcGeLineSeg2d segment({1, 2}, {5, 6});
  const HalfLine2d half;
  // A missing end point still delivers the start and sets the end to the origin, although the
  // result is false. Only a null curve leaves both outputs as they were.
  const Case cases[] = {
      {"segment", &segment, true, {1, 2, 0}, {5, 6, 0}},
      {"no end point", &half, false, {3, 4, 0}, {0, 0, 0}},
      {"no curve", nullptr, false, untouched, untouched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AcGePoint3d start = untouched, end = untouched;
    EXPECT_EQ(_ObjectGetLine2d(c.curve, start, end), c.result);
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(end, c.end);
  }

  AcGeLineSeg2d target;
  // The heights 100 and -100 are dropped, as the segment has only X and Y.
  EXPECT_TRUE(_ObjectSetLine2d(&target, {7, 8, 100}, {-1, -2, -100}));
  EXPECT_EQ(target.startPoint(), AcGePoint2d(7, 8));
  EXPECT_EQ(target.endPoint(), AcGePoint2d(-1, -2));
  EXPECT_FALSE(_ObjectSetLine2d(nullptr, {}, {}));
}

}  // namespace
