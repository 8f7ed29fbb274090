// The registry of the low-distortion projection engine written as XML and read back.
#include <gtest/gtest.h>

#include <string>

#include "crs/ldp/CrsLdp.h"
#include "crs/math/MapMath.h"

namespace {

using CRS::CrsLdp;

// What the geo-transformation registers: texts empty, the origin in radians.
CRS::CrsLdpDef* radiansOnly(int id) {
  auto* d = new CRS::CrsLdpDef;
  d->setId(id);
  d->setAbbrev(L"Brennik-LDP");
  d->setElliEpsgId(7019);
  d->setProjConvEpsgId(9807);
  d->setPrimeMeridianId(8901);
  d->setLatRad(0.868);
  // This is 9.9° and has more digits than the twelve decimals the export writes, so it comes back
  // as 0.172787595947, off by about 4.4e-13.
  d->setLonRad(0.1727875959474386);
  d->setScale(1.0000471);
  d->setFalseEasting(100000);
  d->setFalseNorthing(50000.125);
  return d;
}

// Every angle as text, some with decimals of seconds; the parallels and skew in radians too.
CRS::CrsLdpDef* everyAngle(int id) {
  auto* d = radiansOnly(id);
  d->setProjConvEpsgId(9802);
  d->setLat(L"52\u00B00'30\"N");
  // The radian origin from radiansOnly stays set beside these texts and does not agree with them:
  // this text is about 0.234 rad, the kept value 0.1728. RoundTrip expects the computed longitude
  // to be the kept one, so here the radians win over the text.
  d->setLon(L"13\u00B024'15.6\"E");
  d->setParLatNorth(L"53\u00B00'0\"N");
  d->setParLatSouth(L"51\u00B030'0.25\"N");
  d->setParLatSouthRad(0.8988);
  d->setAzimuth(L"12\u00B030'0\"");
  d->setSkewRad(-0.125);
  d->setAbbrev(L"BER <1> & \"2\"");
  d->setDesc(L"Baustelle Mitte");
  return d;
}

// Compares what was set, not the computed values. Texts must match exactly; numbers get 1e-12,
// since twelve written decimals round by at most half of that, 5e-13.
void expectSame(const CRS::CrsLdpDef& a, const CRS::CrsLdpDef& b) {
  EXPECT_EQ(a.getId(), b.getId());
  EXPECT_EQ(a.getAbbrev(), b.getAbbrev());
  EXPECT_EQ(a.getDesc(), b.getDesc());
  EXPECT_EQ(a.getElliEpsgId(), b.getElliEpsgId());
  EXPECT_EQ(a.getProjConvEpsgId(), b.getProjConvEpsgId());
  EXPECT_EQ(a.getPrimeMeridianId(), b.getPrimeMeridianId());
  const struct {
    const char* what;
    const qorString& textA;
    const qorString& textB;
    double radA, radB;
  } angles[] = {
      {"lat", a.getLat(), b.getLat(), a.getLatRad(), b.getLatRad()},
      {"lon", a.getLon(), b.getLon(), a.getLonRad(), b.getLonRad()},
      {"north", a.getParLatNorth(), b.getParLatNorth(), a.getParLatNorthRad(), b.getParLatNorthRad()},
      {"south", a.getParLatSouth(), b.getParLatSouth(), a.getParLatSouthRad(), b.getParLatSouthRad()},
      {"azimuth", a.getAzimuth(), b.getAzimuth(), a.getAzimuthRad(), b.getAzimuthRad()},
      {"skew", a.getSkew(), b.getSkew(), a.getSkewRad(), b.getSkewRad()},
  };
  for (const auto& angle : angles) {
    EXPECT_EQ(angle.textA, angle.textB) << angle.what;
    EXPECT_NEAR(angle.radA, angle.radB, 1e-12) << angle.what;
  }
  EXPECT_NEAR(a.getScale(), b.getScale(), 1e-12);
  EXPECT_NEAR(a.getFalseEasting(), b.getFalseEasting(), 1e-12);
  EXPECT_NEAR(a.getFalseNorthing(), b.getFalseNorthing(), 1e-12);
}

std::wstring lines(const qorString& text) { return text.GetWideText(); }

TEST(CrsLdpXmlTest, LayoutOfTheDocument) {
  CrsLdp engine;
  engine.ldpDefAdd(radiansOnly(7));
  const std::wstring xml = lines(engine.ldpDefExportXml(7));
  const std::wstring head =
      L"<ldp_def version=\"1.0\">\n"
      L"   <ldp_list>\n"
      L"      <ldp id=\"7\">\n"
      L"         <elli_epsg>\n"
      L"            7019\n"
      L"         </elli_epsg>\n";
  EXPECT_EQ(xml.substr(0, head.size()), head);
  // A latitude known only in radians is written with zeros for degrees, minutes and seconds and an
  // empty letter. On import that combination reads back as an empty text, not as 0°0'0"N (see
  // ReadingAngles).
  const std::wstring latitude =
      L"         <lat_origin>\n"
      L"            <deg>\n               0\n            </deg>\n"
      L"            <min>\n               0\n            </min>\n"
      L"            <sec>\n               0\n            </sec>\n"
      L"            <hem>\n            </hem>\n"
      L"            <rad>\n               0.868000000000\n            </rad>\n"
      L"         </lat_origin>\n";
  EXPECT_NE(xml.find(latitude), std::wstring::npos);
  EXPECT_NE(xml.find(L"<false_northing>\n            50000.125000000000\n"), std::wstring::npos);
  // The closing tag with its line break is 10 + 1 = 11 characters; nothing may follow it.
  EXPECT_EQ(xml.substr(xml.size() - 11), L"</ldp_def>\n");
  // Unregistered ids are passed over.
  EXPECT_EQ(lines(engine.ldpDefExportXml(8)),
            L"<ldp_def version=\"1.0\">\n   <ldp_list>\n   </ldp_list>\n</ldp_def>\n");
}

// A node as an element under a root (whose own text the writer leaves out).
TEST(CrsLdpXmlTest, Nodes) {
  // Names, texts and attribute names lose their surrounding blanks, an attribute whose name is
  // blank is dropped along with its value, and the ampersand in the text is escaped.
  const struct {
    const wchar_t *name, *text, *attribute, *value;
    const wchar_t* xml;
  } cases[] = {
      {L" ldp ", L"", L" id ", L"4", L"<r>\n   <ldp id=\"4\">\n   </ldp>\n</r>\n"},
      {L"abbrev", L" A&B ", L"  ", L"ignored", L"<r>\n   <abbrev>\n      A&amp;B\n   </abbrev>\n</r>\n"},
  };
  for (const auto& c : cases) {
    CrsLdp::LdpNode root(L"r", L"not written", L"", L"");
    auto* node = new CrsLdp::LdpNode(c.name, c.text, c.attribute, c.value);
    root.append(node);
    // Even with the empty text of the first row the constructor gives the node one child of type
    // text; the writer then leaves no line for it.
    ASSERT_EQ(node->children.GetCount(), 1);
    EXPECT_EQ(node->children[0]->type, PAX_XML::Node::cText);
    EXPECT_EQ(root.toXml(3), qorString(c.xml));
  }
}

// Only registered ids are written, ascending whatever the order asked for.
TEST(CrsLdpXmlTest, SelectionOfIds) {
  CrsLdp engine;
  for (int id : {5, 2, 9}) engine.ldpDefAdd(radiansOnly(id));
  CRS::IntArray ids;
  // Of the ids asked for, 4 is not registered, and 5, though registered, is not asked for, which
  // leaves 2 and 9.
  for (int id : {9, 4, 2}) ids.InsertAt(ids.GetCount(), id);
  const std::wstring xml = lines(engine.ldpDefXmlFormatter(ids));
  const std::size_t two = xml.find(L"<ldp id=\"2\">");
  const std::size_t nine = xml.find(L"<ldp id=\"9\">");
  // Both must be found first: npos is the largest size_t, so a missing 9 would otherwise satisfy
  // the comparison of positions.
  EXPECT_NE(two, std::wstring::npos);
  EXPECT_NE(nine, std::wstring::npos);
  EXPECT_LT(two, nine);
  EXPECT_EQ(xml.find(L"<ldp id=\"5\">"), std::wstring::npos);
}

TEST(CrsLdpXmlTest, TextsAreAsciiAndEscaped) {
  CrsLdp engine;
  auto* d = everyAngle(1);
  d->setDesc(L"Br\u00FCcke Stra\u00DFe\tNord");
  engine.ldpDefAdd(d);
  const std::wstring xml = lines(engine.ldpDefExportXmlAll());
  // The umlaut ü becomes ue, ß becomes sz, and the tab disappears without leaving a blank, which
  // joins Strasze and Nord.
  EXPECT_NE(xml.find(L"Bruecke StraszeNord"), std::wstring::npos);
  EXPECT_NE(xml.find(L"BER &lt;1&gt; &amp; \"2\""), std::wstring::npos);
  // Seconds keep their decimals.
  EXPECT_NE(xml.find(L"<sec>\n               15.6\n"), std::wstring::npos);
}

// Export and import give the definitions back, from the indented document as written
// and from one written on a single line.
TEST(CrsLdpXmlTest, RoundTrip) {
  CrsLdp source;
  source.ldpDefAdd(radiansOnly(7));
  source.ldpDefAdd(everyAngle(3));
  const qorString indented = source.ldpDefExportXmlAll();
  qorString oneLine = indented;
  // Only the line breaks go; the indentation blanks remain around the values, so the reader has to
  // strip them from texts and numbers.
  oneLine.Replace(L"\n", L"");
  for (const qorString& document : {indented, oneLine}) {
    CrsLdp target;
    ASSERT_TRUE(target.ldpDefImportXml(document)) << target.getLastErrNo();
    const CRS::IntArray ids = target.ldpDefGetIdList();
    ASSERT_EQ(ids.GetCount(), 2);
    for (int id : {3, 7}) expectSame(*source.ldpDefGet(id), *target.ldpDefGet(id));
    // The computed values are there at once.
    EXPECT_NEAR(target.ldpDefGet(3)->getLonRadCalc(), 0.1727875959474386, 1e-12);
    // Writing the imported registry again must give the first document character for character,
    // which also covers the order of ids and the rounding: a value already cut to twelve decimals
    // does not change on a second pass.
    EXPECT_EQ(target.ldpDefExportXmlAll(), indented);
  }
}

TEST(CrsLdpXmlTest, ReadingAngles) {
  struct Case {
    const char* what;
    const char* parts;
    const wchar_t* text;
  } cases[] = {
      {"minutes 0", "<deg>52</deg><min>0</min><sec>30</sec><hem>N</hem>", L"52\u00B00'30\"N"},
      {"minutes 15", "<deg>52</deg><min>15</min><sec>30</sec><hem>N</hem>", L"52\u00B015'30\"N"},
      {"decimal comma", "<deg>52</deg><min>15</min><sec>30,5</sec><hem>S</hem>", L"52\u00B015'30.5\"S"},
      {"all zero without letter", "<deg>0</deg><min>0</min><sec>0</sec><hem></hem>", L""},
      {"all zero with letter", "<deg>0</deg><min>0</min><sec>0</sec><hem>N</hem>", L"0\u00B00'0\"N"},
      {"no parts", "", L""},
      {"degrees not a number", "<deg>x</deg><min>1</min><sec>0</sec><hem>N</hem>", L""},
  };
  for (const Case& c : cases) {
    // Also shows what the reader tolerates: an upper-case root, a namespace prefix on the list and
    // on the id attribute, the attribute name in capitals, and blanks around its value.
    const std::string xml = std::string("<LDP_DEF><ns:ldp_list><ldp ns:ID=\" 4 \"><elli_epsg>7019</elli_epsg>") +
                            "<proj_conv_epsg>9807</proj_conv_epsg><prime_mer_epsg>8901</prime_mer_epsg>"
                            "<lat_origin>" +
                            c.parts + "</lat_origin><scale>1,5</scale></ldp></ns:ldp_list></LDP_DEF>";
    CrsLdp engine;
    // Degrees that are no number do not make the import fail; the latitude merely comes back
    // empty. A readable but impossible latitude, such as the 95° in RefusedDocuments, is refused.
    ASSERT_TRUE(engine.ldpDefImportXml(xml.c_str())) << c.what;
    EXPECT_EQ(engine.ldpDefGet(4)->getLat(), qorString(c.text)) << c.what;
    EXPECT_EQ(engine.ldpDefGet(4)->getScale(), 1.5) << c.what;
  }
}

TEST(CrsLdpXmlTest, RefusedDocuments) {
  const std::string ok =
      "<ldp id=\"1\"><elli_epsg>7019</elli_epsg><proj_conv_epsg>9807</proj_conv_epsg>"
      "<prime_mer_epsg>8901</prime_mer_epsg></ldp>";
  const std::string noId =
      "<ldp><elli_epsg>7019</elli_epsg><proj_conv_epsg>9807</proj_conv_epsg><prime_mer_epsg>8901</prime_mer_epsg>"
      "</ldp>";
  // The codes tell the depth at which reading stopped: 24 for the document or its root, 23 when
  // the root's first child is not the list, 22 for a list without definitions, 27 for a definition
  // that cannot be used.
  struct Case {
    const char* what;
    std::string xml;
    int err;
  } cases[] = {
      {"no document", "", 24},
      {"other root", "<list><ldp_list>" + ok + "</ldp_list></list>", 24},
      {"empty root", "<ldp_def> </ldp_def>", 24},
      {"not well-formed", "<ldp_def><ldp_list>" + ok + "</ldp_list>", 24},
      {"first child not the list", "<ldp_def><desc/><ldp_list>" + ok + "</ldp_list></ldp_def>", 23},
      {"text before the list", "<ldp_def>x<ldp_list>" + ok + "</ldp_list></ldp_def>", 23},
      {"empty list", "<ldp_def><ldp_list>\n  </ldp_list></ldp_def>", 22},
      {"one definition without id", "<ldp_def><ldp_list>" + ok + noId + "</ldp_list></ldp_def>", 27},
      {"one definition with a bad latitude",
       "<ldp_def><ldp_list>" + ok +
           "<ldp id=\"2\"><elli_epsg>7019</elli_epsg><proj_conv_epsg>9807</proj_conv_epsg>"
           "<prime_mer_epsg>8901</prime_mer_epsg><lat_origin><deg>95</deg><min>1</min><hem>N</hem></lat_origin>"
           "</ldp></ldp_list></ldp_def>",
       27},
  };
  for (const Case& c : cases) {
    CrsLdp engine;
    EXPECT_FALSE(engine.ldpDefImportXml(c.xml.c_str())) << c.what;
    EXPECT_EQ(engine.getLastErrNo(), c.err) << c.what;
    // Import is all or nothing: in the rows with code 27 the first definition must not stay
    // registered when the second is refused.
    EXPECT_TRUE(engine.ldpDefGetIdList().IsEmpty()) << c.what;
  }
}

TEST(CrsLdpXmlTest, ImportReplacesRegisteredIds) {
  CrsLdp engine;
  auto* old = radiansOnly(1);
  old->setDesc(L"alt");
  engine.ldpDefAdd(old);
  engine.ldpDefAdd(radiansOnly(2));
  // Id 1 is the selected internal definition while it gets replaced, so the import has to cope
  // with an entry that is in use.
  ASSERT_TRUE(engine.setLdpDefIntern(1));
  CrsLdp source;
  auto* fresh = radiansOnly(1);
  fresh->setDesc(L"neu");
  source.ldpDefAdd(fresh);
  // Import merges by id: 1 is exchanged for the new definition, while 2, absent from the document,
  // stays.
  ASSERT_TRUE(engine.ldpDefImportXml(source.ldpDefExportXmlAll()));
  EXPECT_EQ(engine.ldpDefGet(1)->getDesc(), qorString(L"neu"));
  EXPECT_TRUE(engine.ldpDefExist(2));
  // A second import through the same engine works the same way.
  ASSERT_TRUE(engine.ldpDefImportXml(source.ldpDefExportXmlAll()));
  EXPECT_EQ(engine.ldpDefGetIdList().GetCount(), 2);
}

}  // namespace
