// The Dgm exports in-process: a horizon from an XYZ file of a hill read back
// through names, heights and its contour; profiles under an arc, an ellipse,
// a polygon and (refused) a line; the edge cases and failure values as one
// table; the alert of an exception inside an export.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "api/qorInterface.h"
#include "app/Registration.h"
#include "elements/ItemListRecord.h"
#include "platform/acad/Alert.h"
#include "platform/acad/DbCurves.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbPolyline.h"
#include "platform/acad/Documents.h"
#include "support/TempFolder.h"
#include "terrain/CivilLand.h"
#include "terrain/MeshFixture.h"

namespace {

// The hill of the fixture: 201 x 201 points of one-unit spacing from (0, 0),
// z = 100 + 10 exp(-((x - 100)^2 + (y - 100)^2) / 2500) with three decimals.
std::string writeHill() {
  // In this process's own folder: the tests of the file run in processes side by side.
  const std::string path = qortest::processTempDir() + "hill.xyz";
  FILE* file = std::fopen(path.c_str(), "w");
  for (int x = 0; x <= 200; ++x)
    for (int y = 0; y <= 200; ++y)
      std::fprintf(file, "%d %d %.3f\n", x, y,
                   100 + 10 * std::exp(-((x - 100.0) * (x - 100.0) + (y - 100.0) * (y - 100.0)) / 2500));
  std::fclose(file);
  return path;
}

class DgmExports : public qortest::MeshTest {
 protected:
  void SetUp() override {
    MeshTest::SetUp();
    acad::acDocManagerPtr()->setCurDocument(document);
    model = GetBaseModelHandle(document);
    ASSERT_NE(model, nullptr);
    acad::AlertBox::clear();
  }
  std::int64_t hill() {
    static const std::string path = writeHill();
    const acad::AcDbObjectId layer = addLayer(L"DGM-H\u00fcgel", false);
    EXPECT_EQ(DgmHorizonFromXYZ(model, layer.asOldId(), path.c_str(), nullptr, 0, true, 1), 1);
    EXPECT_EQ(DgmModelInit(model), 0);
    return layer.asOldId();
  }
  TObjectHandle handleOf(acad::AcDbEntity* entity) { return reinterpret_cast<TObjectHandle>(add(entity).asOldId()); }

  ModelHandle model = nullptr;
};

TEST_F(DgmExports, HillFromXyzAnswersNameHeightAndOneClosedContour) {
  const std::int64_t id = hill();
  ASSERT_FALSE(acad::AlertBox::shown().empty());
  EXPECT_NE(acad::AlertBox::shown().back().find(L"Horizont aus 40401 Punkten erzeugt."), std::wstring::npos);
  EXPECT_EQ(DgmModelDgmExists(model), 1);
  char name[32] = {};
  ASSERT_EQ(DgmHorizonNameGet(model, id, nullptr), 10);
  EXPECT_EQ(DgmHorizonNameGet(model, id, name), 10);
  EXPECT_STREQ(name, "DGM-H\xfcgel");
  double z = 0;
  EXPECT_EQ(DgmHorizonHeightGet(model, id, 100, 100, &z), 0);
  EXPECT_NEAR(z, 110, 1e-9);
  z = -1;
  EXPECT_EQ(DgmHorizonHeightGet(model, id, 500, 500, &z), 2);
  EXPECT_EQ(z, -1) << "no height, nothing written";

  TContourHandle contour = DgmHorizonContourCreate(model, id, 105);
  ASSERT_NE(contour, nullptr);
  // Grid points on the level lie on the ring: no rings of no length beside it.
  ASSERT_EQ(DgmHorizonContourPartsCount(contour), 1);
  uint8_t closed = 7;
  const int count = DgmHorizonContourPartPoints(contour, 0, nullptr, &closed);
  EXPECT_EQ(closed, 1);
  std::vector<TCADVec3> points(count);
  EXPECT_EQ(DgmHorizonContourPartPoints(contour, 0, points.data(), &closed), count);
  for (const TCADVec3& p : points) {
    EXPECT_EQ(p.z, 105);
    EXPECT_NEAR(std::hypot(p.x - 100, p.y - 100), 50 * std::sqrt(std::log(2.0)), 0.05);
  }
  closed = 7;
  EXPECT_EQ(DgmHorizonContourPartPoints(contour, 1, nullptr, &closed), 0);
  EXPECT_EQ(closed, 0);
  DgmHorizonContourFree(&contour);
  EXPECT_EQ(contour, nullptr);
}

TEST_F(DgmExports, ProfilesUnderArcsEllipsesAndPolygonsButNotLines) {
  const std::int64_t id = hill();
  TDGMPoints points = DgmPointsCreate();
  ASSERT_NE(points, nullptr);
  auto records = [&] {
    std::vector<TDGMPoint> all(DgmPointsCount(points));
    for (int i = 0; i < static_cast<int>(all.size()); ++i) EXPECT_TRUE(DgmPointsGetPoint(points, i, &all[i]));
    return all;
  };

  // An arc: its 101 points are vertices of the profile, at equal chords.
  const TObjectHandle arc = handleOf(new acad::AcDbArc({100, 100, 0}, 60, 0, M_PI));
  ASSERT_GT(DgmHorizonFindCrossObject(model, id, points, arc, false), 101);
  int vertices = 0;
  for (const TDGMPoint& r : records()) {
    const double angle = r.Position * M_PI;
    if (std::hypot(r.x - (100 + 60 * std::cos(angle)), r.y - (100 + 60 * std::sin(angle))) < 1e-6) ++vertices;
    EXPECT_NEAR(r.z, 100 + 10 * std::exp(-3600.0 / 2500), 0.05);
  }
  EXPECT_EQ(vertices, 101);

  const TObjectHandle ellipse = handleOf(new acad::AcDbEllipse({100, 100, 0}, {0, 0, 1}, {70, 0, 0}, 0.5));
  const int onEllipse = DgmHorizonFindCrossObject(model, id, points, ellipse, false);
  EXPECT_GT(onEllipse, 100);
  EXPECT_EQ(records().front().Position, 0);

  // A closed polygon whose last point is not its first: the closing side counts.
  auto* polygon = new acad::AcDbPolyline();
  const double corners[][2] = {{20, 20}, {180, 20}, {180, 180}, {20, 150}};
  for (int i = 0; i < 4; ++i) polygon->addVertexAt(i, acad::AcGePoint2d(corners[i][0], corners[i][1]));
  polygon->setClosed(true);
  const TObjectHandle closedPolygon = handleOf(polygon);
  ASSERT_GT(DgmHorizonFindCrossObject(model, id, points, closedPolygon, false), 0);
  const std::vector<TDGMPoint> around = records();
  const double perimeter = 160 + 160 + std::hypot(160, 30) + 130;
  EXPECT_GT(around.back().Position, 1 - 120 / perimeter) << "crossings on the closing side";
  EXPECT_NEAR(around.back().x, 20, 1e-9);

  const TObjectHandle line = handleOf(new acad::AcDbLine({0, 0, 0}, {200, 200, 0}));
  const int before = DgmPointsCount(points);
  EXPECT_EQ(DgmHorizonFindCrossObject(model, id, points, line, false), 0);
  EXPECT_EQ(DgmPointsCount(points), before) << "the list untouched";
  DgmPointsFree(points);
}

TEST_F(DgmExports, EdgeCasesAndFailureValues) {
  char name[16] = "unchanged";
  EXPECT_EQ(DgmGModelNameGet(model, 1, nullptr), 4);
  EXPECT_EQ(DgmGModelNameGet(model, 3, nullptr), 9);
  EXPECT_EQ(DgmGModelNameGet(model, 3, name), 9);
  EXPECT_STREQ(name, "TIN-DOZA");

  TListHandle kinds = _ListCreate(8);
  EXPECT_EQ(DgmModelGModelsGet(model, kinds), 0);
  EXPECT_EQ(_ListGetCount(kinds), 0);
  EXPECT_EQ(DgmModelDgmExists(model), 0);

  for (int64_t handle : {1, 2, 3}) {
    TCADVec3 corner{5, 5, 5};
    EXPECT_EQ(DgmHorizonActivPointPointGet(model, 0, handle, &corner), 1);
    EXPECT_EQ(corner.x, 0);
    EXPECT_EQ(corner.z, 0);
  }
  TCADVec3 untouched{5, 5, 5};
  EXPECT_EQ(DgmHorizonActivPointPointGet(model, 0, 4, &untouched), 0);
  EXPECT_EQ(untouched.x, 5);

  TDGMPoints points = DgmPointsCreate();
  TDGMPoint record{};
  record.x = 42;
  for (int index : {-1, 0}) EXPECT_EQ(DgmPointsGetPoint(points, index, &record), 0);
  EXPECT_EQ(record.x, 42);
  DgmPointsFree(points);

  // A list of larger items than the record: the point is copied, nothing
  // beyond the record is written.
  TDGMPoints wide = _ListCreate(64);
  unsigned char item[64];
  std::memset(item, 0x5a, sizeof item);
  _ListAdd(wide, item);
  struct {
    TDGMPoint point;
    unsigned char guard[24];
  } out;
  std::memset(&out, 0, sizeof out);
  EXPECT_EQ(DgmPointsGetPoint(wide, 0, &out.point), 1);
  EXPECT_EQ(out.point.Flag1, 0x5a);
  for (unsigned char b : out.guard) EXPECT_EQ(b, 0);
  DgmPointsFree(wide);
  // One of smaller items: the point holds the item and zeros beyond it.
  TDGMPoints narrow = _ListCreate(8);
  const double x = 17;
  _ListAdd(narrow, &x);
  std::memset(&out.point, 0x5a, sizeof out.point);
  EXPECT_EQ(DgmPointsGetPoint(narrow, 0, &out.point), 1);
  EXPECT_EQ(out.point.x, 17);
  EXPECT_EQ(out.point.Position, 0);
  EXPECT_EQ(out.point.Flag2, 0);
  DgmPointsFree(narrow);

  TContourHandle none = nullptr;
  DgmHorizonContourFree(&none);
  DgmHorizonContourFree(nullptr);
  EXPECT_EQ(DgmHorizonContourPartsCount(nullptr), 0);
  uint8_t closed = 7;
  EXPECT_EQ(DgmHorizonContourPartPoints(nullptr, 0, nullptr, &closed), 0);

  // A model handle that names no model, and a horizon id that names nothing.
  const std::int64_t nothing = 987654321;
  for (ModelHandle m : {reinterpret_cast<ModelHandle>(0x5150), model}) {
    const bool unknown = m != model;
    double z = 0, box = 0;
    int64_t h = 0;
    TCADVec3 p{1, 1, 0};
    const struct {
      const char* name;
      std::function<int()> call;
      int failure;
    } cases[] = {
        {"DgmHorizonHeightGet", [&] { return DgmHorizonHeightGet(m, nothing, 1, 1, &z); }, -2},
        {"DgmHorizonBoxGet", [&] { return DgmHorizonBoxGet(m, nothing, &box, &box, &box, &box, &box, &box); }, 0},
        {"DgmHorizonTriangleGetByPoint", [&] { return DgmHorizonTriangleGetByPoint(m, nothing, p, &h, &h, &h); }, -2},
        {"DgmHorizonTriangleListByPoint", [&] { return DgmHorizonTriangleListByPoint(m, nothing, p, kinds); }, -2},
        {"DgmHorizonTriangleListByPolygon", [&] { return DgmHorizonTriangleListByPolygon(m, nothing, &p, 1, kinds); },
         -2},
        {"DgmHorizonTrianglePoints", [&] { return DgmHorizonTrianglePoints(m, nothing, 1, &h, &h, &h); }, 0},
        {"DgmHorizonFindCrossObject", [&] { return DgmHorizonFindCrossObject(m, nothing, nullptr, nullptr, false); },
         0},
        {"DgmHorizonContourCreate", [&] { return DgmHorizonContourCreate(m, nothing, 1) ? 1 : 0; }, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(c.call(), c.failure) << c.name << (unknown ? " unknown model" : "");
    if (!unknown) continue;
    const struct {
      const char* name;
      std::function<int()> call;
      int failure;
    } models[] = {
        {"DgmModelInit", [&] { return DgmModelInit(m); }, -2},
        {"DgmModelDgmExists", [&] { return DgmModelDgmExists(m); }, 0},
        {"DgmModelGModelsGet", [&] { return DgmModelGModelsGet(m, kinds); }, 0},
        {"DgmGModelNameGet", [&] { return DgmGModelNameGet(m, 1, nullptr); }, 0},
        {"DgmGModelHorizonsGet", [&] { return DgmGModelHorizonsGet(m, 1, kinds); }, 0},
        {"DgmHorizonNameGet", [&] { return DgmHorizonNameGet(m, nothing, nullptr); }, 0},
        {"DgmHorizonActivPointPointGet", [&] { return DgmHorizonActivPointPointGet(m, 0, 1, &p); }, 0},
        {"DgmHorizonFromXYZ", [&] { return DgmHorizonFromXYZ(m, horizon.asOldId(), "x.xyz", nullptr, 0, true, 1); }, 0},
        {"DgmHorizonCreate", [&] { return DgmHorizonCreate(m, horizon.asOldId(), &p, 1, false); }, 0},
    };
    for (const auto& c : models) EXPECT_EQ(c.call(), c.failure) << c.name;
    DgmModelFree(m);
  }
  EXPECT_EQ(_ListGetCount(kinds), 0);
  _ListFree(&kinds);
}

// The land access throws when a fresh model connects it.
class ThrowingLand : public TDgmCivilLand {
 public:
  civil::IAeccDatabase* GetDatabase() override { throw std::runtime_error("land"); }
};

TEST_F(DgmExports, ExceptionInsideAnExportIsAlertedAndFails) {
  _RegisterDgmCivilLand([]() -> std::unique_ptr<TDgmCivilLand> { return std::make_unique<ThrowingLand>(); });
  const int result = DgmModelInit(model);
  _RegisterTerrainCivilLand();
  EXPECT_EQ(result, -2);
  ASSERT_FALSE(acad::AlertBox::shown().empty());
  EXPECT_NE(acad::AlertBox::shown().back().find(L"Exception in (DgmModelInit)"), std::wstring::npos);
}

}  // namespace
