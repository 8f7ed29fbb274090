#include "nas/import/writer/ChangedObjects.h"

#include <algorithm>
#include <utility>

#include "nas/db/OdbcText.h"
#include "nas/db/SqlRecordText.h"

namespace NAS {

uint32_t ChangedObjects::tableIndex(std::wstring_view table) {
  // The last table first: a file's objects come table by table.
  for (std::size_t i = tables.size(); i-- > 0;)
    if (tables[i] == table) return static_cast<uint32_t>(i);
  tables.emplace_back(table);
  return static_cast<uint32_t>(tables.size() - 1);
}

void ChangedObjects::add(std::wstring_view table, std::wstring_view key) {
  if (all || key.empty()) return;
  if (entries.size() >= cap) return setEverything();
  const uint32_t index = tableIndex(table);
  const std::size_t offset = keyBytes.size();
  appendUtf8(keyBytes, key);
  const Entry entry{index, static_cast<uint32_t>(offset), static_cast<uint32_t>(keyBytes.size() - offset)};
  // An update changes one object's properties one after the other: a repeat
  // of the last entry is not held again.
  if (!entries.empty() && entries.back().table == index && keyOf(entries.back()) == keyOf(entry)) {
    keyBytes.resize(offset);
    return;
  }
  entries.push_back(entry);
}

void ChangedObjects::setEverything() {
  all = true;
  tables.clear();
  tables.shrink_to_fit();
  std::string().swap(keyBytes);
  std::vector<Entry>().swap(entries);
}

void ChangedObjects::merge(ChangedObjects&& other) {
  if (other.all) setEverything();
  if (all) {
    other.clear();
    return;
  }
  if (entries.size() + other.entries.size() > cap) {
    other.clear();
    return setEverything();
  }
  keyBytes.reserve(keyBytes.size() + other.keyBytes.size());
  entries.reserve(entries.size() + other.entries.size());
  for (const Entry& entry : other.entries) {
    const uint32_t index = tableIndex(other.tables[entry.table]);
    entries.push_back({index, static_cast<uint32_t>(keyBytes.size()), entry.length});
    keyBytes.append(other.keyOf(entry));
  }
  other.clear();
}

void ChangedObjects::clear() {
  setEverything();
  all = false;
}

ChangedObjects::ByTable ChangedObjects::byTable() const {
  ByTable result;
  if (all) return result;
  std::wstring key;
  for (const Entry& entry : entries) {
    key.clear();
    widenUtf8(key, keyOf(entry));
    result[tables[entry.table]].push_back(key);
  }
  for (auto& [table, keys] : result) {
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  }
  return result;
}

}  // namespace NAS
