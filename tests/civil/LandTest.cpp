// The land classes by the host class name, spelt exactly as the host spells
// them; the area access that answers nothing without a land bridge; survey
// points and feature lines read and written through Civil 3D's automation.
#include "civil/Land.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/acad/DbEntities.h"
#include "platform/acad/Documents.h"
#include "platform/civil/Civil.h"
#include "platform/civil/CivilObjects.h"

namespace {

TEST(Land, ClassesByHostClassName) {
  civil::registerClasses();
  const struct {
    const char* what;
    std::unique_ptr<acad::AcDbObject> object;
    int landClass;
  } cases[] = {{"surface face", std::make_unique<civil::AeccDbFace>(), 2},
               {"catchment area", std::make_unique<civil::AeccDbCatchmentArea>(), 3},
               {"the alignment as the table spells it", std::make_unique<civil::AeccDbAligment>(), 5},
               {"the alignment as the host spells it", std::make_unique<civil::AeccDbAlignment>(), 0},
               {"a line", std::make_unique<acad::AcDbLine>(), 0}};
  for (const auto& c : cases) EXPECT_EQ(TLand::GetObjectLandClass(c.object.get()), c.landClass) << c.what;
  EXPECT_EQ(TLand::GetObjectLandClass(nullptr), 0);
  const TLand land;
  double area = -1, perimeter = -1;
  EXPECT_FALSE(land.GetAreaProperties(acad::AcDbObjectId(), area, perimeter));
}

class LandObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    document = acad::AcApDocManager::instance().newDocument();
    acad::AcApDocManager::instance().setCurDocument(document);
    civil::setRunning(true);
    SVobjPointInitData(&record);
  }
  void TearDown() override {
    SVobjPointDoneData(&record);
    civil::clearFaults();
    civil::setRunning(false);
    acad::AcApDocManager::instance().closeAll();
  }
  acad::AcDbObjectId point(int number, double elevation, const std::wstring& name, const std::wstring& raw) {
    civil::CogoPoint p;
    p.number = number;
    p.easting = 2557000.25;
    p.northing = 5538000.5;
    p.elevation = elevation;
    p.name = name;
    p.rawDescription = raw;
    p.fullDescription = L"Baum, Linde";
    p.style = L"Standard";
    return civil::addCogoPoint(document->database(), p);
  }
  static civil::CogoPointData stored(acad::AcDbObjectId id) {
    civil::CogoPointData data;
    civil::withObject<civil::AeccDbCogoPoint>(id, acad::kForRead, [&](auto& p) { data = p.data(); });
    return data;
  }
  static std::wstring text(const qorString* s) { return static_cast<const wchar_t*>(*s); }

  acad::AcApDocument* document = nullptr;
  TSVObjPointData record{};
  TLand land;
};

TEST_F(LandObjects, ASurveyPointReadAndWrittenBackKeepsItsData) {
  const struct {
    const char* what;
    int number;
    double elevation;
    std::wstring name, raw;
    double readZ;
    std::wstring readName;
  } cases[] = {{"numbered, with elevation", 4711, 103.25, L"", L"BAUM 12", 103.25, L"4711"},
               {"named, without elevation", 12, civil::kNoElevation, L"Grenzstein 7", L"GS", 0.0, L"Grenzstein 7"},
               {"no raw description", 3, 88.0, L"", L"", 88.0, L"3"}};
  for (const auto& c : cases) {
    const acad::AcDbObjectId id = point(c.number, c.elevation, c.name, c.raw);
    ASSERT_TRUE(land.PointGetData(id, &record)) << c.what;
    EXPECT_EQ(record.x, 2557000.25) << c.what;
    EXPECT_EQ(record.y, 5538000.5) << c.what;
    EXPECT_EQ(record.z, c.readZ) << c.what;
    EXPECT_EQ(text(record.nameText), c.readName) << c.what;
    EXPECT_EQ(text(record.descriptionText), L"Beschreibung: " + c.raw) << c.what;

    record.x += 1000.125;
    record.y -= 20.5;
    ASSERT_TRUE(land.PointSetData(id, record)) << c.what;
    const civil::CogoPointData after = stored(id);
    EXPECT_EQ(after.easting, 2558000.375) << c.what;
    EXPECT_EQ(after.northing, 5537980.0) << c.what;
    EXPECT_EQ(after.elevation, c.elevation) << c.what << ": a point without elevation keeps none";
    EXPECT_EQ(after.number, c.number) << c.what;
    EXPECT_EQ(after.name, c.name) << c.what;
    EXPECT_EQ(after.rawDescription, c.raw) << c.what;
    EXPECT_EQ(after.fullDescription, L"Baum, Linde") << c.what;
  }
}

TEST_F(LandObjects, WhatIsNoSurveyPointOrUnreachableIsNotRead) {
  const acad::AcDbObjectId site = civil::addSite(document->database(), L"Gelände");
  const acad::AcDbObjectId line = civil::addFeatureLine(site, L"Kante", {{0, 0, 1}, {10, 0, 2}});
  EXPECT_FALSE(land.PointGetData(line, &record)) << "a feature line";
  EXPECT_FALSE(land.PointGetData(acad::AcDbObjectId(), &record)) << "the null id";
  const acad::AcDbObjectId id = point(1, 5.0, L"", L"X");
  civil::failOnce(L"IAeccPoint::get_Northing");
  EXPECT_FALSE(land.PointGetData(id, &record)) << "a refused read";
  civil::failOnce(L"IAeccPoint::put_Easting");
  EXPECT_FALSE(land.PointSetData(id, record)) << "a refused write";
  EXPECT_EQ(stored(id).easting, 2557000.25);
  civil::setRunning(false);
  TLand withoutCivil;
  EXPECT_FALSE(withoutCivil.PointGetData(id, &record)) << "without Civil 3D";
}

TEST_F(LandObjects, AFeatureLinesPointsAreReadAndReplaced) {
  const acad::AcDbObjectId site = civil::addSite(document->database(), L"Gelände");
  const std::vector<acad::AcGePoint3d> points = {{0, 0, 1}, {10, 0, 2}, {10, 5, 3}};
  const acad::AcDbObjectId line = civil::addFeatureLine(site, L"Kante", points);
  acad::AcGePoint3dArray read;
  ASSERT_TRUE(land.FeatureLineGetPoints(line, read));
  ASSERT_EQ(read.length(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(read[i], points[i]);

  acad::AcGePoint3dArray moved;
  for (const acad::AcGePoint3d& p : read) moved.append(acad::AcGePoint3d(p.x + 100.5, p.y - 7.25, p.z));
  ASSERT_TRUE(land.FeatureLineSetPoints(line, moved));
  acad::AcGePoint3dArray again;
  ASSERT_TRUE(land.FeatureLineGetPoints(line, again));
  ASSERT_EQ(again.length(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(again[i], moved[i]);
  const acad::AcDbObjectId cogo = point(1, 5.0, L"", L"X");
  EXPECT_FALSE(land.FeatureLineGetPoints(cogo, again)) << "a survey point is no feature line";
}

}  // namespace
