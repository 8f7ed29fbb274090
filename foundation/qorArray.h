// The system's growable array, over an element type and a copy policy.
//
// The block holds capacity constructed elements; the first count are in use, the
// rest carry no meaning. One growth step adds the larger of grow-by and the
// current count, the count capped at 64 kilobytes worth of elements: small arrays
// double, large ones grow by 65536 bytes at a time, grow-by sets the floor.
//
// The array trusts its indices: InsertAt takes 0..count, element access and
// RemoveAt 0..count-1.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "foundation/qorString.h"

// Bytewise copies, for numbers, pointers, ids and plain records.
template <class T>
struct qorArrayMemCopy {
  static void Copy(T* target, const T* source, int n) {
    if (n > 0) std::memcpy(static_cast<void*>(target), static_cast<const void*>(source), sizeof(T) * n);
  }
  // The ranges may overlap.
  static void Move(T* target, T* source, int n) {
    if (n > 0) std::memmove(static_cast<void*>(target), static_cast<const void*>(source), sizeof(T) * n);
  }
};

// Element by element with T's assignment, for strings and records holding them.
// Move serves where the source slots carry no meaning afterwards; it walks
// upwards, so the target may overlap the source from below.
template <class T>
struct qorArrayObjectCopy {
  static void Copy(T* target, const T* source, int n) {
    for (int i = 0; i < n; ++i) target[i] = source[i];
  }
  static void Move(T* target, T* source, int n) {
    for (int i = 0; i < n; ++i) target[i] = std::move(source[i]);
  }
};

template <class T>
using qorArrayDefaultCopy =
    std::conditional_t<std::is_trivially_copyable_v<T>, qorArrayMemCopy<T>, qorArrayObjectCopy<T>>;

template <class T, class P = qorArrayDefaultCopy<T>>
class qorArray;

// The most elements one growth step takes from the count: 64 kilobytes worth,
// unless the element type sets a cap of its own beside its declaration.
template <class T>
struct qorArrayGrowthCap {
  static constexpr int value = static_cast<int>(65536 / sizeof(T));
};

// The key/value text list, defined below; its static members are the
// string-list operations behind the members of qorArray<qorString>.
template <class T>
class qorStringList;

template <class T, class P>
class qorArray {
  static constexpr bool kPlain = std::is_trivial_v<T> && std::is_same_v<P, qorArrayMemCopy<T>>;
  static constexpr bool kStrings = std::is_same_v<T, qorString> && std::is_same_v<P, qorArrayObjectCopy<qorString>>;

 public:
  explicit qorArray(int initialCapacity = 0, int growBy = 8)
      : growBy_(growBy > 0 ? growBy : 8), capacity_(initialCapacity > 0 ? initialCapacity : 0) {
    if (capacity_) data_ = NewBlock(capacity_);
  }

  // A string list of the strings pointed to, in argument order; count is their
  // number. Delegating first makes a failed copy destroy the list built so far.
  template <class... S>
  requires(kStrings && sizeof...(S) > 0 && (std::is_convertible_v<S, const qorString*> && ...))
      qorArray(int count, S... strings)
      : qorArray(0, 8) {
    (void)count;
    (Add(*static_cast<const qorString*>(strings)), ...);
  }

  qorArray(const qorArray& other) : growBy_(other.growBy_), count_(other.count_), capacity_(other.capacity_) {
    if (capacity_) {
      data_ = NewBlock(capacity_);
      P::Copy(data_, other.data_, count_);
    }
  }

  qorArray(qorArray&& other) noexcept
      : data_(other.data_), growBy_(other.growBy_), count_(other.count_), capacity_(other.capacity_) {
    other.data_ = nullptr;
    other.count_ = other.capacity_ = 0;
  }

  // Takes the other's elements; grow-by stays. The block is replaced only when
  // it cannot hold them, and then by one of exactly their count.
  qorArray& operator=(const qorArray& other) {
    if (&other == this) return *this;
    if (capacity_ < other.count_) {
      T* block = NewBlock(other.count_);
      FreeBlock(data_);
      data_ = block;
      capacity_ = other.count_;
    }
    P::Copy(data_, other.data_, other.count_);
    count_ = other.count_;
    return *this;
  }

  qorArray& operator=(qorArray&& other) noexcept {
    if (&other == this) return *this;
    std::swap(data_, other.data_);
    std::swap(count_, other.count_);
    std::swap(capacity_, other.capacity_);
    return *this;
  }

  virtual ~qorArray() { FreeBlock(data_); }

  int GetCount() const { return count_; }
  int GetCapacity() const { return capacity_; }
  int GetGrowBy() const { return growBy_; }
  bool IsEmpty() const { return count_ == 0; }
  T* GetData() { return data_; }
  const T* GetData() const { return data_; }
  T& operator[](int index) { return data_[index]; }
  const T& operator[](int index) const { return data_[index]; }
  T* begin() { return data_; }
  T* end() { return data_ + count_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + count_; }

  // Count 0; the block and its capacity stay.
  void RemoveAll() { count_ = 0; }

  // Replaces the block by one of exactly capacity slots, keeping the first
  // elements that fit; 0 frees the block.
  void SetSize(int capacity) {
    if (capacity < 0) capacity = 0;
    if (capacity == capacity_) return;
    if (capacity == 0) {
      FreeBlock(data_);
      data_ = nullptr;
      count_ = capacity_ = 0;
      return;
    }
    const int keep = std::min(count_, capacity);
    if constexpr (kPlain) {
      // realloc can move the pages instead of copying them.
      void* block = std::realloc(data_, sizeof(T) * capacity);
      if (!block) throw std::bad_alloc();
      data_ = static_cast<T*>(block);
    } else {
      T* block = NewBlock(capacity);
      P::Move(block, data_, keep);
      FreeBlock(data_);
      data_ = block;
    }
    capacity_ = capacity;
    count_ = keep;
  }

  // The value is copied first, so an element of this array may be inserted.
  qorArray& InsertAt(int index, const T& value) {
    T copy(value);
    if (count_ == capacity_) SetSize(count_ + GrowthStep());
    if constexpr (std::is_same_v<P, qorArrayMemCopy<T>>)
      P::Move(data_ + index + 1, data_ + index, count_ - index);
    else
      for (int i = count_; i > index; --i) data_[i] = std::move(data_[i - 1]);
    data_[index] = std::move(copy);
    ++count_;
    return *this;
  }

  qorArray& Add(const T& value) { return InsertAt(count_, value); }
  // Appends by moving the value into the next slot: long lists of heavy
  // elements are built without a copy of each. The value must not be one of
  // the array's own elements, which growing the block would move.
  qorArray& AddMoved(T&& value) {
    if (count_ == capacity_) SetSize(count_ + GrowthStep());
    data_[count_] = std::move(value);
    ++count_;
    return *this;
  }

  // Appends the other's elements; appending an array to itself doubles it.
  qorArray& Append(const qorArray& other) {
    const int n = other.count_;
    if (n == 0) return *this;
    if (capacity_ < count_ + n) SetSize(count_ + std::max(n, growBy_));
    P::Copy(data_ + count_, other.data_, n);
    count_ += n;
    return *this;
  }

  int Find(const T& value) const { return FindFrom(value, 0); }

  int FindFrom(const T& value, int start) const {
    for (int i = std::max(start, 0); i < count_; ++i)
      if (data_[i] == value) return i;
    return -1;
  }

  bool Contains(const T& value, int start = 0) const { return FindFrom(value, start) >= 0; }

  void RemoveAt(int index) {
    P::Move(data_ + index, data_ + index + 1, count_ - index - 1);
    --count_;
  }

  // ---- string lists ----

  // Same count and pairwise IsEqual with the flag; two empty arrays are equal.
  bool IsEqual(const qorArray& other, bool caseSensitive) const requires kStrings {
    if (count_ != other.count_) return false;
    for (int i = 0; i < count_; ++i)
      if (!data_[i].IsEqual(other.data_[i], caseSensitive)) return false;
    return true;
  }

  // Ordinal, case-sensitive; equal elements in no particular order.
  void Sort() requires kStrings { qorStringList<T>::Sort(*this); }

  // Pieces of the wide text: empty pieces inside and at the end are kept, a
  // separator at the very start yields none; the empty text is one empty piece.
  static qorArray Split(const qorString& text, const qorString& separator) requires kStrings {
    return Split(text, separator.GetWide());
  }
  static qorArray Split(const qorString& text, const wchar_t* separator) requires kStrings {
    qorArray pieces;
    qorStringList<T>::Split(pieces, text, separator);
    return pieces;
  }
  // Pieces found through the narrow text; every empty piece is dropped.
  static qorArray Split(const qorString& text, const char* separator) requires kStrings {
    qorArray pieces;
    qorStringList<T>::Split(pieces, text, separator);
    return pieces;
  }
  // Pieces between runs of white space.
  static qorArray SplitWhite(const qorString& text) requires kStrings {
    qorArray pieces;
    qorStringList<T>::SplitWhite(pieces, text);
    return pieces;
  }

  // One element per line of a text file (narrow text); false when the file
  // cannot be opened or holds no line.
  static bool ReadLines(const qorString& fileName, qorArray& lines) requires kStrings {
    return qorStringList<T>::ReadLines(fileName, lines);
  }
  // Every element's narrow text and a line end; false when the file cannot be
  // created or written.
  static bool WriteLines(const qorString& fileName, const qorArray& lines) requires kStrings {
    return qorStringList<T>::WriteLines(fileName, lines);
  }

 private:
  // Blocks of plain elements (trivial types copied bytewise) come from malloc, so
  // that growing can reallocate in place; all others are arrays of constructed T.
  static T* NewBlock(int capacity) {
    if constexpr (kPlain) {
      void* block = std::malloc(sizeof(T) * capacity);
      if (!block) throw std::bad_alloc();
      return static_cast<T*>(block);
    } else {
      return new T[capacity];
    }
  }
  static void FreeBlock(T* block) {
    if constexpr (kPlain)
      std::free(block);
    else
      delete[] block;
  }

  int GrowthStep() const {
    constexpr int kCap = qorArrayGrowthCap<T>::value;
    const int step = std::max(growBy_, std::min(count_, kCap));
    return step > 0 ? step : 8;
  }

  T* data_ = nullptr;
  int growBy_;
  int count_ = 0;
  int capacity_;
};

// A list of "key=value" lines. Key and value are the text before and after
// the first "=", white space trimmed at both ends; a line without "=" has an
// empty key and value. Keys compare case-sensitively and the first line of a
// key wins. All appends go through Add, which keeps keys and values parallel
// to the lines.
template <class T>
class qorStringList : public qorArray<T> {
 public:
  // unique: refuse a line that is already there.
  explicit qorStringList(bool unique = false, const T& separator = T(L"\r\n"), int initialCapacity = 0,
                         int growBy = 8);
  virtual ~qorStringList() = default;

  // Empties the list and adds each piece between separators; empty pieces are dropped.
  void SetText(const T& text);
  // The new line's index; -1 when unique refuses it.
  int Add(const T& line);
  // The first line with the key, -1 for none.
  int FindKey(const T& key) const;
  // Empty for a missing key.
  T GetValue(const T& key) const;
  // Rewrites the key's line as key=value; a missing key changes nothing.
  void SetValue(const T& key, const T& value);
  // SetValue, or the line key=value appended when the key is missing.
  void SetOrAddValue(const T& key, const T& value);
  // The lines joined with the separator.
  T GetText() const;
  const T& GetKey(int index) const { return keys_[index]; }
  const T& GetValueAt(int index) const { return values_[index]; }

  static void Split(qorArray<T>& pieces, const T& text, const wchar_t* separator);
  static void Split(qorArray<T>& pieces, const T& text, const char* separator);
  static void SplitWhite(qorArray<T>& pieces, const T& text);
  static void Sort(qorArray<T>& strings);
  static bool ReadLines(const T& fileName, qorArray<T>& lines);
  static bool WriteLines(const T& fileName, const qorArray<T>& lines);

 private:
  bool unique_;
  T separator_;
  // One empty text per line, kept for the callers that attach a text to a line.
  qorArray<T> auxiliary_;
  qorArray<T> keys_;
  qorArray<T> values_;
};

extern template class qorStringList<qorString>;

// Empties the list and appends copies of the strings pointed to, in argument order;
// count is their number.
template <class... S>
requires(std::is_convertible_v<S, const qorString*>&&...) void _AddStrings(qorArray<qorString>& list, int count,
                                                                           S... strings) {
  (void)count;
  list.RemoveAll();
  (list.Add(*static_cast<const qorString*>(strings)), ...);
}
