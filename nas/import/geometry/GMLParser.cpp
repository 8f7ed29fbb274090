#include "nas/import/geometry/GMLParser.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <string_view>
#include <utility>

#include "foundation/qorMessage.h"
#include "foundation/qorNumberText.h"
#include "nas/import/geometry/ArrayGrowth.h"

namespace NAS {

namespace {

constexpr double cNotANumber = std::numeric_limits<double>::quiet_NaN();

template <class G>
std::unique_ptr<AbstractGeometry> owned(G&& geometry) {
  return std::make_unique<std::decay_t<G>>(std::forward<G>(geometry));
}

bool isSeparator(char c) { return c == ' ' || c == ',' || c == '\n' || c == '\r' || c == '\t'; }

// The number that starts at `at`, read up to the next separator or the end of
// the text, where `at` is left. The usual coordinate (a sign, at most 15 digits
// and one point) is read as it is scanned, the way the system's number reading
// reads that form: the whole number over an exact power of ten, rounded once.
// Every other piece goes to the general reading, which reads longer digit runs
// the same way where they stay exact. NaN for a piece that is no number.
double readNumber(const char*& at, const char* end) {
  static constexpr double cPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const char* const begin = at;
  const char* p = at;
  const bool negative = *p == '-';
  if (negative || *p == '+') ++p;
  // The text ends in a NUL, which ends the digit runs. Past 15 digits the
  // mantissa may wrap; such a piece is not read from it.
  std::uint64_t mantissa = 0;
  const char* const digitsBegin = p;
  for (unsigned digit; (digit = static_cast<unsigned char>(*p) - unsigned{'0'}) <= 9; ++p)
    mantissa = mantissa * 10 + digit;
  int digits = static_cast<int>(p - digitsBegin), decimals = 0;
  if (*p == '.' && p != end) {
    const char* const fraction = ++p;
    for (unsigned digit; (digit = static_cast<unsigned char>(*p) - unsigned{'0'}) <= 9; ++p)
      mantissa = mantissa * 10 + digit;
    decimals = static_cast<int>(p - fraction);
    digits += decimals;
  }
  if (digits > 0 && digits <= 15 && (p == end || isSeparator(*p))) {
    at = p;
    const double value = static_cast<double>(mantissa) / cPowers[decimals];
    return negative ? -value : value;
  }
  while (p != end && !isSeparator(*p)) ++p;
  at = p;
  return _TextToDouble(std::string_view(begin, static_cast<std::size_t>(p - begin)), cNotANumber);
}

}  // namespace

// How line strings and linear rings differ in reading their positions.
struct GMLParser::PointListRules {
  const wchar_t* method;
  int threshold;      // the number of pos, pointProperty and pointRep children read one by one
  bool ownDimension;  // the element's srsDimension, or the dimension the caller passes
  const wchar_t* noChildren;
  const wchar_t* badPosition;
};

GMLParser::GMLParser() {
  version_.Format(L"GMLParser:%d.%d.%d-%s", 3, 2, 0, L"$Rev: 33 $");
  renewDomParser();
}

GMLParser::~GMLParser() = default;

void GMLParser::renewDomParser() {
  domParser_.reset();
  try {
    domParser_ = std::make_unique<PAX_XML::PaxDomParser>();
  } catch (const std::bad_alloc&) {
    // parse answers code 1 without a parser.
  }
}

void GMLParser::report(int code, const wchar_t* format, const wchar_t* method, const wchar_t* detail) {
  qorString message;
  message.Format(format, method, detail ? detail : L"");
  _PrintMessage(message);
  errorCode_ = code;
}

std::unique_ptr<AbstractGeometry> GMLParser::parse(const qorString& text, int axisOrder) {
  if (!domParser_) {
    errorCode_ = cNoDomParser;
    return nullptr;
  }
  const Node* root = fragmentTree_.read(text.GetWideText());
  if (!root) {
    domParser_->reset();
    qorString document(L"<?xml version=\"1.0\"?>\r\n");
    document += text;
    domParser_->parseFile(document, nullptr);
    if (domParser_->hasError()) {
      // The tree of a text cut short looks whole; none of it is read.
      report(cMalformed, L"%s: %s", L"NAS::GMLParser::parse", domParser_->getErrorMessage());
      renewDomParser();
      return nullptr;
    }
    root = *domParser_->getDocument();
    if (!root) return nullptr;
  }
  std::unique_ptr<AbstractGeometry> geometry = parseNode(root, axisOrder);
  if (errorCode_ != cNoError) return nullptr;
  return geometry;
}

std::unique_ptr<AbstractGeometry> GMLParser::parseNode(const Node* node, int axisOrder) {
  const std::wstring_view local = nodes_.localNameView(node);
  if (local == L"Envelope") return owned(parseEnvelope(node, axisOrder));
  if (local == L"LineString") return owned(parseLineString(node, axisOrder));
  if (local == L"MultiLineString") return owned(parseMultiLineString(node, axisOrder));
  if (local == L"MultiPoint") return owned(parseMultiPoint(node, axisOrder));
  if (local == L"MultiPolygon") return owned(parseMultiPolygon(node, axisOrder));
  if (local == L"Surface") return parseSurface(node, axisOrder);
  if (local == L"MultiSurface") return owned(parseMultiSurface(node, axisOrder));
  if (local == L"Point") return parsePoint(node, axisOrder);
  if (local == L"Polygon") return parsePolygon(node, axisOrder);
  if (local == L"Curve") return owned(parseCurve(node, axisOrder));
  if (local == L"MultiCurve") return owned(parseMultiCurve(node, axisOrder));
  if (local == L"CompositeCurve") return owned(parseCompositeCurve(node, axisOrder));
  report(cUnsupportedGeometry, L"%s: Geometry %s is not supported", L"NAS::GMLParser::parseNode",
         nodes_.localName(node));
  return nullptr;
}

int GMLParser::getDimensions(const Node* node) {
  const qorString* text = nodes_.attributeOf(node, L"srsDimension");
  if (!text || text->IsEmpty()) return defaultDimension_;
  const int dimension = text->ToInt(0);
  if (dimension >= 1 && dimension <= 3) return dimension;
  report(cMalformed, L"%s: Node %s: malformed srsDimension?", L"NAS::GMLParser::getDimensions", nodes_.localName(node));
  return defaultDimension_;
}

qorString GMLParser::getSrsName(const Node* node) const { return nodes_.attribute(node, L"srsName"); }

qorArray<double> GMLParser::getCoordinates(const Node* node) {
  qorArray<double> values;
  readCoordinates(node, values);
  return values;
}

void GMLParser::readCoordinates(const Node* node, qorArray<double>& values) {
  const qorString* text = nodes_.nodeTextOf(node);
  if (!text) {
    report(cNoCoordinateText, L"%s: Node %s: no coordinates?", L"NAS::GMLParser::getCoordinates",
           nodes_.localName(node));
    return;
  }
  // Read in place: the numbers are ASCII, which the text node's ANSI copy holds.
  const std::string& chars = text->GetNarrowText();
  const char* at = chars.c_str();
  const char* const end = at + chars.size();
  for (;;) {
    while (at != end && isSeparator(*at)) ++at;
    if (at == end) break;
    const double value = readNumber(at, end);
    if (std::isnan(value))
      report(cMalformed, L"%s: Node %s: malformed coordinates?", L"NAS::GMLParser::getCoordinates",
             nodes_.localName(node));
    else
      addGrowing(values, value);
  }
}

qorArray<double> GMLParser::parseCoord(const Node* node, int axisOrder) {
  std::optional<double> x, y, z;
  for (const Node* child : node->children) {
    if (child->type != Node::cElement) continue;
    std::optional<double>* axis = nodes_.hasLocalName(child, L"X")   ? &x
                                  : nodes_.hasLocalName(child, L"Y") ? &y
                                  : nodes_.hasLocalName(child, L"Z") ? &z
                                                                     : nullptr;
    const double value = axis ? nodes_.nodeText(child).ToDouble(cNotANumber) : cNotANumber;
    // A value that is no number would put "nan" into the WKT.
    if (!axis || std::isnan(value)) {
      report(cMalformed, L"%s: invalid coord", L"NAS::GMLParser::parseCoord");
      continue;
    }
    *axis = value;
  }
  qorArray<double> values;
  if (x && y) {
    values.Add(axisOrder == 2 ? *y : *x);
    values.Add(axisOrder == 2 ? *x : *y);
  }
  if (z) values.Add(*z);
  return values;
}

bool GMLParser::readPositionValues(const Node* node, int axisOrder, int threshold, qorArray<double>& values) {
  static constexpr std::wstring_view cOneByOne[] = {L"pos", L"pointProperty", L"pointRep"};
  int oneByOne = 0;
  for (std::wstring_view name : cOneByOne) oneByOne += nodes_.countChildrenByName(node, name);
  if (oneByOne >= threshold) {
    // All pos first, then pointProperty, then pointRep, whatever their places.
    for (std::wstring_view name : cOneByOne)
      for (const Node* child : node->children)
        if (child->type == Node::cElement && nodes_.hasLocalName(child, name)) readCoordinates(child, values);
    return true;
  }
  for (std::wstring_view name : {std::wstring_view(L"posList"), std::wstring_view(L"coordinates")}) {
    if (nodes_.countChildrenByName(node, name) == 1) {
      readCoordinates(nodes_.firstChildByName(node, name), values);
      return true;
    }
  }
  if (nodes_.countChildrenByName(node, L"coord") == 1) {
    values = parseCoord(nodes_.firstChildByName(node, L"coord"), axisOrder);
    return true;
  }
  return false;
}

PointList GMLParser::readPointList(const Node* node, int axisOrder, const PointListRules& rules, int& dimension) {
  qorArray<double> values;
  if (!readPositionValues(node, axisOrder, rules.threshold, values))
    report(cNoCoordinateChild, rules.noChildren, rules.method);
  if (rules.ownDimension) dimension = getDimensions(node);
  PointList points;
  const int count = values.GetCount();
  // A position needs two values at least: a dimension of 1 makes no points.
  if (dimension < 2 || count % dimension != 0) report(cDimensionMismatch, rules.badPosition, rules.method);
  if (dimension < 2) return points;
  reserveFor(points, count / dimension);
  const bool swap = axisOrder == 2;
  for (int i = 0; i + dimension <= count; i += dimension) {
    const double first = values[i], second = values[i + 1];
    const double x = swap ? second : first, y = swap ? first : second;
    appendDistinctPoint(points, dimension == 3 ? Point(x, y, values[i + 2]) : Point(x, y));
  }
  return points;
}

LineString GMLParser::parseLineString(const Node* node, int axisOrder) {
  static constexpr PointListRules rules{L"NAS::GMLParser::parseLineString", 2, true, L"%s: Invalid line-string-#1",
                                        L"%s: Invalid position"};
  int dimension = 0;
  PointList points = readPointList(node, axisOrder, rules, dimension);
  LineString line(std::move(points), dimension);
  line.srsName = getSrsName(node);
  return line;
}

LinearRing GMLParser::parseLinearRing(const Node* node, int axisOrder, int dimension) {
  static constexpr PointListRules rules{L"NAS::GMLParser::parseLinearRing", 4, false, L"%s: invalid line-string-#2",
                                        L"%s: invalid position"};
  PointList points = readPointList(node, axisOrder, rules, dimension);
  LinearRing ring(std::move(points), dimension);
  ring.srsName = getSrsName(node);
  return ring;
}

std::unique_ptr<Point> GMLParser::parsePoint(const Node* node, int axisOrder) {
  static constexpr const wchar_t* cMethod = L"NAS::GMLParser::parsePoint";
  qorString srsName = getSrsName(node);
  int dimension = getDimensions(node);
  const Node* child = nullptr;
  bool isCoord = false;
  if (nodes_.countChildrenByName(node, L"pos") == 1)
    child = nodes_.firstChildByName(node, L"pos");
  else if (nodes_.countChildrenByName(node, L"coordinates") == 1)
    child = nodes_.firstChildByName(node, L"coordinates");
  else if (nodes_.countChildrenByName(node, L"coord") == 1)
    child = nodes_.firstChildByName(node, L"coord"), isCoord = true;
  qorArray<double> values;
  if (!child) {
    report(cMalformed, L"%s: invalid point", cMethod);
  } else {
    values = isCoord ? parseCoord(child, axisOrder) : getCoordinates(child);
    if (srsName.IsEmpty()) srsName = getSrsName(child);
    const qorString childDimension = nodes_.attribute(child, L"srsDimension").Trim();
    if (!childDimension.IsEmpty()) dimension = childDimension.ToInt(0);
  }
  const int count = values.GetCount();
  const bool swap = axisOrder == 2 && count >= 2;
  const double first = count > 0 ? values[swap ? 1 : 0] : 0;
  const double second = count > 1 ? values[swap ? 0 : 1] : 0;
  std::unique_ptr<Point> point;
  if (count == 3) point = std::make_unique<Point>(first, second, values[2]);
  if (count == 2) point = std::make_unique<Point>(first, second);
  // A single value is a point of dimension 1 only: recorded with another
  // dimension it would write the origin as its position.
  if (count == 1 && dimension == 1) point = std::make_unique<Point>(first);
  if (!point) {
    if (child) report(cDimensionMismatch, L"%s: invalid point", cMethod);
    return nullptr;
  }
  if (!srsName.IsEmpty()) point->srsName = srsName;
  point->dimension = dimension;
  return point;
}

Envelope GMLParser::parseEnvelope(const Node* node, int axisOrder) {
  static constexpr const wchar_t* cMethod = L"NAS::GMLParser::parseEnvelope";
  if (getDimensions(node) != 2)
    report(cDimensionMismatch, L"%s: Only 2 dimensions are supported for envelope", cMethod);
  const Node* lower = nodes_.firstChildByName(node, L"lowerCorner");
  const Node* upper = nodes_.firstChildByName(node, L"upperCorner");
  if (!lower || !upper) {
    report(cInvalidEnvelope, L"%s: Invalid envelope (null)", cMethod);
    return Envelope(0, 0, 0, 0);
  }
  const qorString* lowerText = nodes_.nodeTextOf(lower);
  const qorString* upperText = nodes_.nodeTextOf(upper);
  if (!lowerText || !upperText) {
    report(cInvalidEnvelope, L"%s: Invalid envelope (empty)", cMethod);
    return Envelope(0, 0, 0, 0);
  }
  // Corners separate their values by commas (GML 2) or by blanks (GML 3, as
  // NAS writes them); each must give two numbers.
  double corners[2][2];
  const qorString* texts[2] = {lowerText, upperText};
  for (int c = 0; c < 2; ++c) {
    const std::string& chars = texts[c]->GetNarrowText();
    int pieces = 0;
    bool numbers = true;
    std::size_t i = 0;
    for (;;) {
      while (i < chars.size() && isSeparator(chars[i])) ++i;
      if (i == chars.size()) break;
      const std::size_t begin = i;
      while (i < chars.size() && !isSeparator(chars[i])) ++i;
      const double value = _TextToDouble(std::string_view(chars).substr(begin, i - begin), cNotANumber);
      if (std::isnan(value)) numbers = false;
      if (pieces < 2) corners[c][pieces] = value;
      ++pieces;
    }
    if (pieces != 2 || !numbers) {
      report(cInvalidEnvelope, L"%s: Invalid envelope (dims)", cMethod);
      return Envelope(0, 0, 0, 0);
    }
    if (axisOrder == 2) std::swap(corners[c][0], corners[c][1]);
  }
  return Envelope(corners[0][0], corners[0][1], corners[1][0], corners[1][1]);
}

}  // namespace NAS
