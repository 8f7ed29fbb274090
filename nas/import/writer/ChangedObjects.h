// The objects (table, gml id) that a writer's statements inserted, replaced,
// changed or deleted: what a preparation after the import has to look at
// again, instead of the whole database.
//
// The record is flat (the keys' bytes one after the other, a small entry per
// key) and capped: past `cap` keys, or once something happened that it cannot
// follow (a dropped stock), it says "everything" and holds nothing, so that
// the base file of a district does not hold millions of keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace NAS {

class ChangedObjects {
 public:
  static constexpr std::size_t kDefaultCap = 100000;
  explicit ChangedObjects(std::size_t cap = kDefaultCap) : cap(cap) {}

  // The table as the database names it (lower-cased, trimmed), the key as
  // the statement wrote it. An empty key names no object and is left out.
  void add(std::wstring_view table, std::wstring_view key);
  // From now on the record says "everything".
  void setEverything();
  // The keys of a committed file added; over the cap, or when `other` says
  // "everything", the record says so.
  void merge(ChangedObjects&& other);
  // Empty again, and following every change again.
  void clear();

  bool everything() const { return all; }
  bool empty() const { return !all && entries.empty(); }
  // Entries held, repeats included until byTable.
  std::size_t size() const { return entries.size(); }
  std::size_t capacity() const { return cap; }

  // Per table its keys, sorted, each once; empty when the record says "everything".
  using ByTable = std::map<std::wstring, std::vector<std::wstring>>;
  ByTable byTable() const;

 private:
  struct Entry {
    uint32_t table;   // into tables
    uint32_t offset;  // into keyBytes
    uint32_t length;
  };
  std::string_view keyOf(const Entry& entry) const { return std::string_view(keyBytes).substr(entry.offset, entry.length); }
  uint32_t tableIndex(std::wstring_view table);

  std::size_t cap;
  bool all = false;
  std::vector<std::wstring> tables;  // few: those of the import's classes
  std::string keyBytes;              // UTF-8, one key after the other
  std::vector<Entry> entries;
};

}  // namespace NAS
