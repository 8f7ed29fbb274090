// Appending to the system's array when a list can grow long: the array's own
// growth step is capped at 64 kilobytes, which makes long lists quadratic, so
// these double the block instead.
#pragma once

#include <algorithm>
#include <type_traits>
#include <utility>

#include "foundation/qorArray.h"

namespace NAS {

// Makes room for count elements in all without changing the list.
template <class T, class P>
void reserveFor(qorArray<T, P>& array, int count) {
  if (count > array.GetCapacity()) array.SetSize(count);
}

template <class T, class P, class V>
void addGrowing(qorArray<T, P>& array, V&& value) {
  if (array.GetCount() == array.GetCapacity()) reserveFor(array, std::max(8, 2 * array.GetCount()));
  if constexpr (std::is_rvalue_reference_v<V&&>) {
    // Add copies its argument; a moved-in member costs no copy of its contents.
    if constexpr (std::is_same_v<std::decay_t<V>, T>)
      array.AddMoved(std::move(value));
    else
      array.AddMoved(T(std::forward<V>(value)));
  } else {
    array.Add(value);
  }
}

}  // namespace NAS
