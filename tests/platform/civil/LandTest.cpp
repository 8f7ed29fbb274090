// COGO points, sites with feature lines and faces, alignments and corridors.
#include <gtest/gtest.h>

#include <cmath>

#include "CivilFixture.h"

namespace {

using namespace civiltest;
using com::ComPtr;

template <class I>
ComPtr<I> objectOf(ComPtr<civil::IAeccDocument> document, acad::AcDbObjectId id) {
  ComPtr<com::IDispatch> object;
  document->ObjectIdToObject(id.asOldId(), &object);
  return ComPtr<I>(object.get());
}

TEST_F(CivilTest, CogoPointsReadAndWrite) {
  civil::addCogoPoint(database, {17, 100.5, 200.25, -1e20, L"", L"GR", L"Grenzpunkt", L"Punkt Standard"});
  ComPtr<civil::IAeccPoints> points;
  ASSERT_EQ(land()->get_Points(&points), com::S_OK);
  com::LONG count = 0;
  points->get_Count(&count);
  ASSERT_EQ(count, 1);
  ComPtr<civil::IAeccPoint> point;
  ASSERT_EQ(points->Item(integer(0), &point), com::S_OK);
  double value = 0;
  point->get_Elevation(&value);
  EXPECT_EQ(value, -1e20);
  com::LONG number = 0;
  point->get_Number(&number);
  EXPECT_EQ(number, 17);
  com::BSTR textValue = nullptr;
  point->get_RawDescription(&textValue);
  EXPECT_EQ(text(textValue), L"GR");
  ComPtr<civil::IAeccPointStyle> style, again;
  ASSERT_EQ(point->get_Style(&style), com::S_OK);
  style->get_Name(&textValue);
  EXPECT_EQ(text(textValue), L"Punkt Standard");
  point->get_Style(&again);
  EXPECT_EQ(style.get(), again.get()) << "one style object per name";

  point->put_Easting(1.5);
  point->put_Elevation(2.5);
  com::BSTR a1 = com::toBstr(L"A1");
  point->put_Name(a1);
  com::SysFreeString(a1);
  point->get_Easting(&value);
  EXPECT_EQ(value, 1.5);
  point->get_Elevation(&value);
  EXPECT_EQ(value, 2.5);
  point->get_Name(&textValue);
  EXPECT_EQ(text(textValue), L"A1");
}

TEST_F(CivilTest, FeatureLinePointsOfAKindAndFaceStatistics) {
  const acad::AcDbObjectId site = civil::addSite(database, L"Standort");
  civil::addFeatureLine(site, L"Böschung", {{0, 0, 1}, {10, 0, 2}, {10, 10, 3}});
  civil::addFace(site, L"Fläche", {{0, 0, 0}, {30, 0, 0}, {30, 20, 0}, {0, 20, 0}});
  ComPtr<civil::IAeccSites> sites;
  ASSERT_EQ(land()->get_Sites(&sites), com::S_OK);
  ComPtr<civil::IAeccSite> first;
  ASSERT_EQ(sites->Item(integer(0), &first), com::S_OK);
  ComPtr<civil::IAeccLandFeatureLines> lines;
  ASSERT_EQ(first->get_FeatureLines(&lines), com::S_OK);
  ComPtr<civil::IAeccLandFeatureLine> line;
  ASSERT_EQ(lines->Item(integer(0), &line), com::S_OK);

  com::VARIANT points;
  ASSERT_EQ(line->GetPoints(1, &points), com::S_OK);
  EXPECT_EQ(doubles(points), (std::vector<double>{0, 0, 1, 10, 0, 2, 10, 10, 3}));
  EXPECT_EQ(line->DeletePoint(point(10, 0, 2)), com::S_OK);
  EXPECT_EQ(line->DeletePoint(point(10, 0, 2)), com::E_INVALIDARG) << "no point lies there any more";
  EXPECT_EQ(line->InsertFeaturePoint(point(5, 5, 9), 2), com::S_OK);
  ASSERT_EQ(line->GetPoints(1, &points), com::S_OK);
  EXPECT_EQ(doubles(points), (std::vector<double>{0, 0, 1, 10, 10, 3}));
  ASSERT_EQ(line->GetPoints(2, &points), com::S_OK);
  EXPECT_EQ(doubles(points), (std::vector<double>{5, 5, 9}));

  ComPtr<civil::IAeccFaces> faces;
  ASSERT_EQ(first->get_Faces(&faces), com::S_OK);
  ComPtr<civil::IAeccFace> face;
  ASSERT_EQ(faces->Item(integer(0), &face), com::S_OK);
  ComPtr<civil::IAeccFaceStatistics> statistics;
  ASSERT_EQ(face->get_Statistics(&statistics), com::S_OK);
  double area = 0, perimeter = 0;
  statistics->get_Area(&area);
  statistics->get_Perimeter(&perimeter);
  EXPECT_DOUBLE_EQ(area, 600);
  EXPECT_DOUBLE_EQ(perimeter, 100);
}

TEST_F(CivilTest, ClassNamesOfTheLandObjects) {
  const struct {
    acad::AcDbObjectId id;
    const wchar_t* className;
  } cases[] = {
      {civil::addCogoPoint(database, {1, 0, 0}), L"AeccDbCogoPoint"},
      {civil::addFace(civil::addSite(database, L"S"), L"F", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), L"AeccDbFace"},
      {civil::addCatchmentArea(database, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), L"AeccDbCatchmentArea"},
      {civil::addFeatureLine(civil::addSite(database, L"T"), L"L", {{0, 0, 0}}), L"AeccDbFeatureLine"},
      {civil::addAlignment(database, L"A", {{0, 0, 0}, {1, 0, 0}}), L"AeccDbAlignment"},
      {civil::addMisspelledAlignmentObject(database), L"AeccDbAligment"},
  };
  for (const auto& c : cases) {
    acad::AcDbObject* object = nullptr;
    ASSERT_EQ(acad::acdbOpenAcDbObject(object, c.id, acad::kForRead), acad::eOk);
    EXPECT_EQ(object->isA()->name(), c.className);
    object->close();
  }
}

// Three segments: east 100, north 100, east 100, from station 1000.
class AlignmentTest : public CivilTest {
 protected:
  void SetUp() override {
    CivilTest::SetUp();
    id = civil::addAlignment(database, L"Achse 1", {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {200, 100, 0}}, 1000);
    alignment = objectOf<civil::IAeccAlignment>(landDocument(), id);
    ASSERT_TRUE(alignment);
  }
  acad::AcDbObjectId id;
  ComPtr<civil::IAeccAlignment> alignment;
};

TEST_F(AlignmentTest, StationAndOffsetAgainstHandValues) {
  const struct {
    double x, y;
    double station, offset;
    com::LONG status;
  } cases[] = {
      {50, 0, 1050, 0, 0},                    // on the first segment
      {50, 10, 1050, -10, 0},                 // left of it
      {50, -5, 1050, 5, 0},                   // right of it
      {90, 50, 1150, -10, 0},                 // left of the second segment
      {150, 90, 1250, 10, 0},                 // right of the third
      {110, -10, 1100, std::sqrt(200.0), 0},  // outside the first corner: the corner itself
      {-5, 0, 995, 0, 1},                     // before the start
      {-5, 3, 995, -3, 1},                    // before the start, left
      {210, 100, 1310, 0, 1},                 // beyond the end
  };
  for (const auto& c : cases) {
    double station = 0, offset = 0;
    com::LONG status = -1;
    ASSERT_EQ(alignment->StationOffsetEx(c.x, c.y, 0, &station, &offset, &status), com::S_OK);
    EXPECT_NEAR(station, c.station, 1e-9) << c.x << "," << c.y;
    EXPECT_NEAR(offset, c.offset, 1e-9) << c.x << "," << c.y;
    EXPECT_EQ(status, c.status) << c.x << "," << c.y;
  }
  double start = 0, end = 0, x = 0, y = 0;
  alignment->get_StartingStation(&start);
  alignment->get_EndingStation(&end);
  EXPECT_EQ(start, 1000);
  EXPECT_NEAR(end, 1300, 1e-12);
  ASSERT_EQ(alignment->PointLocation(1150, -10, &x, &y), com::S_OK);
  EXPECT_NEAR(x, 90, 1e-9);
  EXPECT_NEAR(y, 50, 1e-9);
  ASSERT_EQ(alignment->PointLocation(1300, 0, &x, &y), com::S_OK);
  EXPECT_NEAR(x, 200, 1e-9);
  EXPECT_EQ(alignment->PointLocation(1300.5, 0, &x, &y), com::E_INVALIDARG);
}

TEST_F(AlignmentTest, CorridorsNameTheirAlignmentsAndAnswerTheirSurfacesElevations) {
  const acad::AcDbObjectId low = civil::addTriangleSurface(
      database, L"Planum", {{0, 0, 10}, {300, 0, 10}, {300, 300, 10}, {0, 300, 10}}, {{0, 1, 2}, {0, 2, 3}});
  const acad::AcDbObjectId high =
      civil::addTriangleSurface(database, L"Oberbau", {{0, 0, 12}, {300, 0, 12}, {300, 300, 12}}, {{0, 1, 2}});
  civil::addCorridor(database, L"Straße", {id}, {low, high});
  ComPtr<civil::IAeccCorridors> corridors;
  ASSERT_EQ(roadway()->get_Corridors(&corridors), com::S_OK);
  ComPtr<civil::IAeccCorridor> corridor;
  ASSERT_EQ(corridors->Item(integer(0), &corridor), com::S_OK);
  ComPtr<civil::IAeccBaselines> baselines;
  ASSERT_EQ(corridor->get_Baselines(&baselines), com::S_OK);
  ComPtr<civil::IAeccBaseline> baseline;
  ASSERT_EQ(baselines->Item(integer(0), &baseline), com::S_OK);
  ComPtr<civil::IAeccAlignment> named;
  ASSERT_EQ(baseline->get_Alignment(&named), com::S_OK);
  EXPECT_EQ(named.get(), alignment.get());

  // The highest elevation of the corridor's surfaces, as the kernel takes it.
  ComPtr<civil::IAeccSurfaces> surfaces;
  ASSERT_EQ(corridor->get_CorridorSurfaces(&surfaces), com::S_OK);
  com::LONG count = 0;
  surfaces->get_Count(&count);
  ASSERT_EQ(count, 2);
  const struct { double x, y, highest; } cases[] = {{200, 50, 12}, {50, 200, 10}};
  for (const auto& c : cases) {
    double highest = -1e300;
    for (com::LONG i = 0; i < count; ++i) {
      ComPtr<civil::IAeccSurface> surface;
      surfaces->Item(integer(i), &surface);
      double z = 0;
      if (com::SUCCEEDED(surface->FindElevationAtXY(c.x, c.y, &z))) highest = std::max(highest, z);
    }
    EXPECT_EQ(highest, c.highest);
  }
}

}  // namespace
