/*
 * Feeds XML texts and files to an event parser and compares what it reports, written down as one
 * line of text, with an expected line. The recorder is parser and progress callback in one, so a
 * test hands it to its own parse call when it wants progress figures and passes nullptr otherwise.
 * Recorded events, positions and counters pile up over several parses, which is why table tests
 * take a fresh recorder for each row. File tests write their bytes to a temporary folder first and
 * then parse by path. The last test looks at the choice of encoding alone, without a parser.
 */
#include "foundation/PaxEventParser.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/PaxXmlInput.h"
#include "platform/acad/CommandLine.h"

namespace {

using PAX_XML::Attributes;

// Each attribute brings its own leading space, so the result can follow an element name directly
// and is empty without attributes. The order is that of the index, which is name order: b='2'
// a='1' becomes " a=1 b=2".
std::wstring attributeText(const Attributes& attributes) {
  std::wstring text;
  for (std::uint64_t i = 0; i < attributes.getCount(); ++i) {
    // The index stays below getCount(), so the pointer can be used unchecked; getName returns null
    // at the count itself.
    const PAX_XML::Attribute* a = attributes.getName(i);
    text += std::wstring(L" ") + static_cast<const wchar_t*>(a->name) + L"=" + static_cast<const wchar_t*>(a->value);
  }
  return text;
}

// Writes every event as one line, so that a whole parse compares as one text.
class Recorder : public PAX_XML::PaxEventParser, public PAX_XML::PaxParserCB {
 public:
  std::wstring events;
  // Filled only by the events that carry a position. Start and end tags have none, so the entries
  // do not line up with the events one to one.
  std::vector<std::int64_t> positions;
  int progressCalls = 0;
  int lastLine = 0, lastColumn = 0;
  std::int64_t lastCount = 0;

  // The separator goes in front of every event but the first, also after a test has cleared the
  // text.
  void add(const std::wstring& event) { events += (events.empty() ? L"" : L"|") + event; }
  void startDocument(std::int64_t position) override {
    add(L"startDocument");
    positions.push_back(position);
  }
  void endDocument(std::int64_t position) override {
    add(L"endDocument");
    positions.push_back(position);
  }
  void processingInstruction(const qorString& target, const Attributes& attributes, std::int64_t position) override {
    add(L"pi(" + std::wstring(target) + attributeText(attributes) + L")");
    positions.push_back(position);
  }
  void startElement(const qorString& localName, const qorString& qName, const Attributes& attributes) override {
    add(L"start(" + std::wstring(localName) + L"," + std::wstring(qName) + attributeText(attributes) + L")");
  }
  void endElement(const qorString& localName, const qorString& qName) override {
    add(L"end(" + std::wstring(localName) + L"," + std::wstring(qName) + L")");
  }
  // Empty text is written down as text(), so the expected lines also fix where the parser reports
  // characters although there are none.
  void characters(const qorString& text, std::int64_t position) override {
    add(L"text(" + std::wstring(text) + L")");
    positions.push_back(position);
  }
  void comment(const qorString& text, std::int64_t position) override {
    add(L"comment(" + std::wstring(text) + L")");
    positions.push_back(position);
  }
  // Only the figures of the latest call are kept; a test that reads them sees the state at the end
  // of the parse.
  void progress(int line, int column, std::int64_t count) override {
    ++progressCalls;
    lastLine = line;
    lastColumn = column;
    lastCount = count;
  }
};

struct ParseCase {
  const wchar_t* document;
  const wchar_t* events;
  const char* error;  // the text that ends the parse, empty when it completes
};

// Checks events and error together, so a row with an error also fixes how far the parse came
// before it. The range is half open, begin included and end not.
void checkCases(const ParseCase* begin, const ParseCase* end) {
  for (const ParseCase* c = begin; c != end; ++c) {
    Recorder recorder;
    recorder.parseText(c->document, &recorder);
    EXPECT_EQ(recorder.events, c->events) << c->document;
    // The expected error is narrow text and goes through qorString to be compared as wide text.
    EXPECT_EQ(std::wstring(recorder.getErrorText()), std::wstring(qorString(c->error))) << c->document;
  }
}

// Some rows fix less obvious rules. A tag closes its element whatever the case, and </A> is
// reported as A. Between <a> and </a> an empty text is reported, for <a/> none. Character data,
// entities and CDATA join into one text, with &amp; left as it is inside CDATA, while a comment
// splits the text around it. What follows the root element is not reported.
TEST(PaxEventParser, DeliversEventsInDocumentOrder) {
  const ParseCase cases[] = {
      {L"<a>x</a>", L"startDocument|start(a,a)|text(x)|end(a,a)|endDocument", ""},
      {L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a/>",
       L"startDocument|pi(xml encoding=UTF-8 version=1.0)|text(\n)|start(a,a)|end(a,a)|endDocument", ""},
      {L"<a></A>", L"startDocument|start(a,a)|text()|end(A,A)|endDocument", ""},
      {L"<r><x:y z:w=\"1\"/></r>",
       L"startDocument|start(r,r)|text()|start(y,x:y z:w=1)|end(y,x:y)|text()|end(r,r)|endDocument", ""},
      {L"<e b='2' a=\"1\" c='3' a='4'/>", L"startDocument|start(e,e a=1 b=2 c=3)|end(e,e)|endDocument", ""},
      {L"<e a=\"x &amp; &quot;y&apos;\n z\"/>", L"startDocument|start(e,e a=x & \"y'\n z)|end(e,e)|endDocument", ""},
      {L"<a>&#65;&#x41;&lt;&gt;&nbsp;&#x1F600;</a>",
       L"startDocument|start(a,a)|text(AA<> \U0001F600)|end(a,a)|endDocument", ""},
      {L"<a>x<![CDATA[a<b&amp;]]>y</a>", L"startDocument|start(a,a)|text(xa<b&amp;y)|end(a,a)|endDocument", ""},
      {L"<a><!-- a--b --></a>", L"startDocument|start(a,a)|text()|comment( a--b )|text()|end(a,a)|endDocument", ""},
      {L"<a><!-- x --->y -->z</a>", L"startDocument|start(a,a)|text()|comment( x --->y )|text(z)|end(a,a)|endDocument",
       ""},
      {L"<!DOCTYPE a><a/>", L"startDocument|text()|start(a,a)|end(a,a)|endDocument", ""},
      {L"<a/><b/>garbage<", L"startDocument|start(a,a)|end(a,a)|endDocument", ""},
      // The document ends with its own element, not with one whose parent and name
      // happen to spell the root's name.
      {L"<ab><a><b/></a></ab>",
       L"startDocument|start(ab,ab)|text()|start(a,a)|text()|start(b,b)|end(b,b)|text()|end(a,a)|text()|end(ab,ab)|"
       L"endDocument",
       ""},
      {L"<a><a></a></a>", L"startDocument|start(a,a)|text()|start(a,a)|text()|end(a,a)|text()|end(a,a)|endDocument",
       ""},
  };
  checkCases(std::begin(cases), std::end(cases));
}

// No row reaches endDocument, and text gathered before the error is lost: <a>&foo;</a> reports
// start(a,a) and no text. A start tag, however, is reported before its closing > is checked, as
// <a/ > shows. A declaration ends at the next >, so the rest of a document type with inner
// declarations, such as "\n]>\n", comes out as text.
TEST(PaxEventParser, StopsAtTheFirstError) {
  const ParseCase cases[] = {
      {L"", L"startDocument", "Premature EOF"},
      {L"<a><b>", L"startDocument|start(a,a)|text()|start(b,b)", "Premature EOF"},
      {L"x<a/>", L"startDocument", "Expected Input: <"},
      {L"<a></b>", L"startDocument|start(a,a)|text()", "Unexpected Tag: b, expected: a"},
      {L"</a>", L"startDocument", "Unexpected Tag: a, no element open"},
      {L"<a>&#X41;</a>", L"startDocument|start(a,a)", "Unknown entity: #X41"},
      {L"<a>&#;</a>", L"startDocument|start(a,a)", "Unknown entity: #"},
      {L"<a>&#x110000;</a>", L"startDocument|start(a,a)", "Unknown entity: #x110000"},
      {L"<a>&foo;</a>", L"startDocument|start(a,a)", "Unknown entity: foo"},
      {L"<a><![CDATA[a]b]]></a>", L"startDocument|start(a,a)", "Inputexpected: ]>"},
      {L"<a><![CDATX[a]]></a>", L"startDocument|start(a,a)", "Inputexpected: CDATA["},
      {L"<?php echo 1?><a/>", L"startDocument", "Expected Input: ="},
      {L"<?xml version=\"1.0\"><a/>", L"startDocument", "Expected Input: ?> end of processing instruction"},
      {L"<?xml version=\"1.0\"?x<a/>", L"startDocument", "Expected Input: >"},
      {L"<!-x><a/>", L"startDocument", "Expected Input: -- comment"},
      {L"<a/ >", L"startDocument|start(a,a)", "Expected Input: >"},
      {L"<a></a x>", L"startDocument|start(a,a)|text()", "Expected Input: >"},
      {L"<e a/>", L"startDocument", "Expected Input: ="},
      {L"<e a=1/>", L"startDocument", "Expected Input: ' or \""},
      // Entities of a document type are never defined, so nothing can expand.
      {L"<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n <!ENTITY lol \"lol\">\n <!ENTITY lol1 \"&lol;&lol;&lol;\">\n]>\n"
       L"<lolz>&lol1;</lolz>",
       L"startDocument|pi(xml version=1.0)|text(\n)|text(\n )|text(\n]>\n)|start(lolz,lolz)", "Unknown entity: lol1"},
      {L"<!DOCTYPE x SYSTEM \"file:///etc/passwd\"><x>&xxe;</x>", L"startDocument|text()|start(x,x)",
       "Unknown entity: xxe"},
  };
  checkCases(std::begin(cases), std::end(cases));
}

TEST(PaxEventParser, BoundsEndTheParseWithAnError) {
  // Holds a std::wstring because the documents are put together at run time; the parser is given a
  // pointer into it.
  struct Bound {
    std::wstring document;
    const char* error;
  };
  std::wstring deep;
  // The loop includes the limit itself, so the text opens one element more than cMaxDepth allows.
  for (int i = 0; i <= PAX_XML::PaxEventParser::cMaxDepth; ++i) deep += L"<a>";
  const Bound bounds[] = {
      {deep, "Nesting too deep"},
      {L"<a v='" + std::wstring(PAX_XML::PaxEventParser::cMaxValueLength + 1, L'x') + L"'/>",
       "Attribute value too long"},
      {L"<a" + std::wstring(PAX_XML::PaxEventParser::cMaxNameLength + 1, L'b') + L"/>", "Name too long"},
      {L"<a>&" + std::wstring(300, L'x') + L";</a>", "Unknown entity: "},
  };
  for (const Bound& bound : bounds) {
    Recorder recorder;
    recorder.parseText(bound.document.c_str(), nullptr);
    // Only the beginning is compared, since the message for the unknown entity goes on with a part
    // of the name that this table leaves open.
    EXPECT_TRUE(std::wstring(recorder.getErrorText()).starts_with(std::wstring(qorString(bound.error)))) << bound.error;
    EXPECT_EQ(recorder.events.find(L"endDocument"), std::wstring::npos);
  }
  std::wstring many = L"<a";
  // One attribute more than the limit. The numbers make the names differ, because a repeated name
  // would be dropped instead of stored.
  for (std::size_t i = 0; i <= PAX_XML::PaxEventParser::cMaxAttributes; ++i)
    many += L" a" + std::to_wstring(i) + L"=''";
  Recorder recorder;
  // The joined text is a temporary that lives until the end of this statement, so its pointer
  // stays valid for the whole parse.
  recorder.parseText((many + L"/>").c_str(), nullptr);
  EXPECT_EQ(std::wstring(recorder.getErrorText()), L"Too many attributes");
}

// A position is the number of characters read so far. In <a>x</a> the text x is reported only
// after < and / have been read, which makes 6 and not 4, and the document ends at 8.
TEST(PaxEventParser, CountsLinesColumnsAndCharacters) {
  Recorder recorder;
  recorder.parseText(L"<a>x</a>", &recorder);
  // characters comes after the look-ahead behind the less-than sign.
  EXPECT_EQ(recorder.positions, (std::vector<std::int64_t>{0, 6, 8}));
  EXPECT_EQ(recorder.progressCalls, 2);  // one per tag

  Recorder lines;
  lines.parseText(L"<a>\n<b/>\n</a>", &lines);
  EXPECT_EQ(lines.lastLine, 3);
  EXPECT_EQ(lines.lastColumn, 4);
  EXPECT_EQ(lines.lastCount, 11);  // line feeds are not counted
  EXPECT_EQ(lines.getLine(), 3);

  // The four characters and the end of the input make 5. A count of 5 also shows that progress is
  // reported when the parse fails, for the tag <a> alone ends at 3. The message adds line and
  // position to the bare error text.
  Recorder cut;
  cut.parseText(L"<a>x", &cut);
  EXPECT_EQ(std::wstring(cut.getErrorText()), L"Premature EOF");
  EXPECT_EQ(cut.lastCount, 5);  // the end of the input, counted once
  EXPECT_EQ(std::wstring(cut.getErrorMessage()), L"Premature EOF in line 1 on position 5");
}

// Names run over the characters of the name class only, also where several of
// them are looked at together; every code unit outside ASCII is one.
TEST(PaxEventParser, NamesHoldExactlyTheNameCharacters) {
  // The first comparison keeps large values away from isalnum, which is defined only for the range
  // of unsigned char and EOF. It also makes 127 a name character.
  auto isName = [](std::uint32_t u) {
    return u >= 127 || std::isalnum(static_cast<int>(u)) || u == '-' || u == '.' || u == ':' || u == '_';
  };
  std::vector<std::uint32_t> units;
  // Starts at 1, since a zero would end the text handed to the parser.
  for (std::uint32_t u = 1; u < 0x180; ++u) units.push_back(u);
  // Where wchar_t is a signed type of 32 bits, the last two values become negative. They catch a
  // comparison that takes a negative character for a small one and looks it up among the ASCII
  // characters.
  for (std::uint32_t u : {0xFFFDu, 0x10000u, 0x10FFFFu, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) units.push_back(u);
  for (std::uint32_t u : units) {
    // The unit under test stands at index 1 or 6 of the name and always has four name characters
    // behind it, so it falls on different places of a group looked at together.
    for (const std::wstring& before : {std::wstring(L"a"), std::wstring(L"abcdef")}) {
      const std::wstring name = before + static_cast<wchar_t>(u) + L"xyzw";
      Recorder recorder;
      recorder.parseText((L"<" + name + L"/>").c_str(), nullptr);
      // Looks for the qualified name, not the local one, because a colon splits off a prefix:
      // a:xyzw has the local name xyzw. The end event directly behind it shows that the name was
      // not cut short.
      EXPECT_EQ(recorder.events.find(L"," + name + L")|end(") != std::wstring::npos, isName(u)) << std::hex << u;
    }
  }
}

// An element name met again at the same depth brings the same event texts, also
// when a depth sees more names than it keeps, and an end tag spelt otherwise
// brings its own spelling.
TEST(PaxEventParser, NamesRepeatAtEachDepth) {
  // In the first row a and b return after other names at the same depth, and the spelling A of one
  // end tag must not stick to the next a. The second row uses names that begin alike, ab, a and
  // abc, so a comparison that ignored the length would let </ab> close <a>.
  const ParseCase cases[] = {
      {L"<r><a/><b></B><c/><d/><e/><a></A><b/><x:f/><a/></r>",
       L"startDocument|start(r,r)|text()|start(a,a)|end(a,a)|text()|start(b,b)|text()|end(B,B)|text()|start(c,c)|"
       L"end(c,c)|text()|start(d,d)|end(d,d)|text()|start(e,e)|end(e,e)|text()|start(a,a)|text()|end(A,A)|text()|"
       L"start(b,b)|end(b,b)|text()|start(f,x:f)|end(f,x:f)|text()|start(a,a)|end(a,a)|text()|end(r,r)|endDocument",
       ""},
      {L"<r><ab/><a/><abc></abc ><a></ab></r>",
       L"startDocument|start(r,r)|text()|start(ab,ab)|end(ab,ab)|text()|start(a,a)|end(a,a)|text()|start(abc,abc)|"
       L"text()|end(abc,abc)|text()|start(a,a)|text()",
       "Unexpected Tag: ab, expected: a"},
      // Attributes in name order whatever the order of the tag before, the first of a
      // repeated name kept, none left over from a longer tag.
      {L"<r><e b='1' a='2'/><e a='3' b='4'/><e b='5' bb='6' b='7' c='8'/><e b='9'/></r>",
       L"startDocument|start(r,r)|text()|start(e,e a=2 b=1)|end(e,e)|text()|start(e,e a=3 b=4)|end(e,e)|text()|"
       L"start(e,e b=5 bb=6 c=8)|end(e,e)|text()|start(e,e b=9)|end(e,e)|text()|end(r,r)|endDocument",
       ""},
      // Kinds of elements taking turns, each with attributes of its own, white space of
      // every kind between them.
      {L"<r><e a='1' b='2'/><f c='3'/><e  a='4'\tb='5'/><f c='6'\r\n d='7'/><e b='8' a='9' /></r>",
       L"startDocument|start(r,r)|text()|start(e,e a=1 b=2)|end(e,e)|text()|start(f,f c=3)|end(f,f)|text()|"
       L"start(e,e a=4 b=5)|end(e,e)|text()|start(f,f c=6 d=7)|end(f,f)|text()|start(e,e a=9 b=8)|end(e,e)|text()|"
       L"end(r,r)|endDocument",
       ""},
      {L"<r><a><a><a/></a></a></r>",
       L"startDocument|start(r,r)|text()|start(a,a)|text()|start(a,a)|text()|start(a,a)|end(a,a)|text()|end(a,a)|"
       L"text()|end(a,a)|text()|end(r,r)|endDocument",
       ""},
  };
  checkCases(std::begin(cases), std::end(cases));
}

TEST(PaxEventParser, ParsesDocumentsOneAfterAnother) {
  Recorder recorder;
  recorder.parseText(L"<a/>", nullptr);
  // A new parse does not empty the recorded events, so the first document has to be removed by
  // hand.
  recorder.events.clear();
  recorder.parseText(L"<a/>", nullptr);
  // A finished parser expects character data first.
  EXPECT_EQ(recorder.events, L"startDocument|text()|start(a,a)|end(a,a)|endDocument");
  // The second parse ends without an error although the object has been used before.
  EXPECT_TRUE(recorder.getErrorText().IsEmpty());
}

// A qorString thrown by an event handler does not leave parseText. It ends the parse and becomes
// the error text, so neither the end of <stop/> nor <b/> is reported.
TEST(PaxEventParser, AnEventEndsTheParseByThrowingText) {
  struct Stopper : Recorder {
    void startElement(const qorString& l, const qorString& q, const Attributes& a) override {
      // Recording comes before the throw, otherwise the event that stops the parse would be absent
      // from the text. The qualified call is needed, as a plain one would call this override
      // again.
      Recorder::startElement(l, q, a);
      if (q == L"stop") throw qorString("stopped");
    }
  } stopper;
  stopper.parseText(L"<a><stop/><b/></a>", nullptr);
  EXPECT_EQ(stopper.events, L"startDocument|start(a,a)|text()|start(stop,stop)");
  EXPECT_EQ(std::wstring(stopper.getErrorText()), L"stopped");
}

// Index 0 is a although b was added first, since access by index follows the names. The refused
// second b leaves the value 1 in place, and an index equal to the count gives null.
TEST(PaxEventParser, AttributesKeepTheFirstOfARepeatedName) {
  Attributes attributes;
  EXPECT_TRUE(attributes.add("b", "1"));
  EXPECT_TRUE(attributes.add("a", "2"));
  EXPECT_FALSE(attributes.add("b", "3"));
  ASSERT_EQ(attributes.getCount(), 2u);
  EXPECT_EQ(std::wstring(attributes.getName(0)->name), L"a");
  EXPECT_EQ(std::wstring(attributes.getName(1)->value), L"1");
  EXPECT_EQ(attributes.getName(2), nullptr);
  attributes.clear();
  EXPECT_EQ(attributes.getCount(), 0u);
}

// In "a=b c" the equals sign is at 1 and the blank at 3. An empty range gives false. In a range
// with characters the result is true even when nothing matches, and the position is then the end
// of the range: looking for x from 0 to 5 gives 5. Callers have to compare the position with the
// end.
TEST(PaxEventParser, SearchesARange) {
  int pos = -1;
  qorString text("a=b c");
  EXPECT_FALSE(PAX_XML::PaxEventParser::findChar(L'=', text, 3, 3, pos));
  EXPECT_TRUE(PAX_XML::PaxEventParser::findChar(L'=', text, 0, 5, pos));
  EXPECT_EQ(pos, 1);
  EXPECT_TRUE(PAX_XML::PaxEventParser::findChar(L'x', text, 0, 5, pos));
  EXPECT_EQ(pos, 5);
  EXPECT_TRUE(PAX_XML::PaxEventParser::findFirstOf(" =", text, 2, 5, pos));
  EXPECT_EQ(pos, 3);
  EXPECT_TRUE(PAX_XML::PaxEventParser::findFirstNotOf("a=", text, 0, 5, pos));
  EXPECT_EQ(pos, 2);
  Recorder recorder;
  EXPECT_EQ(std::wstring(recorder.getVersion()), L"1.0.0 - $Rev: 187 $");
}

// ---------------------------------------------------------------------------
// Files and their encodings

class PaxEventParserFile : public ::testing::Test {
 protected:
  // The process id keeps test programs running at the same time out of each other's folder. Tests
  // within one process share the name, so each one creates the folder and removes it again.
  std::filesystem::path folder_ = std::filesystem::temp_directory_path() / ("pax_xml_" + std::to_string(::getpid()));
  void SetUp() override { std::filesystem::create_directories(folder_); }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  qorString write(const std::string& name, const std::string& bytes) {
    std::filesystem::path path = folder_ / name;
    // Binary mode keeps line ends and odd bytes as given. The unnamed stream is closed at the end
    // of the statement, so the content is on disk before the parser opens the file.
    std::ofstream(path, std::ios::binary) << bytes;
    return qorString(acad::fromUtf8(path.string()).c_str());
  }
};

// Writes the low byte first whatever the byte order of the machine: U+20AC becomes AC 20. A
// character beyond U+FFFF is already two units in the source text and needs no extra step.
std::string utf16le(const std::u16string& text, bool mark) {
  std::string bytes = mark ? std::string("\xFF\xFE", 2) : std::string();
  for (char16_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

TEST_F(PaxEventParserFile, ReadsTheThreeEncodings) {
  struct FileCase {
    const char* name;
    // A std::string keeps its length, which matters because UTF-16 text contains zero bytes.
    std::string bytes;
    const wchar_t* text;
  };
  // In the broken text C3 is followed by no continuation byte, so it becomes U+FFFD and the
  // bracket survives; the cut sequence E2 82 gives a single U+FFFD. Without mark or declaration
  // 0x80 is read as the euro sign. CR LF shrinks to a line feed, while a lone CR stays.
  const FileCase cases[] = {
      {"utf8-mark", "\xEF\xBB\xBF<a>\xC3\xA4\xF0\x9F\x98\x80</a>", L"\u00e4\U0001F600"},
      {"utf8-declared", "<?xml version='1.0' encoding='utf-8'?><a>\xC3\xA4</a>", L"\u00e4"},
      {"utf8-broken", "<?xml encoding=\"UTF-8\"?><a>\xC3(\xE2\x82</a>", L"\uFFFD(\uFFFD"},
      {"utf16-mark", utf16le(u"<a>\u00e4\u20ac\U0001F600</a>", true), L"\u00e4\u20ac\U0001F600"},
      {"utf16-no-mark", utf16le(u"<?xml version='1.0'?><a>\u00e4</a>", false), L"\u00e4"},
      {"ansi", "<a>\xE4\x80</a>", L"\u00e4\u20ac"},
      {"ansi-declared", "<?xml version=\"1.0\" encoding=\"Windows-1252\"?><a>\x9F</a>", L"\u0178"},
      {"crlf", "<a>x\r\ny\rz</a>", L"x\ny\rz"},
  };
  for (const FileCase& c : cases) {
    Recorder recorder;
    recorder.parseFile(write(c.name, c.bytes), nullptr);
    // Searches instead of comparing the whole text, as some rows report an XML declaration first.
    // The piece runs up to endDocument, so the parse must have completed.
    EXPECT_NE(recorder.events.find(L"text(" + std::wstring(c.text) + L")|end(a,a)|endDocument"), std::wstring::npos)
        << c.name << ": " << acad::toUtf8(recorder.events);
  }
}

// A reader that asks for it gets a byte sequence its encoding does not allow
// as malformed XML, at the line and position of the sequence; the text before
// it is handed on, nothing after it.
TEST_F(PaxEventParserFile, RefusesMalformedBytesWhenAsked) {
  // The message repeats the encoding as the file spells it. In the overlong row the declaration
  // takes 24 characters and <a> three, so the bad sequence starts at position 28. A zero byte
  // within a literal needs the explicit length of 2.
  const struct {
    const char* name;
    std::string bytes;
    const wchar_t* events;
    const wchar_t* error;
  } cases[] = {
      {"utf8-cut", "<?xml encoding=\"UTF-8\"?>\n<a>x\xC3(</a>", L"start(a,a)",
       L"Invalid byte sequence for encoding UTF-8 in line 2 on position 5"},
      {"utf8-overlong", "<?xml encoding=\"utf-8\"?><a>\xC0\xAF</a>", L"start(a,a)", L"Invalid byte sequence for encoding utf-8 in line 1 on position 28"},
      {"utf16-lone-surrogate", utf16le(u"<a>x", true) + std::string("\x00\xD8", 2) + utf16le(u"</a>", false),
       L"start(a,a)", L"Invalid byte sequence for encoding UTF-16LE in line 1 on position 5"},
  };
  for (const auto& c : cases) {
    Recorder recorder;
    // Has to be set before the parse. Without it a bad sequence is replaced by U+FFFD and the
    // parse goes on.
    recorder.refuseMalformedBytes(true);
    recorder.parseFile(write(c.name, c.bytes), nullptr);
    EXPECT_NE(recorder.events.find(c.events), std::wstring::npos) << c.name << ": " << acad::toUtf8(recorder.events);
    EXPECT_EQ(recorder.events.find(L"end(a"), std::wstring::npos) << c.name;
    EXPECT_EQ(std::wstring(recorder.getErrorMessage()), c.error) << c.name;
  }
}

TEST_F(PaxEventParserFile, RefusesOtherEncodings) {
  // The big-endian text is ten bytes with zeros among them, hence the explicit length. Its literal
  // is split before the letter a, which would otherwise be read as another digit of the
  // hexadecimal escape.
  const std::pair<const char*, std::string> refused[] = {
      {"utf16be", std::string("\xFE\xFF\x00<\x00"
                              "a\x00/\x00>",
                              10)},
      {"ebcdic", "\x4C\x6F\xA7\x94\x93\x40"},
      {"latin1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>"},
  };
  for (const auto& [name, bytes] : refused) {
    // The command line is shared by the whole process, so the message of the row before has to go
    // first. A refused file yields no event at all, not even startDocument.
    acad::CommandLine::instance().clearTranscript();
    Recorder recorder;
    recorder.parseFile(write(name, bytes), nullptr);
    EXPECT_EQ(recorder.events, L"") << name;
    EXPECT_EQ(acad::CommandLine::instance().transcript(), L"\n qor: Format nicht unterst\u00fctzt") << name;
  }
  // A file that does not exist ends silently, with neither an event nor the message of a refused
  // encoding.
  acad::CommandLine::instance().clearTranscript();
  Recorder missing;
  missing.parseFile(qorString((folder_ / "missing.xml").c_str()), nullptr);
  EXPECT_EQ(missing.events, L"");
  EXPECT_EQ(acad::CommandLine::instance().transcript(), L"");
}

TEST_F(PaxEventParserFile, ReadsAcrossBlocksAndStopsAtTheEndOfTheFile) {
  // Long enough for several decoded blocks, with a multi-byte character at every offset.
  std::string body;
  std::wstring expected;
  for (int i = 0; i < 40000; ++i) {
    body += "x\xC3\xA4";
    expected += L"x\u00e4";
  }
  Recorder recorder;
  const std::string mark = "\xEF\xBB\xBF";
  recorder.parseFile(write("long", mark + "<a>" + body + "</a>"), &recorder);
  // The text arrives as one event although it spans several blocks. Comparing inside EXPECT_TRUE
  // keeps 80000 characters out of the failure output.
  EXPECT_TRUE(recorder.events == L"startDocument|start(a,a)|text(" + expected + L")|end(a,a)|endDocument");
  Recorder cut;
  cut.parseFile(write("cut", mark + "<a>" + body), &cut);
  EXPECT_EQ(std::wstring(cut.getErrorText()), L"Premature EOF");
  // Three characters for <a>, 80000 for the text and one for the end of the input; the byte order
  // mark is not counted.
  EXPECT_EQ(cut.lastCount, 3 + 80000 + 1);
}

// A file is read in blocks of 16384 characters, a text at once: both give the same
// events at the same positions. The repeated piece has an odd length, so that the
// ends of the blocks fall on each of its characters in turn.
TEST_F(PaxEventParserFile, BlocksGiveTheEventsOfTheWholeText) {
  std::wstring piece = L"<elem k='v\u00e4' v=\"a&amp;\nb\">t\nu</elem><f/><!-- c -->x&lt;<g a=\"1\">yy</g>";
  // 16384 is a power of two and shares no factor with an odd length, so as many block ends as the
  // piece has characters meet every offset once. With a length of 5 they would fall on 4, 3, 2, 1
  // and 0. An even length would leave offsets out.
  if (piece.size() % 2 == 0) piece += L" ";
  std::wstring document = L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>";
  while (document.size() < (piece.size() + 2) * 16384) document += piece;
  document += L"</r>";
  Recorder fromText;
  fromText.parseText(document.c_str(), &fromText);
  // Stops here on an error, since two parses that fail alike would pass the comparisons below.
  ASSERT_TRUE(fromText.getErrorText().IsEmpty()) << acad::toUtf8(std::wstring(fromText.getErrorMessage()));
  Recorder fromFile;
  fromFile.parseFile(write("blocks.xml", acad::toUtf8(document)), &fromFile);
  EXPECT_TRUE(fromFile.events == fromText.events);
  EXPECT_EQ(fromFile.positions, fromText.positions);
  EXPECT_EQ(fromFile.lastLine, fromText.lastLine);
  EXPECT_EQ(fromFile.lastColumn, fromText.lastColumn);
  EXPECT_EQ(fromFile.lastCount, fromText.lastCount);
}

TEST_F(PaxEventParserFile, NeverExpandsOrFetchesDeclaredEntities) {
  // A document type beside the file that would define the entity if it were read,
  // and the classic ten levels of nested entities.
  write("ext.dtd", "<!ENTITY e \"fetched\">");
  std::string laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n <!ENTITY lol \"lol\">\n";
  for (int level = 1; level <= 9; ++level) {
    laughs += " <!ENTITY lol" + std::to_string(level) + " \"";
    // Level 1 refers to lol, which has no number, and every later level to the one before.
    // Expanded in full, lol9 would be 10 to the power of 9 copies of lol.
    for (int i = 0; i < 10; ++i) laughs += "&lol" + (level == 1 ? std::string() : std::to_string(level - 1)) + ";";
    laughs += "\">\n";
  }
  laughs += "]>\n<lolz>&lol9;</lolz>\n";
  const std::pair<std::string, const char*> documents[] = {
      {"<!DOCTYPE a SYSTEM \"ext.dtd\"><a>&e;</a>", "Unknown entity: e"},
      {"<!DOCTYPE a [<!ENTITY % p SYSTEM \"ext.dtd\"> %p;]><a>&e;</a>", "Unknown entity: e"},
      {laughs, "Unknown entity: lol9"},
  };
  for (const auto& [document, error] : documents) {
    Recorder recorder;
    // Each row overwrites doc.xml in the folder that also holds ext.dtd, so the relative name in
    // the document type points to an existing file.
    recorder.parseFile(write("doc.xml", document), nullptr);
    EXPECT_EQ(std::wstring(recorder.getErrorText()), std::wstring(qorString(error))) << document;
    EXPECT_EQ(recorder.events.find(L"fetched"), std::wstring::npos);
    EXPECT_EQ(recorder.events.find(L"endDocument"), std::wstring::npos);
  }
}

// A byte order mark or the pattern of zero bytes decides first, then a complete declaration, then
// the code page at the end of the locale name. A declaration without its ?> or with a missing
// equals sign is passed over, while a name without quotes is accepted. A name can be chosen
// although files in that encoding are refused, such as UTF-16BE.
TEST(PaxXmlInput, ChoosesTheEncoding) {
  struct EncodingCase {
    std::string head;
    const char* locale;
    const char* encoding;
  };
  const EncodingCase cases[] = {
      {"<a/>", "C", "WINDOWS-1252"},
      {"<a/>", "German_Germany.1252", "WINDOWS-1252"},
      {"<a/>", "de_DE.UTF-8", "utf-8"},
      {"<a/>", ".65001", "WINDOWS-65001"},
      {"<?xml version='1.0' encoding='UTF-8'?>", "C", "UTF-8"},
      {"<?xml version='1.0' encoding = \"latin1\" ?>", "C", "latin1"},
      {"<?xml encoding=cp850 ?>", "C", "cp850"},
      {"<?xml version 1.0 encoding='x'?>", "C", "WINDOWS-1252"},
      {"<?xml encoding='utf-8'", "C", "WINDOWS-1252"},
      {std::string("\xEF\xBB\xBF<a/>"), "C", "UTF-8"},
      {std::string("\xFF\xFE<\0", 4), "C", "UTF-16LE"},
      {std::string("<\0?\0", 4), "C", "UTF-16LE"},
      {std::string("\xFE\xFF\0<", 4), "C", "UTF-16BE"},
      {std::string("\0\0\xFE\xFF", 4), "C", "UTF-32BE"},
      {std::string("<\0\0\0", 4), "C", "UTF-32LE"},
      {"\x4C\x6F\xA7\x94", "C", "IBM037"},
      {"<a", "C", "WINDOWS-1252"},
  };
  for (const EncodingCase& c : cases) {
    std::string defaultEncoding;
    EXPECT_EQ(PAX_XML::chooseEncodingName(c.head, c.locale, defaultEncoding), c.encoding) << c.head << " " << c.locale;
  }
  PAX_XML::InputEncoding encoding;
  // The case of the name does not matter, but the byte order has to be part of it: UTF-16 alone is
  // not readable.
  EXPECT_TRUE(PAX_XML::readableEncoding("Utf-16LE", encoding));
  EXPECT_EQ(encoding, PAX_XML::InputEncoding::Utf16LE);
  EXPECT_FALSE(PAX_XML::readableEncoding("UTF-16", encoding));
}

}  // namespace
