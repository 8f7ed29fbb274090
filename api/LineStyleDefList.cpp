/*
 * Zeroes a definition list and marks every slot empty, ignoring a null list.
 */
#include "api/LineStyleDefList.h"

#include <cstring>

void _LineStyleDefListInit(TLineStyleDefListRecord* list) {
  if (!list) return;
  std::memset(list, 0, sizeof *list);
  for (TLineStyleDefElem& element : list->Elements) element.Kind = kLineStyleDefEmpty;
}
