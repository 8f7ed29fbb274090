// What the geometry classes that hold other geometries by value share.
#pragma once

#include "foundation/qorArray.h"
#include "nas/import/geometry/WktText.h"

namespace NAS::collection {

// The same number of members, pairwise equal.
template <class T>
bool equal(const qorArray<T>& a, const qorArray<T>& b) {
  if (a.GetCount() != b.GetCount()) return false;
  for (int i = 0; i < a.GetCount(); ++i)
    if (!a[i].equals(b[i])) return false;
  return true;
}

// "(", each member's own text from its first "(" on, separated by ", ", ")".
template <class T>
void writeMembers(WktText& text, const qorArray<T>& members) {
  text.append('(');
  bool first = true;
  for (const T& member : members) {
    if (!first) text.append(", ");
    first = false;
    text.memberBody(member.asText());
  }
  text.append(')');
}

}  // namespace NAS::collection
