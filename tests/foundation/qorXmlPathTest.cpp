#include "foundation/qorXmlPath.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/TempFolder.h"

namespace {

struct Result {
  bool found;
  std::string texts;  // each text in brackets
  std::string inner;
  std::string attributes;
};

Result Query(const wchar_t* xml, const char* path, const char* attributeNames = "", const char* filter = "") {
  qorString inner("stale"), attributes(attributeNames);
  qorArray<qorString> texts;
  texts.Add("stale");
  Result result;
  result.found = _XmlQuery(xml, path, inner, texts, attributes, filter);
  for (const qorString& text : texts) result.texts += "[" + text.GetNarrowText() + "]";
  result.inner = inner.GetNarrowText();
  result.attributes = attributes.GetNarrowText();
  return result;
}

TEST(XmlPath, Walk) {
  struct Case {
    const wchar_t* xml;
    const char* path;
    bool found;
    const char* texts;
    const char* inner;
  } cases[] = {
      {L"<a><x><b>1</b></x></a>", "a/b", true, "[1]", ""},
      {L"<a><b>1</b><b>2</b></a>", "a/b", true, "[1][2]", ""},
      {L"<a><b><c>3</c>4</b></a>", "a/b", true, "[4]", "<c>\r\n3\r\n</c>\r\n"},
      {L"<A><B>1</B></A>", "a/b", true, "[1]", ""},
      {L"<a><b><c/>x</b></a>", "a/b", true, "[<c/>][x]", ""},
      {L"<?xml version=\"1.0\"?>\r\n<!-- note -->\r\n<a>\r\n  <b>one</b>\r\n</a>\r\n", "a/b", true, "[one]", ""},
      {L"<a>\n<b>\n<c>\n<?pi x?>\n</c>\n</b>\n</a>", "a/b", true, "", "<c>\r\n<?pi x?>\r\n</c>\r\n"},
      {L"<a><b x=\"1\">t</b></a>", "a/b", true, "[t]", ""},
      {L"<a><c>1</c></a>", "a/b", false, "", ""},
      {L"<a><b>1</b></a>", "", false, "", ""},
      {L"<b>1</b>", "a/b", false, "", ""},
      {L"<a><b>M\u00FCller \u4E2D</b></a>", "a/b", true, "[M\xFCller ?]", ""},
  };
  for (const Case& c : cases) {
    const Result result = Query(c.xml, c.path);
    EXPECT_EQ(result.found, c.found) << c.path << " on " << qorString(c.xml).GetNarrow();
    EXPECT_EQ(result.texts, c.texts) << qorString(c.xml).GetNarrow();
    EXPECT_EQ(result.inner, c.inner) << qorString(c.xml).GetNarrow();
  }
}

TEST(XmlPath, FilterAndAttributes) {
  const char* filter = "type=\"coordinatesystem\"";
  struct Case {
    const wchar_t* xml;
    bool found;
  } cases[] = {
      {L"<d><alias type=\"CoordinateSystem\">A</alias></d>", true},
      {L"<d><alias type=\"datum\">A</alias></d>", false},
      {L"<d><alias id=\"7\">A</alias></d>", true},
      {L"<d><alias>A</alias></d>", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Query(c.xml, "d/alias", "", filter).found, c.found) << qorString(c.xml).GetNarrow();
  EXPECT_TRUE(Query(L"<d><alias>A</alias></d>", "d/alias", "", "\r\n").found) << "a filter without conditions";

  const wchar_t* element = L"<d><alias id=\"5\" type=\"x\">A</alias></d>";
  EXPECT_EQ(Query(element, "d/alias", "id").attributes, "5");
  EXPECT_EQ(Query(element, "d/alias", "type/id").attributes, "x\r\n5");
  EXPECT_EQ(Query(element, "d/alias", "ID/id").attributes, "\r\n5");
  EXPECT_EQ(Query(element, "d/other", "id").attributes, "id") << "no match leaves the names";
  // Every match answers the same names; the last one's values stay.
  EXPECT_EQ(Query(L"<d><a id=\"1\"/><a id=\"2\">x</a><a id=\"3\">y</a></d>", "d/a", "id").attributes, "3");
}

TEST(XmlPath, Files) {
  qortest::TempFolder folder;
  qorString inner, attributes;
  qorArray<qorString> texts;
  texts.Add("stale");
  EXPECT_FALSE(_XmlGetValue(folder.file("missing.xml").c_str(), "a/b", inner, texts, attributes, ""));
  EXPECT_EQ(texts.GetCount(), 0);

  const std::string xml = "<ntv2_dir_info>\r\n  <menue_name>Deutschland \xC3\xBC</menue_name>\r\n</ntv2_dir_info>\r\n";
  std::string utf16 = "\xFF\xFE";
  const std::wstring wide = L"<ntv2_dir_info>\r\n  <menue_name>Deutschland \u00FC</menue_name>\r\n</ntv2_dir_info>";
  for (wchar_t c : wide) {
    utf16 += static_cast<char>(c & 0xFF);
    utf16 += static_cast<char>(c >> 8);
  }
  const struct {
    const char* name;
    std::string bytes;
  } files[] = {{"plain.xml", xml}, {"bom8.xml", "\xEF\xBB\xBF" + xml}, {"utf16.xml", utf16}};
  for (const auto& file : files) {
    std::ofstream(folder.file(file.name), std::ios::binary) << file.bytes;
    EXPECT_TRUE(_XmlGetValue(folder.file(file.name).c_str(), "ntv2_dir_info/menue_name", inner, texts, attributes, ""))
        << file.name;
    ASSERT_EQ(texts.GetCount(), 1) << file.name;
    EXPECT_STREQ(texts[0].GetNarrow(), "Deutschland \xFC") << file.name;
  }
}

}  // namespace
