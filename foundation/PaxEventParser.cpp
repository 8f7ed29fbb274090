#include "foundation/PaxEventParser.h"

#include <algorithm>
#include <clocale>
#include <cwchar>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "foundation/GlobalConstants.h"
#include "foundation/PaxXmlInput.h"
#include "foundation/qorMessage.h"
#include "platform/win/Files.h"

namespace PAX_XML {

namespace {

// Decoded characters held at a time while a file is read.
constexpr std::size_t cBlockSize = 16384;

// The character classes of the reader, for the characters below 128; every code
// point from 127 on is a name character.
struct CharClasses {
  bool name[128] = {};
  bool white[128] = {};
  constexpr CharClasses() {
    for (int c = 'A'; c <= 'Z'; ++c) name[c] = true;
    for (int c = 'a'; c <= 'z'; ++c) name[c] = true;
    for (int c = '0'; c <= '9'; ++c) name[c] = true;
    name['-'] = name['.'] = name[':'] = name['_'] = true;
    white[' '] = white['\t'] = white['\r'] = white['\n'] = true;
  }
};
constexpr CharClasses cClasses;

inline bool isNameChar(wchar_t c) {
  return static_cast<std::uint32_t>(c) >= 127 || cClasses.name[static_cast<std::uint32_t>(c)];
}
inline bool isWhite(wchar_t c) {
  return static_cast<std::uint32_t>(c) < 128 && cClasses.white[static_cast<std::uint32_t>(c)];
}

// Case is ignored as the classic locale does: A to Z only.
inline wchar_t foldCase(wchar_t c) { return c >= L'A' && c <= L'Z' ? c + (L'a' - L'A') : c; }
bool equalNoCase(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  if (std::wmemcmp(a.data(), b.data(), a.size()) == 0) return true;  // the usual case: spelt alike
  return std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) { return foldCase(x) == foldCase(y); });
}

// The first character in [p, end) that is first or second, a line feed (which the
// counters must see) or a NUL (at which an event's text ends), or end: the end of a
// run of character data or of an attribute value in the input block. Four
// characters at a time where the processor has the instructions for it.
const wchar_t* findRunEnd(const wchar_t* p, const wchar_t* end, wchar_t first, wchar_t second) {
#ifdef __SSE2__
  static_assert(sizeof(wchar_t) == 4);
  const __m128i a = _mm_set1_epi32(first), b = _mm_set1_epi32(second);
  const __m128i lineFeed = _mm_set1_epi32(L'\n'), nul = _mm_setzero_si128();
  for (; end - p >= 4; p += 4) {
    const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi32(chars, a), _mm_cmpeq_epi32(chars, b)),
                                      _mm_or_si128(_mm_cmpeq_epi32(chars, lineFeed), _mm_cmpeq_epi32(chars, nul)));
    const int mask = _mm_movemask_ps(_mm_castsi128_ps(hits));
    if (mask) return p + __builtin_ctz(static_cast<unsigned>(mask));
  }
#endif
  for (; p < end; ++p)
    if (*p == first || *p == second || *p == L'\n' || *p == 0) return p;
  return end;
}

// The texts of a tag's names are short: a loop over them costs less than the library
// calls that compare strings of any length.
bool sameText(const std::wstring& a, const std::wstring& b) {
  const std::size_t n = a.size();
  if (n != b.size()) return false;
  const wchar_t *x = a.data(), *y = b.data();
  for (std::size_t i = 0; i < n; ++i)
    if (x[i] != y[i]) return false;
  return true;
}

// The string type's order of the wide texts: by code units, a prefix first.
bool lessByCodeUnits(const qorString& a, const qorString& b) {
  const std::wstring &x = a.GetWideText(), &y = b.GetWideText();
  const std::size_t n = std::min(x.size(), y.size());
  for (std::size_t i = 0; i < n; ++i)
    if (x[i] != y[i]) return static_cast<std::uint32_t>(x[i]) < static_cast<std::uint32_t>(y[i]);
  return x.size() < y.size();
}

// The number of a character reference ("#65", "#x41"); false when none converts or it
// names no code point. Like the conversion the format has always used, digits after
// the number are ignored.
bool referenceNumber(const std::wstring& name, wchar_t& code) {
  bool hex = name.size() > 1 && name[1] == L'x';
  std::size_t i = hex ? 2 : 1;
  std::uint32_t value = 0;
  std::size_t digits = 0;
  for (; i < name.size(); ++i, ++digits) {
    wchar_t c = name[i];
    std::uint32_t digit;
    if (c >= L'0' && c <= L'9') {
      digit = c - L'0';
    } else if (hex && c >= L'a' && c <= L'f') {
      digit = c - L'a' + 10;
    } else if (hex && c >= L'A' && c <= L'F') {
      digit = c - L'A' + 10;
    } else {
      break;
    }
    value = value * (hex ? 16 : 10) + digit;
    if (value > 0x10FFFF) return false;
  }
  // U+0000 is no character XML allows, not even as a reference.
  if (digits == 0 || value == 0) return false;
  code = static_cast<wchar_t>(value);
  return true;
}

// The end of the run of name characters from p, or end (see isNameChar), four
// characters at a time where the processor has the instructions for it: setting the
// case bit turns the capitals into small letters and the underscore into 127.
const wchar_t* findNameEnd(const wchar_t* p, const wchar_t* end) {
#ifdef __SSE2__
  const __m128i caseBit = _mm_set1_epi32(0x20), zero = _mm_setzero_si128();
  for (; end - p >= 4; p += 4) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i lower = _mm_or_si128(c, caseBit);
    const __m128i letter =
        _mm_and_si128(_mm_cmpgt_epi32(lower, _mm_set1_epi32(L'a' - 1)), _mm_cmplt_epi32(lower, _mm_set1_epi32(L'z' + 1)));
    // From 127 on; as signed numbers, code units beyond 0x7FFFFFFF are below zero.
    const __m128i high = _mm_or_si128(_mm_cmpgt_epi32(lower, _mm_set1_epi32(126)), _mm_cmplt_epi32(c, zero));
    const __m128i digitOrMark =
        _mm_and_si128(_mm_cmpgt_epi32(c, _mm_set1_epi32(L'-' - 1)), _mm_cmplt_epi32(c, _mm_set1_epi32(L':' + 1)));
    const __m128i name = _mm_or_si128(_mm_or_si128(letter, high),
                                      _mm_andnot_si128(_mm_cmpeq_epi32(c, _mm_set1_epi32(L'/')), digitOrMark));
    const int stops = ~_mm_movemask_ps(_mm_castsi128_ps(name)) & 15;
    if (stops) return p + __builtin_ctz(static_cast<unsigned>(stops));
  }
#endif
  while (p < end && isNameChar(*p)) ++p;
  return p;
}

}  // namespace

// ---------------------------------------------------------------------------
// Attributes

Attributes::Attributes() = default;
Attributes::~Attributes() = default;

Attribute& Attributes::appendUnsorted() {
  if (appended_ == records_.size()) records_.push_back(std::make_unique<Attribute>());
  return *records_[appended_++];
}

bool Attributes::add(const qorString& name, const qorString& value) {
  auto begin = order_.begin(), end = order_.begin() + static_cast<std::ptrdiff_t>(count_);
  auto at = std::lower_bound(begin, end, name,
                             [this](std::size_t r, const qorString& n) { return records_[r]->name.Compare(n) < 0; });
  if (at != end && records_[*at]->name.Compare(name) == 0) return false;
  const std::size_t position = static_cast<std::size_t>(at - begin);
  Attribute& record = appendUnsorted();
  record.name = name;
  record.value = value;
  namesChanged_ = true;
  if (order_.size() < appended_) order_.resize(appended_);
  std::copy_backward(order_.begin() + static_cast<std::ptrdiff_t>(position),
                     order_.begin() + static_cast<std::ptrdiff_t>(count_),
                     order_.begin() + static_cast<std::ptrdiff_t>(count_ + 1));
  order_[position] = appended_ - 1;
  ++count_;
  return true;
}

// Tags of one kind follow each other with the same attributes: their order is made
// once.
void Attributes::sortKeepingFirst() {
  if (!namesChanged_ && appended_ == sortedAppended_) {
    count_ = sortedCount_;
    return;
  }
  namesChanged_ = false;
  sortedAppended_ = appended_;
  order();
  sortedCount_ = count_;
}

// A stable order keeps repeated names in document order, so dropping all but the
// first of each run gives what add would have kept. A tag's few attributes are ordered
// by insertion, long lists by the library's stable sort.
void Attributes::order() {
  if (order_.size() < appended_) order_.resize(appended_);
  for (std::size_t i = 0; i < appended_; ++i) order_[i] = i;
  count_ = appended_;
  if (appended_ < 2) return;
  auto begin = order_.begin(), end = order_.begin() + static_cast<std::ptrdiff_t>(appended_);
  const auto less = [this](std::size_t a, std::size_t b) { return lessByCodeUnits(records_[a]->name, records_[b]->name); };
  bool sorted = true;
  for (auto i = begin + 1; i != end; ++i) {
    if (!less(*(i - 1), *i)) {
      sorted = false;
      break;
    }
  }
  if (sorted) return;
  if (appended_ <= 16) {
    for (auto i = begin + 1; i != end; ++i)
      for (auto j = i; j != begin && less(*j, *(j - 1)); --j) std::iter_swap(j, j - 1);
  } else {
    std::stable_sort(begin, end, less);
  }
  auto last = std::unique(begin, end, [this](std::size_t a, std::size_t b) {
    return records_[a]->name.Compare(records_[b]->name) == 0;
  });
  count_ = static_cast<std::uint64_t>(last - begin);
}

const Attribute* Attributes::getName(std::uint64_t i) const {
  return i < count_ ? records_[order_[i]].get() : nullptr;
}

// ---------------------------------------------------------------------------
// Construction and events

PaxEventParser::PaxEventParser() {
  const std::pair<const wchar_t*, const wchar_t*> predefined[] = {{L"amp", L"&"}, {L"quot", L"\""}, {L"apos", L"'"},
                                                                  {L"lt", L"<"},  {L"gt", L">"},    {L"nbsp", L" "}};
  for (const auto& [name, replacement] : predefined) entities_.emplace(name, replacement);
}

PaxEventParser::~PaxEventParser() = default;

void PaxEventParser::startDocument(std::int64_t) {}
void PaxEventParser::endDocument(std::int64_t) {}
void PaxEventParser::processingInstruction(const qorString&, const Attributes&, std::int64_t) {}
void PaxEventParser::startElement(const qorString&, const qorString&, const Attributes&) {}
void PaxEventParser::endElement(const qorString&, const qorString&) {}
void PaxEventParser::characters(const qorString&, std::int64_t) {}
void PaxEventParser::comment(const qorString&, std::int64_t) {}

qorString PaxEventParser::getVersion() const {
  qorString version;
  version.Format(L"%d.%d.%d - %s", 1, 0, 0, static_cast<const wchar_t*>(cPaxXmlRevision));
  return version;
}

// ---------------------------------------------------------------------------
// Entry points

void PaxEventParser::parseFile(const qorString& path, PaxParserCB* callback) {
  if (!file_) file_ = std::make_unique<FileInput>();
  file_->close();
  if (!file_->open(win::linuxPath(path.GetWideText()))) return;

  std::string defaultEncoding;
  const char* locale = std::setlocale(LC_CTYPE, nullptr);
  std::string encoding = chooseEncodingName(file_->head(192), locale ? locale : "C", defaultEncoding);
  defaultEncoding_ = defaultEncoding.c_str();
  encoding_ = encoding.c_str();
  InputEncoding readAs;
  if (!readableEncoding(encoding, readAs)) {
    file_->close();
    _PrintMessage(L"Format nicht unterstützt");
    return;
  }
  file_->refuseMalformed(refuseMalformed_);
  file_->start(readAs);
  block_.resize(cBlockSize);
  fromFile_ = true;
  cursor_ = end_ = block_.data();
  run(callback);
  fromFile_ = false;
  cursor_ = end_ = nullptr;
  file_->close();
}

void PaxEventParser::parseText(const qorString& text, PaxParserCB* callback) {
  inputText_ = text;
  const wchar_t* begin = inputText_;
  fromFile_ = false;
  cursor_ = begin;
  end_ = begin + std::wcslen(begin);  // a NUL ends the input
  struct Reset {
    PaxEventParser& parser;
    ~Reset() {
      parser.inputText_.Empty();
      parser.cursor_ = parser.end_ = nullptr;
    }
  } reset{*this};
  run(callback);
}

void PaxEventParser::run(PaxParserCB* callback) {
  line_ = 1;
  pushbackCount_ = 0;
  haveTagStart_ = false;
  text_.clear();
  haveRoot_ = false;
  attributes_.clear();
  errorText_.Empty();
  startDocument(0);
  for (;;) {
    bool closedDocument;
    try {
      closedDocument = step();
    } catch (const qorString& error) {
      errorText_ = error;
      if (callback) callback->progress(line_, column_, count_);
      return;
    }
    if (callback) callback->progress(line_, column_, count_);
    if (closedDocument) {
      endDocument(count_);
      return;
    }
  }
}

qorString PaxEventParser::getErrorMessage() const {
  qorString message;
  if (!errorText_.IsEmpty())
    message.Format(L"%s in line %d on position %d", static_cast<const wchar_t*>(errorText_), line_, column_);
  return message;
}

// ---------------------------------------------------------------------------
// Reading characters

// Only called when the current block is used up.
bool PaxEventParser::fillInput() {
  if (!fromFile_ || !file_ || !file_->isOpen()) return false;
  std::size_t got = file_->read(block_.data(), block_.size());
  if (got == 0 && file_->malformed()) {
    // The position is that of the sequence, as for a character out of place.
    ++count_;
    ++column_;
    fail(qorString(L"Invalid byte sequence for encoding ") + encoding_);
  }
  if (got == 0) return false;
  cursor_ = block_.data();
  end_ = cursor_ + got;
  return true;
}

void PaxEventParser::failEof() {
  ++count_;
  ++column_;
  throw qorString("Premature EOF");
}

void PaxEventParser::fail(const qorString& text) { throw text; }

inline wchar_t PaxEventParser::nextChar() {
  wchar_t c;
  if (pushbackCount_) {
    c = pushback_[pushbackNext_++];
    if (pushbackNext_ == pushbackCount_) pushbackNext_ = pushbackCount_ = 0;
    current_ = c;
    return c;
  }
  if (cursor_ == end_ && !fillInput()) failEof();
  c = *cursor_++;
  if (c == L'\n') {
    ++line_;
    column_ = 0;
  } else {
    ++count_;
    ++column_;
  }
  current_ = c;
  return c;
}

inline void PaxEventParser::giveBack(wchar_t c) { pushback_[pushbackCount_++] = c; }

wchar_t PaxEventParser::skipWhite() {
  for (;;) {
    wchar_t c = nextChar();
    if (!isWhite(c)) return c;
  }
}

// skipWhite for the parser's own steps: the usual white space before the next
// character, blanks and tabs of the block without a line feed, is passed over
// without a step per character. at tells where the character stands in the block
// then (null when skipWhite had to find it).
inline wchar_t PaxEventParser::nextNonWhite(const wchar_t*& at) {
  if (!pushbackCount_) {
    const wchar_t* p = cursor_;
    while (p < end_ && (*p == L' ' || *p == L'\t' || *p == L'\r')) ++p;
    if (p < end_ && *p != L'\n') {
      consumeRun(p);
      at = p;
      return nextChar();
    }
  }
  at = nullptr;
  return skipWhite();
}

inline wchar_t PaxEventParser::nextNonWhite() {
  const wchar_t* at;
  return nextNonWhite(at);
}

// Counts a run of characters taken straight from the input block; a run never holds
// a line feed, so every character counts once and the column moves with it.
inline void PaxEventParser::consumeRun(const wchar_t* runEnd) {
  const std::ptrdiff_t n = runEnd - cursor_;
  if (n == 0) return;
  count_ += n;
  column_ += static_cast<int>(n);
  current_ = runEnd[-1];
  cursor_ = runEnd;
}

void PaxEventParser::checkLength(const Token& token, std::size_t limit, const char* what) {
  if (token.text.size() > limit) fail(qorString(what));
}

void PaxEventParser::assignToken(qorString& target, const Token& token, std::size_t from) {
  const wchar_t* text = token.text.c_str() + from;
  target.Assign(text, token.nul ? std::wcslen(text) : token.text.size() - from);
}

// Names recur from element to element: comparing costs less than copying.
void PaxEventParser::assignChangedToken(qorString& target, const Token& token) {
  if (token.nul || !sameText(target.GetWideText(), token.text)) assignToken(target, token);
}

// The rest of a name: a run of name characters; the first other character stays
// in the input.
void PaxEventParser::readName(Token& name) {
  for (;;) {
    if (!pushbackCount_) {
      const wchar_t* p = findNameEnd(cursor_, end_);
      name.text.append(cursor_, static_cast<std::size_t>(p - cursor_));
      consumeRun(p);
      checkLength(name, cMaxNameLength, "Name too long");
      if (p < end_) return;
      if (!fillInput()) failEof();
      continue;
    }
    wchar_t c = nextChar();
    if (!isNameChar(c)) {
      giveBack(c);
      return;
    }
    name.push(c);
  }
}

// Appends the run of the input block up to its next stop (findRunEnd with first and
// second) to the token; nothing while characters wait in the pushback.
void PaxEventParser::appendRun(Token& token, wchar_t first, wchar_t second, std::size_t limit, const char* what) {
  if (pushbackCount_) return;
  const wchar_t* p = findRunEnd(cursor_, end_, first, second);
  token.text.append(cursor_, static_cast<std::size_t>(p - cursor_));
  consumeRun(p);
  checkLength(token, limit, what);
}

void PaxEventParser::expect(const wchar_t* text) {
  for (const wchar_t* p = text; *p; ++p) {
    if (nextChar() != *p) fail(qorString(L"Inputexpected: ") + text);
  }
}

// ---------------------------------------------------------------------------
// One step

void PaxEventParser::readReference(Token& out) {
  reference_.clear();
  for (wchar_t c = nextChar(); c != L';'; c = nextChar()) {
    reference_.push_back(c);
    if (reference_.size() > cMaxReferenceLength) fail(qorString(L"Unknown entity: ") + reference_.c_str());
  }
  if (!reference_.empty() && reference_[0] == L'#') {
    wchar_t code;
    if (!referenceNumber(reference_, code)) fail(qorString(L"Unknown entity: ") + reference_.c_str());
    out.push(code);
    return;
  }
  auto entity = entities_.find(reference_);
  if (entity == entities_.end() || entity->second.empty()) fail(qorString(L"Unknown entity: ") + reference_.c_str());
  out.text.append(entity->second);
}

void PaxEventParser::readCharacterData() {
  text_.clear();
  // The usual text is a stretch of the block without references up to a tag whose
  // first character follows in the block: it goes to the event as it stands there.
  // Its line feeds are counted on the way; an empty text leaves an empty event text
  // as it is.
  if (!pushbackCount_) {
    const wchar_t* begin = cursor_;
    const wchar_t* p = findRunEnd(begin, end_, L'<', L'&');
    for (;;) {
      consumeRun(p);
      if (static_cast<std::size_t>(p - begin) > cMaxTextLength) fail(qorString("Text too long"));
      if (p == end_ || *p != L'\n') break;
      nextChar();
      p = findRunEnd(cursor_, end_, L'<', L'&');
    }
    if (end_ - p > 2 && p[0] == L'<' && p[1] != L'!') {
      nextChar();
      tagStart_ = nextChar();
      haveTagStart_ = true;
      if (p != begin || !eventText_.IsEmpty()) eventText_.Assign(begin, static_cast<std::size_t>(p - begin));
      characters(eventText_, count_);
      return;
    }
    text_.text.assign(begin, static_cast<std::size_t>(p - begin));
  }
  for (;;) {
    appendRun(text_, L'<', L'&', cMaxTextLength, "Text too long");
    wchar_t c = nextChar();
    if (c == L'&') {
      readReference(text_);
      continue;
    }
    if (c != L'<') {
      text_.push(c);
      continue;
    }
    wchar_t first = nextChar();
    if (first != L'!') {
      giveBack(L'<');
      giveBack(first);
      break;
    }
    wchar_t second = nextChar();
    if (second != L'[') {
      giveBack(L'<');
      giveBack(L'!');
      giveBack(second);
      break;
    }
    expect(L"CDATA[");
    // The section ends at its first closing bracket.
    for (c = nextChar(); c != L']'; c = nextChar()) {
      text_.push(c);
      if (text_.text.size() > cMaxTextLength) fail(qorString("Text too long"));
    }
    expect(L"]>");
  }
  assignToken(eventText_, text_);
  characters(eventText_, count_);
}

void PaxEventParser::readComment() {
  text_.clear();
  for (;;) {
    wchar_t c = nextChar();
    if (c == L'-') {
      wchar_t second = nextChar();
      if (second == L'-') {
        wchar_t third = nextChar();
        if (third == L'>') break;
        text_.push(c);
        text_.push(second);
        text_.push(third);
      } else {
        text_.push(c);
        text_.push(second);
      }
    } else {
      text_.push(c);
    }
    if (text_.text.size() > cMaxTextLength) fail(qorString("Text too long"));
  }
  assignToken(eventText_, text_);
  comment(eventText_, count_);
}

// Reads the attributes of a start tag or processing instruction up to its end and
// returns the character that ended them: a greater-than sign, or a solidus (start
// tag) or question mark (instruction), which stays in the input.
wchar_t PaxEventParser::readAttributes(Attributes& attributes, bool instruction) {
  attributes.clear();
  const wchar_t* at;  // where c stands in the block, when it came from there
  wchar_t c = nextNonWhite(at);
  while (c != L'>') {
    if ((!instruction && c == L'/') || (instruction && c == L'?')) {
      giveBack(c);
      break;
    }
    if (attributes.appended_ >= cMaxAttributes) fail(qorString("Too many attributes"));
    // The usual name is the one the tag before had at this place: found in the block as
    // a whole, it needs no scan and no copy.
    const Attribute* previous = attributes.nextRecord();
    const bool known = at && previous && spells(at, previous->name.GetWideText());
    if (known) {
      consumeRun(at + previous->name.GetWideText().size());
    } else {
      name_.clear();
      name_.push(c);
      readName(name_);
    }
    if (nextNonWhite() != L'=') fail(qorString("Expected Input: ="));
    wchar_t quote = nextNonWhite();
    if (quote != L'\'' && quote != L'"') fail(qorString("Expected Input: ' or \""));
    value_.clear();
    // The usual value is one run of the block up to its closing quote: it goes to the
    // attribute as it stands there.
    const wchar_t* direct = nullptr;
    std::size_t directLength = 0;
    if (!pushbackCount_) {
      const wchar_t* p = findRunEnd(cursor_, end_, quote, L'&');
      if (p < end_ && *p == quote) {
        direct = cursor_;
        directLength = static_cast<std::size_t>(p - cursor_);
        consumeRun(p);
        if (directLength > cMaxValueLength) fail(qorString("Attribute value too long"));
        nextChar();
      }
    }
    if (!direct) {
      for (;;) {
        appendRun(value_, quote, L'&', cMaxValueLength, "Attribute value too long");
        wchar_t v = nextChar();
        if (v == quote) break;
        if (v == L'&') {
          readReference(value_);
        } else {
          value_.push(v);
        }
      }
    }
    Attribute& attribute = attributes.appendUnsorted();
    if (!known) {
      assignChangedToken(attribute.name, name_);
      attributes.namesChanged_ = true;
    }
    if (direct)
      attribute.value.Assign(direct, directLength);
    else
      assignToken(attribute.value, value_);
    c = nextNonWhite(at);
  }
  attributes.sortKeepingFirst();
  return c;
}

void PaxEventParser::setEventNames(qorString& qName, qorString& localName) {
  assignToken(qName, tagName_);
  const std::size_t colon = tagName_.text.rfind(L':');
  assignToken(localName, tagName_, colon == std::wstring::npos ? 0 : colon + 1);
}

// Whether the block at `at` spells the name as a whole: its characters, and after them
// one that ends a name.
bool PaxEventParser::spells(const wchar_t* at, const std::wstring& name) const {
  const std::size_t n = name.size();
  if (n == 0 || static_cast<std::size_t>(end_ - at) <= n || isNameChar(at[n])) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (at[i] != name[i]) return false;
  return true;
}

// Closing the innermost open element with the names of its start tag; true when that
// was the document element.
bool PaxEventParser::closeInnermost() {
  const ElementName& open = openElements_[--openCount_].name();
  endElement(open.localName, open.qName);
  state_ = kText;
  return haveRoot_ && openCount_ == rootDepth_;
}

// Closing the element whose name is in tagName_; true when that was the document
// element.
bool PaxEventParser::closeElement() {
  if (openCount_ == 0) fail(qorString(L"Unexpected Tag: ") + tagName_.text.c_str() + L", no element open");
  const ElementName& open = openElements_[openCount_ - 1].name();
  if (sameText(tagName_.text, open.name)) return closeInnermost();
  --openCount_;
  if (!equalNoCase(tagName_.text, open.name))
    fail(qorString(L"Unexpected Tag: ") + tagName_.text.c_str() + L", expected: " + open.name.c_str());
  setEventNames(eventName_, eventLocalName_);
  endElement(eventLocalName_, eventName_);
  state_ = kText;
  return haveRoot_ && openCount_ == rootDepth_;
}

bool PaxEventParser::step() {
  if (state_ == kText) readCharacterData();
  state_ = kTag;
  text_.clear();
  wchar_t c;
  bool fromBlock;  // c was read from the block, where it stands just before the cursor
  if (haveTagStart_) {
    haveTagStart_ = false;
    c = tagStart_;
    fromBlock = true;
  } else {
    if (skipWhite() != L'<') fail(qorString("Expected Input: <"));
    fromBlock = !pushbackCount_;
    c = nextChar();
  }
  bool endTag = false;
  // The usual name is one its depth had before, or for an end tag the innermost open
  // element's as its start tag spelt it: found in the block as a whole, it needs no
  // scan and no copy.
  bool endsInnermost = false;
  int knownSlot = -1;
  tagName_.clear();
  if (c == L'?') {
    state_ = kInstruction;
  } else if (c == L'!') {
    wchar_t d = nextChar();
    if (d != L'-') {
      // Document type and other declarations are skipped up to their first '>'.
      if (d != L'>') {
        while (nextChar() != L'>') {
        }
      }
      state_ = kText;
      return false;
    }
    if (nextChar() != L'-') fail(qorString("Expected Input: -- comment"));
    state_ = kComment;
    readComment();
    state_ = kText;
    return false;
  } else if (c == L'/') {
    endTag = true;
    if (!pushbackCount_ && openCount_ > 0) {
      const std::wstring& open = openElements_[openCount_ - 1].name().name;
      endsInnermost = spells(cursor_, open);
      if (endsInnermost) consumeRun(cursor_ + open.size());
    }
  } else {
    if (fromBlock && openCount_ < openElements_.size()) {
      const OpenElement& open = openElements_[openCount_];
      for (int slot = 0; slot < OpenElement::cNames && knownSlot < 0; ++slot)
        if (spells(cursor_ - 1, open.names[slot].name)) knownSlot = slot;
      if (knownSlot >= 0) consumeRun(cursor_ - 1 + open.names[knownSlot].name.size());
    }
    if (knownSlot < 0) tagName_.push(c);
  }
  if (!endsInnermost && knownSlot < 0) readName(tagName_);
  if (!haveRoot_ && state_ == kTag) {
    haveRoot_ = true;
    rootDepth_ = openCount_;
  }

  if (endTag) {
    if (nextNonWhite() != L'>') fail(qorString("Expected Input: >"));
    return endsInnermost ? closeInnermost() : closeElement();
  }

  if (state_ == kTag) {
    // The element's names, and the attributes its kind had before, which its own are
    // read into.
    if (openCount_ == openElements_.size()) openElements_.emplace_back();
    OpenElement& open = openElements_[openCount_];
    int slot = knownSlot;
    if (slot < 0) {
      slot = 0;
      while (slot < OpenElement::cNames && !sameText(open.names[slot].name, tagName_.text)) ++slot;
    }
    if (slot == OpenElement::cNames) {
      slot = open.next;
      open.next = (open.next + 1) % OpenElement::cNames;
      ElementName& name = open.names[slot];
      name.name = tagName_.text;
      setEventNames(name.qName, name.localName);
    }
    ElementName& name = open.names[slot];
    if (!name.attributes) name.attributes = std::make_unique<Attributes>();
    const wchar_t ended = readAttributes(*name.attributes, false);
    if (openCount_ >= static_cast<std::size_t>(cMaxDepth)) fail(qorString("Nesting too deep"));
    open.current = slot;
    startElement(name.localName, name.qName, *name.attributes);
    ++openCount_;
    if (ended == L'/') {
      nextChar();  // the solidus
      if (nextChar() != L'>') fail(qorString("Expected Input: >"));
      return closeInnermost();
    }
  } else {
    readAttributes(attributes_, true);
    for (;;) {
      wchar_t w = skipWhite();
      if (w == L'?') break;
      if (w == L'>') fail(qorString("Expected Input: ?> end of processing instruction"));
    }
    if (nextChar() != L'>') fail(qorString("Expected Input: >"));
    assignToken(eventName_, tagName_);
    processingInstruction(eventName_, attributes_, count_);
  }
  state_ = kText;
  return false;
}

// ---------------------------------------------------------------------------
// Searches

namespace {

// The first position in [from, to) of text where `stops` holds, or to; false for an
// empty range.
template <class Stops>
bool scanFrom(const qorString& text, int from, int to, int& pos, Stops stops) {
  if (from >= to) return false;
  const wchar_t* t = text;
  const int length = std::min(to, text.GetLength());
  for (pos = from; pos < length && !stops(t[pos]); ++pos) {
  }
  if (pos >= length) pos = to;
  return true;
}

}  // namespace

bool PaxEventParser::findChar(wchar_t ch, const qorString& text, int from, int to, int& pos) {
  return scanFrom(text, from, to, pos, [ch](wchar_t c) { return c == ch; });
}

bool PaxEventParser::findFirstOf(const qorString& set, const qorString& text, int from, int to, int& pos) {
  const wchar_t* s = set;
  return scanFrom(text, from, to, pos, [s](wchar_t c) { return c && std::wcschr(s, c); });
}

bool PaxEventParser::findFirstNotOf(const qorString& set, const qorString& text, int from, int to, int& pos) {
  const wchar_t* s = set;
  return scanFrom(text, from, to, pos, [s](wchar_t c) { return !(c && std::wcschr(s, c)); });
}

}  // namespace PAX_XML
