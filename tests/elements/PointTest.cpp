// Points through the element frame: their properties follow the append (a
// layer in the parameters still holds), they keep a new entity's line-type
// scale, and they are read and changed like lines.
#include "elements/Point.h"

#include "elements/AcadOpenLayer.h"
#include "elements/ElementFixture.h"
#include "elements/ObjectParams.h"
#include "platform/acad/DbCurves.h"

namespace {

using namespace acad;

// Creates, reads and changes point entities through the element functions and compares the stored
// entity, the printed messages and the recorded redraws. Creation runs with and without parameters
// and once with an append that the host refuses. Reading and changing go by id first, including a
// locked layer and an entity of another kind, and then directly on entities that are in no
// database. The message and redraw records are cleared before the calls they are to describe.
class Points : public qortest::ElementTest {};

const AcGePoint3d kPosition(12.5, -3, 7);

TEST_F(Points, CreatedOnTheLayerOfTheParametersWithTheirOwnScale) {
  // With the drawing's scale at 4, a point that took it over would show 4 instead of the expected
  // 1.
  ASSERT_EQ(db->setCeltscale(4), eOk);
  const AcDbObjectId layer = addLayer(L"Punkte", false);
  TObjectParams params;
  _ObjectParamsInit(&params);
  params.Layer = _LayerGetById(document, layer);
  ASSERT_NE(params.Layer, nullptr);
  struct Case {
    const char* name;
    const TObjectParams* params;
    AcDbObjectId layer;
  } cases[] = {{"parameters", &params, layer}, {"none", nullptr, db->layerZero()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DisplayRecord::clear();
    const AcDbObjectId id = _ObjectStoPoint(kOwner, document, kPosition, c.params);
    ASSERT_FALSE(id.isNull());
    EXPECT_EQ(openCount(), 0);
    read<AcDbPoint>(id, [&](const AcDbPoint& point) {
      EXPECT_EQ(point.position(), kPosition);
      EXPECT_EQ(point.layerId(), c.layer);
      EXPECT_EQ(point.linetypeScale(), 1.0) << "not CELTSCALE";
    });
    EXPECT_EQ(ownerOf(id), kOwner);
    EXPECT_EQ(redraws(), std::vector<std::string>{handleOf(id)});
  }
  EXPECT_EQ(printed(), L"");
}

TEST_F(Points, RefusedAppendRedrawsTheView) {
  const int before = modelSpaceCount();
  // The refusal has to be set before the call; the function then returns a null id, leaves nothing
  // open and redraws the whole view, as there is no entity to redraw.
  acadScriptAppendRefusal(eNotOpenForWrite);
  EXPECT_TRUE(_ObjectStoPoint(kOwner, document, kPosition, nullptr).isNull());
  EXPECT_EQ(openCount(), 0);
  EXPECT_EQ(modelSpaceCount(), before);
  EXPECT_EQ(redraws(), std::vector<std::string>{"view"});
}

TEST_F(Points, ReadAndChangedByIdAndOnTheEntity) {
  const AcGePoint3d moved(1, 1, 1), untouched(-5, -5, -5);
  const AcDbObjectId locked = addLayer(L"gesperrt", false);
  struct Case {
    const char* name;
    AcDbEntity* entity;
    AcDbObjectId layer;
    bool lock;
    bool result;
    std::wstring message;
  } cases[] = {
      {"point", new AcDbPoint(kPosition), {}, false, true, L""},
      {"locked layer", new AcDbPoint(kPosition), locked, true, false,
       L"\n qor: POINT: auf gesperrtem Layer (gesperrt)"},
      {"line", new AcDbLine, {}, false, false, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AcDbObjectId id = add(c.entity, c.layer);
    {
      // The layer is locked after the entity has been added to it, and each row sets the flag
      // anew, so the lock of the second row is gone again in the third.
      AcDbLayerTableRecord* layer = nullptr;
      ASSERT_EQ(acdbOpenObject(layer, locked, kForWrite), eOk);
      layer->setIsLocked(c.lock);
      layer->close();
    }
    const bool isPoint = AcDbPoint::cast(c.entity) != nullptr;
    // Reading works on a locked layer too; the lock stops the change alone. For a line the output
    // keeps its former value.
    AcGePoint3d position = untouched;
    EXPECT_EQ(_ObjectGetPoint(document, id, position), isPoint);
    EXPECT_EQ(position, isPoint ? kPosition : untouched);
    clearPrinted();
    DisplayRecord::clear();
    EXPECT_EQ(_ObjectSetPoint(document, id, moved), c.result);
    EXPECT_EQ(printed(), c.message);
    EXPECT_EQ(openCount(), 0);
    // A refused change redraws nothing.
    EXPECT_EQ(redraws(), c.result ? std::vector<std::string>{handleOf(id)} : std::vector<std::string>{});
    if (isPoint)
      read<AcDbPoint>(id, [&](const AcDbPoint& point) { EXPECT_EQ(point.position(), c.result ? moved : kPosition); });
  }

  // The variants that take an entity need neither an id nor a database, and they return false for
  // a line or a null pointer.
  AcDbPoint loose(kPosition);
  EXPECT_TRUE(_ObjectSetPointEnt(&loose, moved));
  AcGePoint3d position;
  EXPECT_TRUE(_ObjectGetPointEnt(&loose, position));
  EXPECT_EQ(position, moved);
  AcDbLine line;
  EXPECT_FALSE(_ObjectSetPointEnt(&line, moved));
  EXPECT_FALSE(_ObjectGetPointEnt(nullptr, position));
}

}  // namespace
