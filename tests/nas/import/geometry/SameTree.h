// Whether two element trees are node for node the same: type, name, value and
// the order of children and attributes.
#pragma once

#include "foundation/PaxDomParser.h"

namespace gmltest {

inline bool sameTree(const PAX_XML::Node& a, const PAX_XML::Node& b) {
  if (a.type != b.type || a.name.GetWideText() != b.name.GetWideText() ||
      a.value.GetWideText() != b.value.GetWideText() || a.value.GetNarrowText() != b.value.GetNarrowText() ||
      a.children.GetCount() != b.children.GetCount() || a.attributes.GetCount() != b.attributes.GetCount())
    return false;
  for (int i = 0; i < a.children.GetCount(); ++i)
    if (!sameTree(*a.children[i], *b.children[i])) return false;
  for (int i = 0; i < a.attributes.GetCount(); ++i)
    if (!sameTree(*a.attributes[i], *b.attributes[i])) return false;
  return true;
}

}  // namespace gmltest
