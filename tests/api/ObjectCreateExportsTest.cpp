// The creating exports: the module's ownership and the drawing's current
// values, arcs read back with the start vector they were made with in any
// plane, the Z0 forms, the exchanged ellipse axes, the refusals of the
// services, exceptions inside a service, and handles and lists that are
// missing.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "ObjectExportsFixture.h"
#include "shell/DocData.h"
#include "dbopen/AcadOpenObj.h"
#include "datamodel/ObjectOwner.h"
#include "elements/Arc.h"
#include "elements/AreaFill.h"
#include "elements/FillPolygon.h"
#include "elements/Text.h"
#include "platform/acad/DbCurves.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbMText.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/mfc/Exceptions.h"

namespace {

using namespace acad;

// Creates elements through the exports and reads them back from the drawing, so that the stored
// geometry is tested and not just the returned handle. Each export takes the module's model and
// returns an object handle; _HandleObjectId turns it into the id with which the _ObjectGet
// functions find the element, while the fixture's read opens the entity itself. Refused calls are
// checked by a null handle and, in several tests, an unchanged number of entities in model space.
// Locks are counted on the document and on its data, and both have to be back where they were,
// even after an exception.
const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

class ObjectCreateExports : public qortest::ObjectExports {
 protected:
  // Returns the id so that a test can make the layer current and later compare it with an
  // element's layer. The id is set by add, which also hands the record to the table, so the record
  // is closed and not deleted.
  AcDbObjectId addLayer(const wchar_t* name) {
    AcDbLayerTable* layers = nullptr;
    EXPECT_EQ(acdbOpenObject(layers, db->layerTableId(), kForWrite), eOk);
    auto* layer = new AcDbLayerTableRecord;
    layer->setName(name);
    AcDbObjectId id;
    EXPECT_EQ(layers->add(id, layer), eOk);
    layer->close();
    layers->close();
    return id;
  }
};

// Compares each component within 1e-9, since the values have passed through sines, cosines and
// normalised axes and need not match bit for bit. The text names the case when one fails.
void expectNear(const AcGeVector3d& got, const AcGeVector3d& expected, const char* what) {
  EXPECT_NEAR(got.x, expected.x, 1e-9) << what;
  EXPECT_NEAR(got.y, expected.y, 1e-9) << what;
  EXPECT_NEAR(got.z, expected.z, 1e-9) << what;
}

TEST_F(ObjectCreateExports, ANullParameterRecordTakesTheCurrentLayerAndTheModuleOwnsTheElement) {
  const AcDbObjectId netz = addLayer(L"Netz");
  // The layer has to be current before the line is made, because the null parameter record leaves
  // the choice of layer to the drawing.
  ASSERT_EQ(db->setClayer(netz), eOk);
  const TObjectHandle line = ObjectStoLine(model, 0, 0, 0, 3, 4, 0, nullptr);
  ASSERT_NE(line, nullptr);
  read<AcDbLine>(line, [&](const AcDbLine& l) {
    EXPECT_EQ(l.layerId(), netz);
    EXPECT_TRUE(l.endPoint().isEqualTo(AcGePoint3d(3, 4, 0)));
  });
  EXPECT_EQ(_ObjectGetOwnerModulKind(db, _HandleObjectId(line)), kModule);
  EXPECT_EQ(ObjectGetOwner(model, line), _ModelGetModulId(model));
  // Ownership is tied to the module: the model that made the line owns it, the kernel's model of
  // the same drawing does not.
  EXPECT_TRUE(ObjectOwnedBy(model, line));
  EXPECT_FALSE(ObjectOwnedBy(GetBaseModelHandle(document), line));
  EXPECT_EQ(document->lockDepth(), 0);
  EXPECT_EQ(data()->GetLockCount(), 0);

  const TObjectHandle point = ObjectStoPointZ0(model, 7, 8, nullptr);
  read<AcDbPoint>(point, [&](const AcDbPoint& p) {
    EXPECT_TRUE(p.position().isEqualTo(AcGePoint3d(7, 8, 0)));
    EXPECT_EQ(p.layerId(), netz);
  });
}

// The start vector comes back as it was given, in the arc's own plane.
TEST_F(ObjectCreateExports, ArcsReadBackWithTheirStartVectorWhateverTheNormal) {
  // The length of the start vector is the radius, and each start vector below is perpendicular to
  // its normal. With normal -z the host's own x axis points along world -x, so the start (2, 0, 0)
  // lies at 180 degrees there and not at 0.
  const double r = 2.0;
  const AcGeVector3d tilted = AcGeVector3d(1, 1, 1).normal();
  struct Case {
    const char* name;
    AcGeVector3d normal, start;
    double sweep;
  } const cases[] = {
      {"+z", {0, 0, 1}, {0, r, 0}, 90},
      {"+z below x", {0, 0, 1}, {r * std::cos(-0.5), r * std::sin(-0.5), 0}, 45},
      {"-z", {0, 0, -1}, {0, r, 0}, 90},
      {"-z", {0, 0, -1}, {r, 0, 0}, 120},
      {"(1,1,1)", tilted, AcGeVector3d(1, -1, 0).normal() * r, 60},
      {"(1,1,1) other side", tilted, AcGeVector3d(-1, -1, 2).normal() * r, 200},
  };
  for (const Case& c : cases) {
    const TObjectHandle arc = ObjectStoArc(model, 1, 2, 3, c.normal.x, c.normal.y, c.normal.z, c.start.x, c.start.y,
                                           c.start.z, c.sweep, nullptr);
    ASSERT_NE(arc, nullptr) << c.name;
    AcGePoint3d center;
    AcGeVector3d normal, start;
    double sweep = 0;
    // Reads the arc back in the form it was given: centre, normal, start vector and sweep in
    // degrees, not the start and end angles that the host stores.
    ASSERT_TRUE(_ObjectGetArc(document, _HandleObjectId(arc), center, normal, start, sweep)) << c.name;
    expectNear(start, c.start, c.name);
    expectNear(normal, c.normal, c.name);
    EXPECT_NEAR(sweep, c.sweep, 1e-9) << c.name;
    EXPECT_TRUE(center.isEqualTo(AcGePoint3d(1, 2, 3))) << c.name;
  }
}

TEST_F(ObjectCreateExports, ArcSweepsNegativeFullAndJustShortOfFull) {
  const TObjectHandle back = ObjectStoArc(model, 0, 0, 0, 0, 0, 1, 5, 0, 0, -90, nullptr);
  read<AcDbArc>(back, [](const AcDbArc& arc) {
    // The host's arcs run counter-clockwise, so a sweep of -90 from angle 0 is stored as an arc
    // from -90 to 0. The remainder drops whole turns: a stored 270 differs from -90 by 360 and
    // counts as equal.
    EXPECT_NEAR(std::remainder(arc.startAngle() - (-M_PI / 2), 2 * M_PI), 0, 1e-12) << "from -90";
    EXPECT_NEAR(std::remainder(arc.endAngle(), 2 * M_PI), 0, 1e-12) << "to 0";
    EXPECT_DOUBLE_EQ(arc.radius(), 5);
  });
  // A full turn is stored as a circle, while a sweep only 0.00001 degrees shorter has to stay an
  // arc.
  const TObjectHandle full = ObjectStoArc(model, 0, 0, 0, 0, 0, 1, 5, 0, 0, 360, nullptr);
  read<AcDbEntity>(full, [](const AcDbEntity& e) { EXPECT_NE(AcRxObject::cast<AcDbCircle>(&e), nullptr); });
  const TObjectHandle almost = ObjectStoArc(model, 0, 0, 0, 0, 0, 1, 5, 0, 0, 359.99999, nullptr);
  read<AcDbEntity>(almost, [](const AcDbEntity& e) { EXPECT_NE(AcRxObject::cast<AcDbArc>(&e), nullptr); });
  EXPECT_EQ(ObjectStoArc(model, 0, 0, 0, 0, 0, 0, 5, 0, 0, 90, nullptr), nullptr) << "no normal";

  // The plane form turns (radius, 0, 0) by the start angle.
  const TObjectHandle z0 = ObjectStoArcZ0(model, 1, 1, 2, 30, 60, nullptr);
  AcGePoint3d center;
  AcGeVector3d normal, start;
  double sweep = 0;
  ASSERT_TRUE(_ObjectGetArc(document, _HandleObjectId(z0), center, normal, start, sweep));
  expectNear(start, {2 * std::cos(M_PI / 6), 2 * std::sin(M_PI / 6), 0}, "Z0");
  EXPECT_NEAR(sweep, 60, 1e-9);
}

TEST_F(ObjectCreateExports, EllipseWithTheLongerMinorRadiusExchangesItsAxes) {
  // The given axis has length 2 and the minor radius is 5, but the host's ratio of minor to major
  // may not exceed 1. The minor axis along y therefore becomes the major one, (0, 5, 0), with the
  // ratio 2 / 5 = 0.4.
  const TObjectHandle ellipse = ObjectStoEllipse(model, 0, 0, 0, 0, 0, 1, 2, 0, 0, 5, 0, 360, nullptr);
  read<AcDbEllipse>(ellipse, [](const AcDbEllipse& e) {
    expectNear(e.majorAxis(), {0, 5, 0}, "the minor axis, the angles a quarter turn back");
    EXPECT_NEAR(e.radiusRatio(), 0.4, 1e-12);
  });
  // The plane form turns the axis by the rotation in radians.
  const TObjectHandle z0 = ObjectStoEllipseZ0(model, 0, 0, 4, 1, M_PI / 2, 0, 360, nullptr);
  read<AcDbEllipse>(z0, [](const AcDbEllipse& e) { expectNear(e.majorAxis(), {0, 4, 0}, "Z0"); });
}

TEST_F(ObjectCreateExports, ServicesThatRefuseGiveNullAndLeaveTheDrawingAsItWas) {
  const TCADVec3 onePoint[] = {{1, 1, 0}};
  clearPrinted();
  EXPECT_NE(ObjectStoPolygon(model, 1, onePoint, 1, false, nullptr), nullptr) << "still stored";
  EXPECT_NE(printed().find(L"_ObjectStoPolygon: less than 2 points"), std::wstring::npos) << printed();

  // Counted only after the one-point polygon, which is stored despite its message. The calls that
  // follow must add nothing.
  const int before = modelSpaceCount();
  const TCADVec3 two[] = {{0, 0, 0}, {1, 0, 0}};
  EXPECT_EQ(ObjectStoFillPolygon(model, two, 2, true, nullptr), nullptr);
  EXPECT_EQ(ObjectStoImage(model, "/nirgends/bild.png", 0, 0, 0, 0, 0, 1, 10, 0, 0, 5, nullptr), nullptr);
  EXPECT_EQ(ObjectStoImageZ0(model, "/nirgends/bild.png", 0, 0, 10, 0, 5, nullptr), nullptr);
  EXPECT_EQ(ObjectStoClothoid(model), nullptr);
  EXPECT_EQ(modelSpaceCount(), before);

  const TObjectHandle member = ObjectStoLineZ0(model, 0, 0, 1, 1, nullptr);
  // The first group with this name has to succeed, otherwise the null from the second call would
  // not show that the name was taken.
  ASSERT_NE(ObjectStoNamedGroup(model, "Schacht", &member, 1), nullptr);
  EXPECT_EQ(ObjectStoNamedGroup(model, "Schacht", &member, 1), nullptr) << "the name exists";
}

TEST_F(ObjectCreateExports, FillPolygonOfClockwisePointsRunsCounterClockwise) {
  // The shoelace sum of these points is 0 - 16 + 0 = -16, which means clockwise. The stored
  // polygon has to give +16, the same area run the other way.
  const TCADVec3 clockwise[] = {{0, 0, 2}, {0, 4, 2}, {4, 0, 2}};
  const TObjectHandle polygon = ObjectStoFillPolygon(model, clockwise, 3, true, nullptr);
  ASSERT_NE(polygon, nullptr);
  AcGePoint3dArray points;
  std::uint8_t fill = 0;
  // The count may exceed 3 if the first point is repeated at the end; such a repeat adds zero to
  // the sum below.
  ASSERT_GE(_ObjectGetFillPolygon(document, _HandleObjectId(polygon), points, fill), 3);
  double twiceArea = 0;
  for (int i = 0; i < points.length(); ++i) {
    const AcGePoint3d& a = points[i];
    const AcGePoint3d& b = points[(i + 1) % points.length()];
    twiceArea += a.x * b.y - b.x * a.y;
  }
  EXPECT_NEAR(twiceArea, 16, 1e-9) << "counter-clockwise";
}

TEST_F(ObjectCreateExports, HatchedAreaOfIndexZeroIsSolidWithTheGivenFillMode) {
  TObjectHandle square[4];
  const double corners[][2] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  // Each line ends where the next begins, and the remainder by 4 leads the last one back to the
  // first corner, so the boundary is closed.
  for (int i = 0; i < 4; ++i)
    square[i] = ObjectStoLineZ0(model, corners[i][0], corners[i][1], corners[(i + 1) % 4][0],
                                corners[(i + 1) % 4][1], nullptr);
  const TCADVec3 origin{0, 0, 0}, direction{1, 0, 0}, normal{0, 0, 0};
  const TObjectHandle area = ObjectStoHatchedArea(model, square, 4, 0, &origin, &direction, &normal, 3, nullptr);
  ASSERT_NE(area, nullptr);
  // Starts at 0, so that the 3 expected below has to come from the stored area.
  TCADAreaFillMode mode = 0;
  ASSERT_TRUE(_ObjectGetAreaFillMode(document, _HandleObjectId(area), mode));
  EXPECT_EQ(mode, 3);
  EXPECT_EQ(ObjectGetKind(model, area), 9);
}

// A missing array, count or record gives null before anything is looked up.
TEST_F(ObjectCreateExports, MissingListsRecordsAndUnknownModelsGiveNullWithoutLock) {
  const TCADVec3 origin{0, 0, 0};
  const TTextParams text{};
  // Its address serves as a handle that is not null and yet belongs to no model.
  int bogus = 0;
  const int before = modelSpaceCount();
  EXPECT_EQ(ObjectStoPolygon(model, 1, nullptr, 3, false, nullptr), nullptr);
  EXPECT_EQ(ObjectStoPolygon(model, 1, &origin, -1, false, nullptr), nullptr);
  EXPECT_EQ(ObjectStoFillPolygon(model, nullptr, 3, true, nullptr), nullptr);
  EXPECT_EQ(ObjectStoArea(model, nullptr, 2, nullptr), nullptr);
  EXPECT_EQ(ObjectStoHatchedArea(model, nullptr, 0, 0, nullptr, &origin, &origin, 1, nullptr), nullptr);
  EXPECT_EQ(ObjectStoText(model, "x", 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, nullptr, nullptr), nullptr);
  EXPECT_EQ(ObjectStoGroup(model, nullptr, 1), nullptr);
  EXPECT_EQ(ObjectStoNamedGroup(model, nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(ObjectStoLine(&bogus, 0, 0, 0, 1, 1, 0, nullptr), nullptr);
  EXPECT_EQ(ObjectStoTextZ0(&bogus, "x", 0, 0, 0, 0, 0, &text, nullptr), nullptr);
  EXPECT_EQ(ObjectStoLine(nullptr, 0, 0, 0, 1, 1, 0, nullptr), nullptr);
  EXPECT_EQ(modelSpaceCount(), before);
  EXPECT_EQ(document->lockDepth(), 0);
  // The refusals are ordinary returns: no exception was caught on the way, so no alert was shown.
  EXPECT_TRUE(acad::AlertBox::shown().empty());
}

TEST_F(ObjectCreateExports, TextInThePlaneReadsAlongItsAngle) {
  TTextParams params{};
  params.height = 2.5;
  const TObjectHandle text = ObjectStoTextZ0(model, "Schacht 1", 10, 20, 90, 0, 0, &params, nullptr);
  ASSERT_NE(text, nullptr);
  AcGePoint3d position;
  AcGeVector3d direction, normal, offset;
  // The angle of 90 is in degrees and turns the reading direction to +y. The direction is
  // normalised before the comparison, so its stored length does not matter.
  ASSERT_TRUE(_ObjectGetTextPos(document, _HandleObjectId(text), position, direction, normal, offset));
  EXPECT_TRUE(position.isEqualTo({10, 20, 0}));
  expectNear(direction.normal(), {0, 1, 0}, "direction");
  expectNear(normal, {0, 0, 1}, "normal");
}

// A string literal is thrown as const char*, so the char* case needs a writable array. Its static
// storage keeps the text alive until the handler has read it.
char thrownText[] = "Puffer voll";

// Throws the case's exception when the host appends an object.
struct ThrowingReactor : AcDbDatabaseReactor {
  void (*raise)() = nullptr;
  // The host calls this while the service is appending the line, so the exception starts deep
  // inside the service and has to pass through the host's code to reach the export.
  void objectAppended(const AcDbDatabase*, const AcDbObject*) override {
    if (raise) raise();
  }
};

TEST_F(ObjectCreateExports, AnExceptionInTheServiceShowsOneAlertAndReleasesTheLock) {
  // The expected alerts name ObjectStoLine although the call below is the Z0 form. An exception
  // that carries no text, such as the int, is reported as "unknown reason".
  struct Case {
    const char* kind;
    void (*raise)();
    std::wstring alert;
  } const cases[] = {
      {"const char*", [] { throw "Datei fehlt"; }, L"qor: Exception in (ObjectStoLine): \nDatei fehlt"},
      {"char*", [] { throw static_cast<char*>(thrownText); }, L"qor: Exception in (ObjectStoLine): \nPuffer voll"},
      {"CException*", [] { throw new mfc::CSimpleException(L"Zugriff verweigert"); },
       L"qor: Exception in (ObjectStoLine): \nZugriff verweigert"},
      {"std::exception", [] { throw std::runtime_error("kein Platz"); },
       L"qor: Exception in (ObjectStoLine): \nkein Platz"},
      {"int", [] { throw 3; }, L"qor: Exception in (ObjectStoLine): \nunknown reason"},
  };
  for (const Case& c : cases) {
    // A drawing of its own: the host's objects stay open where the
    // exception left them.
    AcApDocument* drawing = acDocManagerPtr()->newDocument();
    // The module's record is made here, before the reactor is added; otherwise appending that
    // record would already throw, outside the export under test.
    ModelHandle in = _ModelFind(drawing, kModule, true);
    ThrowingReactor reactor;
    reactor.raise = c.raise;
    drawing->database()->addReactor(&reactor);
    // Cleared in each round, so that exactly one alert can be expected from this one call.
    acad::AlertBox::clear();
    const int depth = drawing->lockDepth();
    EXPECT_EQ(ObjectStoLineZ0(in, 0, 0, 1, 1, nullptr), nullptr) << c.kind;
    // The reactor lives only for this round, so it has to leave the database before it goes out of
    // scope, and before the assertion below, which can end the test early.
    drawing->database()->removeReactor(&reactor);
    ASSERT_EQ(acad::AlertBox::shown().size(), 1u) << c.kind;
    EXPECT_EQ(acad::AlertBox::shown()[0], c.alert) << c.kind;
    EXPECT_EQ(drawing->lockDepth(), depth) << c.kind;
    EXPECT_EQ(qorDataManager::GetDocData(drawing)->GetLockCount(), 0) << c.kind;
    // The object cache is not tied to one drawing, so whatever the exception left in it is closed
    // before the next case begins.
    _GetObjectCache()->CloseAll(false, L"");
  }
}

}  // namespace
