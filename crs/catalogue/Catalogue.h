// The storage every catalogue of the library shares: an ordered map from EPSG code to
// an owned definition, walked in ascending code order.
#pragma once

#include <map>
#include <set>
#include <vector>

namespace CRS {

// An entry replaced by put stays alive until the catalogue dies, since callers may
// still hold the pointer that get handed out; the catalogue deletes it then.
template <class T>
class Catalogue {
 public:
  using Map = std::map<int, T*>;

  Catalogue() = default;
  Catalogue(const Catalogue&) = delete;
  Catalogue& operator=(const Catalogue&) = delete;
  ~Catalogue() { clear(); }

  // Deletes every entry, the replaced ones included.
  void clear() {
    std::set<T*> owned(retired_.begin(), retired_.end());
    for (auto& entry : map_) owned.insert(entry.second);
    for (T* t : owned) delete t;
    map_.clear();
    retired_.clear();
    ++changes_;
  }

  T* get(int id) const {
    auto it = map_.find(id);
    return it == map_.end() ? nullptr : it->second;
  }
  bool exist(int id) const { return map_.count(id) != 0; }
  const Map& getMap() const { return map_; }
  // Counts every change of the map, so that a caller that looked an entry up
  // knows cheaply whether the answer still holds.
  unsigned long long changes() const { return changes_; }

  void put(int id, T* entry) {
    ++changes_;
    auto [it, inserted] = map_.try_emplace(id, entry);
    if (inserted || it->second == entry) return;
    if (it->second) retired_.push_back(it->second);
    it->second = entry;
  }

  // Empties the map; the entries stay alive until the catalogue is cleared or dies.
  void retireAll() {
    ++changes_;
    for (auto& entry : map_)
      if (entry.second) retired_.push_back(entry.second);
    map_.clear();
  }

  // Takes the entry out of the map; it stays alive, like a replaced one, for callers
  // that still hold it.
  bool retire(int id) {
    auto it = map_.find(id);
    if (it == map_.end()) return false;
    ++changes_;
    if (it->second) retired_.push_back(it->second);
    map_.erase(it);
    return true;
  }

  // Deletes the entry at once: the caller asked for it to go.
  bool remove(int id) {
    auto it = map_.find(id);
    if (it == map_.end()) return false;
    ++changes_;
    T* entry = it->second;
    map_.erase(it);
    delete entry;
    return true;
  }

 private:
  Map map_;
  std::vector<T*> retired_;
  unsigned long long changes_ = 0;
};

}  // namespace CRS
