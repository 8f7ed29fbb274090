/*
 * Puts a record's width, slant and decoration in front of a text as one brace group of inline
 * codes, stripping earlier codes first so that repeated formatting does not nest groups; the angle
 * read back from such a code is turned into a slant again here.
 */
#include "elements/TextFormatCodes.h"

#include <algorithm>
#include <cmath>

#include "elements/GeometryMath.h"

namespace {

constexpr double kPi = 3.141592653589793;
// The character width of a width factor 1, per unit of text height.
constexpr double kWidthPerHeight = 0.667;
constexpr double kMaxSlantAngle = 85;

const wchar_t* decorationCode(std::uint8_t decoration) {
  switch (decoration) {
    case 1:
      return L"\\L";
    case 3:
      return L"\\O";
    case 5:
      return L"\\K";
    default:
      return nullptr;
  }
}

}  // namespace

qorString _TextFormatStacked(qorString text, const TTextParams* params) {
  text = _TextRemoveFormatCodes(text);
  if (!params) return text;
  qorString codes;
  if (!_ValIsZero(params->height)) {
    // Height 2 and charWidth 1.6008 give 1.2 and the code \W1.2;, while charWidth 1.335 gives
    // 1.0007, rounds to 1.00 and writes none.
    const double width = params->charWidth / (params->height * kWidthPerHeight);
    // Rounded to hundredths only to decide; the code carries the exact factor.
    if (!_ValIsEqual(_RoundHalfEven(width * 100) * 0.01, 1)) {
      qorString code;
      code.Format(L"%s%g%s", L"\\W", width, L";");
      codes += code;
    }
  }
  if (params->italic) {
    qorString code;
    code.Format(L"%s%g%s", L"\\Q", std::atan(params->slant) * 180 / kPi, L";");
    codes += code;
  }
  if (const wchar_t* code = decorationCode(params->decoration)) codes += code;
  if (codes.IsEmpty()) return text;
  return qorString(L"{") + codes + text + L"}";
}

double _TextObliqueToSlant(double angle) {
  return std::tan(std::clamp(angle, -kMaxSlantAngle, kMaxSlantAngle) * kPi / 180);
}
