#include "nas/import/geometry/WktText.h"

#include <charconv>

#include "nas/import/geometry/Point.h"

namespace NAS {

WktText::WktText(const char* typeWord, int dimension) : out_(typeWord), withZ_(dimension == 3) {
  if (withZ_) out_ += " Z";
}

void WktText::number(double value) {
  // Room for the 309 integer digits of the greatest double, sign and decimals.
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  out_.append(buffer, result.ptr);
}

void WktText::point(const Point& p) {
  number(p.x);
  out_ += ' ';
  number(p.y);
  if (withZ_) {
    out_ += ' ';
    number(p.z);
  }
}

void WktText::memberBody(const qorString& text) {
  const std::string& member = text.GetNarrowText();
  const std::size_t open = member.find('(');
  if (open != std::string::npos) out_.append(member, open);
}

}  // namespace NAS
