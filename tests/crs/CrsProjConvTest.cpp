// Projection change between catalogue systems, and the CRS sets.
#include <gtest/gtest.h>

#include <vector>

#include "ProjReference.h"
#include "crs/catalogue/CrsDef.h"
#include "crs/catalogue/CrsSet.h"
#include "crs/projection/CrsProjConv.h"

namespace CRS {

// The set operations are private to the set; the tests reach them here.
struct CrsSetAccess {
  static IntArray And(CrsSet& s, const IntArray& a, const IntArray& b) { return s.SetAnd(a, b); }
  static IntArray Or(CrsSet& s, const IntArray& a, const IntArray& b) { return s.SetOr(a, b); }
};

}  // namespace CRS

namespace {

CRS::IntArray list(std::initializer_list<int> values) {
  CRS::IntArray a;
  for (int v : values) a.Add(v);
  return a;
}

std::vector<int> codes(const CRS::IntArray& a) { return std::vector<int>(a.begin(), a.end()); }

TEST(CrsProjConvTest, GaussKruegerZonesAgreeWithProj) {
  CRS::CrsProjConv conv;
  EXPECT_EQ(conv.doTrans(3500000, 5500000).GetCount(), 0);
  ASSERT_TRUE(conv.setCrsSrc(31467));
  ASSERT_TRUE(conv.setCrsTrg(31468));
  ASSERT_TRUE(conv.init());
  crstest::ProjReference reference(
      "+proj=pipeline +step +inv +proj=tmerc +approx +lon_0=9 +x_0=3500000 +ellps=bessel "
      "+step +proj=tmerc +approx +lon_0=12 +x_0=4500000 +ellps=bessel");
  for (double e = 3600000; e <= 3700000; e += 25000)
    for (double n = 5300000; n <= 6000000; n += 100000) {
      const CRS::DoubleArray out = conv.doTrans(e, n);
      const PJ_COORD expected = reference.trans(proj_coord(e, n, 0, 0));
      EXPECT_NEAR(out[0], expected.xy.x, 1e-3);
      EXPECT_NEAR(out[1], expected.xy.y, 1e-3);
      const CRS::DoubleArray back = conv.doTransInv(out[0], out[1]);
      EXPECT_NEAR(back[0], e, 1e-3);
      EXPECT_NEAR(back[1], n, 1e-3);
    }
  EXPECT_TRUE(conv.isWithinSrcBounds(3600000, 5500000));
  // Outside the source area the point still converts.
  EXPECT_EQ(conv.doTrans(3900000, 5500000).GetCount(), 2);
  EXPECT_FALSE(conv.wasWithinBounds());
  EXPECT_FALSE(conv.getVersion().IsEmpty());
}

// Between two transverse Mercator zones the point form takes a way of its own
// (the target's sine and cosine of the latitude from the source's footpoint);
// it keeps to the array form, which goes through the methods one by one, to a
// few units of the last place, from the equator to the pole and far off the
// central meridian, where the latitude's correction is large.
TEST(CrsProjConvTest, ZoneChangePointFormKeepsToTheArrayForm) {
  struct Case {
    int source, target;
    double falseEasting;
  } cases[] = {{31466, 31467, 2500000}, {31467, 31466, 3500000}, {31467, 31468, 3500000}, {25832, 25833, 500000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    CRS::CrsProjConv conv;
    ASSERT_TRUE(conv.setCrsSrc(c.source));
    ASSERT_TRUE(conv.setCrsTrg(c.target));
    ASSERT_TRUE(conv.init());
    for (double de : {0.0, 1.0, -20000.0, 150000.0, -400000.0, 900000.0, -1500000.0})
      for (double n : {0.0, 1.0, -2500000.0, 5500000.0, 8000000.0, -9500000.0, 9990000.0, 1.0e7, -1.2e7}) {
        const double e = c.falseEasting + de;
        for (bool inverse : {false, true}) {
          // A far northing whose latitude leaves the methods' domain is refused
          // alike by both forms.
          CRS::DoubleArray expected;
          qorString refused;
          try {
            expected = inverse ? conv.doTransInv(e, n) : conv.doTrans(e, n);
          } catch (const qorString& text) {
            refused = text;
          }
          double x = 0, y = 0;
          if (!refused.IsEmpty()) {
            try {
              inverse ? conv.doTransInvPoint(e, n, x, y) : conv.doTransPoint(e, n, x, y);
              ADD_FAILURE() << "the point form answers " << de << " " << n << " " << inverse;
            } catch (const qorString& text) {
              EXPECT_EQ(text, refused);
            }
            continue;
          }
          const bool expectedWithin = conv.wasWithinBounds();
          ASSERT_EQ(expected.GetCount(), 2);
          ASSERT_TRUE(inverse ? conv.doTransInvPoint(e, n, x, y) : conv.doTransPoint(e, n, x, y));
          EXPECT_NEAR(x, expected[0], 1e-8) << de << " " << n << " " << inverse;
          EXPECT_NEAR(y, expected[1], 1e-8) << de << " " << n << " " << inverse;
          EXPECT_EQ(conv.wasWithinBounds(), expectedWithin);
        }
      }
  }
}

// Ferro and Greenwich meridians on one ellipsoid: the longitude passes through Greenwich.
TEST(CrsProjConvTest, DifferentPrimeMeridians) {
  CRS::CrsProjConv conv;
  ASSERT_TRUE(conv.setCrsSrc(31251));
  ASSERT_TRUE(conv.setCrsTrg(31254));
  ASSERT_TRUE(conv.init());
  // Both zones have the same central meridian: 28 degrees east of Ferro is 10 20' east of Greenwich.
  const CRS::DoubleArray out = conv.doTrans(12345.678, 230000);
  EXPECT_NEAR(out[0], 12345.678, 1e-3);
  EXPECT_NEAR(out[1], 230000, 1e-3);
  EXPECT_TRUE(conv.wasWithinBounds());
}

TEST(CrsProjConvTest, Failures) {
  CRS::CrsProjConv conv;
  EXPECT_FALSE(conv.setCrsSrc(1));
  EXPECT_FALSE(conv.init());
  ASSERT_TRUE(conv.setCrsSrc(31467));
  ASSERT_TRUE(conv.setCrsTrg(25832));
  EXPECT_FALSE(conv.init());  // the ellipsoids differ
  EXPECT_EQ(conv.doTrans(3500000, 5500000).GetCount(), 0);
  EXPECT_FALSE(conv.init(7004, 16263, 9807, 8901, 16264, 4711, 8901));
  EXPECT_TRUE(conv.init(7004, 16263, 9807, 8901, 16264, 9807, 8901));
  EXPECT_TRUE(conv.isInitOk());
  CRS::CrsDef mine(77, 16263, 9807, 7004, 8901, 4530, L"mine");
  EXPECT_TRUE(conv.setCrsSrc(mine));
  ASSERT_TRUE(conv.setCrsTrg(31467));
  ASSERT_TRUE(conv.init());
  const CRS::DoubleArray same = conv.doTrans(3512345, 5512345);
  EXPECT_NEAR(same[0], 3512345, 1e-6);
}

TEST(CrsSetTest, QueriesAndSetOperations) {
  CRS::CrsSet set;
  const CRS::ConstCrsDefArray utm = set.of_ProjConv_and_Elli(9807, 7019);
  EXPECT_EQ(codes(set.crsDefList2epsgIdList(utm)), (std::vector<int>{4647, 5649, 5650, 25831, 25832, 25833, 9000000}));
  EXPECT_EQ(codes(set.crsDefList2epsgIdList(set.of_ProjConv_and_Elli(9807, 7024))), (std::vector<int>{2398, 2399}));
  EXPECT_EQ(codes(set.crsDefList2epsgIdList(set.of_ProjConv_and_Elli(9659, 7019))), (std::vector<int>{4258, 4937}));
  const CRS::CrsDefArray definitions = set.epsgIdList2crsDefList(list({25832, 1, 4326}));
  ASSERT_EQ(definitions.GetCount(), 3);
  EXPECT_EQ(definitions[0]->getEpsgId(), 25832);
  EXPECT_EQ(definitions[1], nullptr);
  EXPECT_EQ(definitions[2]->getEpsgId(), 4326);
  EXPECT_EQ(codes(CRS::CrsSetAccess::And(set, list({1, 2, 2, 3}), list({2, 3, 4}))), (std::vector<int>{2, 2, 3}));
  EXPECT_EQ(codes(CRS::CrsSetAccess::Or(set, list({1, 1, 2}), list({2, 3, 3}))), (std::vector<int>{1, 1, 2, 3}));
}

TEST(CrsSetTest, EmptiedCatalogue) {
  auto* defs = new CRS::CrsDefs;
  std::vector<int> all;
  for (const auto& entry : defs->getMap()) all.push_back(entry.first);
  for (int code : all) defs->remove(code);
  CRS::CrsSet set(defs);
  EXPECT_EQ(set.of_ProjConv_and_Elli(9807, 7019).GetCount(), 0);
  EXPECT_EQ(set.epsgIdList2crsDefList(list({25832, 4326})).GetCount(), 0);
  CRS::X_CrsTrans version;
  EXPECT_FALSE(version.getVersionText().IsEmpty());
}

}  // namespace
