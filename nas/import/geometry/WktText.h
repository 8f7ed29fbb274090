// The writer behind every geometry's WKT: numbers as "%f" writes them (six
// decimals) but always with the point as decimal separator, whatever the
// process locale, and without a formatting call per number.
#pragma once

#include <string>

#include "foundation/qorString.h"

namespace NAS {

class Point;

class WktText {
 public:
  explicit WktText(const char* typeWord, int dimension);

  // Room for about that many points, so that long lists are not copied as they grow.
  void reserve(int points) { out_.reserve(out_.size() + 40 * static_cast<std::size_t>(points > 0 ? points : 0) + 8); }
  void number(double value);
  void append(const char* text) { out_ += text; }
  void append(const std::string& text) { out_ += text; }
  void append(char c) { out_ += c; }
  // "x y", and " z" when the writing object is three-dimensional.
  void point(const Point& point);
  // The points separated by ", ".
  template <class List>
  void points(const List& list) {
    bool first = true;
    for (const Point& p : list) {
      if (!first) out_ += ", ";
      first = false;
      point(p);
    }
  }
  // The part of another object's text from its first "(" on.
  void memberBody(const qorString& text);

  qorString text() const { return qorString(out_.c_str()); }

 private:
  std::string out_;
  bool withZ_;
};

}  // namespace NAS
