// qorString's order (the wide texts, code by code, a shorter text first) for
// maps searched on hot paths: read straight from the wide texts, without the
// length count of a C string that qorString's comparison makes each time.
#pragma once

#include <cstddef>
#include <string>

#include "foundation/qorString.h"

namespace NAS {

struct TextOrder {
  bool operator()(const qorString& a, const qorString& b) const {
    const std::wstring& x = a.GetWideText();
    const std::wstring& y = b.GetWideText();
    const std::size_t n = x.size() < y.size() ? x.size() : y.size();
    for (std::size_t i = 0; i < n; ++i)
      if (x[i] != y[i]) return static_cast<unsigned>(x[i]) < static_cast<unsigned>(y[i]);
    return x.size() < y.size();
  }
};

}  // namespace NAS
