#include "foundation/PaxDomParser.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/acad/CommandLine.h"

namespace {

using PAX_XML::Node;
using PAX_XML::PaxDomParser;

// One line per node, indented by depth: "type name=value" and the attributes.
void describe(const Node& node, int depth, std::wstring& out) {
  out += std::wstring(depth * 2, L' ') + std::to_wstring(node.type) + L" " + node.name.GetWideText() + L"=" +
         node.value.GetWideText();
  for (const Node* attribute : node.attributes)
    out += L" [" + std::to_wstring(attribute->type) + L" " + attribute->name.GetWideText() + L"=" +
           attribute->value.GetWideText() + L"]";
  out += L"\n";
  for (const Node* child : node.children) describe(*child, depth + 1, out);
}

std::wstring treeOf(PaxDomParser& parser) {
  Node* root = *parser.getDocument();
  std::wstring out;
  if (root) describe(*root, 0, out);
  return out;
}

TEST(PaxDomParser, BuildsTheTree) {
  struct TreeCase {
    const wchar_t* document;
    const wchar_t* tree;
  };
  const TreeCase cases[] = {
      {L"<a x=\"1\"><b>t</b></a>", L"1 a= [0 x=1]\n  1 b=\n    3 =t\n"},
      {L"<a>\n  <b/>\n</a>", L"1 a=\n  3 =\n  \n  1 b=\n  3 =\n\n"},
      {L"<p:a z='3' b='2' a='1'><!-- c --><?pi x='1'?>x<![CDATA[<y>]]></p:a>",
       L"1 p:a= [0 a=1] [0 b=2] [0 z=3]\n  3 =x<y>\n"},
      // Text goes through the ANSI code page, attribute values do not.
      {L"<a v=\"\u4e00\u00e4\">\u4e00\u00e4\u20ac</a>", L"1 a= [0 v=\u4e00\u00e4]\n  3 =?\u00e4\u20ac\n"},
      {L"", L""},
      // The tree built up to a syntax error stays.
      {L"<a><b>x</a>", L"1 a=\n  1 b=\n    3 =x\n"},
  };
  for (const TreeCase& c : cases) {
    acad::CommandLine::instance().clearTranscript();
    PaxDomParser parser;
    parser.parseFile(c.document, nullptr);
    EXPECT_EQ(treeOf(parser), c.tree) << c.document;
    EXPECT_EQ(acad::CommandLine::instance().transcript(), L"") << c.document;
  }
}

TEST(PaxDomParser, KeepsOneRootUntilReset) {
  PaxDomParser parser;
  Node** cell = parser.getDocument();
  EXPECT_EQ(*cell, nullptr);
  parser.parseFile(L"<a/>", nullptr);
  ASSERT_NE(*cell, nullptr);
  EXPECT_EQ(std::wstring((*cell)->name), L"a");

  // A second document without reset fails at its first element.
  parser.parseFile(L"<b><c/></b>", nullptr);
  EXPECT_EQ(treeOf(parser), L"1 a=\n");
  EXPECT_EQ(std::wstring(parser.getDocument() == cell ? L"same" : L"other"), L"same");

  EXPECT_EQ(parser.reset(), cell);
  EXPECT_EQ(*cell, nullptr);
  parser.parseFile(L"<?xml version=\"1.0\"?><b><c/></b>", nullptr);
  EXPECT_EQ(treeOf(parser), L"1 b=\n  1 c=\n");

  // A failed parse leaves open entries behind; the next one after reset must not
  // append to the deleted tree.
  parser.reset();
  parser.parseFile(L"<x><y>", nullptr);
  parser.reset();
  parser.parseFile(L"<z/>", nullptr);
  EXPECT_EQ(treeOf(parser), L"1 z=\n");
}

TEST(PaxDomParser, ReadsFragmentsOneAfterAnotherAfterReset) {
  // One parser for many geometry fragments, each behind a declaration line.
  PaxDomParser parser;
  const wchar_t* fragments[] = {L"<gml:Point><gml:pos>1 2</gml:pos></gml:Point>",
                                L"<gml:LineString><gml:posList>1 2 3 4</gml:posList></gml:LineString>"};
  const wchar_t* trees[] = {L"1 gml:Point=\n  1 gml:pos=\n    3 =1 2\n",
                            L"1 gml:LineString=\n  1 gml:posList=\n    3 =1 2 3 4\n"};
  for (int i = 0; i < 2; ++i) {
    parser.reset();
    parser.parseFile(qorString(L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + fragments[i], nullptr);
    EXPECT_EQ(treeOf(parser), trees[i]);
  }
}

TEST(PaxDomParser, ReportsOtherFailures) {
  // An event parser failure of another type than a text reaches parseFile.
  class Failing : public PAX_XML::PaxParserCB {
    void progress(int, int, std::int64_t) override { throw std::bad_alloc(); }
  } failing;
  acad::CommandLine::instance().clearTranscript();
  PaxDomParser parser;
  parser.parseFile(L"<a><b/></a>", &failing);
  EXPECT_EQ(acad::CommandLine::instance().transcript(), L"\n qor: Parsing failed!");
  EXPECT_NE(*parser.getDocument(), nullptr);  // the partial tree stays
}

TEST(PaxDomParser, TellsWhereTheParseFailed) {
  // Each document leaves a tree that looks whole; only the error tells it apart.
  std::wstring deep;
  for (int i = 0; i < PAX_XML::PaxEventParser::cMaxDepth; ++i) deep += L"<a>";
  deep += L"<a/>";
  struct ErrorCase {
    std::wstring document;
    const wchar_t* text;
    const wchar_t* message;
  };
  const ErrorCase cases[] = {
      {L"<a><b>x</b>", L"Premature EOF", L"Premature EOF in line 1 on position 12"},
      {L"<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n <!ENTITY lol \"lol\">\n]>\n<lolz>&lol;</lolz>",
       L"Unknown entity: lol", L"Unknown entity: lol in line 5 on position 11"},
      {deep, L"Nesting too deep", L"Nesting too deep in line 1 on position 3075"},
      {L"", L"Premature EOF", L"Premature EOF in line 1 on position 1"},
  };
  for (const ErrorCase& c : cases) {
    // A parser of its own each: the event parser carries its position from one
    // document to the next.
    PaxDomParser parser;
    parser.parseFile(c.document.c_str(), nullptr);
    EXPECT_NE(*parser.getDocument() != nullptr, c.document.empty()) << c.text;
    EXPECT_TRUE(parser.hasError()) << c.text;
    EXPECT_EQ(std::wstring(parser.getErrorText()), c.text);
    EXPECT_EQ(std::wstring(parser.getErrorMessage()), c.message);
  }

  // A complete document clears the error of the one before.
  PaxDomParser parser;
  parser.parseFile(L"<a><b>", nullptr);
  EXPECT_EQ(parser.getErrorLine(), 1);
  EXPECT_EQ(parser.getErrorPosition(), 7);
  parser.reset();
  parser.parseFile(L"<a>\n<b/></a>", nullptr);
  EXPECT_FALSE(parser.hasError());
  EXPECT_EQ(std::wstring(parser.getErrorText()), L"");
  EXPECT_EQ(std::wstring(parser.getErrorMessage()), L"");
  // A second document without reset.
  parser.parseFile(L"<c/>", nullptr);
  EXPECT_EQ(std::wstring(parser.getErrorText()), L"Parsing of Geometry failed!");

  // A failure that is no syntax error is an error as well, where it happened.
  class Failing : public PAX_XML::PaxParserCB {
    void progress(int, int, std::int64_t) override { throw std::bad_alloc(); }
  } failing;
  PaxDomParser failed;
  failed.parseFile(L"<a><b/></a>", &failing);
  EXPECT_TRUE(failed.hasError());
  EXPECT_EQ(std::wstring(failed.getErrorText()), L"Parsing failed!");
  EXPECT_EQ(std::wstring(failed.getErrorMessage()), L"Parsing failed! in line 1 on position 3");
}

TEST(PaxDomParser, LocalName) {
  EXPECT_EQ(std::wstring(PaxDomParser::localName("gml:pos")), L"pos");
  EXPECT_EQ(std::wstring(PaxDomParser::localName("a:b:c")), L"c");
  EXPECT_EQ(std::wstring(PaxDomParser::localName("pos")), L"pos");
}

Node* element(const char* name, std::initializer_list<Node*> children = {}) {
  Node* node = new Node(name, "", Node::cElement);
  for (Node* child : children) node->children.Add(child);
  return node;
}
Node* text(const wchar_t* value) { return new Node("", value, Node::cText); }

TEST(PaxDomParser, WritesTheTree) {
  Node* root = element("r", {element("a", {text(L"x")}), element("b", {element("c")})});
  root->attributes.Add(new Node("v", "1", Node::cAttribute));
  Node* cell = root;
  EXPECT_EQ(std::wstring(PAX_XML::nodeToXml(&cell, 3)),
            L"<r v=\"1\">\n   <a>\n      x\n   </a>\n   <b>\n      <c>\n      </c>\n   </b>\n</r>\n");
  EXPECT_EQ(std::wstring(PAX_XML::nodeToXml(&cell, 0)), L"<r v=\"1\"><a>x</a><b><c></c></b></r>");
  delete root;

  // Only the first child is written as text, trimmed; the root's own text is not.
  Node* mixed = element("r", {text(L"lost"), element("a", {text(L"  a & <b>  "), element("c"), text(L"lost")}),
                              element("e", {text(L" \n ")})});
  mixed->attributes.Add(new Node("q", "\"&<>", Node::cAttribute));
  cell = mixed;
  const qorString written = PAX_XML::nodeToXml(&cell, 2);
  EXPECT_EQ(std::wstring(written),
            L"<r q=\"&quot;&amp;&lt;&gt;\">\n  <a>\n    a &amp; &lt;b&gt;\n    <c>\n    </c>\n  </a>\n  <e>\n  </e>\n"
            L"</r>\n");
  delete mixed;

  Node* lone = element("r");
  cell = lone;
  EXPECT_EQ(std::wstring(PAX_XML::nodeToXml(&cell, 3)), L"<r>\n</r>\n");
  delete lone;
  cell = nullptr;
  EXPECT_EQ(std::wstring(PAX_XML::nodeToXml(&cell, 3)), L"");

  // What is written reads back unchanged.
  PaxDomParser parser;
  parser.parseFile(written, nullptr);
  Node* read = *parser.getDocument();
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(std::wstring(read->attributes[0]->value), L"\"&<>");
  EXPECT_EQ(std::wstring(read->children[1]->children[0]->value.Trim()), L"a & <b>");
}

}  // namespace
