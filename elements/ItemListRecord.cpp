/*
 * Keeps lists of equal-sized raw records, each item in a heap block of its own that the list
 * frees. A new list enters a registry of live addresses and leaves it when freed, so a handle can
 * be tested without reading through it. Adding, setting and reading a record go through one copy
 * routine that cuts or zero-pads to the size of the target. A block that could not be allocated
 * stays in the array as a null item, and the code that reads or writes items allows for it.
 */
#include "elements/ItemListRecord.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_set>

#include "foundation/qorModuleLifetime.h"

namespace {

std::int32_t liveLists = 0;

// Every list the kernel made and has not freed, so that a handle a module
// passes back is used only when it names one of them. It lives as long as the
// process, so that lists freed by static destructors still find it.
std::unordered_set<const TItemList*>& liveRegistry() {
  static auto* registry = _ModuleKeep(new std::unordered_set<const TItemList*>);
  return *registry;
}

// A null list counts as out of range, so callers need no test of their own.
bool inRange(const TItemList* list, std::int32_t index) { return list && index >= 0 && index < list->Items.length(); }

std::size_t itemBytes(const TItemList* list) { return static_cast<std::size_t>(list->ItemSize); }

// A zero-filled block: a position made by _ListSetCount reads as zeros.
void* newBlock(const TItemList* list) { return std::calloc(1, itemBytes(list) ? itemBytes(list) : 1); }

// Emptying the array afterwards keeps freed pointers out of it; the list itself stays usable.
void freeItems(TItemList* list) {
  for (void* block : list->Items) std::free(block);
  list->Items.setLogicalLength(0);
}

}  // namespace

TItemList* _ListCreate(std::int16_t itemSize) {
  auto* list = new (std::nothrow) TItemList;
  if (!list) return nullptr;
  // A size below 1 becomes 0. Items of such a list still get a one-byte block, so they count, but
  // no bytes are copied.
  list->ItemSize = itemSize > 0 ? itemSize : 0;
  try {
    liveRegistry().insert(list);
  } catch (const std::bad_alloc&) {
    delete list;
    return nullptr;
  }
  // Counted after the registration, so a failed creation leaves the counter alone. With two lists
  // alive, freeing one and creating another gives Number 2 a second time.
  list->Number = ++liveLists;
  return list;
}

void _ListFree(TItemList** list) {
  if (!list || !*list) return;
  // Copies of the handle held elsewhere are not nulled; once the address is out of the registry,
  // _ListIsLive answers false for them until a new list gets the same address.
  liveRegistry().erase(*list);
  freeItems(*list);
  delete *list;
  *list = nullptr;
  --liveLists;
}

namespace {

// Zeroing first provides the padding: a 4-byte record in an 8-byte item leaves bytes 4 to 7 zero,
// an 8-byte record in a 4-byte item loses its last four.
void copyRecord(void* target, std::size_t targetSize, const void* source, std::size_t sourceSize) {
  std::memset(target, 0, targetSize);
  if (source) std::memcpy(target, source, sourceSize < targetSize ? sourceSize : targetSize);
}

}  // namespace

std::int32_t _ListAddRecord(TItemList* list, const void* record, std::size_t size) {
  if (!list) return 0;
  // A block that cannot be had is kept as a null item: the index still counts.
  void* block = newBlock(list);
  if (block) copyRecord(block, itemBytes(list), record, size);
  list->Items.append(block);
  return list->Items.length() - 1;
}

// An item is a record of the list's own size.
std::int32_t _ListAdd(TItemList* list, const void* item) {
  return _ListAddRecord(list, item, list ? itemBytes(list) : 0);
}

void _ListSetRecord(TItemList* list, std::int32_t index, const void* record, std::size_t size) {
  if (inRange(list, index) && record && list->Items[index])
    copyRecord(list->Items[index], itemBytes(list), record, size);
}

bool _ListGetRecord(const TItemList* list, std::int32_t index, void* record, std::size_t size) {
  if (!inRange(list, index) || !record) return false;
  // A null item is a source of size 0: the record becomes all zeros and the answer is still true.
  copyRecord(record, size, list->Items[index], list->Items[index] ? itemBytes(list) : 0);
  return true;
}

std::int32_t _ListGetCount(const TItemList* list) { return list ? list->Items.length() : 0; }

std::uint16_t _ListGetSize(const TItemList* list) {
  return list && list->Items.length() > 0 ? static_cast<std::uint16_t>(list->ItemSize) : 0;
}

void _ListClear(TItemList* list) {
  if (list) freeItems(list);
}

void _ListSetCount(TItemList* list, std::int32_t count) {
  if (!list) return;
  if (count < 0) count = 0;
  const std::int32_t old = list->Items.length();
  // Surplus blocks are freed while the array still holds their pointers: going from 5 to 3 frees
  // items 3 and 4, then shortens.
  for (std::int32_t index = count; index < old; ++index) std::free(list->Items[index]);
  list->Items.setLogicalLength(count);
  for (std::int32_t index = old; index < count; ++index) list->Items[index] = newBlock(list);
}

// The destination must hold a full item. A null item leaves it untouched, where _ListGetRecord
// would zero it.
void _ListGetItem(const TItemList* list, std::int32_t index, void* destination) {
  if (inRange(list, index) && destination && list->Items[index])
    std::memcpy(destination, list->Items[index], itemBytes(list));
}

void _ListSetItem(TItemList* list, std::int32_t index, const void* source) {
  if (list) _ListSetRecord(list, index, source, itemBytes(list));
}

void _ListDelete(TItemList* list, std::int32_t index) {
  if (!inRange(list, index)) return;
  std::free(list->Items[index]);
  list->Items.removeAt(index);
}

// Raw bytes are compared, so padding inside a record counts too.
std::int32_t _ListIndexOf(const TItemList* list, const void* item) {
  if (!list || !item) return -1;
  for (std::int32_t index = 0; index < list->Items.length(); ++index)
    if (list->Items[index] && std::memcmp(list->Items[index], item, itemBytes(list)) == 0) return index;
  return -1;
}

void _ListAssign(TItemList* target, const TItemList* source) {
  // Assigning a list to itself must stop here, since freeing the target would free the source.
  if (!target || !source || target == source || target->ItemSize != source->ItemSize) return;
  freeItems(target);
  for (const void* item : source->Items) _ListAdd(target, item);
}

void _ListFirst(const TItemList* list, void* destination) { _ListGetItem(list, 0, destination); }

std::int32_t _ListLiveCount() { return liveLists; }

bool _ListIsLive(const TItemList* list) { return list && liveRegistry().count(list) != 0; }
