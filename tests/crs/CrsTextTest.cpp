// The diagnostic texts and the WKT forms; the WKT of every system parses with PROJ
// and projects as the library does.
#include <gtest/gtest.h>
#include <proj.h>

#include <string>

#include "crs/catalogue/CartCoordSystem.h"
#include "crs/catalogue/CrsDef.h"
#include "crs/catalogue/Ellipsoid.h"
#include "crs/catalogue/MapProjection.h"
#include "crs/catalogue/PrimeMeridian.h"
#include "crs/catalogue/Unit.h"
#include "crs/math/MapMath.h"
#include "crs/projection/ProjConv.h"
#include "crs/projection/ProjConvFactory.h"
#include "platform/acad/CommandLine.h"

namespace {

// Copies the bytes into a std::string, so the result does not depend on the lifetime of the
// qorString, which is often a temporary.
std::string narrow(const qorString& s) { return static_cast<const char*>(s); }

TEST(CrsTextTest, WktOfUtm32) {
  CRS::CrsDefs defs;
  // The whole text is compared, which fixes the order of the elements and the number of decimals
  // as well as the values.
  EXPECT_EQ(narrow(defs.get(25832)->toOGCWkt(L"")),
            "PROJCS[\"ETRS89 / UTM zone 32N (6-stellig)\",GEOGCS[\"ETRS89\",DATUM[\"European_Terrestrial_Reference_"
            "System_1989\",SPHEROID[\"GRS 1980\",6378137.0,298.257222101]],PRIMEM[\"Greenwich\",0.0],UNIT[\"degree\","
            "0.0174532925199433]],PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"latitude_of_origin\",0."
            "00000000000000],PARAMETER[\"central_meridian\",9.00000000000000],PARAMETER[\"scale_factor\",0.9996],"
            "PARAMETER[\"false_easting\",500000.0],PARAMETER[\"false_northing\",0.0],UNIT[\"metre\",1],AXIS["
            "\"Easting\",EAST],AXIS[\"Northing\",NORTH]]");
  // The ESRI dialect is more than other names: it puts the false easting first and the latitude of
  // origin last, writes the unit factor as 1.0 and has no AXIS elements.
  EXPECT_EQ(narrow(defs.get(25832)->toESRIWkt(L"")),
            "PROJCS[\"ETRS89 / UTM zone 32N (6-stellig)\",GEOGCS[\"GCS_ETRS_1989\",DATUM[\"D_ETRS_1989\",SPHEROID["
            "\"GRS_1980\",6378137.0,298.257222101]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],"
            "PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",500000.0],PARAMETER[\"False_Northing\","
            "0.0],PARAMETER[\"Central_Meridian\",9.00000000000000],PARAMETER[\"Scale_Factor\",0.9996],PARAMETER["
            "\"Latitude_Of_Origin\",0.00000000000000],UNIT[\"Meter\",1.0]]");
}

// A geographic system is a GEOGCS of its own, not a PROJCS without a projection.
TEST(CrsTextTest, GeographicSystemIsAGeogcs) {
  CRS::CrsDefs defs;
  // The text ends after the angular unit; projection, parameters, linear unit and axes are all
  // left out.
  EXPECT_EQ(narrow(defs.get(4326)->toOGCWkt(L"")),
            "GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS 84\",6378137.0,298.257223563]],PRIMEM[\"Greenwich\","
            "0.0],UNIT[\"degree\",0.0174532925199433]]");
}

TEST(CrsTextTest, SeparatorBreaksBetweenElementsOnly) {
  CRS::CrsDefs defs;
  const std::string wkt = narrow(defs.get(25832)->toOGCWkt(L"\n"));
  // Searching backwards from position 0 can only match at the start, so this is a prefix test.
  EXPECT_EQ(wkt.rfind("PROJCS[\"ETRS89 / UTM zone 32N (6-stellig)\",\nGEOGCS[\"ETRS89\",\nDATUM[", 0), 0u);
  EXPECT_NE(wkt.find("0.0174532925199433]],\nPROJECTION[\"Transverse_Mercator\"],\nPARAMETER["), std::string::npos);
  // The commas inside an element get no break: name, radius and inverse flattening of the spheroid
  // stay on one line.
  EXPECT_NE(wkt.find("SPHEROID[\"GRS 1980\",6378137.0,298.257222101]],\nPRIMEM[\"Greenwich\",0.0],\nUNIT"),
            std::string::npos);
  EXPECT_NE(wkt.find("PARAMETER[\"false_northing\",0.0],\nUNIT[\"metre\",1],\nAXIS[\"Easting\",EAST],\nAXIS"),
            std::string::npos);
}

TEST(CrsTextTest, ElementPieces) {
  CRS::CrsDefs defs;
  // Longitudes west of Greenwich are negative: Ferro at 17 degrees 40 minutes west is -(17 +
  // 40/60) = -17.6667.
  EXPECT_EQ(narrow(defs.getPrimeMeridians()->get(8909)->toOGCWkt()), "PRIMEM[\"Ferro\",-17.6666666666667]");
  EXPECT_EQ(narrow(defs.getEllipsoids()->get(7024)->toESRIWkt()), "SPHEROID[\"Krasovsky_1940\",6378245.0,298.3]");
  EXPECT_EQ(narrow(defs.getEllipsoids()->get(7030)->toESRIWkt()), "SPHEROID[\"WGS_1984\",6378137.0,298.257223563]");
  EXPECT_EQ(narrow(defs.getCartCoordSystems()->get(4530)->toOGCWkt(L"")), "UNIT[\"metre\",1]");
  // This coordinate system contributes an empty piece in both dialects, so whoever joins the
  // pieces must not put a comma around it.
  EXPECT_EQ(narrow(defs.getCartCoordSystems()->get(6422)->toOGCWkt(L"")), "");
  EXPECT_EQ(narrow(defs.getCartCoordSystems()->get(6422)->toESRIWkt(L"")), "");
  // The map projection gives only its parameters, without the PROJECTION element and without a
  // comma at the end.
  EXPECT_EQ(narrow(defs.getMapProjections()->get(16032)->toOGCWkt(L"")),
            "PARAMETER[\"latitude_of_origin\",0.00000000000000],PARAMETER[\"central_meridian\",9.00000000000000],"
            "PARAMETER[\"scale_factor\",0.9996],PARAMETER[\"false_easting\",500000.0],PARAMETER[\"false_northing\","
            "0.0]");
  // The oblique Mercator writes its centre, azimuth and grid angle.
  const std::string swiss = narrow(defs.get(2056)->toOGCWkt(L""));
  // The latitude is written in decimal degrees: 46 degrees 57 minutes 8.66 seconds is 46 + 0.95 +
  // 0.00240556 = 46.95240556.
  EXPECT_NE(swiss.find("PARAMETER[\"azimuth\",90.00000000000000],PARAMETER[\"rectified_grid_angle\",90."
                       "00000000000000],PARAMETER[\"latitude_of_center\",46.95240555555556]"),
            std::string::npos);
}

TEST(CrsTextTest, DiagnosticTexts) {
  CRS::CrsDefs defs;
  const std::string ellipsoid = narrow(defs.getEllipsoids()->get(7030)->toString());
  // The diagnostic texts group thousands with commas, which the WKT numbers must not do, since a
  // comma separates values there.
  EXPECT_NE(ellipsoid.find(" / 6,378,137.000000000000 / "), std::string::npos) << ellipsoid;
  EXPECT_NE(ellipsoid.find(" / 298.257223563000("), std::string::npos) << ellipsoid;
  // A unit is kept as numerator and denominator: pi / 180 = 0.0174532925199433, the factor seen in
  // the WKT of a degree.
  EXPECT_EQ(narrow(defs.getUnits()->get(9102)->toString()),
            " [Unit : 9102 / 3.141592653590 / 180.000000000000 / 'degree'] ");
  EXPECT_EQ(narrow(defs.getPrimeMeridians()->toString()), " [ PrimeMeridians : Anz= 3 ] ");
  EXPECT_EQ(narrow(CRS::CrsDef().toString()),
            " [CrsDef : 0 / prjID=0 / ellID=0 / primeMerID=0 / coordSysID=0 / '<* keine Definition *>'] ");
  EXPECT_EQ(narrow(defs.getCartCoordSystems()->get(4400)->toString()),
            " [CoordSystem: 4400 / E / Easting / N / Northing / 'Cartesian 2D CS E-N'] ");
  // The degree sign is the single byte B0, not a UTF-8 pair. The literal is split after it because
  // a hex escape would take the following 0 as one more digit.
  EXPECT_EQ(narrow(defs.getMapProjections()->get(16032)->toString()),
            " [MapProjection : 16032 / 0\xB0"
            "0'0.0\"N / 9\xB0"
            "0'0.0\"E / 0.999600000000 / 500,000.000000000000 / "
            "0.000000000000 / 'UTM zone 32N'] ");
  EXPECT_EQ(narrow(defs.getPrimeMeridians()->get(8901)->toString()),
            " [PrimeMeridian : 8901 / 0.000000000000 / (0.000000000000) / 'Greenwich'] ");
  // The caller owns what the factory creates, here through the unique_ptr. No initParam has run,
  // so every parameter prints as zero.
  std::unique_ptr<CRS::ProjConv> tm(defs.getProjConvFactory()->create(9807));
  EXPECT_EQ(narrow(tm->toString()),
            " [ProjConv : 9807 / lat=0.000000000000(0.000000000000) / lon=0.000000000000(0.000000000000) / "
            "0.000000000000 / FE=0.000000000000 / FN=0.000000000000] ");
}

TEST(CrsTextTest, PrintListsADefinition) {
  CRS::CrsDefs defs;
  // The command line is one shared instance whose transcript keeps growing, so it is cleared
  // before each listing that is compared; otherwise the prefix and equality checks would see older
  // output.
  acad::CommandLine& commandLine = acad::CommandLine::instance();
  commandLine.clearTranscript();
  defs.print(25832);
  const std::wstring listing = commandLine.transcript();
  EXPECT_EQ(listing.rfind(L"\nCRS: 25832 = true   ETRS89 / UTM zone 32N (6-stellig)\n    [MapProjection : 16032", 0),
            0u);
  EXPECT_NE(listing.find(L"\n    [ProjConv : 9807"), std::wstring::npos);
  EXPECT_NE(listing.find(L"\n    [CoordSystem: 4400"), std::wstring::npos);
  commandLine.clearTranscript();
  defs.print(1);
  EXPECT_EQ(commandLine.transcript(), L"\nERR: CRS undef");
  commandLine.clearTranscript();
  // Code 1 now exists, but the parts it refers to do not. The listing must name the missing
  // conversion instead of calling the system undefined.
  defs.put(new CRS::CrsDef(1, 1, 1, 1, 1, 1, L"leer"));
  defs.print(1);
  EXPECT_NE(commandLine.transcript().find(L"\n ** Keine ProjektionConversion-Definition = 1"), std::wstring::npos);
  commandLine.clearTranscript();
  // The incomplete system 1 is still in the catalogue, so this also shows that printAll copes with
  // it.
  defs.printAll();
  EXPECT_NE(commandLine.transcript().find(L"\nCRS: 9000000 = true"), std::wstring::npos);
  // Leaves the shared transcript empty for whichever test runs next.
  commandLine.clearTranscript();
}

// Every system's WKT, in both dialects, balances its brackets and parses with PROJ;
// the projected ones map a point of their area as the library does, within a millimetre.
TEST(CrsTextTest, EveryWktParsesWithProjAndProjectsTheSame) {
  CRS::CrsDefs defs;
  PJ_CONTEXT* ctx = proj_context_create();
  for (const auto& [epsg, d] : defs.getMap()) {
    for (bool ogc : {true, false}) {
      SCOPED_TRACE(std::to_string(epsg) + (ogc ? " OGC" : " ESRI"));
      const std::string wkt = narrow(ogc ? d->toOGCWkt(L"") : d->toESRIWkt(L""));
      int depth = 0;
      for (char c : wkt) {
        depth += c == '[' ? 1 : c == ']' ? -1 : 0;
        // Checked at each character because the final sum alone is not enough: a text such as "]["
        // also ends at 0, but drops to -1 on the way.
        ASSERT_GE(depth, 0);
      }
      EXPECT_EQ(depth, 0) << wkt;
      PJ* crs = proj_create(ctx, wkt.c_str());
      ASSERT_NE(crs, nullptr) << wkt;
      // Method 9659 marks the geographic systems, which have no projection to compare. They must
      // parse as two-dimensional, 4937 included. The early continue skips the clean-up below, so
      // crs is released here.
      if (d->getProjConvID() == 9659) {
        EXPECT_TRUE(proj_get_type(crs) == PJ_TYPE_GEOGRAPHIC_2D_CRS);
        proj_destroy(crs);
        continue;
      }
      ASSERT_EQ(proj_get_type(crs), PJ_TYPE_PROJECTED_CRS);
      // Starting from the system's own geographic base keeps a datum shift out of the operation,
      // so any difference comes from the projection alone.
      PJ* geographic = proj_crs_get_geodetic_crs(ctx, crs);
      PJ* raw = proj_create_crs_to_crs_from_pj(ctx, geographic, crs, nullptr, nullptr);
      // Normalising puts longitude and easting first whatever axis order the system declares. It
      // returns a new object, so raw still has to be destroyed separately.
      PJ* op = proj_normalize_for_visualization(ctx, raw);
      const CRS::MapProjection* p = defs.getMapProjections()->get(d->getMapProjID());
      // In radians, negative to the west. For a Ferro system, 10 degrees 20 minutes east of
      // Greenwich becomes 10.3333 + 17.6667 = 28 degrees after the subtraction below.
      const double pm = defs.getPrimeMeridians()->get(d->getPrimeMeridianID())->getLon();
      const double lat = 0.5 * (p->getBoundSouth() + p->getBoundNorth());
      // The 0.01 radians, about 0.57 degrees, move the point off the middle of the area. On a
      // central meridian the easting equals the false easting whatever the scale, and a wrong
      // scale would not show there.
      const double lon = 0.5 * (p->getBoundWest() + p->getBoundEast()) + 0.01;
      std::unique_ptr<CRS::ProjConv> conv(defs.getProjConvFactory()->create(d->getProjConvID()));
      conv->initParam(defs.getEllipsoids()->get(d->getEllipsoidID()), defs.getMapProjections()->get(d->getMapProjID()),
                      defs.getPrimeMeridians()->get(d->getPrimeMeridianID()));
      // The library takes latitude before longitude, both in radians and counted from Greenwich;
      // the PROJ call takes longitude first, in degrees.
      const CRS::DoubleArray en = conv->transformRadians(lat, lon);
      // PROJ counts the geographic longitude from the system's prime meridian.
      const PJ_COORD xy = proj_trans(op, PJ_FWD, proj_coord(MapMath::radToDeg(lon - pm), MapMath::radToDeg(lat), 0, 0));
      EXPECT_NEAR(xy.xy.x, en[0], 1e-3);
      EXPECT_NEAR(xy.xy.y, en[1], 1e-3);
      // PROJ hands each of these objects to the caller, so all four are released on every pass,
      // and the context they were made in goes last, after the loop.
      proj_destroy(op);
      proj_destroy(raw);
      proj_destroy(geographic);
      proj_destroy(crs);
    }
  }
  proj_context_destroy(ctx);
}

}  // namespace
