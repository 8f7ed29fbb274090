// Rays and construction lines, each kind through the same cases: created with
// CELTSCALE and a unit direction, read only from their own class (the two are
// distinct), changed unless on a locked layer, closed unchanged then and never
// redrawn by the change.
#include <cmath>

#include "elements/ElementFixture.h"
#include "elements/Ray.h"
#include "elements/Straight.h"
#include "platform/acad/DbCurves.h"

namespace {

using namespace acad;

// Runs the same checks over two entity classes by way of a table of function pointers. Each row of
// kKinds holds the functions to create, read and change one kind and a factory for a bare entity,
// and the tests loop over the rows, so a further kind needs only another row. The display record
// is shared by the rows and is cleared before a step whose redraws are compared.
class InfiniteLines : public qortest::ElementTest {};

// One pointer type per operation works only while both kinds keep the same signatures. get and set
// reach the entity by document and id, getEnt and setEnt take the entity itself.
struct Kind {
  const char* name;
  const wchar_t* dxfName;
  AcDbObjectId (*store)(TqorModul, AcApDocument*, const AcGePoint3d&, const AcGeVector3d&, const TObjectParams*);
  bool (*get)(AcApDocument*, AcDbObjectId, AcGePoint3d&, AcGeVector3d&);
  bool (*getEnt)(const AcDbEntity*, AcGePoint3d&, AcGeVector3d&);
  bool (*set)(AcApDocument*, AcDbObjectId, const AcGePoint3d&, const AcGeVector3d&);
  bool (*setEnt)(AcDbEntity*, const AcGePoint3d&, const AcGeVector3d&);
  // Gives a new entity that is in no drawing yet; unless a drawing takes it over, the caller
  // deletes it.
  AcDbEntity* (*make)();
};

// The casts in the factories are needed: a lambda that returns AcDbRay* or AcDbXline* does not
// convert to the pointer type of make.
const Kind kKinds[] = {
    {"ray", L"RAY", _ObjectStoRay, _ObjectGetRay, _ObjectGetRayEnt, _ObjectSetRay, _ObjectSetRayEnt,
     [] { return static_cast<AcDbEntity*>(new AcDbRay); }},
    {"construction line", L"XLINE", _ObjectStoStraight, _ObjectGetStraight, _ObjectGetStraightEnt, _ObjectSetStraight,
     _ObjectSetStraightEnt, [] { return static_cast<AcDbEntity*>(new AcDbXline); }},
};

const AcGePoint3d kBase(10, 20, 0);
const AcGeVector3d kDirection(3, 4, 0);
// kDirection has the length 5, the root of 9 + 16, so its unit vector is (3/5, 4/5, 0).
const AcGeVector3d kUnit(0.6, 0.8, 0);

TEST_F(InfiniteLines, CreatedWithCeltscaleAndAUnitDirection) {
  ASSERT_EQ(db->setCeltscale(0.5), eOk);
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    DisplayRecord::clear();
    const AcDbObjectId id = kind.store(kOwner, document, kBase, kDirection, nullptr);
    ASSERT_FALSE(id.isNull());
    EXPECT_EQ(openCount(), 0);
    read<AcDbEntity>(id, [&](const AcDbEntity& entity) {
      EXPECT_EQ(entity.isA()->dxfName(), kind.dxfName);
      EXPECT_EQ(entity.linetypeScale(), 0.5);
    });
    AcGePoint3d base;
    AcGeVector3d direction;
    EXPECT_TRUE(kind.get(document, id, base, direction));
    EXPECT_EQ(base, kBase);
    // Dividing by the length may cost the last bit, so the direction gets a tolerance while the
    // base point must match exactly.
    EXPECT_NEAR(direction.x, kUnit.x, 1e-15);
    EXPECT_NEAR(direction.y, kUnit.y, 1e-15);
    EXPECT_EQ(ownerOf(id), kOwner);
    EXPECT_EQ(redraws(), std::vector<std::string>{handleOf(id)});
  }
  DisplayRecord::clear();
  acadScriptAppendRefusal(eNotOpenForWrite);
  for (const Kind& kind : kKinds) EXPECT_TRUE(kind.store(kOwner, document, kBase, kDirection, nullptr).isNull());
  EXPECT_EQ(openCount(), 0);
  // One redraw of the view for each refused creation, so two for the two kinds.
  EXPECT_EQ(redraws(), (std::vector<std::string>{"view", "view"}));
  EXPECT_EQ(printed(), L"");
}

TEST_F(InfiniteLines, EachKindReadsOnlyItsOwnClass) {
  const AcGePoint3d untouched(1, 1, 1);
  for (const Kind& kind : kKinds) {
    for (const Kind& other : kKinds) {
      SCOPED_TRACE(std::string(kind.name) + " read as " + other.name);
      const AcDbObjectId id = kind.store(kOwner, document, kBase, kDirection, nullptr);
      // Neither start value equals what is stored, (10, 20, 0) and (0.6, 0.8, 0). A refused read
      // must leave both as they are.
      AcGePoint3d base = untouched;
      AcGeVector3d direction = AcGeVector3d::kZAxis;
      const bool same = &kind == &other;
      EXPECT_EQ(other.get(document, id, base, direction), same);
      EXPECT_EQ(base, same ? kBase : untouched);
      EXPECT_EQ(direction.isEqualTo(AcGeVector3d::kZAxis), !same);
      // Comes after the reads, because a successful change replaces the values they compare.
      EXPECT_EQ(other.set(document, id, untouched, AcGeVector3d::kXAxis), same);
      EXPECT_EQ(openCount(), 0);
    }
  }
}

TEST_F(InfiniteLines, ChangedUnlessLockedAndNeverRedrawn) {
  const AcGePoint3d newBase(-1, -2, -3);
  const AcDbObjectId locked = addLayer(L"gesperrt", false);
  for (const Kind& kind : kKinds) {
    for (bool lock : {false, true}) {
      SCOPED_TRACE(std::string(kind.name) + (lock ? " on a locked layer" : ""));
      const AcDbObjectId id = add(kind.make(), locked);
      {
        // All four passes share this layer, so the lock is set anew each time; otherwise a pass
        // would inherit the state of the one before.
        AcDbLayerTableRecord* layer = nullptr;
        ASSERT_EQ(acdbOpenObject(layer, locked, kForWrite), eOk);
        layer->setIsLocked(lock);
        layer->close();
      }
      clearPrinted();
      DisplayRecord::clear();
      // The direction has the length 2 and is expected back as the unit vector (0, 0, -1).
      EXPECT_EQ(kind.set(document, id, newBase, AcGeVector3d(0, 0, -2)), !lock);
      EXPECT_EQ(printed(),
                lock ? L"\n qor: " + std::wstring(kind.dxfName) + L": auf gesperrtem Layer (gesperrt)" : L"");
      EXPECT_EQ(openCount(), 0);
      EXPECT_TRUE(redraws().empty());
      AcGePoint3d base;
      AcGeVector3d direction;
      EXPECT_TRUE(kind.get(document, id, base, direction));
      // On the locked layer the entity keeps what it was made with: the origin and the x
      // direction. Reading is allowed there, only the change is refused.
      EXPECT_EQ(base, lock ? AcGePoint3d::kOrigin : newBase);
      EXPECT_EQ(direction, lock ? AcGeVector3d::kXAxis : -AcGeVector3d::kZAxis);
    }
  }
}

TEST_F(InfiniteLines, TwinsOnEntitiesOutsideADrawing) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    AcDbEntity* entity = kind.make();
    EXPECT_TRUE(kind.setEnt(entity, kBase, kDirection));
    AcGePoint3d base;
    AcGeVector3d direction;
    EXPECT_TRUE(kind.getEnt(entity, base, direction));
    EXPECT_EQ(base, kBase);
    EXPECT_TRUE(direction.isEqualTo(kUnit));
    AcDbLine line;
    EXPECT_FALSE(kind.setEnt(&line, kBase, kDirection));
    EXPECT_FALSE(kind.getEnt(&line, base, direction));
    // A null entity is answered with false, like one of the wrong class.
    EXPECT_FALSE(kind.getEnt(nullptr, base, direction));
    delete entity;
  }
  EXPECT_EQ(openCount(), 0);
}

}  // namespace
