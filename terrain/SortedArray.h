// A list of element pointers kept in the order of a comparison that subclasses
// replace, with tolerant look-ups: an element is found when the comparison
// calls it equal to the key, not only when it is the key itself.
//
// The elements live in an order-statistic tree, so that insertion and removal
// cost a logarithm, not a shift of the tail (a mesh of a million triangles
// inserts half a million vertices one by one). Positions are still answered,
// and callers that read the list by index get a contiguous view, made when
// they first ask after a change. A list filled by one sorted run (a mesh
// built in memory, or read from a drawing) stays in that view alone until it
// first changes, and its look-ups halve the view: a tree of half a million
// vertices that is only searched is not worth building.
#pragma once

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "foundation/qorArray.h"

template <class T>
class qorSortedArray {
 public:
  qorSortedArray() : tree_(Less{this}) {}
  qorSortedArray(const qorSortedArray& other) : tree_(Less{this}) {
    for (T* element : other.view()) tree_.insert(element);
  }
  qorSortedArray& operator=(const qorSortedArray& other) {
    if (this != &other) {
      RemoveAll();
      for (T* element : other.view()) tree_.insert(element);
    }
    return *this;
  }
  // Frees the list, not the elements.
  virtual ~qorSortedArray() = default;

  // Key against element: negative, 0 or positive. The base orders by address.
  virtual int compare(const T* key, const T* element) const {
    return std::less<const T*>()(key, element) ? -1 : std::less<const T*>()(element, key) ? 1 : 0;
  }

  int GetCount() const { return flat_ ? view_.GetCount() : static_cast<int>(tree_.size()); }
  bool IsEmpty() const { return GetCount() == 0; }
  // The element at the position, 0 .. count - 1.
  T* operator[](int index) const { return view()[index]; }
  T* const* begin() const { return view().GetData(); }
  T* const* end() const { return view().GetData() + GetCount(); }
  // The elements in order, as one array; valid until the next change.
  const qorArray<T*>& view() const {
    if (!flat_ && dirty_) {
      view_.RemoveAll();
      view_.SetSize(GetCount());
      for (T* element : tree_) view_.Add(element);
      dirty_ = false;
    }
    return view_;
  }

  // The position of the key: true with the position of an element that ranks
  // equal, or with the position the key would be inserted at; false with 0
  // for an empty list.
  bool findPosition(const T* key, int& position) const {
    position = 0;
    if (IsEmpty()) return false;
    if (compare(key, first()) < 0) return true;
    if (compare(key, last()) > 0) {
      position = GetCount();
      return true;
    }
    search(key, position);
    return true;
  }

  // Inserts in order and answers the position. Equal elements are not
  // rejected; callers look up first.
  int insert(T* element) {
    unflatten();
    tree_.insert(element);
    dirty_ = true;
    return static_cast<int>(tree_.order_of_key(element));
  }

  // The position of an element equal to the key, -1 when there is none at or
  // after start.
  int indexOf(const T* key, int start = 0) const {
    if (IsEmpty() || start < 0 || start >= GetCount()) return -1;
    if (compare(key, at(start)) < 0 || compare(key, last()) > 0) return -1;
    int position = 0;
    if (!search(key, position)) return -1;
    return position >= start ? position : -1;
  }

  // The element equal to the key, null when none (no position is computed).
  T* find(const T* key) const {
    if (IsEmpty()) return nullptr;
    if (compare(key, first()) < 0 || compare(key, last()) > 0) return nullptr;
    int position = 0;
    // The tree's answer needs no position.
    return const_cast<T*>(flat_ ? search(key, position) : treeSearch(key, position));
  }

  // The element at the key's search position.
  T* findAt(const T* key) const {
    int position = 0;
    if (!findPosition(key, position) || position >= GetCount()) throw std::out_of_range("index out of range");
    return at(position);
  }

  T* removeAt(int index) {
    if (index < 0 || index >= GetCount()) throw std::out_of_range("index out of range");
    unflatten();
    auto it = tree_.find_by_order(index);
    T* element = *it;
    tree_.erase(it);
    dirty_ = true;
    return element;
  }
  // Takes this very element out; false when it is not listed (or was moved
  // since it was inserted).
  bool remove(T* element) {
    unflatten();
    if (!tree_.erase(element)) return false;
    dirty_ = true;
    return true;
  }
  // Takes out, in one pass, every element the test takes, and answers them
  // in list order.
  template <class Test>
  std::vector<T*> removeWhere(const Test& test) {
    std::vector<T*> removed;
    if (flat_) {
      qorArray<T*> kept;
      kept.SetSize(view_.GetCount());
      for (T* element : view_) {
        if (test(element))
          removed.push_back(element);
        else
          kept.Add(element);
      }
      if (!removed.empty()) view_ = std::move(kept);
      return removed;
    }
    for (T* element : tree_)
      if (test(element)) removed.push_back(element);
    for (T* element : removed) tree_.erase(element);
    if (!removed.empty()) dirty_ = true;
    return removed;
  }
  void RemoveAll() {
    tree_.clear();
    view_.RemoveAll();
    flat_ = false;
    dirty_ = true;
  }

  // Appends the other's elements and sorts. Into an empty list, elements
  // already in the list's order are taken as they are.
  void append(const qorArray<T*>& other) {
    if (IsEmpty() && !other.IsEmpty() && inOrder(other)) {
      tree_.clear();
      view_ = other;
      flat_ = true;
      dirty_ = false;
      return;
    }
    unflatten();
    for (T* element : other) tree_.insert(element);
    dirty_ = true;
  }
  // As append, for elements the caller found in this list's strict order
  // (the comparison, then the address) on values it holds beside them: an
  // empty list takes them as they are instead of comparing them again
  // through the pointers, which reads every element once more.
  void appendInOrder(qorArray<T*>&& elements) {
    if (!IsEmpty() || elements.IsEmpty()) {
      append(elements);
      return;
    }
    tree_.clear();
    view_ = std::move(elements);
    flat_ = true;
    dirty_ = false;
  }
  // Orders the list anew, for elements whose keys changed in place.
  void sort() {
    unflatten();
    std::vector<T*> elements(tree_.begin(), tree_.end());
    tree_.clear();
    for (T* element : elements) tree_.insert(element);
    dirty_ = true;
  }

 private:
  // Strict order: the comparison, then the address, so that elements the
  // comparison calls equal can stand side by side.
  struct Less {
    const qorSortedArray* owner;
    bool operator()(const T* a, const T* b) const {
      const int order = owner->compare(a, b);
      return order != 0 ? order < 0 : std::less<const T*>()(a, b);
    }
  };
  using Tree = __gnu_pbds::tree<T*, __gnu_pbds::null_type, Less, __gnu_pbds::rb_tree_tag,
                                __gnu_pbds::tree_order_statistics_node_update>;

  T* first() const { return flat_ ? view_[0] : *tree_.begin(); }
  T* last() const { return flat_ ? view_[view_.GetCount() - 1] : *std::prev(tree_.end()); }
  T* at(int position) const { return flat_ ? view_[position] : *tree_.find_by_order(position); }

  bool inOrder(const qorArray<T*>& elements) const {
    // The elements lie anywhere in memory, in another order than this one:
    // each is asked for some comparisons ahead.
    constexpr int kAhead = 8;
    const Less less{this};
    const int count = elements.GetCount();
    for (int i = 1; i < count; ++i) {
      if (i + kAhead < count) __builtin_prefetch(elements[i + kAhead]);
      if (!less(elements[i - 1], elements[i])) return false;
    }
    return true;
  }
  // Before a change: the view's elements go into the tree.
  void unflatten() {
    if (!flat_) return;
    for (T* element : view_) tree_.insert(element);
    flat_ = false;
  }

  // The element that ranks equal with its position, or null and the position
  // the key would take: down the tree, or by halving the flat view.
  const T* search(const T* key, int& position) const {
    if (flat_) {
      int low = 0, high = view_.GetCount();
      while (low < high) {
        const int middle = low + (high - low) / 2;
        const int order = compare(key, view_[middle]);
        if (order == 0) {
          position = middle;
          return view_[middle];
        }
        if (order < 0)
          high = middle;
        else
          low = middle + 1;
      }
      position = low;
      return nullptr;
    }
    const T* equal = treeSearch(key, position);
    if (equal) position = static_cast<int>(tree_.order_of_key(const_cast<T*>(equal)));
    return equal;
  }
  // The binary search down the tree: the element that ranks equal, or null
  // and the position the key would take.
  const T* treeSearch(const T* key, int& position) const {
    auto node = tree_.node_begin();
    const T* last = nullptr;
    int lastOrder = 0;
    while (node != tree_.node_end()) {
      const T* element = **node;
      const int order = compare(key, element);
      if (order == 0) return element;
      last = element;
      lastOrder = order;
      node = order < 0 ? node.get_l_child() : node.get_r_child();
    }
    position = last ? static_cast<int>(tree_.order_of_key(const_cast<T*>(last))) + (lastOrder > 0 ? 1 : 0) : 0;
    return nullptr;
  }

  Tree tree_;
  mutable qorArray<T*> view_;
  mutable bool dirty_ = true;
  // The elements are the view's alone; the tree is empty.
  bool flat_ = false;
};
