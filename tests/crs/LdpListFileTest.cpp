// Reading and composing US low-distortion projection list files.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "LdpTestSupport.h"
#include "crs/ldp/CrsUSA.h"
#include "tests/support/TempFolder.h"

namespace {

using ldptest::listXml;
using ldptest::recordXml;
using ldptest::writeFile;

std::vector<std::wstring> errorsOf(const CRS::CrsUSA& usa) {
  std::vector<std::wstring> lines;
  for (const qorString& line : usa.getErrList()) lines.push_back(line.GetWideText());
  return lines;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The buffer after reading a text, taken over into an empty object.
struct Read {
  unsigned char result;
  CRS::CrsUSA usa;
  std::vector<std::wstring> errors;
  int version;
  qorString desc;
};

void readText(Read& r, const std::string& name, const std::string& text, const char* tag = "") {
  r.result = r.usa.readLdpIntoBuf(writeFile(name, text).c_str(), tag);
  r.errors = errorsOf(r.usa);
  r.version = r.usa.getLdpVersionBuf();
  r.desc = r.usa.getLdpBufDesc();
  r.usa.takeOverBuf();
}

TEST(LdpListFileTest, ReaderHandlesEachPlace) {
  const std::string full = recordXml("WI Dane", 7019);
  struct Case {
    const char* what;
    std::string text;
    int version;
    int records;
    std::vector<std::wstring> errors;
  } cases[] = {
      {"empty root", "<ldp_def/>", 0, 0, {}},
      {"unknown root attribute", "<ldp_def version=\"3\" x=\"1\"></ldp_def>", 3, 0, {L"#ERRldp_def: : undefined Attr"}},
      {"upper case names", "<LDP_DEF VERSION=\"5\"><LDP_LIST>" + full + "</LDP_LIST></LDP_DEF>", 5, 1, {}},
      {"second list",
       "<ldp_def><ldp_list>" + full + "</ldp_list><ldp_list>" + recordXml("B", 7019) + "</ldp_list></ldp_def>",
       0,
       2,
       {L"#ERRldp_list: : ldpList already exist"}},
      {"same key in other case", listXml(full + recordXml("wi dane", 7019)), 2, 1, {}},
      {"empty keys", listXml(recordXml("", 7019) + recordXml("X", 0)), 2, 1, {}},
      {"text before a record",
       "<ldp_def><ldp_list>stray" + full + "</ldp_list></ldp_def>",
       0,
       1,
       {L"#ERRstray: : ldp not defined"}},
      {"text after a record",
       "<ldp_def><ldp_list>" + full + "late</ldp_list></ldp_def>",
       0,
       1,
       {L"#ERRldp_list: late: not red"}},
      {"unknown element",
       listXml(recordXml("A", 7019, "A", "<colour>red</colour>")),
       2,
       1,
       {L"#ERRcolour: red: not red"}},
      {"unknown record attribute",
       listXml("<ldp id=\"A\" x=\"1\"/>"),
       2,
       1,
       {L"#ERRldp: : undefined Attr", L"#ERRlat_origin: : missing in ldp 'A'", L"#ERRlon_origin: : missing in ldp 'A'",
        L"#ERRpar_north: : missing in ldp 'A'", L"#ERRpar_south: : missing in ldp 'A'",
        L"#ERRazimuth: : missing in ldp 'A'", L"#ERRskew: : missing in ldp 'A'", L"#ERRlat_min: : missing in ldp 'A'",
        L"#ERRlon_min: : missing in ldp 'A'", L"#ERRlat_max: : missing in ldp 'A'",
        L"#ERRlon_max: : missing in ldp 'A'"}},
      {"record outside a list", "<ldp_def><ldp id=\"A\"/></ldp_def>", 0, 0, {}},
      {"degree record outside an angle",
       listXml(recordXml("A", 7019, "A", "<abbrev><angle><angle_deg/></angle></abbrev>")),
       2,
       1,
       {L"#ERRangle_deg: : aLatHem | aLonHem) not defined"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Read r;
    readText(r, "reader.xml", c.text);
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.version, c.version);
    EXPECT_EQ(r.usa.size(), c.records);
    EXPECT_EQ(r.errors, c.errors);
  }
}

TEST(LdpListFileTest, ReaderConvertsValues) {
  const std::string extra =
      "<lat_min><angle><angle_deg><deg>12</deg><min>3</min><sec>12,5</sec></angle_deg></angle><hem_lat>S</hem_lat>"
      "</lat_min><azimuth><angle><angle_rad>0.75</angle_rad></angle></azimuth><par_north><angle/><hem_lat>NN</hem_lat>"
      "</par_north><scale>abc</scale><ratio> 12,25 </ratio><unit_epsg>x</unit_epsg>";
  Read r;
  readText(r, "values.xml", listXml(recordXml(" Padded ", 7019, " Ab ", extra)), "Tag");
  ASSERT_EQ(r.result, 1);
  EXPECT_TRUE(r.errors.empty());
  EXPECT_EQ(r.desc, L"Counties");
  const CRS::Ldp* ldp = r.usa.getLdp(7019, L"padded");
  ASSERT_NE(ldp, nullptr);
  EXPECT_EQ(ldp->getId(), L"Padded");
  EXPECT_EQ(ldp->getAbbrev(), L"Ab");
  EXPECT_EQ(ldp->getDatumEpsg(), 6269);
  EXPECT_EQ(ldp->getPrimeMerEpsg(), 8901);
  EXPECT_EQ(ldp->getUnitEpsg(), 0);
  EXPECT_TRUE(std::isnan(ldp->getScale()));
  EXPECT_DOUBLE_EQ(ldp->getRatio(), 12.25);
  EXPECT_DOUBLE_EQ(ldp->getFalseEasting(), 150000);
  const CRS::AngleDeg* latMin = ldp->getLatMin()->angle->dms;
  ASSERT_NE(latMin, nullptr);
  EXPECT_EQ(latMin->deg, 12);
  EXPECT_EQ(latMin->min, 3);
  EXPECT_DOUBLE_EQ(latMin->sec, 12.5);
  EXPECT_EQ(ldp->getLatMin()->hem, L"S");
  EXPECT_EQ(ldp->getAzimuth()->dms, nullptr);
  EXPECT_DOUBLE_EQ(ldp->getAzimuth()->rad, 0.75);
  EXPECT_EQ(ldp->getParNorth()->hem, L"?");
  EXPECT_EQ(ldp->getParNorth()->angle->dms, nullptr);
  EXPECT_DOUBLE_EQ(ldp->getLonOrigin()->angle->rad, -1.5);
  EXPECT_EQ(ldp->getLonOrigin()->hem, L"W");
  EXPECT_EQ(r.usa.getAllLdpWithTag(L"tag").GetCount(), 1);
}

TEST(LdpListFileTest, BadInputFails) {
  const std::string good = recordXml("A", 7019);
  struct Case {
    const char* what;
    std::string text;  // empty: no file at all
    int records;       // completed before the failure
    std::wstring errorStart;
  } cases[] = {
      {"missing file", "", 0, L"#ERR"},
      {"mismatched closing tag", "<ldp_def><ldp_list>" + good + "<ldp id=\"B\"></abbrev></ldp_list></ldp_def>", 1,
       L"#ERR"},
      {"unclosed document", "<ldp_def><ldp_list>" + good, 1, L"#ERR"},
      {"not XML", "ldp_def", 0, L"#ERR"},
      {"refused encoding",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><ldp_def><ldp_list>" + good + "</ldp_list></ldp_def>", 0,
       L"#ERR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CRS::CrsUSA usa;
    const std::string path = c.text.empty() ? qortest::processTempDir() + "does/not/exist.xml" : writeFile("bad.xml", c.text);
    EXPECT_EQ(usa.readLdpIntoBuf(path.c_str(), L""), 0);
    const std::vector<std::wstring> errors = errorsOf(usa);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind(L"#ERR" + qorString(path.c_str()).GetWideText() + L": ", 0), 0u) << errors[0];
    usa.takeOverBuf();
    EXPECT_EQ(usa.size(), c.records);
  }
  CRS::CrsUSA usa;
  EXPECT_EQ(usa.readLdpIntoBuf(L"   ", L""), 0);
  EXPECT_TRUE(usa.isErrListEmpty());
}

TEST(LdpListFileTest, WrittenListReadsBackEqual) {
  const std::string records = recordXml("WI Dane", 7019, "A&amp;B &lt;x&gt;") + recordXml("Second &quot;q&quot;", 7008);
  CRS::CrsUSA source;
  ASSERT_EQ(source.readLdpIntoBuf(writeFile("roundtrip_in.xml", listXml(records, "Desc &amp; more")).c_str(), L"t1"),
            1);
  ASSERT_TRUE(source.isErrListEmpty());
  source.takeOverBuf();

  CRS::LdpDef holder;
  holder.desc = L"Desc & more";
  holder.list = new CRS::LdpList;
  for (CRS::Ldp* r : source.getAllLdpWithTag(L"")) holder.list->insert(new CRS::Ldp(*r), L"t1");
  const std::string out = qortest::processTempDir() + "roundtrip_out.xml";
  ASSERT_EQ(source.writeLdp(&holder, out.c_str(), L""), 1);

  Read back;
  back.result = back.usa.readLdpIntoBuf(out.c_str(), L"t2");
  back.errors = errorsOf(back.usa);
  EXPECT_EQ(back.usa.getLdpVersionBuf(), 1);
  EXPECT_EQ(back.usa.getLdpBufDesc(), L"Desc & more");
  back.usa.takeOverBuf();
  ASSERT_EQ(back.result, 1);
  EXPECT_TRUE(back.errors.empty());
  ASSERT_EQ(back.usa.size(), 2);
  for (CRS::Ldp* a : source.getAllLdpWithTag(L"")) {
    SCOPED_TRACE(a->getId().GetNarrow());
    const CRS::Ldp* b = back.usa.getLdp(a->getElliEpsg(), a->getId());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getId(), a->getId());
    EXPECT_EQ(b->getAbbrev(), a->getAbbrev());
    EXPECT_EQ(b->getDesc(), a->getDesc());
    EXPECT_EQ(b->getUnitEpsg(), a->getUnitEpsg());
    EXPECT_DOUBLE_EQ(b->getScale(), a->getScale());
    EXPECT_DOUBLE_EQ(b->getRatio(), a->getRatio());
    EXPECT_EQ(b->getLatMin()->hem, a->getLatMin()->hem);
    EXPECT_DOUBLE_EQ(b->getLatOrigin()->angle->dms->sec, a->getLatOrigin()->angle->dms->sec);
    EXPECT_DOUBLE_EQ(b->getLonMax()->angle->rad, a->getLonMax()->angle->rad);
    EXPECT_DOUBLE_EQ(b->getAzimuth()->rad, a->getAzimuth()->rad);
  }
  EXPECT_EQ(back.usa.getLdp(7019, L"WI Dane")->getAbbrev(), L"A&B <x>");
  EXPECT_NE(back.usa.getLdp(7008, L"Second \"q\""), nullptr);
  EXPECT_EQ(back.usa.getAllLdpWithTag(L"t2").GetCount(), 2);
}

TEST(LdpListFileTest, ComposerLaysOutTheDocument) {
  CRS::LdpDef holder;
  holder.desc = L"D";
  holder.list = new CRS::LdpList;
  auto* record = new CRS::Ldp;
  record->setId(L"X");
  record->setElliEpsg(7019);
  record->setScale(1.0000235);
  auto* dms = new CRS::AngleDeg{43, 4, 12.5};
  auto* angle = new CRS::Angle;
  angle->setDms(dms);
  angle->rad = 0.75;  // the degree form wins
  record->setLatOrigin(new CRS::LatOrigin(angle, L"N"));
  holder.list->insert(record, L"");
  auto* other = new CRS::Ldp(*record);
  other->setId(L"Y");
  holder.list->insert(other, L"only");

  CRS::CrsUSA usa;
  const std::string path = qortest::processTempDir() + "layout.xml";
  ASSERT_EQ(usa.writeLdp(&holder, path.c_str(), L"   "), 1);  // blanks: the records without a tag
  const std::string text = readFile(path);
  const std::string expected =
      "\xEF\xBB\xBF<ldp_def version=\"1\">\n"
      "   <desc>\n      D\n   </desc>\n"
      "   <ldp_list>\n"
      "      <ldp id=\"X\">\n"
      "         <abbrev>\n         </abbrev>\n"
      "         <desc>\n         </desc>\n"
      "         <datum_epsg>\n            0\n         </datum_epsg>\n"
      "         <elli_epsg>\n            7019\n         </elli_epsg>\n"
      "         <proj_conv_epsg>\n            0\n         </proj_conv_epsg>\n"
      "         <prime_mer_epsg>\n            0\n         </prime_mer_epsg>\n"
      "         <unit_epsg>\n            0\n         </unit_epsg>\n"
      "         <lat_origin>\n"
      "            <angle>\n"
      "               <angle_deg>\n"
      "                  <deg>\n                     43\n                  </deg>\n"
      "                  <min>\n                     4\n                  </min>\n"
      "                  <sec>\n                     12.500000000000\n                  </sec>\n"
      "               </angle_deg>\n"
      "            </angle>\n"
      "            <hem_lat>\n               N\n            </hem_lat>\n"
      "         </lat_origin>\n"
      "         <scale>\n            1.000023500000\n         </scale>\n"
      "         <ratio>\n            0.000000000000\n         </ratio>\n"
      "         <false_easting>\n            0.000000000000\n         </false_easting>\n"
      "         <false_northing>\n            0.000000000000\n         </false_northing>\n"
      "      </ldp>\n"
      "   </ldp_list>\n"
      "</ldp_def>\n";
  EXPECT_EQ(text, expected);

  EXPECT_EQ(usa.writeLdp(nullptr, path.c_str(), L""), 0);
  EXPECT_EQ(usa.writeLdp(&holder, (qortest::processTempDir() + "no/such/folder/x.xml").c_str(), L""), 0);
}

}  // namespace
