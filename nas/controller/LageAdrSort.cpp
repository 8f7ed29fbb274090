#include "nas/controller/LageAdrSort.h"

#include <utility>

namespace NAS {

void sortUniqueLageAdr(qorArray<DtNdaLageAdr>& list) {
  // An exchange sort rather than a stable one: which of two equal numbers
  // comes first decides which survives the thinning, and callers rely on the
  // exchange order.
  for (int i = 0; i + 1 < list.GetCount(); ++i) {
    for (int j = i + 1; j < list.GetCount(); ++j) {
      if (list[j].nummer.Compare(list[i].nummer) < 0) std::swap(list[i], list[j]);
    }
  }
  for (int j = 0; j + 1 < list.GetCount(); ++j) {
    while (j + 1 < list.GetCount() && list[j + 1].nummer.Compare(list[j].nummer) == 0) list.RemoveAt(j + 1);
    if (j + 1 < list.GetCount() && list[j].nummer.IsEmpty() && !list[j + 1].nummer.IsEmpty()) {
      list.RemoveAt(j);
      --j;
    }
  }
}

}  // namespace NAS
