#include "foundation/PaxXmlInput.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "foundation/qorPaths.h"
#include "platform/win/CodePage.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace PAX_XML {

namespace {

// Bytes read from the file at a time. A block that stays in the processor's caches
// reads faster than a large one: copying from the page cache into a buffer of many
// megabytes is bound by memory bandwidth.
constexpr std::size_t cReadBlockSize = 262144;
// A multi-byte character or a carriage return is decoded only when this many bytes
// follow it in the block (or the file ends), so that no sequence is cut in two.
constexpr std::size_t cLookahead = 8;
constexpr wchar_t cReplacement = 0xFFFD;

bool equalsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string lowerCase(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return result;
}

bool isDeclarationSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isDeclarationDelimiter(char c) { return isDeclarationSpace(c) || std::strchr("=?><'\"", c) != nullptr; }

// The detection table of the XML recommendation's appendix on autodetection; the
// first matching row wins.
struct ByteSignature {
  unsigned char bytes[4];
  int length;
  const char* name;
};
constexpr ByteSignature cSignatures[] = {
    {{0x00, 0x00, 0xFE, 0xFF}, 4, "UTF-32BE"}, {{0xFF, 0xFE, 0x00, 0x00}, 4, "UTF-32LE"},
    {{0x00, 0x00, 0x00, 0x3C}, 4, "UTF-32BE"}, {{0x3C, 0x00, 0x00, 0x00}, 4, "UTF-32LE"},
    {{0xEF, 0xBB, 0xBF, 0x00}, 3, "UTF-8"},    {{0x00, 0x3C, 0x00, 0x3F}, 4, "UTF-16BE"},
    {{0x3C, 0x00, 0x3F, 0x00}, 4, "UTF-16LE"}, {{0xFE, 0xFF, 0x00, 0x00}, 2, "UTF-16BE"},
    {{0xFF, 0xFE, 0x00, 0x00}, 2, "UTF-16LE"}, {{0x4C, 0x6F, 0xA7, 0x94}, 4, "IBM037"},
};

std::string signatureEncodingName(std::string_view head) {
  if (head.size() < 4) return {};
  for (const ByteSignature& signature : cSignatures) {
    if (std::memcmp(head.data(), signature.bytes, signature.length) == 0) return signature.name;
  }
  return {};
}

}  // namespace

std::string declaredEncodingName(std::string_view head) {
  std::size_t open = head.find("<?xml");
  if (open == std::string_view::npos) return {};
  std::size_t close = head.find("?>", open + 5);
  if (close == std::string_view::npos) return {};
  std::string_view text = head.substr(0, close);
  std::size_t i = open + 5;
  auto skipSpace = [&] {
    while (i < text.size() && isDeclarationSpace(text[i])) ++i;
  };
  for (;;) {
    skipSpace();
    std::size_t nameStart = i;
    while (i < text.size() && !isDeclarationDelimiter(text[i])) ++i;
    std::string_view name = text.substr(nameStart, i - nameStart);
    skipSpace();
    if (i >= text.size() || text[i] != '=') return {};
    ++i;
    skipSpace();
    if (i >= text.size()) return {};
    std::string_view value;
    if (text[i] == '\'' || text[i] == '"') {
      std::size_t end = text.find(text[i], i + 1);
      if (end == std::string_view::npos) return {};
      value = text.substr(i + 1, end - i - 1);
      i = end + 1;
    } else {
      std::size_t valueStart = i;
      while (i < text.size() && !isDeclarationSpace(text[i])) ++i;
      value = text.substr(valueStart, i - valueStart);
    }
    if (equalsNoCase(name, "encoding")) return std::string(value);
  }
}

std::string localeEncodingName(std::string_view localeName) {
  std::string_view parts[2];
  int count = 0;
  for (std::size_t i = 0; i < localeName.size();) {
    std::size_t end = std::min(localeName.find('.', i), localeName.size());
    if (end > i) {
      if (count < 2) parts[count] = localeName.substr(i, end - i);
      ++count;
    }
    i = end + 1;
  }
  std::string result = "WINDOWS-1252";
  if (count == 2) {
    result = lowerCase(parts[1]);
  } else if (count == 1 && localeName.front() == '.') {
    result = lowerCase(parts[0]);
  }
  if (!result.empty() && std::isdigit(static_cast<unsigned char>(result.front()))) result = "WINDOWS-" + result;
  return result;
}

std::string chooseEncodingName(std::string_view head, std::string_view localeName, std::string& defaultEncoding) {
  std::string result = signatureEncodingName(head);
  if (result == "IBM037") {
    std::string declared = declaredEncodingName(head);
    if (!declared.empty()) result = declared;
  }
  defaultEncoding = localeEncodingName(localeName);
  if (result.empty()) result = declaredEncodingName(head);
  if (result.empty()) result = defaultEncoding;
  return result;
}

bool readableEncoding(std::string_view name, InputEncoding& encoding) {
  if (equalsNoCase(name, "utf-8")) {
    encoding = InputEncoding::Utf8;
  } else if (equalsNoCase(name, "utf-16le")) {
    encoding = InputEncoding::Utf16LE;
  } else if (equalsNoCase(name, "windows-1252")) {
    encoding = InputEncoding::Windows1252;
  } else {
    return false;
  }
  return true;
}

// Regular files only: a FIFO or device is refused before a byte is read.
bool FileInput::open(const std::string& path) {
  close();
  file_ = _OpenRegularFile(path, "rb");
  return file_ != nullptr;
}

void FileInput::close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  bytes_.reset();
  begin_ = end_ = 0;
  endOfFile_ = false;
}

std::string FileInput::head(std::size_t count) {
  std::string result(count, '\0');
  std::rewind(file_);
  result.resize(std::fread(result.data(), 1, count, file_));
  std::rewind(file_);
  return result;
}

void FileInput::start(InputEncoding encoding) {
  std::rewind(file_);
  encoding_ = encoding;
  malformed_ = false;
  if (!bytes_) bytes_.reset(new unsigned char[cReadBlockSize]);
  begin_ = end_ = 0;
  endOfFile_ = false;
  refill();
  // The run time's Unicode modes consume a byte-order mark of their encoding.
  const unsigned char* b = bytes_.get();
  std::size_t available = end_ - begin_;
  if (encoding == InputEncoding::Utf8 && available >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
    begin_ += 3;
  } else if (encoding == InputEncoding::Utf16LE && available >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
    begin_ += 2;
  }
}

bool FileInput::refill() {
  if (endOfFile_) return false;
  std::size_t rest = end_ - begin_;
  if (rest && begin_) std::memmove(bytes_.get(), bytes_.get() + begin_, rest);
  begin_ = 0;
  end_ = rest;
  while (!endOfFile_ && end_ < cReadBlockSize) {
    std::size_t got = std::fread(bytes_.get() + end_, 1, cReadBlockSize - end_, file_);
    end_ += got;
    if (got == 0) endOfFile_ = true;
    if (end_ - begin_ > cLookahead) break;
  }
  return end_ > rest;
}

std::size_t FileInput::read(wchar_t* out, std::size_t capacity) {
  if (!file_ || !bytes_) return 0;
  std::size_t produced = 0;
  while (produced < capacity) {
    if (end_ - begin_ <= cLookahead && !endOfFile_) refill();
    if (begin_ == end_) break;
    std::size_t got = 0;
    switch (encoding_) {
      case InputEncoding::Utf8:
        got = decodeUtf8(out + produced, capacity - produced);
        break;
      case InputEncoding::Utf16LE:
        got = decodeUtf16LE(out + produced, capacity - produced);
        break;
      case InputEncoding::Windows1252:
        got = decodeWindows1252(out + produced, capacity - produced);
        break;
    }
    produced += got;
    if (malformed_) break;
    // Nothing decodable without more bytes: at the end of the file the tail was
    // decoded as far as it goes, otherwise the loop reads on.
    if (got == 0 && endOfFile_) break;
  }
  return produced;
}

// Decodes while at least cLookahead bytes remain, or up to the end at the end of the
// file; a sequence cut off by the end of the file becomes U+FFFD.
std::size_t FileInput::decodeUtf8(wchar_t* out, std::size_t capacity) {
  const unsigned char* p = bytes_.get() + begin_;
  const unsigned char* const end = bytes_.get() + end_;
  const unsigned char* const safe = endOfFile_ ? end : end - cLookahead;
  wchar_t* o = out;
  wchar_t* const outEnd = out + capacity;
  while (o < outEnd && p < safe) {
#ifdef __SSE2__
    // Runs of plain ASCII are the bulk of every file: 16 bytes at a time while they
    // hold no byte above 127 and no carriage return.
    // The ASCII bytes before a special one are widened as well (the stores write all
    // sixteen, the pointers move by the plain ones), so that a character beyond ASCII
    // costs one scalar step, not one per byte of its window.
    while (outEnd - o >= 16 && safe - p >= 16) {
      __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      int special = _mm_movemask_epi8(_mm_or_si128(bytes, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'))));
      __m128i zero = _mm_setzero_si128();
      __m128i low = _mm_unpacklo_epi8(bytes, zero), high = _mm_unpackhi_epi8(bytes, zero);
      static_assert(sizeof(wchar_t) == 4);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi16(low, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 4), _mm_unpackhi_epi16(low, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 8), _mm_unpacklo_epi16(high, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 12), _mm_unpackhi_epi16(high, zero));
      const int plain = special ? __builtin_ctz(static_cast<unsigned>(special)) : 16;
      o += plain;
      p += plain;
      if (special) break;
    }
    if (o == outEnd || p >= safe) break;
#endif
    unsigned c = *p;
    if (c < 0x80) {
      if (c == '\r' && p + 1 < end && p[1] == '\n') {
        ++p;
        continue;
      }
      *o++ = static_cast<wchar_t>(c);
      ++p;
      continue;
    }
    std::size_t available = static_cast<std::size_t>(end - p);
    int length;
    unsigned low = 0x80, high = 0xBF;  // the valid range of the second byte
    unsigned code;
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
      code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      code = c & 0x0F;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      code = c & 0x07;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      if (refuseMalformed_) {
        malformed_ = true;
        break;
      }
      *o++ = cReplacement;
      ++p;
      continue;
    }
    // The maximal valid prefix of a broken sequence is replaced as one character.
    int used = 1;
    bool valid = true;
    for (; used < length; ++used) {
      if (static_cast<std::size_t>(used) >= available) {
        valid = false;
        break;
      }
      unsigned next = p[used];
      unsigned lo = used == 1 ? low : 0x80, hi = used == 1 ? high : 0xBF;
      if (next < lo || next > hi) {
        valid = false;
        break;
      }
      code = (code << 6) | (next & 0x3F);
    }
    if (!valid && refuseMalformed_) {
      malformed_ = true;
      break;
    }
    *o++ = valid ? static_cast<wchar_t>(code) : cReplacement;
    p += used;
  }
  begin_ = static_cast<std::size_t>(p - bytes_.get());
  return static_cast<std::size_t>(o - out);
}

std::size_t FileInput::decodeUtf16LE(wchar_t* out, std::size_t capacity) {
  const unsigned char* p = bytes_.get() + begin_;
  const unsigned char* const end = bytes_.get() + end_;
  const unsigned char* const safe = endOfFile_ ? end : end - cLookahead;
  wchar_t* o = out;
  wchar_t* const outEnd = out + capacity;
  while (o < outEnd && p < safe) {
    if (end - p < 2) {  // an odd last byte
      if (refuseMalformed_) {
        malformed_ = true;
        break;
      }
      *o++ = cReplacement;
      p = end;
      break;
    }
    unsigned unit = p[0] | (p[1] << 8);
    p += 2;
    if (unit == '\r' && end - p >= 2 && p[0] == '\n' && p[1] == 0) continue;
    if (unit >= 0xD800 && unit <= 0xDBFF && end - p >= 2) {
      unsigned second = p[0] | (p[1] << 8);
      if (second >= 0xDC00 && second <= 0xDFFF) {
        p += 2;
        *o++ = static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (second - 0xDC00));
        continue;
      }
    }
    if (unit >= 0xD800 && unit <= 0xDFFF && refuseMalformed_) {
      p -= 2;
      malformed_ = true;
      break;
    }
    *o++ = unit >= 0xD800 && unit <= 0xDFFF ? cReplacement : static_cast<wchar_t>(unit);
  }
  begin_ = static_cast<std::size_t>(p - bytes_.get());
  return static_cast<std::size_t>(o - out);
}

// Every byte is one character; the code page's own conversion maps them.
std::size_t FileInput::decodeWindows1252(wchar_t* out, std::size_t capacity) {
  const unsigned char* p = bytes_.get() + begin_;
  std::size_t available = end_ - begin_;
  if (!endOfFile_) available = available > cLookahead ? available - cLookahead : 0;
  std::size_t length = std::min({available, capacity, std::size_t{1} << 30});
  if (length == 0) return 0;
  win::MultiByteToWideChar(win::CP_1252, 0, reinterpret_cast<const char*>(p), static_cast<int>(length), out,
                           static_cast<int>(length));
  begin_ += length;
  // Fold carriage return and line feed; a return at the end of the run looks at the
  // next byte, which the look-ahead keeps in the block.
  wchar_t* o = out;
  for (std::size_t i = 0; i < length; ++i) {
    if (out[i] == L'\r' && (i + 1 < length ? out[i + 1] == L'\n' : begin_ < end_ && bytes_[begin_] == '\n')) continue;
    *o++ = out[i];
  }
  return static_cast<std::size_t>(o - out);
}

}  // namespace PAX_XML
