/*
 * Answers a path query on XML text by cutting each line into tag and text pieces and running them
 * once through a small state machine in _XmlQuery. A depth counter tells how many names of the
 * path are open; pieces met at full depth go to the markup string or the text list. The attribute
 * argument carries names in and values out, so a caller has to fill it again before the next
 * query. _XmlGetValue puts file reading in front: it decodes the bytes, normalises the lines and
 * starts the same walk. Cutting works line by line, so a tag must begin and end on one line.
 */
#include "foundation/qorXmlPath.h"

#include <strings.h>

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/CodePage.h"
#include "platform/win/Files.h"

namespace {

constexpr const char* kWhite = " \t\n\v\f\r";

std::string Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kWhite);
  if (first == std::string_view::npos) return std::string();
  const std::size_t last = text.find_last_not_of(kWhite);
  return std::string(text.substr(first, last - first + 1));
}

bool SameNoCase(std::string_view a, std::string_view b) {
  // The sizes are compared first because strncasecmp gets just the length of a: without that test
  // "ab" would equal "abc".
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// Pieces between runs of white space.
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::size_t start = text.find_first_not_of(kWhite);
  while (start != std::string_view::npos) {
    const std::size_t end = text.find_first_of(kWhite, start);
    words.emplace_back(text.substr(start, end - start));
    start = end == std::string_view::npos ? end : text.find_first_not_of(kWhite, end);
  }
  return words;
}

// Pieces between separators, empty ones dropped.
std::vector<std::string> NonEmptyPieces(std::string_view text, std::string_view separator) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    // For the last piece end is npos, and substr clamps the huge count to the rest. "a//b/" cut at
    // "/" gives "a" and "b".
    const std::string_view piece = text.substr(start, end - start);
    if (!piece.empty()) pieces.emplace_back(piece);
    if (end == std::string_view::npos) break;
    start = end + separator.size();
  }
  return pieces;
}

// name=value split at the first "="; without one, the value is empty.
std::pair<std::string, std::string> NameAndValue(std::string_view word) {
  const std::size_t equals = word.find('=');
  if (equals == std::string_view::npos) return {std::string(word), std::string()};
  std::string_view value = word.substr(equals + 1);
  // A second "=" ends the value: a=b=c gives the name "a" and the value "b".
  value = value.substr(0, value.find('='));
  return {std::string(word.substr(0, equals)), std::string(value)};
}

// The value without its first and last character (the quotes).
std::string Unquoted(std::string_view value) {
  // The size test also keeps size() - 2 from wrapping around.
  return value.size() < 2 ? std::string() : std::string(value.substr(1, value.size() - 2));
}

enum class Piece { Declaration, Instruction, Opening, Closing, Text };

Piece Classify(std::string_view piece) {
  const std::size_t n = piece.size();
  // A tag needs both brackets; a half one such as "<a" falls to Text.
  if (n < 2 || piece[0] != '<' || piece[n - 1] != '>') return Piece::Text;
  switch (piece[1]) {
    case '!':
      return Piece::Declaration;
    case '?':
      return Piece::Instruction;
    case '/':
      return Piece::Closing;
    default:
      // A self-closing tag has no closing partner. As Opening it could raise the depth in
      // _XmlQuery with nothing to lower it again, so it counts as Text.
      return piece[n - 2] == '/' ? Piece::Text : Piece::Opening;
  }
}

// The text between "<" and ">" of a tag.
std::string_view Inner(std::string_view tag) { return tag.substr(1, tag.size() - 2); }

bool OpensElement(std::string_view tag, std::string_view name) {
  const std::vector<std::string> words = Words(Inner(tag));
  // The element name is the tag's first word. The empty check covers "<>", which Classify lets
  // through as Opening.
  return !words.empty() && SameNoCase(words[0], name);
}

bool ClosesElement(std::string_view tag, std::string_view name) {
  // Expects a piece classed as Closing: that has at least the three characters "</>", so size() -
  // 3 cannot wrap. For "</a>" one character from index 2 is compared.
  return SameNoCase(tag.substr(2, tag.size() - 3), name);
}

// Cuts a line into tags and texts: first after every ">" (kept at the end of its
// piece), then before every "<" (kept in front).
void CutLine(std::string_view line, std::vector<std::string>& pieces) {
  // "<a>one</a>" is cut first into "<a>", "one</a>" and an empty rest, then into "<a>", "one" and
  // "</a>".
  pieces.clear();
  const std::string trimmed = Trimmed(line);
  std::vector<std::string> closed;
  std::size_t start = 0;
  for (std::size_t at = trimmed.find('>'); at != std::string::npos; at = trimmed.find('>', start)) {
    // The trim before the bracket turns "</a >" into "</a>", the form ClosesElement compares. A
    // ">" at the very start of the line is left out.
    if (at > 0) closed.push_back(Trimmed(std::string_view(trimmed).substr(start, at - start)) + ">");
    start = at + 1;
  }
  closed.push_back(Trimmed(std::string_view(trimmed).substr(start)));

  for (const std::string& piece : closed) {
    std::size_t from = 0;
    bool opened = false;
    for (std::size_t at = piece.find('<'); at != std::string::npos; at = piece.find('<', from)) {
      if (at > 0) {
        std::string before = Trimmed(std::string_view(piece).substr(from, at - from));
        pieces.push_back(before.empty() ? std::string("<") : std::move(before));
      }
      from = at + 1;
      opened = true;
    }
    std::string rest = Trimmed(std::string_view(piece).substr(from));
    if (opened)
      pieces.push_back("<" + rest);
    else if (!rest.empty())
      pieces.push_back(std::move(rest));
  }
}

struct Condition {
  std::string name;
  std::string value;
};

std::vector<Condition> ParseFilter(const char* filter) {
  std::vector<Condition> conditions;
  if (!filter || !*filter) return conditions;
  for (const std::string& text : NonEmptyPieces(filter, "\r\n")) {
    auto [name, value] = NameAndValue(text);
    // The value must stand in quotes, since Unquoted drops the first and last character whatever
    // they are: id="7" gives 7. PassesFilter prepares the tag's side the same way.
    conditions.push_back({std::move(name), Trimmed(Unquoted(value))});
  }
  return conditions;
}

bool PassesFilter(std::string_view tag, const std::vector<Condition>& conditions) {
  if (conditions.empty()) return true;
  const std::vector<std::string> words = Words(Inner(tag));
  // words[0] is the element name, so a tag without attributes fails as soon as there is a
  // condition.
  if (words.size() < 2) return false;
  for (std::size_t i = 1; i < words.size(); ++i) {
    const auto [name, value] = NameAndValue(words[i]);
    const std::string wanted = Trimmed(Unquoted(value));
    for (const Condition& condition : conditions)
      if (SameNoCase(name, condition.name) && !SameNoCase(wanted, condition.value)) return false;
  }
  return true;
}

// The values of the wanted attributes of the tag, in the order of the names.
qorString AttributeValues(std::string_view tag, const std::vector<std::string>& names) {
  std::vector<std::string> values(names.size());
  const std::vector<std::string> words = Words(Inner(tag));
  for (std::size_t i = 1; i < words.size(); ++i) {
    const auto [name, value] = NameAndValue(words[i]);
    // Names must agree in case here, unlike in the filter. A repeated attribute keeps its last
    // value, a missing one leaves its slot empty.
    for (std::size_t k = 0; k < names.size(); ++k)
      if (name == names[k]) values[k] = !value.empty() && value[0] == '"' ? Unquoted(value) : value;
  }
  std::string joined;
  for (std::size_t k = 0; k < values.size(); ++k) {
    // Each name keeps its place, found or not: for a, b and c with b="2" alone the result is
    // "\r\n2\r\n".
    if (k) joined += "\r\n";
    joined += values[k];
  }
  return qorString(joined.c_str());
}

std::wstring DecodeUtf16(const std::string& bytes, std::size_t start) {
  std::wstring wide;
  // Units are little-endian; an odd last byte is dropped.
  for (std::size_t i = start; i + 1 < bytes.size(); i += 2) {
    const auto unit =
        static_cast<char32_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
    // A surrogate pair becomes one character, which needs a wchar_t wider than 16 bits: 0xD83D
    // 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra step of 2 skips the low
    // half.
    if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes.size()) {
      const auto low = static_cast<char32_t>(static_cast<unsigned char>(bytes[i + 2]) |
                                             (static_cast<unsigned char>(bytes[i + 3]) << 8));
      if (low >= 0xDC00 && low < 0xE000) {
        wide.push_back(static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00)));
        i += 2;
        continue;
      }
    }
    // A surrogate half without its partner is replaced by 0xFFFD.
    wide.push_back(static_cast<wchar_t>(unit >= 0xD800 && unit < 0xE000 ? 0xFFFD : unit));
  }
  return wide;
}

// The file's text: its lines trimmed, empty ones dropped, each followed by "\r\n".
qorString ReadXmlText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::wstring wide;
  if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE')
    wide = DecodeUtf16(bytes, 2);
  else if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
    wide = win::WideFromUtf8(std::string_view(bytes).substr(3));
  else
    wide = win::WideFromUtf8(bytes);

  qorString text;
  std::size_t start = 0;
  // With <= a last line lacking its line feed is still read; start then passes the size and the
  // loop ends.
  while (start <= wide.size()) {
    std::size_t end = wide.find(L'\n', start);
    if (end == std::wstring::npos) end = wide.size();
    const qorString line = qorString(wide.substr(start, end - start).c_str()).Trim();
    if (!line.IsEmpty()) {
      text += line;
      text += L"\r\n";
    }
    start = end + 1;
  }
  return text;
}

}  // namespace

bool _XmlQuery(const qorString& xml, const qorString& path, qorString& innerMarkup, qorArray<qorString>& texts,
               qorString& attributes, const char* filter) {
  // Emptied before the inputs are read, so innerMarkup must not be the same object as xml or path.
  innerMarkup.Empty();
  texts.RemoveAll();
  const std::vector<std::string> names = NonEmptyPieces(path.GetNarrowText(), "/");
  if (names.empty()) return false;
  const std::size_t depthOfFound = names.size();
  // The wanted attribute names are read once, so that every match answers them.
  const std::vector<std::string> wanted = NonEmptyPieces(attributes.GetNarrowText(), "/");
  const std::vector<Condition> conditions = ParseFilter(filter);

  const std::string& text = xml.GetNarrowText();
  std::string_view lineEnd = "\r\n";
  // One "\r\n" anywhere makes it the separator of the whole text; a lone "\n" then stays inside
  // its line as white space.
  if (text.find(lineEnd) == std::string::npos) lineEnd = "\n";

  std::size_t depth = 0;
  // collecting is on inside a found element that passed the filter; nested tells whether the last
  // inner tag was an opening one, which sends a text to innerMarkup instead of texts.
  bool collecting = false, nested = false, found = false;
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(lineEnd, start);
    CutLine(std::string_view(text).substr(start, end - start), pieces);
    for (const std::string& piece : pieces) {
      const Piece kind = Classify(piece);
      // The depth test also guards the index into names. Opening tags of other names leave the
      // depth alone, so a name may lie several levels below the previous one.
      if (depth < depthOfFound && kind == Piece::Opening && OpensElement(piece, names[depth])) {
        // The depth rises even when the filter rejects the element, so that its closing tag is
        // matched against the right name; collecting just stays off.
        if (++depth == depthOfFound && PassesFilter(piece, conditions)) {
          // With several matches the values of the last one remain.
          if (!wanted.empty()) attributes = AttributeValues(piece, wanted);
          found = true;
          if (!nested) collecting = true;
        }
      } else if (depth > 0 && kind == Piece::Closing && ClosesElement(piece, names[depth - 1])) {
        --depth;
        collecting = false;
      } else if (depth == depthOfFound && kind != Piece::Declaration && kind != Piece::Instruction) {
        if (kind == Piece::Opening || kind == Piece::Closing) {
          nested = kind == Piece::Opening;
          if (collecting) (innerMarkup += piece.c_str()) += "\r\n";
        } else if (!nested) {
          if (collecting) texts.Add(qorString(piece.c_str()));
        } else if (collecting) {
          (innerMarkup += piece.c_str()) += "\r\n";
        }
      } else if (depth == depthOfFound && kind == Piece::Instruction && collecting && nested) {
        (innerMarkup += piece.c_str()) += "\r\n";
      }
    }
    if (end == std::string::npos) break;
    start = end + lineEnd.size();
  }
  return found;
}

bool _XmlGetValue(const qorString& fileName, const qorString& path, qorString& innerMarkup, qorArray<qorString>& texts,
                  qorString& attributes, const char* filter) {
  texts.RemoveAll();
  const std::wstring name = win::WideFromAnsi(fileName.GetNarrowText());
  if (!win::PathFileExistsW(name.c_str())) return false;
  // The existence test uses the Windows form of the name, the stream its Linux form.
  return _XmlQuery(ReadXmlText(win::linuxPath(name)), path, innerMarkup, texts, attributes, filter);
}
