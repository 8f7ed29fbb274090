// The kernel lists as modules reach them. No drawing is involved: the exports
// run in the kernel's module state with the handlers, and resolve a handle
// only among the lists alive, so that a freed or made-up handle changes
// nothing and reads as an empty list.
#include <cstdint>

#include "api/ExportFrame.h"
#include "api/qorInterface.h"
#include "elements/ItemListRecord.h"

namespace {

// The stored size is 16 bits wide and signed: a larger size would read back
// negative, and a size of 0 would copy nothing.
constexpr int kListItemSizeMax = 32767;

TItemList* live(TListHandle list) { return _ListIsLive(list) ? list : nullptr; }

}  // namespace

TListHandle ListCreate(int itemSize) {
  return _ExportRun("ListCreate", TListHandle{nullptr}, [&](TListHandle& list) {
    if (itemSize < 1 || itemSize > kListItemSizeMax) return;
    list = _ListCreate(static_cast<std::int16_t>(itemSize));
  });
}

void ListFree(TListHandle* list) {
  _ExportRunVoid("ListFree", [&] {
    if (!list || !*list) return;
    TItemList* known = live(*list);
    _ListFree(&known);
    *list = nullptr;
  });
}

int ListAdd(TListHandle list, const void* item) {
  return _ExportRun("ListAdd", 0, [&](int& index) {
    if (TItemList* known = live(list)) index = _ListAdd(known, item);
  });
}

int ListIndexOf(TListHandle list, const void* item) {
  return _ExportRun("ListIndexOf", -1, [&](int& index) { index = _ListIndexOf(live(list), item); });
}

void ListDelete(TListHandle list, int index) {
  _ExportRunVoid("ListDelete", [&] { _ListDelete(live(list), index); });
}

void ListClear(TListHandle list) {
  _ExportRunVoid("ListClear", [&] { _ListClear(live(list)); });
}

void ListAssign(TListHandle destination, TListHandle source) {
  _ExportRunVoid("ListAssign", [&] { _ListAssign(live(destination), live(source)); });
}

int ListGetSize(TListHandle list) {
  return _ExportRun("ListGetSize", 0, [&](int& size) { size = _ListGetSize(live(list)); });
}

int ListGetCount(TListHandle list) {
  return _ExportRun("ListGetCount", 0, [&](int& count) { count = _ListGetCount(live(list)); });
}

void ListSetCount(TListHandle list, int count) {
  _ExportRunVoid("ListSetCount", [&] { _ListSetCount(live(list), count); });
}

void ListGetItem(TListHandle list, int index, void* dst) {
  _ExportRunVoid("ListGetItem", [&] { _ListGetItem(live(list), index, dst); });
}

void ListSetItem(TListHandle list, int index, const void* item) {
  _ExportRunVoid("ListSetItem", [&] { _ListSetItem(live(list), index, item); });
}

void ListFirst(TListHandle list, void* dst) {
  _ExportRunVoid("ListFirst", [&] { _ListFirst(live(list), dst); });
}
