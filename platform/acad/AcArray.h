// The host's growable array, as host calls take and return lists of ids and
// object pointers.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "platform/acad/DbObjectId.h"

namespace acad {

template <class T>
class AcArray {
 public:
  AcArray() = default;
  AcArray(std::initializer_list<T> items) : items_(items) {}
  int length() const { return static_cast<int>(items_.size()); }
  bool isEmpty() const { return items_.empty(); }
  AcArray& append(const T& value) {
    items_.push_back(value);
    return *this;
  }
  T& at(int index) { return items_.at(index); }
  const T& at(int index) const { return items_.at(index); }
  T& operator[](int index) { return items_[index]; }
  const T& operator[](int index) const { return items_[index]; }
  bool contains(const T& value) const { return std::find(items_.begin(), items_.end(), value) != items_.end(); }
  // Index of the first equal item, or -1.
  int find(const T& value) const {
    const auto it = std::find(items_.begin(), items_.end(), value);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
  }
  AcArray& removeAt(int index) {
    items_.erase(items_.begin() + index);
    return *this;
  }
  AcArray& setLogicalLength(int length) {
    items_.resize(static_cast<size_t>(length));
    return *this;
  }
  int logicalLength() const { return length(); }
  AcArray& insertAt(int index, const T& value) {
    items_.insert(items_.begin() + index, value);
    return *this;
  }
  AcArray& setAt(int index, const T& value) {
    items_.at(index) = value;
    return *this;
  }
  AcArray& removeLast() {
    items_.pop_back();
    return *this;
  }
  AcArray& removeAll() {
    items_.clear();
    return *this;
  }
  AcArray& reverse() {
    std::reverse(items_.begin(), items_.end());
    return *this;
  }
  T& first() { return items_.front(); }
  const T& first() const { return items_.front(); }
  T& last() { return items_.back(); }
  const T& last() const { return items_.back(); }
  bool operator==(const AcArray& other) const { return items_ == other.items_; }
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<T> items_;
};

using AcDbObjectIdArray = AcArray<AcDbObjectId>;
using AcDbVoidPtrArray = AcArray<void*>;
using AcDbIntArray = AcArray<int>;

}  // namespace acad
