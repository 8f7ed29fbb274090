// The dynamic objects of one document in either jig mode: the six kinds with
// geometry as elements stored past the dynamic state, a change of each, and
// what tests read back (filed bytes, values through the element getters).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "elements/Arc.h"
#include "elements/ElementFixture.h"
#include "elements/Line.h"
#include "elements/Point.h"
#include "elements/Polygon.h"
#include "elements/Symbols.h"
#include "elements/Text.h"
#include "elements/TextLeader.h"
#include "interaction/DynDbEntityList.h"
#include "interaction/DynamicObjects.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbFiler.h"
#include "support/BlockEntities.h"

namespace qortest {

// Gives a test two block definitions and a table of element kinds to run through the dynamic
// state. A test sets the mode, takes a row, creates its element with store, starts the dynamic
// state, and hands the handle from handleOf to change. It then compares what values reads from the
// element with changed, or the bytes from filed with an earlier copy. The closures in the rows
// receive the fixture as an argument, so the shared table holds no ids or pointers of a single
// test.
class DynamicObjectTest : public ElementTest {
 protected:
  void SetUp() override {
    ElementTest::SetUp();
    // The two definitions differ in direction and length: one line runs along x from 0 to 1, the
    // other along y from -1 to 1. A symbol switched between them therefore files and draws
    // differently.
    qortest::appendToBlock(db, L"Marke", new acad::AcDbLine({0, 0, 0}, {1, 0, 0}));
    qortest::appendToBlock(db, L"Kreuz", new acad::AcDbLine({0, -1, 0}, {0, 1, 0}));
    marke = qortest::blockNamed(db, L"Marke");
    kreuz = qortest::blockNamed(db, L"Kreuz");
  }

  // 0 persistent mode, 1 preview mode.
  void setMode(int jigEvent) { data()->SetJigEvent(jigEvent); }

  static TTextParams plainText() {
    // The empty braces initialise the struct, so fields not assigned below do not carry leftover
    // stack data into the text.
    TTextParams params{};
    params.height = 2.5;
    // 2.5 * 0.667 gives 1.6675; the width is tied to the height, so change both factors of 2.5
    // together.
    params.charWidth = 2.5 * 0.667;
    params.vertAlign = 3;
    return params;
  }

  // Writes the object's fields to a filer in memory, so that two calls can be compared byte for
  // byte. If the object cannot be opened, the expectation fails the test and an empty vector comes
  // back instead of a null pointer being used.
  std::vector<std::uint8_t> filed(acad::AcDbObjectId id) {
    acad::AcDbObject* object = nullptr;
    EXPECT_EQ(acad::acdbOpenObject(object, id, acad::kForRead), acad::eOk);
    if (!object) return {};
    acad::MemoryFiler filer(db);
    object->dwgOutFields(&filer);
    // The object must be closed before the test goes on, since one still open for reading refuses
    // a later open for writing.
    object->close();
    return filer.bytes();
  }

  // The handle the element getters and setters find for a dynamic element.
  TDynObjHandle handleOf(acad::AcDbObjectId id) {
    // Starts at null because an element that is not dynamic fails the expectation without stopping
    // the test, and the handle is returned all the same.
    TDynObjHandle handle = nullptr;
    EXPECT_TRUE(_ObjectIsDynamic(document, id, handle));
    return handle;
  }
  // Asks the same question as handleOf but without an expectation, so tests can also check for the
  // answer false.
  bool isDynamic(acad::AcDbObjectId id) {
    TDynObjHandle handle = nullptr;
    return _ObjectIsDynamic(document, id, handle);
  }

  // One kind: an element stored past the dynamic state, a change of it
  // through a dynamic handle, and its values as the element getters read them.
  struct Kind {
    // Shown in failure traces and also compared by tests that treat one kind differently ("text"),
    // so renaming a row can switch such an exception off.
    const char* name;
    std::function<acad::AcDbObjectId(DynamicObjectTest&)> store;
    std::function<void(DynamicObjectTest&, TDynObjHandle)> change;
    std::function<std::vector<double>(DynamicObjectTest&, acad::AcDbObjectId)> values;
    // The values after the change.
    std::vector<double> changed;
  };
  // The order of the rows is part of the contract: other tests pick the line as kinds()[1] and the
  // symbol as kinds()[3].
  static const std::vector<Kind>& kinds();

  static void expectValues(const std::vector<double>& actual, const std::vector<double>& expected) {
    // Stops here on different lengths, so the loop below cannot read past the end of expected.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-9) << "value " << i;
  }

  acad::AcDbObjectId marke, kreuz;
};

// Adds three entries in the order x, y, z; the expected lists in the table are laid out to match,
// so a line gives six numbers.
inline void appendPoint(std::vector<double>& values, const acad::AcGePoint3d& p) {
  values.insert(values.end(), {p.x, p.y, p.z});
}
inline void appendVector(std::vector<double>& values, const acad::AcGeVector3d& v) {
  values.insert(values.end(), {v.x, v.y, v.z});
}

inline const std::vector<DynamicObjectTest::Kind>& DynamicObjectTest::kinds() {
  using namespace acad;
  // Built once at the first call and shared by later tests in the same process. The lambdas
  // capture nothing, so no row can point to a fixture that is already gone.
  static const std::vector<Kind> table = {
      {"point",
       [](DynamicObjectTest& t) {
         return _ObjectStoPoint(kOwner, t.document, {1, 2, 3}, nullptr);
       },
       [](DynamicObjectTest& t, TDynObjHandle h) {
         EXPECT_TRUE(_DynObjectSetPoint(t.document, h, {7, 8, 9}));
       },
       [](DynamicObjectTest& t, AcDbObjectId id) {
         AcGePoint3d p;
         EXPECT_TRUE(_ObjectGetPoint(t.document, id, p));
         return std::vector<double>{p.x, p.y, p.z};
       },
       {7, 8, 9}},
      {"line",
       [](DynamicObjectTest& t) {
         return _ObjectStoLine(kOwner, t.document, {0, 0, 0}, {10, 0, 0}, nullptr);
       },
       [](DynamicObjectTest& t, TDynObjHandle h) {
         EXPECT_TRUE(_DynObjectSetLine(t.document, h, {1, 1, 0}, {5, 5, 0}));
       },
       [](DynamicObjectTest& t, AcDbObjectId id) {
         AcGePoint3d a, b;
         EXPECT_TRUE(_ObjectGetLine(t.document, id, a, b));
         std::vector<double> v;
         appendPoint(v, a);
         appendPoint(v, b);
         return v;
       },
       {1, 1, 0, 5, 5, 0}},
      {"arc",
       [](DynamicObjectTest& t) {
         return _ObjectStoArc(kOwner, t.document, {0, 0, 0}, AcGeVector3d::kZAxis, 5, 0, 90, nullptr);
       },
       [](DynamicObjectTest& t, TDynObjHandle h) {
         // The setter takes no radius; the start vector {0, 4, 0} brings both direction and
         // length, replacing the 5 the arc was stored with.
         EXPECT_TRUE(_DynObjectSetArc(t.document, h, {1, 1, 0}, AcGeVector3d::kZAxis, {0, 4, 0}, 45));
       },
       [](DynamicObjectTest& t, AcDbObjectId id) {
         AcGePoint3d c;
         AcGeVector3d n, s;
         double sweep = 0;
         EXPECT_TRUE(_ObjectGetArc(t.document, id, c, n, s, sweep));
         std::vector<double> v;
         appendPoint(v, c);
         appendVector(v, n);
         appendVector(v, s);
         v.push_back(sweep);
         return v;
       },
       {1, 1, 0, 0, 0, 1, 0, 4, 0, 45}},
      {"symbol",
       [](DynamicObjectTest& t) {
         AcDbObjectId id;
         _ObjectStoSymbol(id, kOwner, t.document, t.marke, {2, 2, 0}, AcGeScale3d(1), {0, 0, 0}, nullptr);
         return id;
       },
       [](DynamicObjectTest& t, TDynObjHandle h) {
         EXPECT_TRUE(_DynObjectSetSymbol(t.document, h, {4, 5, 0}, AcGeScale3d(2), {0, 0, 30}));
         // This setter answers false when the symbol already uses the definition, so the
         // expectation relies on store having used marke.
         EXPECT_TRUE(_DynObjectSetSybID(t.document, h, t.kreuz));
       },
       [](DynamicObjectTest& t, AcDbObjectId id) {
         AcGePoint3d p;
         AcGeScale3d s;
         AcGeVector3d r;
         AcDbObjectId block;
         EXPECT_TRUE(_ObjectGetSymbol(t.document, id, p, s, r, block));
         std::vector<double> v;
         appendPoint(v, p);
         v.insert(v.end(), {s.sx, s.sy, s.sz});
         appendVector(v, r);
         // Block ids differ between documents and cannot stand in a static table, so the
         // definition is reduced to 1 for kreuz and 0 for anything else.
         v.push_back(block == t.kreuz ? 1 : 0);
         return v;
       },
       {4, 5, 0, 2, 2, 2, 0, 0, 30, 1}},
      {"text",
       [](DynamicObjectTest& t) {
         return _ObjectStoText(kOwner, t.document, L"Text", {0, 0, 0}, {1, 0, 0}, AcGeVector3d::kZAxis, {}, plainText(),
                               nullptr);
       },
       [](DynamicObjectTest& t, TDynObjHandle h) {
         EXPECT_TRUE(_DynObjectSetTextPos(t.document, h, {3, 4, 0}, {0, 1, 0}, AcGeVector3d::kZAxis, {0.5, 0.5, 0}));
         EXPECT_TRUE(_DynObjectSetTextBannerPos(t.document, h, {9, 9, 0}, true));
       },
       [](DynamicObjectTest& t, AcDbObjectId id) {
         AcGePoint3d p, banner;
         AcGeVector3d d, n, o;
         bool shown = false;
         EXPECT_TRUE(_ObjectGetTextPos(t.document, id, p, d, n, o));
         EXPECT_TRUE(_ObjectGetTextBannerPos(t.document, id, banner, shown));
         std::vector<double> v;
         appendPoint(v, p);
         appendVector(v, d);
         // The normal is read but not added. Position, direction, alignment and banner point give
         // twelve numbers, and the banner flag makes thirteen.
         appendVector(v, o);
         appendPoint(v, banner);
         v.push_back(shown ? 1 : 0);
         return v;
       },
       {3, 4, 0, 0, 1, 0, 0.5, 0.5, 0, 9, 9, 0, 1}},
      {"polygon",
       [](DynamicObjectTest& t) {
         AcDbObjectId id;
         _ObjectStoPolygon(id, kOwner, t.document, cPolygonSimple, {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}}, false, nullptr);
         return id;
       },
       [](DynamicObjectTest& t, TDynObjHandle h) {
         // Four points replace the three stored ones, so the change covers the number of corners
         // too. They need a named array because the setter empties it.
         AcGePoint3dArray points = {{1, 1, 0}, {2, 2, 0}, {3, 1, 0}, {5, 5, 0}};
         EXPECT_TRUE(_DynObjectSetPolygon(t.db, h, cPolygonSimple, points, false));
         EXPECT_TRUE(points.isEmpty());
       },
       [](DynamicObjectTest& t, AcDbObjectId id) {
         std::uint8_t type = 0;
         bool closed = false;
         AcGePoint3dArray points;
         _ObjectGetPolygon(t.db, id, type, points, closed);
         // Two leading numbers, then three per corner: four corners give 14 entries. A wrong
         // corner count therefore already fails the length check in expectValues.
         std::vector<double> v{static_cast<double>(type), closed ? 1.0 : 0.0};
         for (const AcGePoint3d& p : points) appendPoint(v, p);
         return v;
       },
       {1, 0, 1, 1, 0, 2, 2, 0, 3, 1, 0, 5, 5, 0}},
  };
  return table;
}

}  // namespace qortest
