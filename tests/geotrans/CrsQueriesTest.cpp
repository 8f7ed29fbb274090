// The catalogue queries of a run and the projection-conversion set-up, checked
// against the catalogue itself.
#include <gtest/gtest.h>

#include <memory>

#include "crs/catalogue/CrsDef.h"
#include "crs/catalogue/Ellipsoid.h"
#include "geotrans/GeoTrans.h"

namespace {

std::unique_ptr<TGeoTrans> makeRun(int system) {
  return std::unique_ptr<TGeoTrans>(CreateGeoTrans(nullptr, system, qorString()));
}

TEST(CrsQueries, ListsFollowTheCatalogueInAscendingOrder) {
  const CRS::CrsDefs catalogue;
  auto run = makeRun(gtNTv2);  // the lists ask nothing of the system
  const int count = static_cast<int>(catalogue.getMap().size());
  ASSERT_GT(count, 10);
  EXPECT_EQ(GetCrsIdCount(run.get()), count);
  EXPECT_EQ(GetCrsEllipsoidCount(run.get()), count);
  EXPECT_EQ(GetCrsProjectionCount(run.get()), count);
  EXPECT_EQ(GetCrsCoordSystemCount(run.get()), count);
  int index = 0;
  for (const auto& [epsg, definition] : catalogue.getMap()) {
    ASSERT_EQ(GetCrsIdItem(run.get(), index), epsg);
    ++index;
  }
  const CRS::IntArray ids = run->GetCrsIdList();
  const CRS::IntArray ellipsoids = run->GetCrsEllipsoidList();
  const CRS::IntArray projections = run->GetCrsProjectionList();
  const CRS::IntArray systems = run->GetCrsCoordSystemList();
  for (int i = 0; i < count; ++i) {
    const CRS::CrsDef* d = catalogue.get(ids[i]);
    ASSERT_EQ(ellipsoids[i], d->getEllipsoidID());
    ASSERT_EQ(projections[i], d->getMapProjID());
    ASSERT_EQ(systems[i], d->getCoordSysID());
  }
  EXPECT_EQ(GetCrsEllipsoidItem(run.get(), 0), ellipsoids[0]);
  EXPECT_EQ(GetCrsProjectionItem(run.get(), count - 1), projections[count - 1]);
  EXPECT_EQ(GetCrsCoordSystemItem(run.get(), 1), systems[1]);
  for (int outside : {-1, count}) {
    EXPECT_EQ(GetCrsIdItem(run.get(), outside), 0);
    EXPECT_EQ(GetCrsEllipsoidItem(run.get(), outside), 0);
  }
  EXPECT_EQ(GetCrsIdCount(nullptr), 0);
  EXPECT_EQ(GetCrsIdItem(nullptr, 0), 0);
}

TEST(CrsQueries, LookupsAndNames) {
  auto run = makeRun(gtPassPoints);
  struct Case {
    int epsg, ellipsoid, projection, coordSystem;
    const wchar_t* name;
  } cases[] = {
      {31467, 7004, 16263, 4530, L"31467: DHDN / 3-degree Gauss-Kruger zone 3"},
      {1, 0, 0, 0, L"1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetCrsEllipsoid(run.get(), c.epsg), c.ellipsoid) << c.epsg;
    EXPECT_EQ(GetCrsProjection(run.get(), c.epsg), c.projection) << c.epsg;
    EXPECT_EQ(GetCrsCoordSystem(run.get(), c.epsg), c.coordSystem) << c.epsg;
    EXPECT_EQ(GetCrsName(run.get(), c.epsg), c.name);
  }
  EXPECT_EQ(GetCrsName(nullptr, 31467), "EPSG: 31467");
  EXPECT_EQ(GetCrsEllipsoid(nullptr, 31467), 0);

  const CRS::CrsDefs catalogue;
  EXPECT_EQ(GetEllipsoidName(run.get(), 7004), catalogue.getEllipsoids()->get(7004)->getDesc());
  EXPECT_FALSE(GetProjectionName(run.get(), 16263).IsEmpty());
  EXPECT_FALSE(GetCoordSystemName(run.get(), 4530).IsEmpty());
  EXPECT_EQ(GetEllipsoidName(nullptr, 7004), "");
  // An ellipsoid that the catalogue knows but no CRS uses has no name here.
  const CRS::IntArray used = run->GetCrsEllipsoidList();
  int unused = 0;
  for (const auto& [id, ellipsoid] : catalogue.getEllipsoids()->getMap())
    if (used.Find(id) < 0) {
      unused = id;
      break;
    }
  ASSERT_NE(unused, 0) << "the catalogue has ellipsoids no CRS uses";
  EXPECT_EQ(GetEllipsoidName(run.get(), unused), "");
  EXPECT_EQ(GetProjectionName(run.get(), -5), "");
}

TEST(CrsQueries, ProjectionConversionTargetsShareTheEllipsoid) {
  auto run = makeRun(gtProjConv);
  CRS::IntArray targets;
  ASSERT_TRUE(GetProjUmfTargetCrsIds(run.get(), 31467, targets));
  EXPECT_LT(targets.Find(31467), 0) << "never the source itself";
  EXPECT_GE(targets.Find(31466), 0);
  EXPECT_LT(targets.Find(25832), 0);
  for (int code : targets) EXPECT_EQ(GetCrsEllipsoid(run.get(), code), 7004) << code;
  for (int i = 1; i < targets.GetCount(); ++i) EXPECT_LT(targets[i - 1], targets[i]);

  auto grid = makeRun(gtNTv2);
  targets.Add(1);
  EXPECT_FALSE(GetProjUmfTargetCrsIds(grid.get(), 31467, targets));
  EXPECT_TRUE(targets.IsEmpty());
  EXPECT_EQ(grid->lastError, "aktuelles Transformationssystem ist nicht Projektionsumformung");
  EXPECT_FALSE(GetProjUmfTargetCrsIds(nullptr, 31467, targets));
}

TEST(CrsQueries, ProjectionConversionSetUp) {
  struct Case {
    int system, source, target;
    bool done;
    const wchar_t* error;
  } cases[] = {
      {5, 31466, 31467, true, L""},
      {5, 31466, 25832, false, L"Initialisierung für ProjUmf fehlgeschlagen."},
      {5, 1, 31467, false, L"Setzen CRS-Quelle für ProjUmf fehlgeschlagen."},
      {5, 31466, 1, false, L"Setzen CRS-Ziel für ProjUmf fehlgeschlagen."},
      {4, 31466, 31467, false, L"aktuelles Transformationssystem ist nicht Projektionsumformung"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.source << " -> " << c.target);
    auto run = makeRun(c.system);
    run->lastError = "alt";
    EXPECT_EQ(SetProjUmfParams(run.get(), c.source, c.target), c.done);
    EXPECT_EQ(run->lastError, c.error);
    EXPECT_EQ(run->projConvSourceEpsg, c.done ? c.source : -1);
    EXPECT_EQ(run->projConvTargetEpsg, c.done ? c.target : -1);
  }
  // A failed set keeps the codes of the one before, and the captions follow them.
  auto run = makeRun(gtProjConv);
  ASSERT_TRUE(SetProjUmfParams(run.get(), 31466, 31467));
  EXPECT_FALSE(SetProjUmfParams(run.get(), 31466, 25832));
  EXPECT_EQ(run->projConvSourceEpsg, 31466);
  EXPECT_EQ(run->projConvTargetEpsg, 31467);
  EXPECT_EQ(run->GetSourceCaption(), "31466: DHDN / 3-degree Gauss-Kruger zone 2");
  EXPECT_EQ(run->GetTargetCaption(), "31467: DHDN / 3-degree Gauss-Kruger zone 3");
  int source = 0, target = 0;
  run->GetCrsIds(source, target);
  EXPECT_EQ(source, 31466);
  EXPECT_EQ(target, 31467);
  EXPECT_FALSE(SetProjUmfParams(nullptr, 31466, 31467));
}

}  // namespace
