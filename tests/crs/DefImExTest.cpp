// The import of coordinate definitions from the exchange file into the catalogues.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "crs/catalogue/CartCoordSystem.h"
#include "crs/catalogue/CrsDef.h"
#include "crs/catalogue/Ellipsoid.h"
#include "crs/catalogue/MapProjection.h"
#include "crs/catalogue/PrimeMeridian.h"
#include "crs/datum/AbstractParam.h"
#include "crs/datum/TransDef.h"
#include "crs/exchange/DefImEx.h"
#include "tests/support/TempFolder.h"

namespace {

// UTF-8 with its signature, so that the degree signs of the sources read as written.
std::string writeFile(const std::string& name, const std::string& text) {
  const std::string path = qortest::processTempDir() + name;
  std::ofstream(path, std::ios::binary) << "\xEF\xBB\xBF" << text;
  return path;
}

std::string pelvane(const std::string& body) { return "<pelvane>" + body + "</pelvane>"; }

const std::string cNewEllipsoid =
    "<ellipsoid_list><ellipsoid epsg=\"9999\" mode=\"c\"><equator_radius>6378137</equator_radius>"
    "<reciproc_flattening>298.257223563</reciproc_flattening><desc>Neu, mit Komma</desc></ellipsoid>"
    "</ellipsoid_list>";

struct Import {
  CRS::CrsDefs crsDefs;
  CRS::TransDefs transDefs{&crsDefs};
  CRS::DefImEx importer{&crsDefs, &transDefs};
  CRS::DefImEx::Log log;

  bool run(const std::string& name, const std::string& text) {
    log.SetSize(0);
    return importer.importCrs(writeFile(name, text).c_str(), &log);
  }
  std::vector<std::wstring> errors() const {
    std::vector<std::wstring> lines;
    for (int i = 0; i < log.GetCount(); ++i)
      if (log[i].GetWideText().rfind(L"CrsImport ", 0) != 0) lines.push_back(log[i].GetWideText());
    return lines;
  }
};

TEST(DefImExTest, FileNames) {
  Import im;
  EXPECT_FALSE(im.importer.importCrs(L"  ", &im.log));
  ASSERT_EQ(im.log.GetCount(), 1);
  EXPECT_EQ(im.log[0], qorString(L"ERR Konnte ImportFile ''nicht oeffnen"));
  EXPECT_FALSE(im.importer.importCrs(L"", nullptr));

  // A missing file is a failure, between the start and end lines.
  im.log.SetSize(0);
  const std::string missing = qortest::processTempDir() + "no_such_file.xml";
  EXPECT_FALSE(im.importer.importCrs(missing.c_str(), &im.log));
  ASSERT_EQ(im.log.GetCount(), 3);
  EXPECT_EQ(im.log[0].Mid(0, 17), qorString(L"CrsImport Start: "));
  EXPECT_EQ(im.log[1], qorString(L"ERR Konnte ImportFile '") + missing.c_str() + L"'nicht oeffnen");
  EXPECT_EQ(im.log[2].Mid(0, 15), qorString(L"CrsImport End: "));
  EXPECT_EQ(im.log[2].GetLength(), 26);  // with "hh:mm:ss - "

  // A document of another kind holds nothing to store.
  EXPECT_TRUE(im.run("other.xml", "<other><ellipsoid epsg=\"9999\"/></other>"));
  EXPECT_EQ(im.log.GetCount(), 2);
}

TEST(DefImExTest, ItemChecks) {
  struct Case {
    const char* what;
    std::string body;
    std::vector<std::wstring> errors;
  } cases[] = {
      {"existing code without mode",
       "<ellipsoid_list><ellipsoid epsg=\"7004\"><desc>x</desc></ellipsoid></ellipsoid_list>" + cNewEllipsoid,
       {L"ERR <ellipsoid> EPSG 7004 : vorhanden, nur Mode='u/r' moeglich!"}},
      {"unknown mode",
       "<ellipsoid_list><ellipsoid epsg=\"7004\" mode=\"x\"/></ellipsoid_list>",
       {L"ERR <ellipsoid> EPSG 7004 : Ungueltiger Mode '?'"}},
      {"update of a missing code",
       "<prime_meridian_list><prime_meridian epsg=\"8999\" mode=\"u\"/></prime_meridian_list>",
       {L"ERR <prime_meridian> EPSG 8999 : vorhanden, nur Mode='c' moeglich!"}},
      {"crs without code",
       "<crs_list><crs mode=\"c\"><ellipsoid>7004</ellipsoid></crs></crs_list>",
       {L"ERR <crs> EPSG 0 : Ungueltige EPSG-ID (muss != 0 sein!)"}},
      {"east bound 0 in radians",
       "<map_projection_list><map_projection epsg=\"99001\"><bound_east><rad>0</rad></bound_east></map_projection>"
       "</map_projection_list>",
       {L"ERR Ungueltiger Wert '0' im Tag 'bound_east'"}},
      {"east bound text that does not read",
       "<map_projection_list><map_projection epsg=\"99001\"><bound_east><dmsh>ost</dmsh></bound_east>"
       "</map_projection></map_projection_list>",
       {L"ERR Ungueltiger Wert 'ost' im Tag 'bound_east'"}},
      {"ellipsoid defined twice",
       "<ellipsoid_list><ellipsoid epsg=\"9999\"/><ellipsoid epsg=\"9999\"/></ellipsoid_list><crs_list>"
       "<crs epsg=\"99467\"><ellipsoid>9999</ellipsoid><map_proj>16263</map_proj><proj_conv>9807</proj_conv>"
       "<prime_meridian>8901</prime_meridian><cart_coord_system>4530</cart_coord_system></crs></crs_list>",
       {L"ERR Bei <crs> EPSG 99467 : Ist 'Ellipsoid' 'mehrfach' definiert"}},
      {"unknown method, also for an update",
       "<crs_list><crs epsg=\"31467\" mode=\"u\"><ellipsoid>7004</ellipsoid><map_proj>16263</map_proj>"
       "<proj_conv>1234</proj_conv><prime_meridian>8901</prime_meridian><cart_coord_system>4530</cart_coord_system>"
       "</crs></crs_list>",
       {L"ERR Bei <crs> EPSG 31467 : Ist 'ProjConv' 'nicht' definiert"}},
      {"removing what a catalogue system refers to",
       "<ellipsoid_list><ellipsoid epsg=\"7004\" mode=\"r\"/></ellipsoid_list>",
       {L"ERR Bei <crs> EPSG 2056 : Ist 'Ellipsoid' 'nicht' definiert"}},
  };
  for (const Case& c : cases) {
    Import im;
    const double bessel = im.crsDefs.getEllipsoids()->get(7004)->getEquatorRadius();
    EXPECT_FALSE(im.run("check.xml", pelvane(c.body))) << c.what;
    EXPECT_EQ(im.errors(), c.errors) << c.what;
    // Nothing is stored, also not the valid items.
    EXPECT_FALSE(im.crsDefs.getEllipsoids()->exist(9999)) << c.what;
    EXPECT_FALSE(im.crsDefs.getMapProjections()->exist(99001)) << c.what;
    EXPECT_TRUE(im.crsDefs.getEllipsoids()->exist(7004)) << c.what;
    EXPECT_EQ(im.crsDefs.getEllipsoids()->get(7004)->getEquatorRadius(), bessel) << c.what;
    EXPECT_EQ(im.crsDefs.get(31467)->getProjConvID(), 9807) << c.what;
  }
}

TEST(DefImExTest, ValuesAsStored) {
  Import im;
  const std::string body =
      "<ELLIPSOID_LIST><ELLIPSOID epsg=\"9991\"><equator_radius>6378137</equator_radius>"
      "<reciproc_flattening>298.257223563</reciproc_flattening></ELLIPSOID>"
      "<ellipsoid x:epsg=\" 9992 \" MODE=\"C\"><reciproc_flattening>298.257223563</reciproc_flattening>"
      "<equator_radius>6378137</equator_radius></ellipsoid>"
      "<ellipsoid epsg=\"9993\"><equator_radius>6377397,155</equator_radius><pole_radius>6356078.963</pole_radius>"
      "<desc>a, b, c</desc></ellipsoid>"
      "<ellipsoid epsg=\"9994\"><x:desc>prefixed</x:desc></ellipsoid></ELLIPSOID_LIST>"
      "<prime_meridian_list><prime_meridian epsg=\"8907\" mode=\"U\"><lon><dmsh>7\u00B026'22.5\"E</dmsh></lon>"
      "</prime_meridian></prime_meridian_list>"
      "<cart_coord_system_list><cart_coord_system epsg=\"9995\"><dim>2x</dim><axis_1_abbrev>E</axis_1_abbrev>"
      "<axis_1_unit>9001</axis_1_unit><axis_2_name>Nord</axis_2_name></cart_coord_system></cart_coord_system_list>"
      "<map_projection_list><map_projection epsg=\"99001\"><bound_east><rad>0.2</rad></bound_east>"
      "<lat_origin><dmsh>52\u00B030'0\"N</dmsh></lat_origin><azimuth><dms>10\u00B030'0\"</dms></azimuth>"
      "<scale>0,9996</scale><false_easting>500000</false_easting></map_projection></map_projection_list>"
      "<crs_list><crs epsg=\"99002\"><ellipsoid>9991</ellipsoid><map_proj>99001</map_proj><proj_conv>9807</proj_conv>"
      "<prime_meridian>8901</prime_meridian><cart_coord_system>9995</cart_coord_system><desc>Test</desc></crs>"
      "</crs_list>"
      "<trans3d_list><trans3d epsg=\"99003\"><crs_src_epsg>99002</crs_src_epsg><crs_trg_epsg>25832</crs_trg_epsg>"
      "<trans_epsg>9603</trans_epsg><is_reversible>ja</is_reversible><op8605>598.1</op8605><op8611>6,7</op8611>"
      "<accuracy>1</accuracy></trans3d></trans3d_list>";
  ASSERT_TRUE(im.run("values.xml", pelvane(body)))
      << (im.errors().empty() ? "" : qorString(im.errors()[0].c_str()).GetNarrow());
  const CRS::Ellipsoids& e = *im.crsDefs.getEllipsoids();
  EXPECT_NEAR(e.get(9991)->getPoleRadius(), 6356752.314245179, 1e-6);
  // Flattening before the equator radius: the pole radius comes from the default 1.0.
  EXPECT_NEAR(e.get(9992)->getPoleRadius(), std::sqrt(1 - e.get(9991)->getEccentricitySquared()), 1e-12);
  EXPECT_EQ(e.get(9992)->getEquatorRadius(), 6378137);
  EXPECT_EQ(e.get(9993)->getEquatorRadius(), 6377397.155);
  EXPECT_EQ(e.get(9993)->getFlattening(), 1.0);
  EXPECT_EQ(e.get(9993)->getDesc(), qorString(L"a. b. c"));
  EXPECT_TRUE(e.get(9994)->getDesc().IsEmpty());
  EXPECT_NEAR(im.crsDefs.getPrimeMeridians()->get(8907)->getLon(), (7 + 26 / 60.0 + 22.5 / 3600) * M_PI / 180, 1e-15);
  const CRS::CartCoordSystem* ccs = im.crsDefs.getCartCoordSystems()->get(9995);
  EXPECT_EQ(ccs->dimension, 2);
  EXPECT_EQ(ccs->axis1.abbrev, qorString(L"E"));
  EXPECT_EQ(ccs->axis1.unit, 9001);
  EXPECT_EQ(ccs->axis2.name, qorString(L"Nord"));
  const CRS::MapProjection* mp = im.crsDefs.getMapProjections()->get(99001);
  EXPECT_EQ(mp->getEpsgId(), 99001);
  EXPECT_EQ(mp->getBoundEast(), 0.2);
  EXPECT_NEAR(mp->getLatOrigin(), 52.5 * M_PI / 180, 1e-15);
  EXPECT_NEAR(mp->getAzimuth(), 10.5 * M_PI / 180, 1e-15);
  EXPECT_EQ(mp->getScale(), 0.9996);
  EXPECT_EQ(im.crsDefs.get(99002)->getDesc(), qorString(L"Test"));
  EXPECT_TRUE(im.crsDefs.isOK(99002));
  ASSERT_TRUE(im.transDefs.exist(99003));
  const CRS::TransDef* tr = im.transDefs.getTransDefMap().at(99003);
  EXPECT_TRUE(tr->isReversible());
  EXPECT_EQ(tr->getCrsSrcEpsgId(), 99002);
  EXPECT_EQ(tr->getParamMap().at(8605)->getVal(), 598.1);
  EXPECT_EQ(tr->getParamMap().at(8611)->getVal(), 6.7);
}

TEST(DefImExTest, RemovalAndRepeatedImports) {
  Import im;
  // A prime meridian no catalogue system uses goes away.
  ASSERT_TRUE(im.run("remove.xml", pelvane("<prime_meridian_list><prime_meridian epsg=\"8907\" mode=\"r\"/>"
                                           "</prime_meridian_list>")));
  EXPECT_FALSE(im.crsDefs.getPrimeMeridians()->exist(8907));
  // The same importer takes a second file; the first one's items are not met again.
  ASSERT_TRUE(im.run("second.xml", pelvane(cNewEllipsoid)));
  EXPECT_TRUE(im.crsDefs.getEllipsoids()->exist(9999));
  EXPECT_EQ(im.crsDefs.getEllipsoids()->get(9999)->getDesc(), qorString(L"Neu. mit Komma"));
  // Now 9999 exists: creating it again fails, updating it works.
  EXPECT_FALSE(im.run("again.xml", pelvane(cNewEllipsoid)));
  std::string update = cNewEllipsoid;
  update.replace(update.find("mode=\"c\""), 8, "mode=\"u\"");
  update.replace(update.find("Neu, mit Komma"), 14, "Zweite Fassung");
  EXPECT_TRUE(im.run("update.xml", pelvane(update)));
  EXPECT_EQ(im.crsDefs.getEllipsoids()->get(9999)->getDesc(), qorString(L"Zweite Fassung"));
  // A system that was removed with its reference in the same file is fine.
  EXPECT_TRUE(im.run("both.xml", pelvane("<ellipsoid_list><ellipsoid epsg=\"9999\" mode=\"r\"/></ellipsoid_list>")));
  EXPECT_FALSE(im.crsDefs.getEllipsoids()->exist(9999));
}

TEST(DefImExTest, BrokenFilesChangeNothing) {
  const std::string cases[] = {
      pelvane(cNewEllipsoid).substr(0, 120),
      "<pelvane>" + cNewEllipsoid + "<crs_list><crs epsg=\"1\"></crs_lst></pelvane>",
  };
  for (const std::string& text : cases) {
    Import im;
    EXPECT_FALSE(im.run("broken.xml", text)) << text;
    EXPECT_FALSE(im.crsDefs.getEllipsoids()->exist(9999)) << text;
    ASSERT_EQ(im.errors().size(), 1u) << text;
    EXPECT_EQ(im.errors()[0].substr(0, 4), L"ERR ") << text;
  }
  // An encoding the parser refuses gives no events at all: that is a failure too.
  Import im;
  const std::string path = qortest::processTempDir() + "latin1.xml";
  std::ofstream(path, std::ios::binary) << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" << pelvane(cNewEllipsoid);
  EXPECT_FALSE(im.importer.importCrs(path.c_str(), &im.log));
  EXPECT_FALSE(im.crsDefs.getEllipsoids()->exist(9999));
  ASSERT_EQ(im.errors().size(), 1u);
  EXPECT_EQ(im.errors()[0],
            L"ERR ImportFile '" + std::wstring(path.begin(), path.end()) + L"' nicht vollstaendig gelesen");
}

}  // namespace
