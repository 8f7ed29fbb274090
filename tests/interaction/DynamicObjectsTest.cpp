// Dynamic objects in both jig modes over the kinds with geometry: discarding
// restores the element (persistent mode) or never touches it (preview mode),
// keeping writes exactly the changes; new dynamic objects, the refused kinds,
// the end of the dynamic state at a deletion and a change of mode between
// two calls.
#include "interaction/DynamicObjects.h"

#include <string>

#include "interaction/ObjectIdHandles.h"
#include "shell/DocData.h"
#include "shell/Notices.h"
#include "datamodel/ObjectDelete.h"
#include "elements/AcadOpenLayer.h"
#include "elements/ObjectParams.h"
#include "elements/TextParams.h"
#include "interaction/DynamicObjectsFixture.h"
#include "platform/acad/DbCurves.h"
#include "platform/acad/DbHatch.h"
#include "platform/acad/DbPolyline.h"

namespace {

using namespace acad;

// Takes elements and new objects through start, change and end of the dynamic state and checks the
// drawing at the points between. In mode 0 the handle leads to the element itself and a backup in
// GetDynBackups serves the discard; in mode 1 it leads to a preview in GetJigList. The last
// argument of the exit calls is 0 to discard and 1 to keep; _ObjectExitDynamicObj ends one
// element, _ObjectExitDynamic those of the document. Most tests finish by checking that the list
// or the backups are empty again.
class DynamicObjects : public qortest::DynamicObjectTest {};

TEST_F(DynamicObjects, PersistentDiscardRestoresTheElement) {
  setMode(0);
  for (const Kind& kind : kinds()) {
    SCOPED_TRACE(kind.name);
    const AcDbObjectId id = kind.store(*this);
    ASSERT_FALSE(id.isNull());
    // Taken before the dynamic state starts, so anything the start itself leaves in the element
    // would show up in the comparison as well.
    const std::vector<std::uint8_t> before = filed(id);
    const std::vector<double> values = kind.values(*this, id);
    _ObjectInitDynamic(kOwner, document, id);
    const TDynObjHandle handle = handleOf(id);
    // In persistent mode the handle resolves to the element's own id; the preview test expects the
    // opposite.
    EXPECT_EQ(_HandleObjectId(handle), id);
    kind.change(*this, handle);
    // The changes go straight to the drawing.
    expectValues(kind.values(*this, id), kind.changed);
    _ObjectExitDynamicObj(document, id, 0);
    EXPECT_FALSE(isDynamic(id));
    // A text's placement entry and banner leader are rewritten: its values
    // come back, its bytes need not.
    if (std::string(kind.name) != "text") {
      EXPECT_EQ(filed(id), before);
    }
    expectValues(kind.values(*this, id), values);
  }
  // Each round ended its own element, so a backup left here means an exit restored the element
  // without dropping its record.
  EXPECT_EQ(data()->GetDynBackups().length(), 0);
}

TEST_F(DynamicObjects, PreviewLeavesTheDrawingAloneUntilKept) {
  setMode(1);
  for (const Kind& kind : kinds()) {
    SCOPED_TRACE(kind.name);
    const AcDbObjectId id = kind.store(*this);
    const std::vector<std::uint8_t> before = filed(id);
    // Counted after the element is stored and before the preview exists, so a preview added to
    // model space would raise the number.
    const int count = modelSpaceCount();
    _ObjectInitDynamic(kOwner, document, id);
    const TDynObjHandle handle = handleOf(id);
    EXPECT_NE(_HandleObjectId(handle), id);
    kind.change(*this, handle);
    // Compared while the changed preview is still alive; the second comparison below covers the
    // discard itself.
    EXPECT_EQ(filed(id), before);
    _ObjectExitDynamic(document, 0);
    EXPECT_FALSE(isDynamic(id));
    EXPECT_EQ(filed(id), before);
    EXPECT_EQ(modelSpaceCount(), count);
  }
  EXPECT_EQ(data()->GetJigList()->GetCount(), 0);
}

TEST_F(DynamicObjects, KeepingWritesTheChangesInBothModes) {
  for (const int mode : {0, 1}) {
    setMode(mode);
    for (const Kind& kind : kinds()) {
      // The mode goes into the trace because the same kind runs twice, and a failure would
      // otherwise not tell which round it belongs to.
      SCOPED_TRACE(std::string(kind.name) + (mode ? " preview" : " persistent"));
      const AcDbObjectId id = kind.store(*this);
      _ObjectInitDynamic(kOwner, document, id);
      kind.change(*this, handleOf(id));
      // The two exits are split over the modes: previews are kept one by one, persistent objects
      // for the whole document. The two discard tests above use the opposite pairing, so both
      // calls are exercised in both modes.
      if (mode)
        _ObjectExitDynamicObj(document, id, 1);
      else
        _ObjectExitDynamic(document, 1);
      EXPECT_FALSE(isDynamic(id));
      expectValues(kind.values(*this, id), kind.changed);
    }
  }
}

// Covers an arc whose centre, normal and start vector stay the same, so the sweep alone has to be
// noticed as a change, both when restoring and when writing back.
TEST_F(DynamicObjects, ArcDiscardedAfterAChangeOfItsSweepOnly) {
  for (const int mode : {0, 1}) {
    setMode(mode);
    SCOPED_TRACE(mode);
    const AcDbObjectId id = _ObjectStoArc(kOwner, document, {0, 0, 0}, AcGeVector3d::kZAxis, 5, 0, 90, nullptr);
    const std::vector<std::uint8_t> before = filed(id);
    _ObjectInitDynamic(kOwner, document, id);
    AcGePoint3d c;
    AcGeVector3d n, s;
    double sweep = 0;
    // Reads the geometry through the handle so that the same c, n and s can be passed back; just
    // the sweep goes from 90 to 120.
    ASSERT_TRUE(_DynObjectGetArc(document, handleOf(id), c, n, s, sweep));
    EXPECT_NEAR(sweep, 90, 1e-9);
    ASSERT_TRUE(_DynObjectSetArc(document, handleOf(id), c, n, s, 120));
    _ObjectExitDynamicObj(document, id, 0);
    EXPECT_EQ(filed(id), before);

    // The second round reuses c, n and s, which still fit because the discard put the arc back.
    // The handle is asked for again, since the earlier dynamic state has ended.
    _ObjectInitDynamic(kOwner, document, id);
    ASSERT_TRUE(_DynObjectSetArc(document, handleOf(id), c, n, s, 120));
    _ObjectExitDynamicObj(document, id, 1);
    ASSERT_TRUE(_ObjectGetArc(document, id, c, n, s, sweep));
    EXPECT_NEAR(sweep, 120, 1e-9);
  }
}

// Pins down the limits of the persistent backup: text content, object parameters and polygon width
// are written straight to the element and survive a discard. Code that relies on a discard must
// not expect these three to come back.
TEST_F(DynamicObjects, PersistentDiscardKeepsWhatIsNotSaved) {
  setMode(0);
  const AcDbObjectId text =
      _ObjectStoText(kOwner, document, L"Alt", {0, 0, 0}, {1, 0, 0}, AcGeVector3d::kZAxis, {}, plainText(), nullptr);
  AcDbObjectId polygon;
  _ObjectStoPolygon(polygon, kOwner, document, cPolygonSimple, {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}}, false, nullptr);
  _ObjectInitDynamic(kOwner, document, text);
  _ObjectInitDynamic(kOwner, document, polygon);
  EXPECT_TRUE(_DynObjectSetTextText(document, handleOf(text), L"Neu"));
  TObjectParams red{};
  // Filled from the element first, so that the colour is the one thing that differs when the whole
  // struct is written back.
  _ObjectGetParams(document, text, &red);
  red.ColorByLayer = false;
  red.Color = 0x0000FF;
  EXPECT_TRUE(_DynObjectSetParams(document, handleOf(text), &red));
  EXPECT_TRUE(_DynObjectSetPolygonWidth(db, handleOf(polygon), 0.5));
  // Discards with 0, yet the checks below expect the new text, colour and width.
  _ObjectExitDynamic(document, 0);
  EXPECT_EQ(_ObjectGetTextText(document, text), qorString(L"Neu"));
  TObjectParams stored{};
  ASSERT_TRUE(_ObjectGetParams(document, text, &stored));
  EXPECT_FALSE(stored.ColorByLayer);
  EXPECT_EQ(stored.Color, 0x0000FF);
  // The width is read from the polyline entity itself, not through an element getter.
  read<AcDbPolyline>(polygon, [](const AcDbPolyline& p) {
    double width = 0;
    EXPECT_EQ(p.getConstantWidth(width), eOk);
    EXPECT_DOUBLE_EQ(width, 0.5);
  });
}

TEST_F(DynamicObjects, PreviewKeepsTextAndParametersWhenKept) {
  setMode(1);
  const AcDbObjectId text =
      _ObjectStoText(kOwner, document, L"Alt", {0, 0, 0}, {1, 0, 0}, AcGeVector3d::kZAxis, {}, plainText(), nullptr);
  _ObjectInitDynamic(kOwner, document, text);
  const TDynObjHandle handle = handleOf(text);
  EXPECT_TRUE(_DynObjectSetTextText(document, handle, L"Neu"));
  TObjectParams red{};
  // The parameters come from the preview's handle here, so this also checks that a preview can
  // report them before anything is kept.
  ASSERT_TRUE(_DynObjectGetParams(document, handle, &red));
  red.ColorByLayer = false;
  red.Color = 0x0000FF;
  EXPECT_TRUE(_DynObjectSetParams(document, handle, &red));
  // The preview already has the new text while the element still answers with the old one; the
  // write happens in the exit below.
  EXPECT_EQ(_ObjectGetTextText(document, text), qorString(L"Alt"));
  _ObjectExitDynamicObj(document, text, 1);
  EXPECT_EQ(_ObjectGetTextText(document, text), qorString(L"Neu"));
  TObjectParams read{};
  ASSERT_TRUE(_ObjectGetParams(document, text, &read));
  EXPECT_EQ(read.Color, 0x0000FF);
}

// Previews created directly have no element behind them. Ending the dynamic state therefore
// neither writes nor removes them, and the caller has to delete each one through its handle.
TEST_F(DynamicObjects, NewPreviewsStayUntilDeleted) {
  setMode(1);
  const int count = modelSpaceCount();
  TObjectParams params{};
  _ObjectGetParams(document, AcDbObjectId::kNull, &params);
  params.ColorByLayer = false;
  params.Color = 0x00FF00;
  params.Layer = _LayerGetById(document, addLayer(L"Vorschau", false));
  TDynObjHandle line = _DynObjectStoLine(kOwner, document, {0, 0, 0}, {3, 4, 0}, &params);
  AcGePoint3dArray corners = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  TDynObjHandle polygon = _DynObjectStoPolygon(kOwner, document, cPolygonSimple, corners, true, nullptr);
  TDynObjHandle arc = _DynObjectStoArc(kOwner, document, {0, 0, 0}, AcGeVector3d::kZAxis, 2, 0, 180, nullptr);
  TDynObjHandle symbol = _DynObjectStoSymbol(kOwner, document, marke, {1, 1, 0}, AcGeScale3d(1), {0, 0, 0}, nullptr);
  TDynObjHandle text = _DynObjectStoText(kOwner, document, L"Vorschau", {5, 5, 0}, {1, 0, 0}, AcGeVector3d::kZAxis, {},
                                         plainText(), nullptr);
  for (TDynObjHandle handle : {line, polygon, arc, symbol, text}) ASSERT_NE(handle, nullptr);
  // The creating call empties the array it is given, just as the polygon setter does, so the
  // corners must be filled again before another use.
  EXPECT_TRUE(corners.isEmpty());
  EXPECT_EQ(modelSpaceCount(), count);
  EXPECT_EQ(_DynObjectGetKind(db, text), 11);

  TObjectParams read{};
  ASSERT_TRUE(_DynObjectGetParams(document, line, &read));
  EXPECT_FALSE(read.ColorByLayer);
  EXPECT_EQ(read.Color, 0x00FF00);
  EXPECT_EQ(read.Layer, params.Layer);
  // A null target is answered with false instead of being written to.
  EXPECT_FALSE(_DynObjectGetParams(document, line, nullptr));

  AcGePoint3d position;
  AcGeVector3d direction, normal, alignment;
  ASSERT_TRUE(_DynObjectGetTextPos(document, text, position, direction, normal, alignment));
  EXPECT_TRUE(position.isEqualTo({5, 5, 0}));
  EXPECT_TRUE(normal.isEqualTo(AcGeVector3d::kZAxis));

  _ObjectExitDynamic(document, 0);
  // All five previews outlive the discard, and the line can still be read with its end at {3, 4,
  // 0}.
  EXPECT_EQ(data()->GetJigList()->GetCount(), 5);
  AcGePoint3d start, end;
  ASSERT_TRUE(_DynObjectGetLine(document, line, start, end));
  EXPECT_TRUE(end.isEqualTo({3, 4, 0}));

  // Loops over pointers to the variables because the delete call sets the handle it is given to
  // null; a loop by value would clear just a copy.
  for (TDynObjHandle* handle : {&line, &polygon, &arc, &symbol, &text}) {
    EXPECT_TRUE(_DynObjectDelete(document, *handle, false));
    EXPECT_EQ(*handle, nullptr);
  }
  EXPECT_EQ(data()->GetJigList()->GetCount(), 0);
  // Previews and their records are counted separately, so both must reach zero.
  EXPECT_EQ(data()->GetJigList()->GetRecordCount(), 0);
  // A handle that names no preview is refused.
  TDynObjHandle stale = &start;
  // The handle is the address of a local point. It is not null, so a null check would let it pass;
  // it has to be refused because the list does not hold it.
  EXPECT_FALSE(_DynObjectDelete(document, stale, false));
  EXPECT_FALSE(_DynObjectGetLine(document, stale, start, end));
}

TEST_F(DynamicObjects, NewPersistentObjectsAreElements) {
  setMode(0);
  const int count = modelSpaceCount();
  TDynObjHandle line = _DynObjectStoLine(kOwner, document, {0, 0, 0}, {3, 4, 0}, nullptr);
  ASSERT_NE(line, nullptr);
  // In persistent mode the new object is a real element, which is why it has an id, raises the
  // model space count by one and is dynamic without a call to _ObjectInitDynamic.
  const AcDbObjectId id = _HandleObjectId(line);
  EXPECT_EQ(modelSpaceCount(), count + 1);
  EXPECT_TRUE(isDynamic(id));
  EXPECT_TRUE(_DynObjectSetLine(document, line, {1, 1, 0}, {2, 2, 0}));
  // Discarding puts the line back where it was created.
  _ObjectExitDynamic(document, 0);
  AcGePoint3d start, end;
  // The getter succeeding also shows that a discard leaves the new element in the drawing instead
  // of removing it.
  ASSERT_TRUE(_ObjectGetLine(document, id, start, end));
  EXPECT_TRUE(end.isEqualTo({3, 4, 0}));

  _ObjectInitDynamic(kOwner, document, id);
  // Uses the handle from before the exit: in this mode it stands for the element, so it serves
  // again once the element is dynamic. Deleting erases the element and must drop its backup too.
  EXPECT_TRUE(_DynObjectDelete(document, line, false));
  EXPECT_EQ(line, nullptr);
  EXPECT_TRUE(id.isErased());
  EXPECT_EQ(data()->GetDynBackups().length(), 0);
}

TEST_F(DynamicObjects, InitTwiceMakesOneDynamicObject) {
  for (const int mode : {0, 1}) {
    setMode(mode);
    const AcDbObjectId id = _ObjectStoLine(kOwner, document, {0, 0, 0}, {1, 0, 0}, nullptr);
    _ObjectInitDynamic(kOwner, document, id);
    _ObjectInitDynamic(kOwner, document, id);
    // The null id must add nothing; the count below would otherwise be 2.
    _ObjectInitDynamic(kOwner, document, AcDbObjectId::kNull);
    // The place to count depends on the mode: records of the preview list in mode 1, backups in
    // mode 0.
    EXPECT_EQ(mode ? data()->GetJigList()->GetRecordCount() : data()->GetDynBackups().length(), 1);
    _ObjectExitDynamic(document, 1);
  }
}

TEST_F(DynamicObjects, PreviewRefusesKindsItCannotShow) {
  setMode(1);
  struct Refused {
    const wchar_t* name;
    AcDbEntity* entity;
  };
  // The names are the ones the notice puts between angle brackets, so they must match its spelling
  // and not the class names.
  const Refused refused[] = {
      {L"Ellipse", new AcDbEllipse({0, 0, 0}, AcGeVector3d::kZAxis, {4, 0, 0}, 0.5)},
      {L"Ray", new AcDbRay},
      {L"Straight", new AcDbXline},
      {L"Area", new AcDbHatch},
      {L"FillPolygon", new AcDbMPolygon},
  };
  for (const Refused& kind : refused) {
    const AcDbObjectId id = add(kind.entity);
    // Cleared in each round so that the text found below comes from this start and not from an
    // earlier one.
    _NoticeListClear(document);
    _ObjectInitDynamic(kOwner, document, id);
    EXPECT_FALSE(isDynamic(id));
    qorString log;
    data()->GetNoticeLog(log);
    // The first row expects "_ObjectInitDynamic: <Ellipse> nicht implementiert für Jig". It is
    // searched for within the log, so text around it does not matter.
    const std::wstring expected =
        std::wstring(L"_ObjectInitDynamic: <") + kind.name + L"> nicht implementiert f\u00fcr Jig";
    EXPECT_NE(std::wstring(log.GetWide()).find(expected), std::wstring::npos) << log.GetWide();
  }
  EXPECT_EQ(data()->GetJigList()->GetCount(), 0);
}

TEST_F(DynamicObjects, ModeIsAskedAtEveryCall) {
  setMode(1);
  const AcDbObjectId id = _ObjectStoLine(kOwner, document, {0, 0, 0}, {1, 0, 0}, nullptr);
  _ObjectInitDynamic(kOwner, document, id);
  EXPECT_TRUE(isDynamic(id));
  setMode(0);
  // Persistent mode holds no backup of the line; its preview waits.
  EXPECT_FALSE(isDynamic(id));
  // The line now has a backup in addition to its waiting preview; the two modes keep their states
  // side by side.
  _ObjectInitDynamic(kOwner, document, id);
  EXPECT_TRUE(isDynamic(id));
  // Ends the persistent state alone. The preview is still found after switching back and needs its
  // own exit in mode 1.
  _ObjectExitDynamic(document, 1);
  setMode(1);
  EXPECT_TRUE(isDynamic(id));
  _ObjectExitDynamic(document, 0);
  EXPECT_FALSE(isDynamic(id));
}

TEST_F(DynamicObjects, DeletionEndsTheDynamicStateFirst) {
  for (const int mode : {0, 1}) {
    setMode(mode);
    AcDbObjectId id = _ObjectStoLine(kOwner, document, {0, 0, 0}, {1, 0, 0}, nullptr);
    _ObjectInitDynamic(kOwner, document, id);
    // Leaves an unsaved change pending, so the deletion meets a preview or a backup that really
    // differs from the stored line.
    EXPECT_TRUE(_DynObjectSetLine(document, handleOf(id), {5, 5, 0}, {6, 6, 0}));
    // The checks after the deletion use this copy, so they do not depend on what the call leaves
    // in id.
    const AcDbObjectId kept = id;
    ASSERT_TRUE(_ObjectDelete(db, id, false));
    EXPECT_TRUE(kept.isErased());
    EXPECT_FALSE(isDynamic(kept));
    // Both stores are checked in both modes, because a leftover in either would refer to an erased
    // element.
    EXPECT_EQ(data()->GetJigList()->GetCount(), 0);
    EXPECT_EQ(data()->GetDynBackups().length(), 0);
  }
}

TEST_F(DynamicObjects, BoxOfAPreviewAndOfAnElement) {
  for (const int mode : {0, 1}) {
    setMode(mode);
    const AcDbObjectId id = _ObjectStoLine(kOwner, document, {0, 0, 0}, {1, 2, 0}, nullptr);
    _ObjectInitDynamic(kOwner, document, id);
    // Grows the line's end from {1, 2, 0} to {4, 3, 0}. In preview mode the element keeps the old
    // end, so a box taken from it would give a high corner of {1, 2, 0} and fail.
    ASSERT_TRUE(_DynObjectSetLine(document, handleOf(id), {0, 0, 0}, {4, 3, 0}));
    AcGePoint3d low, high;
    ASSERT_TRUE(_DynObjectGetBox(document, handleOf(id), low, high));
    EXPECT_TRUE(high.isEqualTo({4, 3, 0}));
    // A null handle is refused with false, in either mode.
    EXPECT_FALSE(_DynObjectGetBox(document, nullptr, low, high));
    _ObjectExitDynamic(document, 0);
  }
}

TEST_F(DynamicObjects, PreviewOfAnErasedElementEndsWithoutWriting) {
  setMode(1);
  const AcDbObjectId id = _ObjectStoLine(kOwner, document, {0, 0, 0}, {1, 0, 0}, nullptr);
  _ObjectInitDynamic(kOwner, document, id);
  ASSERT_TRUE(_DynObjectSetLine(document, handleOf(id), {2, 2, 0}, {3, 3, 0}));
  // Erased past the kernel: the write-back cannot open it.
  ASSERT_EQ(erase(id), eOk);
  // Asks to keep, although there is nothing left to write to. The preview and its record must go
  // even when the write-back fails, or they would stay in the list for good.
  _ObjectExitDynamicObj(document, id, 1);
  EXPECT_FALSE(isDynamic(id));
  EXPECT_EQ(data()->GetJigList()->GetCount(), 0);
  EXPECT_EQ(data()->GetJigList()->GetRecordCount(), 0);
}

}  // namespace
