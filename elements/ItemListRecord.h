// The kernel's list record: fixed-size records (object ids, points, a
// module's own records) that modules keep in kernel memory and the kernel
// hands back as results. A TListHandle is the address of a TItemList; items
// are copied in and out as raw bytes of the list's item size. A null list
// makes every function do nothing; an index outside the list is ignored.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/acad/AcArray.h"

struct TItemList {
  // The live-list counter right after this list was counted; not unique over time.
  std::int32_t Number = 0;
  std::int32_t ItemSize = 0;
  // One block of ItemSize bytes per item, owned by the list.
  acad::AcArray<void*> Items;
};

using TListHandle = TItemList*;

// Null when memory runs out.
TItemList* _ListCreate(std::int16_t itemSize);
// Frees the items and the list and nulls the handle.
void _ListFree(TItemList** list);
// The new item's index; 0 for a null list.
std::int32_t _ListAdd(TItemList* list, const void* item);
std::int32_t _ListGetCount(const TItemList* list);
// A record of size bytes against a list of any item size: the item takes as
// much of the record as it holds and zeros beyond it, and a record read takes
// as much of the item and zeros beyond, so that neither side is read or
// written past its end (a module may hand over a list of other items).
std::int32_t _ListAddRecord(TItemList* list, const void* record, std::size_t size);
void _ListSetRecord(TItemList* list, std::int32_t index, const void* record, std::size_t size);
// False, the record untouched, outside the list.
bool _ListGetRecord(const TItemList* list, std::int32_t index, void* record, std::size_t size);
// The item size, but only while the list holds an item; 0 otherwise.
std::uint16_t _ListGetSize(const TItemList* list);
void _ListClear(TItemList* list);
// New positions get zero-filled items; items beyond a smaller count are freed.
// A negative count counts as 0.
void _ListSetCount(TItemList* list, std::int32_t count);
void _ListGetItem(const TItemList* list, std::int32_t index, void* destination);
void _ListSetItem(TItemList* list, std::int32_t index, const void* source);
void _ListDelete(TItemList* list, std::int32_t index);
// The first item with the same bytes; -1 when none.
std::int32_t _ListIndexOf(const TItemList* list, const void* item);
// The target becomes a copy of the source; lists of different item sizes are
// left as they are.
void _ListAssign(TItemList* target, const TItemList* source);
void _ListFirst(const TItemList* list, void* destination);
// The number of lists alive.
std::int32_t _ListLiveCount();
// The list was made by _ListCreate and is not freed yet.
bool _ListIsLive(const TItemList* list);
