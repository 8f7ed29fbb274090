// What the NDT tests share: attribute lists as the XML parser hands them over
// (ordered by name) and name lists written in place.
#pragma once

#include <initializer_list>
#include <utility>

#include "foundation/PaxEventParser.h"
#include "foundation/qorArray.h"

namespace ndttest {

struct AttributeList {
  AttributeList(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> pairs) {
    for (const auto& [name, value] : pairs) list.add(name, value);
  }
  PAX_XML::Attributes list;
};

inline qorArray<qorString> names(std::initializer_list<const wchar_t*> entries) {
  qorArray<qorString> result;
  for (const wchar_t* entry : entries) result.Add(entry);
  return result;
}

}  // namespace ndttest
