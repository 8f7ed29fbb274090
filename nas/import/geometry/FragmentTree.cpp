#include "nas/import/geometry/FragmentTree.h"

#include <algorithm>
#include <cstdint>
#include <cwchar>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "foundation/PaxEventParser.h"

namespace NAS {

namespace {

using Parser = PAX_XML::PaxEventParser;

// A tree deeper than this goes to the XML parser, whose limit (a little
// further on) decides about it; names, values and texts beyond the parser's
// own limits go to it as well.
constexpr std::size_t cMaxDepth = Parser::cMaxDepth - 24;
// Nodes the pool keeps between fragments, and the text length from which a
// node gives its text back when the fragment is done.
constexpr std::size_t cKeptNodes = 4096;
constexpr std::size_t cLongText = 4096;
constexpr int cLongList = 256;

// The character classes below 128; every other character ends a name and
// sends text to the XML parser.
enum : unsigned char { cWhite = 1, cNameStart = 2, cName = 4, cTextStop = 8 };
struct CharClasses {
  unsigned char of[128] = {};
  constexpr CharClasses() {
    for (int c = 'a'; c <= 'z'; ++c) of[c] = cNameStart | cName;
    for (int c = 'A'; c <= 'Z'; ++c) of[c] = cNameStart | cName;
    of['_'] = of[':'] = cNameStart | cName;
    for (int c = '0'; c <= '9'; ++c) of[c] = cName;
    of['-'] = of['.'] = cName;
    of[' '] = of['\t'] = of['\r'] = of['\n'] = cWhite;
    // A tag, a reference, or a NUL (where the XML parser's input ends).
    of['<'] = of['&'] = of[0] = cTextStop;
  }
};
constexpr CharClasses cClasses;

inline bool is(wchar_t c, unsigned char kind) {
  return static_cast<std::uint32_t>(c) < 128 && (cClasses.of[static_cast<std::uint32_t>(c)] & kind);
}

// The end of the run of text from p: the first tag, reference, NUL or
// character beyond ASCII, or end; four characters at a time where the
// processor has the instructions for it.
const wchar_t* findTextEnd(const wchar_t* p, const wchar_t* end) {
#ifdef __SSE2__
  static_assert(sizeof(wchar_t) == 4);
  const __m128i less = _mm_set1_epi32(L'<'), ampersand = _mm_set1_epi32(L'&'), zero = _mm_setzero_si128();
  const __m128i ascii = _mm_set1_epi32(0x7F);
  for (; end - p >= 4; p += 4) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // From 128 on, and as signed numbers beyond 0x7FFFFFFF below zero.
    const __m128i beyond = _mm_or_si128(_mm_cmpgt_epi32(c, ascii), _mm_cmplt_epi32(c, zero));
    const __m128i stops = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi32(c, less), _mm_cmpeq_epi32(c, ampersand)),
                                       _mm_or_si128(_mm_cmpeq_epi32(c, zero), beyond));
    const int mask = _mm_movemask_ps(_mm_castsi128_ps(stops));
    if (mask) return p + __builtin_ctz(static_cast<unsigned>(mask));
  }
#endif
  while (p < end && !is(*p, cTextStop) && static_cast<std::uint32_t>(*p) < 128) ++p;
  return p;
}

// The ASCII characters [from, from + length) as bytes, sixteen at a time where
// the processor has the instructions for it.
void narrowAscii(const wchar_t* from, std::size_t length, char* to) {
  std::size_t i = 0;
#ifdef __SSE2__
  for (; i + 16 <= length; i += 16) {
    const auto* in = reinterpret_cast<const __m128i*>(from + i);
    const __m128i low = _mm_packs_epi32(_mm_loadu_si128(in), _mm_loadu_si128(in + 1));
    const __m128i high = _mm_packs_epi32(_mm_loadu_si128(in + 2), _mm_loadu_si128(in + 3));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_packus_epi16(low, high));
  }
#endif
  for (; i < length; ++i) to[i] = static_cast<char>(from[i]);
}

bool lessByCodeUnits(std::wstring_view a, std::wstring_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return static_cast<std::uint32_t>(a[i]) < static_cast<std::uint32_t>(b[i]);
  return a.size() < b.size();
}

}  // namespace

FragmentTree::~FragmentTree() {
  // The nodes point at each other; each is deleted by the pool alone.
  for (const std::unique_ptr<Node>& node : pool_) {
    node->children.RemoveAll();
    node->attributes.RemoveAll();
  }
}

FragmentTree::Node* FragmentTree::take() {
  if (used_ == pool_.size()) pool_.push_back(std::make_unique<Node>());
  Node* node = pool_[used_++].get();
  node->children.RemoveAll();
  node->attributes.RemoveAll();
  return node;
}

void FragmentTree::release() {
  for (std::size_t index : longTexts_) pool_[index]->value = qorString();
  longTexts_.clear();
  for (std::size_t i = 0; i < used_; ++i) {
    Node& node = *pool_[i];
    node.children.RemoveAll();
    node.attributes.RemoveAll();
    if (node.children.GetCapacity() > cLongList) node.children.SetSize(0);
    if (node.attributes.GetCapacity() > cLongList) node.attributes.SetSize(0);
  }
  if (pool_.size() > cKeptNodes) pool_.resize(cKeptNodes);
  if (narrow_.capacity() > cLongText) std::string().swap(narrow_);
  used_ = 0;
}

void FragmentTree::addAttributes(Node& element) {
  if (attributes_.size() > 1) {
    std::stable_sort(attributes_.begin(), attributes_.end(), [](const PendingAttribute& a, const PendingAttribute& b) {
      return lessByCodeUnits(a.name, b.name);
    });
    attributes_.erase(
        std::unique(attributes_.begin(), attributes_.end(),
                    [](const PendingAttribute& a, const PendingAttribute& b) { return a.name == b.name; }),
        attributes_.end());
  }
  for (const PendingAttribute& pending : attributes_) {
    if (pending.value.size() > cLongText) longTexts_.push_back(used_);
    Node* attribute = take();
    attribute->type = Node::cAttribute;
    attribute->name.Assign(pending.name.data(), pending.name.size());
    attribute->value.Assign(pending.value.data(), pending.value.size());
    element.attributes.Add(attribute);
  }
}

const FragmentTree::Node* FragmentTree::read(std::wstring_view text) {
  release();
  open_.clear();
  const wchar_t* p = text.data();
  const wchar_t* const end = p + text.size();
  const auto skipWhite = [&] {
    while (p < end && is(*p, cWhite)) ++p;
  };
  const auto readName = [&]() -> std::wstring_view {
    const wchar_t* begin = p;
    if (p < end && is(*p, cNameStart))
      for (++p; p < end && is(*p, cName);) ++p;
    return std::wstring_view(begin, static_cast<std::size_t>(p - begin));
  };
  Node* root = nullptr;
  skipWhite();
  for (;;) {
    // A tag.
    if (p == end || *p != L'<') return nullptr;
    ++p;
    if (p < end && *p == L'/') {
      ++p;
      const std::wstring_view name = readName();
      if (open_.empty() || name != open_.back()->name.GetWideText()) return nullptr;
      skipWhite();
      if (p == end || *p != L'>') return nullptr;
      ++p;
      open_.pop_back();
      if (open_.empty()) return root;  // the rest of the text is not read, as the XML parser does not
    } else {
      // A reused node usually stands where the last fragment had the same
      // element: a name spelt as its own needs no scan and no copy.
      Node* element = take();
      const std::wstring& known = element->name.GetWideText();
      const std::size_t n = known.size();
      const bool sameName =
          n > 0 && static_cast<std::size_t>(end - p) > n && std::wmemcmp(p, known.data(), n) == 0 && !is(p[n], cName);
      if (sameName) {
        p += n;
      } else {
        const std::wstring_view name = readName();
        if (name.empty() || name.size() > Parser::cMaxNameLength) return nullptr;
        element->name.Assign(name.data(), name.size());
      }
      element->type = Node::cElement;
      element->value.Assign(L"", 0);
      attributes_.clear();
      for (;;) {
        skipWhite();
        if (p == end) return nullptr;
        if (*p == L'>' || *p == L'/') break;
        if (attributes_.size() >= Parser::cMaxAttributes) return nullptr;
        const std::wstring_view attributeName = readName();
        if (attributeName.empty() || attributeName.size() > Parser::cMaxNameLength) return nullptr;
        skipWhite();
        if (p == end || *p != L'=') return nullptr;
        ++p;
        skipWhite();
        if (p == end || (*p != L'"' && *p != L'\'')) return nullptr;
        const wchar_t quote = *p++;
        const wchar_t* valueBegin = p;
        while (p < end && *p != quote) {
          if (*p == L'&' || *p == 0) return nullptr;
          ++p;
        }
        if (p == end || static_cast<std::size_t>(p - valueBegin) > Parser::cMaxValueLength) return nullptr;
        attributes_.push_back({attributeName, std::wstring_view(valueBegin, static_cast<std::size_t>(p - valueBegin))});
        ++p;
      }
      const bool empty = *p == L'/';
      if (empty && (++p == end || *p != L'>')) return nullptr;
      ++p;
      if (open_.size() >= cMaxDepth) return nullptr;
      addAttributes(*element);
      if (root)
        open_.back()->children.Add(element);
      else
        root = element;
      if (!empty)
        open_.push_back(element);
      else if (open_.empty())
        return root;
    }
    // The text up to the next tag; the XML parser's ANSI copy of ASCII text is
    // the same characters.
    const wchar_t* textBegin = p;
    p = findTextEnd(p, end);
    if (p == end || *p != L'<') return nullptr;
    const std::size_t length = static_cast<std::size_t>(p - textBegin);
    if (length == 0) continue;
    if (length > Parser::cMaxTextLength) return nullptr;
    narrow_.resize(length);
    narrowAscii(textBegin, length, narrow_.data());
    if (length > cLongText) longTexts_.push_back(used_);
    Node* node = take();
    node->type = Node::cText;
    node->name.Assign(L"", 0);
    node->value = narrow_.c_str();
    open_.back()->children.Add(node);
  }
}

}  // namespace NAS
