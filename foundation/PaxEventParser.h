// The system's streaming XML reader. A reader of one file kind derives from
// PaxEventParser, overrides the events it needs and calls parseFile or parseText.
//
// Not a validating or namespace-aware processor: a prefix is split off at the last
// colon, document type declarations are skipped (nothing is ever fetched or
// opened), end tags match start tags ignoring case, and the only named entities are
// the six of the constructor. Inside a parse an error travels as a thrown qorString
// and ends the parse; an event may throw one too.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/qorString.h"

namespace PAX_XML {

class FileInput;

struct Attribute {
  qorString name;
  qorString value;
};

// The attributes of one start tag or processing instruction, always in ascending
// name order (the string type's case-sensitive order), never in document order.
class Attributes {
 public:
  Attributes();
  Attributes(const Attributes&) = delete;
  Attributes& operator=(const Attributes&) = delete;
  virtual ~Attributes();

  // False, changing nothing, when the name is present already: the first wins.
  bool add(const qorString& name, const qorString& value);
  // The i-th record in name order, or null; read name and value from it.
  const Attribute* getName(std::uint64_t i) const;
  std::uint64_t getCount() const { return count_; }
  void clear() {
    count_ = 0;
    appended_ = 0;
  }

 private:
  friend class PaxEventParser;
  // The parser appends in document order and orders once when the tag is complete.
  // The records keep that order, and the next tag of the same kind finds its names
  // at the same places.
  Attribute& appendUnsorted();
  void sortKeepingFirst();
  void order();
  // The record the next appendUnsorted hands out, or null when there is none yet.
  const Attribute* nextRecord() const { return appended_ < records_.size() ? records_[appended_].get() : nullptr; }

  // Records are kept for reuse; the first appended_ are in use, in document order,
  // and order_ holds count_ of their indices in name order, the later of two equal
  // names left out.
  std::vector<std::unique_ptr<Attribute>> records_;
  std::vector<std::size_t> order_;
  std::size_t appended_ = 0;
  std::uint64_t count_ = 0;
  // The last order was made of sortedAppended_ records with these names; unless a
  // name changed since, the same records have the same order again.
  std::size_t sortedAppended_ = static_cast<std::size_t>(-1);
  std::uint64_t sortedCount_ = 0;
  bool namesChanged_ = false;
};

// Progress of a parse, called after every step with the parser's counters.
class PaxParserCB {
 public:
  virtual ~PaxParserCB() = default;
  virtual void progress(int line, int column, std::int64_t count) = 0;
};

class PaxEventParser {
 public:
  PaxEventParser();
  PaxEventParser(const PaxEventParser&) = delete;
  PaxEventParser& operator=(const PaxEventParser&) = delete;
  virtual ~PaxEventParser();

  // Events; the strings and attributes are the parser's buffers, valid during the call.
  virtual void startDocument(std::int64_t position);
  virtual void endDocument(std::int64_t position);
  virtual void processingInstruction(const qorString& target, const Attributes& attributes, std::int64_t position);
  virtual void startElement(const qorString& localName, const qorString& qName, const Attributes& attributes);
  virtual void endElement(const qorString& localName, const qorString& qName);
  virtual void characters(const qorString& text, std::int64_t position);
  virtual void comment(const qorString& text, std::int64_t position);

  // Reads the file at path in UTF-8, UTF-16LE or Windows-1252; a file that cannot be
  // opened ends silently, another encoding is reported.
  void parseFile(const qorString& path, PaxParserCB* callback);
  void parseText(const qorString& text, PaxParserCB* callback);
  // Whether parseFile takes a byte sequence its encoding does not allow as
  // malformed XML (line and position of the sequence) instead of reading it as
  // U+FFFD. Off unless a reader asks.
  void refuseMalformedBytes(bool on) { refuseMalformed_ = on; }

  // Searches of a text in [from, to): false when from is not below to, otherwise true
  // with pos the index found, or to when there is none.
  static bool findChar(wchar_t ch, const qorString& text, int from, int to, int& pos);
  static bool findFirstOf(const qorString& set, const qorString& text, int from, int to, int& pos);
  static bool findFirstNotOf(const qorString& set, const qorString& text, int from, int to, int& pos);

  qorString getVersion() const;

  // The line being read and the position in it; readers quote them in their own
  // messages.
  int getLine() const { return line_; }
  int getPosition() const { return column_; }

  // The error that ended the last parse ("Premature EOF"), empty after a complete
  // one, and the same with its line and position.
  const qorString& getErrorText() const { return errorText_; }
  qorString getErrorMessage() const;
  // The encoding the last file was read in, or was refused for.
  const qorString& getEncoding() const { return encoding_; }

  // Bounds that end a parse with an error instead of exhausting memory or stack.
  static constexpr int cMaxDepth = 1024;
  static constexpr std::size_t cMaxNameLength = 65536;
  static constexpr std::size_t cMaxValueLength = 1048576;
  static constexpr std::size_t cMaxTextLength = 33554432;
  static constexpr std::size_t cMaxAttributes = 4096;
  static constexpr std::size_t cMaxReferenceLength = 256;

 protected:
  // The next character that is not whitespace.
  wchar_t skipWhite();

 private:
  enum State : char { kNew = 0, kTag = 'd', kInstruction = 'e', kComment = 'f', kText = 'h' };

  // A token being read, and whether a NUL entered it: an event receives a token up
  // to its first NUL, as the string type's C-string assignment gives it.
  struct Token {
    std::wstring text;
    bool nul = false;
    void clear() {
      text.clear();
      nul = false;
    }
    void push(wchar_t c) {
      text.push_back(c);
      nul |= c == 0;
    }
  };

  void run(PaxParserCB* callback);
  bool step();  // true when the document element was closed
  void readCharacterData();
  void readComment();
  void readName(Token& name);
  void appendRun(Token& token, wchar_t first, wchar_t second, std::size_t limit, const char* what);
  wchar_t readAttributes(Attributes& attributes, bool instruction);
  void readReference(Token& out);
  bool closeElement();
  bool closeInnermost();
  bool spells(const wchar_t* at, const std::wstring& name) const;
  // The qualified and the local name of the tag in tagName_.
  void setEventNames(qorString& qName, qorString& localName);
  void expect(const wchar_t* text);
  [[noreturn]] void fail(const qorString& text);
  [[noreturn]] void failEof();
  void checkLength(const Token& token, std::size_t limit, const char* what);
  static void assignToken(qorString& target, const Token& token, std::size_t from = 0);
  static void assignChangedToken(qorString& target, const Token& token);

  wchar_t nextChar();
  wchar_t nextNonWhite();
  wchar_t nextNonWhite(const wchar_t*& at);
  bool fillInput();
  void giveBack(wchar_t c);
  void consumeRun(const wchar_t* runEnd);

  State state_ = kNew;
  int line_ = 0;
  std::int64_t count_ = 0;
  int column_ = 0;
  wchar_t current_ = 0;

  // Buffers of one step; the qorString ones are what the events receive.
  Token name_;
  Token value_;
  Token text_;
  Token tagName_;
  std::wstring reference_;
  wchar_t pushback_[4] = {};
  int pushbackCount_ = 0;
  int pushbackNext_ = 0;
  // Character data that ended at "<" and the character after it, both read and
  // counted, leaves that character here for the tag that follows.
  wchar_t tagStart_ = 0;
  bool haveTagStart_ = false;
  qorString eventText_;
  qorString eventName_;
  qorString eventLocalName_;
  Attributes attributes_;
  std::map<std::wstring, std::wstring> entities_;
  qorString errorText_;

  // A name as a start tag spelt it and the two event texts made of it.
  struct ElementName {
    std::wstring name;
    qorString qName;
    qorString localName;
    std::unique_ptr<Attributes> attributes;  // of the last element of the name
  };
  // One depth of open elements: the last few names its elements had (documents repeat
  // a few names at each depth over and over) and which of them the open one has. The
  // start tag of a name it holds takes the event texts over as they are, and the end
  // tag hands them on when it spells the name alike.
  struct OpenElement {
    static constexpr int cNames = 4;
    ElementName names[cNames];
    int current = 0;
    int next = 0;  // the slot a new name takes
    const ElementName& name() const { return names[current]; }
  };

  // The document element is closed when the open elements are back at rootDepth_.
  bool haveRoot_ = false;
  std::size_t rootDepth_ = 0;
  std::vector<OpenElement> openElements_;  // the first openCount_ are open
  std::size_t openCount_ = 0;

  // Input: the text of parseText, or blocks decoded from the file.
  std::unique_ptr<FileInput> file_;
  std::vector<wchar_t> block_;
  const wchar_t* cursor_ = nullptr;
  const wchar_t* end_ = nullptr;
  bool fromFile_ = false;
  qorString inputText_;

  qorString defaultEncoding_;
  qorString encoding_;
  bool refuseMalformed_ = false;
};

}  // namespace PAX_XML
