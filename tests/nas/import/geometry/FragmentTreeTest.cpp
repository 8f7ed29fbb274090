#include "nas/import/geometry/FragmentTree.h"

#include <gtest/gtest.h>

#include <string>

#include "nas/import/geometry/SameTree.h"

namespace {

// The DOM parser's tree of the text, read as the GML parser hands it over.
struct DomTree {
  PAX_XML::PaxDomParser parser;
  const PAX_XML::Node* root = nullptr;
  explicit DomTree(const std::wstring& text) {
    parser.reset();
    parser.parseFile(qorString((L"<?xml version=\"1.0\"?>\r\n" + text).c_str()), nullptr);
    root = parser.hasError() ? nullptr : *parser.getDocument();
  }
};

TEST(FragmentTree, PlainTextsGiveTheDomParsersTree) {
  const std::wstring surface =
      L"<gml:Surface gml:id=\"DENW1\" srsName=\"urn:adv:crs:ETRS89_UTM32\"><gml:patches><gml:PolygonPatch>"
      L"<gml:exterior><gml:Ring><gml:curveMember><gml:Curve><gml:segments><gml:Arc><gml:posList>1 2 3 4 5 6"
      L"</gml:posList></gml:Arc><gml:LineStringSegment><gml:posList>5 6 7 8 1 2</gml:posList></gml:LineStringSegment>"
      L"</gml:segments></gml:Curve></gml:curveMember></gml:Ring></gml:exterior></gml:PolygonPatch></gml:patches>"
      L"</gml:Surface>";
  const std::wstring texts[] = {
      surface,
      // Layout between elements is text of its own; the end tag may have blanks.
      L"\r\n  <gml:Point>\r\n\t<gml:pos srsDimension='3'> 1 2 3 </gml:pos >\n</gml:Point\n>",
      // Attributes come in name order, the first of equal names kept; a value
      // may hold angle brackets and characters beyond ASCII.
      L"<a z=\"1\" b=\"2\" b=\"3\" B='4' _c=\"&lt;\"/>",
      L"<a z=\"1\" b=\"2\" b=\"3\" B='4' q=\"<x> Stra\u00dfe\"/>",
      L"<a  x = \"1\"y=\"2\"><b/><c></c>text</a>",
      // Nothing after the element is read.
      L"<gml:Point><gml:pos>1 2</gml:pos></gml:Point> trailing <junk",
      L"<e/>",
  };
  NAS::FragmentTree tree;
  for (const std::wstring& text : texts) {
    const DomTree dom(text);
    const PAX_XML::Node* read = tree.read(text);
    if (text.find(L"&lt;") != std::wstring::npos) {
      EXPECT_EQ(read, nullptr) << text;  // a reference is the XML parser's
      continue;
    }
    ASSERT_NE(dom.root, nullptr) << text;
    ASSERT_NE(read, nullptr) << text;
    EXPECT_TRUE(gmltest::sameTree(*read, *dom.root)) << text;
  }
}

TEST(FragmentTree, OtherTextsAreLeftToTheXmlParser) {
  const std::wstring texts[] = {
      L"<a>&amp;</a>",
      L"<a><!-- note --></a>",
      L"<a><![CDATA[1 2]]></a>",
      L"<a><?pi x?></a>",
      L"<?xml version=\"1.0\"?><a/>",
      L"<!DOCTYPE a><a/>",
      L"<a>Stra\u00dfe</a>",  // text goes through the ANSI code page
      L"<a></A>",             // end tags match ignoring case
      L"<a><b></a>",
      L"<a><b>",
      L"<a",
      L"<a x=\"1></a>",
      L"<a x></a>",
      L"x<a/>",
      L"<1a/>",
      L"<a/ >",
      L"</a>",
      L"",
      std::wstring(L"<a>1\0 2</a>", 11),
      L"<a\u00e4>1 2</a\u00e4>",  // names beyond ASCII
  };
  NAS::FragmentTree tree;
  for (const std::wstring& text : texts) EXPECT_EQ(tree.read(text), nullptr) << text;
}

// The pool's nodes serve one fragment after another: a short tree after a long
// one holds nothing of it, and a deep one is read whole up to the limit.
TEST(FragmentTree, ReusedNodesHoldOnlyTheirFragment) {
  NAS::FragmentTree tree;
  std::wstring wide = L"<gml:LineString gml:id=\"L\">";
  for (int i = 0; i < 5000; ++i) wide += L"<gml:pos>" + std::to_wstring(i) + L" 1</gml:pos>";
  wide += L"</gml:LineString>";
  const std::wstring texts[] = {wide, L"<p><q>1</q></p>", wide, L"<p x=\"1\"/>"};
  for (const std::wstring& text : texts) {
    const DomTree dom(text);
    const PAX_XML::Node* read = tree.read(text);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(gmltest::sameTree(*read, *dom.root)) << text.substr(0, 40);
  }
  std::wstring deep;
  for (int depth : {1000, 1010}) {
    deep.clear();
    for (int i = 0; i < depth; ++i) deep += L"<d>";
    for (int i = 0; i < depth; ++i) deep += L"</d>";
    EXPECT_EQ(tree.read(deep) != nullptr, depth == 1000) << depth;
  }
}

}  // namespace
