// Plane similarity and affine transformations: given parameters, the control-point
// fits with their residuals and the spreading of corrections, and the shift
// between systems differing only in their false origin.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "crs/catalogue/CrsDef.h"
#include "crs/plane/CoordCoreConv.h"
#include "crs/plane/Trans2D6P.h"
#include "crs/plane/TransPP2D4P.h"
#include "crs/plane/TransPP2D6P.h"

namespace {

struct Pair {
  double r, h, targetR, targetH, corR = 0, corH = 0;
};

CRS::PointPairArray rows(const std::vector<Pair>& pairs) {
  CRS::PointPairArray out;
  for (const Pair& p : pairs) {
    CRS::DoubleArray row;
    for (double v : {p.r, p.h, p.targetR, p.targetH, p.corR, p.corH}) row.Add(v);
    out.Add(row);
  }
  return out;
}

void expectPoint(const CRS::DoubleArray& out, double r, double h, double tolerance = 1e-9) {
  ASSERT_GE(out.GetCount(), 2);
  EXPECT_NEAR(out[0], r, tolerance);
  EXPECT_NEAR(out[1], h, tolerance);
}

TEST(Trans2DTest, SixGivenParameters) {
  struct Case {
    double tr, th, alpha, beta, m1, m2, r, h, expectedR, expectedH;
  };
  const Case cases[] = {
      {100, 200, 0, 0, 1, 1, 10, 20, 110, 220},
      {0, 0, M_PI / 2, M_PI / 2, 1, 1, 1, 0, 0, -1},
      {5, -3, 0.1, 0.2, 1.5, 0.5, 7, 11, 5 + 0.5 * std::cos(0.2) * 7 + 1.5 * std::sin(0.1) * 11,
       -3 - 0.5 * std::sin(0.2) * 7 + 1.5 * std::cos(0.1) * 11},
  };
  for (const Case& c : cases) {
    CRS::Trans2D6P t;
    EXPECT_EQ(t.trans(c.r, c.h).GetCount(), 0);
    ASSERT_TRUE(t.setParam(c.tr, c.th, c.alpha, c.beta, c.m1, c.m2));
    const CRS::DoubleArray out = t.trans(c.r, c.h);
    ASSERT_EQ(out.GetCount(), 4);
    expectPoint(out, c.expectedR, c.expectedH);
    EXPECT_EQ(out[2], 0.0);
    expectPoint(t.transInv(out[0], out[1]), c.r, c.h);
    EXPECT_EQ(t.getM2(), c.m2);
    EXPECT_EQ(t.getRot_alpha(), c.alpha);
  }
  // A matrix without inverse is refused.
  CRS::Trans2D6P singular;
  EXPECT_FALSE(singular.setParam(0, 0, 0, 0, 0, 1));
  EXPECT_EQ(singular.trans(1, 1).GetCount(), 0);
  // Axes a quarter turn apart lie on one line, though rounding leaves the
  // determinant a little off zero.
  for (double alpha : {M_PI / 2, -M_PI / 2, 0.0}) {
    EXPECT_FALSE(singular.setParam(0, 0, alpha, alpha == 0.0 ? M_PI / 2 : 0.0, 2, 3)) << alpha;
    EXPECT_EQ(singular.transInv(1, 1).GetCount(), 0);
  }
  EXPECT_EQ(singular.getMethodeName(), "2D-Transformation (6P: Trans-r, Trans-h, Rot-r, Rot-h, Scale-r, Scale-h)");
}

TEST(Trans2DTest, SimilarityFits) {
  struct Case {
    const char* what;
    bool fixedScale;
    std::vector<Pair> pairs;
    double m, alpha, tr, th, r, h, expectedR, expectedH;
  };
  const Case cases[] = {
      {"quarter turn", false, {{0, 0, 100, 100}, {10, 0, 100, 110}}, 1, -M_PI / 2, 100, 100, 20, 0, 100, 120},
      {"scale 2", false, {{0, 0, 0, 0}, {10, 0, 20, 0}}, 2, 0, 0, 0, 5, 0, 10, 0},
      {"scale held at 1: the centroids coincide", true, {{0, 0, 0, 0}, {10, 0, 20, 0}}, 1, 0, 5, 0, 5, 0, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CRS::TransPP2D3P fixed;
    CRS::TransPP2D4P free;
    CRS::TransPP2D4P& t = c.fixedScale ? fixed : free;
    CRS::PointPairArray pairs = rows(c.pairs);
    ASSERT_TRUE(t.calcParam(pairs));
    EXPECT_NEAR(t.getM1(), c.m, 1e-12);
    EXPECT_NEAR(t.getM2(), c.m, 1e-12);
    EXPECT_NEAR(t.getRot_alpha(), c.alpha, 1e-12);
    EXPECT_NEAR(t.getRot_beta(), c.alpha, 1e-12);
    EXPECT_NEAR(t.getTranslat_r(), c.tr, 1e-9);
    EXPECT_NEAR(t.getTranslat_h(), c.th, 1e-9);
    const CRS::DoubleArray out = t.trans(c.r, c.h, 0);
    ASSERT_EQ(out.GetCount(), 4);
    expectPoint(out, c.expectedR, c.expectedH);
    expectPoint(t.transInv(out[0], out[1], 0), c.r, c.h);

    // The reported parameters reproduce the fit in the six-parameter form.
    CRS::Trans2D6P six;
    ASSERT_TRUE(
        six.setParam(t.getTranslat_r(), t.getTranslat_h(), t.getRot_alpha(), t.getRot_beta(), t.getM1(), t.getM2()));
    expectPoint(six.trans(c.r, c.h), c.expectedR, c.expectedH);
  }
  CRS::TransPP2D3P three;
  EXPECT_EQ(three.getMethodeName(), "2D-Transformation (3P: Trans-r, Trans-h, Rot-r=Rot-h, (Scale=1.0)");
}

TEST(Trans2DTest, AffineFit) {
  CRS::TransPP2D6P t;
  CRS::PointPairArray pairs = rows({{0, 0, 0, 0}, {1, 0, 2, 0}, {0, 1, 0, 3}});
  ASSERT_TRUE(t.calcParam(pairs));
  EXPECT_NEAR(t.getM1(), 3, 1e-12);
  EXPECT_NEAR(t.getM2(), 2, 1e-12);
  EXPECT_NEAR(t.getRot_alpha(), 0, 1e-12);
  EXPECT_NEAR(t.getRot_beta(), 0, 1e-12);
  EXPECT_NEAR(t.getTranslat_r(), 0, 1e-12);
  EXPECT_NEAR(t.getTranslat_h(), 0, 1e-12);
  expectPoint(t.trans(5, 7, 2), 10, 21);
  expectPoint(t.transInv(10, 21, 2), 5, 7);

  // A rotated affine map: the reported angles are the negatives of those that
  // reproduce it in the six-parameter form.
  const double alpha = 0.3, beta = 0.2, m1 = 1.2, m2 = 0.8;
  CRS::Trans2D6P given;
  ASSERT_TRUE(given.setParam(10, 20, alpha, beta, m1, m2));
  std::vector<Pair> exact;
  for (auto [r, h] : {std::pair{0.0, 0.0}, {100.0, 0.0}, {0.0, 100.0}, {70.0, 40.0}}) {
    const CRS::DoubleArray p = given.trans(r, h);
    exact.push_back({r, h, p[0], p[1]});
  }
  CRS::PointPairArray exactRows = rows(exact);
  ASSERT_TRUE(t.calcParam(exactRows));
  EXPECT_NEAR(t.getRot_alpha(), -alpha, 1e-12);
  EXPECT_NEAR(t.getRot_beta(), -beta, 1e-12);
  EXPECT_NEAR(t.getM1(), m1, 1e-12);
  EXPECT_NEAR(t.getM2(), m2, 1e-12);
  for (const CRS::DoubleArray& row : exactRows) EXPECT_NEAR(row[4], 0, 1e-9);

  // Collinear source points: the identity with the centroid shift.
  CRS::PointPairArray collinear = rows({{0, 0, 10, 10}, {1, 1, 11, 11}, {2, 2, 13, 12}});
  ASSERT_TRUE(t.calcParam(collinear));
  expectPoint(t.trans(1, 1, 0), 1 + (34.0 / 3 - 1), 1 + (11 - 1), 1e-9);
}

TEST(Trans2DTest, MalformedPairs) {
  struct Case {
    const char* what;
    CRS::PointPairArray pairs;
  };
  CRS::PointPairArray fiveValues = rows({{0, 0, 0, 0}, {1, 0, 1, 0}, {0, 1, 0, 1}});
  fiveValues[0].RemoveAt(5);
  CRS::PointPairArray shortLater = rows({{0, 0, 0, 0}, {1, 0, 1, 0}, {0, 1, 0, 1}});
  shortLater[2].RemoveAt(5);
  const Case cases[] = {
      {"a first row of five values", fiveValues},
      {"a later row of five values", shortLater},
      {"a target that is no number", rows({{0, 0, 0, 0}, {1, 0, NAN, 0}, {0, 1, 0, 1}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CRS::PointPairArray copy4 = c.pairs, copy6 = c.pairs;
    CRS::TransPP2D4P four;
    CRS::TransPP2D6P six;
    EXPECT_FALSE(four.calcParam(copy4));
    EXPECT_FALSE(six.calcParam(copy6));
    EXPECT_EQ(four.trans(1, 1, 0).GetCount(), 0);
    EXPECT_EQ(six.trans(1, 1, 0).GetCount(), 0);
  }
  CRS::PointPairArray two = rows({{0, 0, 0, 0}, {1, 0, 2, 0}});
  CRS::TransPP2D6P six;
  EXPECT_FALSE(six.calcParam(two));
  // Coincident source points fix no similarity.
  CRS::PointPairArray same = rows({{5, 5, 0, 0}, {5, 5, 1, 1}});
  CRS::TransPP2D4P four;
  EXPECT_FALSE(four.calcParam(same));
}

// Corrections given with the pairs are spread by inverse distance; the fit's own
// residuals go into the caller's rows.
TEST(Trans2DTest, SpreadingOfCorrections) {
  // Three pairs whose similarity is not exact: the residuals are written back.
  CRS::PointPairArray fitted = rows({{0, 0, 0, 0}, {10, 0, 10, 0.3}, {0, 10, 0, 10}});
  CRS::TransPP2D4P four;
  ASSERT_TRUE(four.calcParam(fitted));
  double sum = 0;
  for (const CRS::DoubleArray& row : fitted) sum += row[5];
  EXPECT_NEAR(sum, 0, 1e-12);
  EXPECT_GT(std::fabs(fitted[1][5]), 0.05);
  // The stored pairs are the copy taken before the residuals: they carry zeros.
  for (double exponent : {0.0, 2.0}) EXPECT_EQ(four.trans(3, 3, exponent)[2], 0.0);

  // Pairs passed with corrections: an identity with corrections of 0.5 and 4.
  const std::vector<Pair> corrected = {{0, 0, 0, 0, 0.5, -0.5}, {10, 0, 10, 0, 4, 2}};
  CRS::PointPairArray forSimilarity = rows(corrected), forAffine = rows(corrected);
  forAffine.Add(rows({{0, 10, 0, 10, 0.5, -0.5}})[0]);
  ASSERT_TRUE(four.calcParam(forSimilarity));
  CRS::TransPP2D6P six;
  ASSERT_TRUE(six.calcParam(forAffine));
  struct Case {
    const char* what;
    const CRS::AbstractTransPP2D& t;
    double r, h, exponent, corR, corH;
  };
  const Case cases[] = {
      {"similarity, exponent 0: no spreading", four, 5, 0, 0, 0, 0},
      {"similarity, midway", four, 5, 0, 2, 2.25, 0.75},
      {"similarity, on a pair with a correction beyond 1", four, 10, 0, 2, 4, 2},
      {"similarity, near the first pair", four, 1, 0, 1, (0.5 / 1 + 4 / 9.0) / (1 + 1 / 9.0),
       (-0.5 / 1 + 2 / 9.0) / (1 + 1 / 9.0)},
      {"affine, exponent 0: equal weights", six, 3, 3, 0, 5 / 3.0, 1 / 3.0},
      {"affine, on a pair", six, 10, 0, 3, 4, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CRS::DoubleArray out = c.t.trans(c.r, c.h, c.exponent);
    ASSERT_EQ(out.GetCount(), 4);
    EXPECT_NEAR(out[2], c.corR, 1e-6);
    EXPECT_NEAR(out[3], c.corH, 1e-6);
    EXPECT_NEAR(out[0], c.r + c.corR, 1e-6);
    EXPECT_NEAR(out[1], c.h + c.corH, 1e-6);
  }
}

TEST(Trans2DTest, FalseOriginShift) {
  CRS::CrsDefs crsDefs;
  CRS::CoordCoreConv utm(&crsDefs, 25832, 4647);
  EXPECT_EQ(utm.toTrgEast(500000), 500000);  // 0 until usable
  ASSERT_TRUE(utm.isUsable());
  EXPECT_EQ(utm.toTrgEast(500000), 32500000);
  EXPECT_EQ(utm.toSrcEast(32500000), 500000);
  EXPECT_EQ(utm.toTrgNorth(5500000), 5500000);
  const CRS::DoubleArray back = utm.toSrc(32512345.5, 5600000);
  EXPECT_EQ(back[0], 512345.5);
  EXPECT_EQ(utm.toTrg(back[0], back[1])[0], 32512345.5);

  struct Case {
    const char* what;
    CRS::CrsDefs* defs;
    int source, target;
  };
  const Case unusable[] = {
      {"other ellipsoid", &crsDefs, 25832, 31467},
      {"other central meridian", &crsDefs, 25832, 25833},
      {"unknown code", &crsDefs, 25832, 1},
      {"no catalogue", nullptr, 25832, 4647},
      {"no code", &crsDefs, 0, 4647},
  };
  for (const Case& c : unusable) {
    SCOPED_TRACE(c.what);
    CRS::CoordCoreConv conv(c.defs, c.source, c.target);
    EXPECT_FALSE(conv.isUsable());
  }
}

}  // namespace
