// The vertices and triangles of one mesh, made in blocks of many instead of
// one allocation each: a mesh of a million triangles otherwise spends a fifth
// of its reading in the allocator (and its end in freeing them one by one),
// and the objects a walk over the mesh reads one after the other lie apart.
// An object handed back is destroyed and its room taken by the next one made;
// the blocks go with the pool, or when its last object is handed back.
//
// Under the address sanitizer every object is allocated on its own, so that a
// use after destruction is still reported.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define QOR_TERRAIN_POOL_PLAIN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QOR_TERRAIN_POOL_PLAIN 1
#endif
#endif

template <class T>
class TObjectPool {
 public:
  TObjectPool() = default;
  TObjectPool(const TObjectPool&) = delete;
  TObjectPool& operator=(const TObjectPool&) = delete;
  // Objects not handed back are not destroyed; their room goes.
  ~TObjectPool() = default;

  template <class... Arguments>
  T* make(Arguments&&... arguments) {
#ifdef QOR_TERRAIN_POOL_PLAIN
    return new T(std::forward<Arguments>(arguments)...);
#else
    Slot* slot = take();
    T* object;
    try {
      object = ::new (static_cast<void*>(slot->bytes)) T(std::forward<Arguments>(arguments)...);
    } catch (...) {
      putBack(slot);
      throw;
    }
    ++live_;
    return object;
#endif
  }

  // Only an object this pool made.
  void destroy(T* object) {
    if (!object) return;
#ifdef QOR_TERRAIN_POOL_PLAIN
    delete object;
#else
    object->~T();
    putBack(reinterpret_cast<Slot*>(object));
    if (--live_ == 0) release();
#endif
  }

 private:
  union Slot {
    Slot* next;
    alignas(T) unsigned char bytes[sizeof(T)];
  };
  // Blocks grow to this many objects; the first is small, for the many small
  // meshes (a sink's water, a scratch copy).
  static constexpr size_t kFirstBlock = 64;
  static constexpr size_t kLargestBlock = size_t{1} << 16;

  Slot* take() {
    if (free_) {
      Slot* slot = free_;
      free_ = slot->next;
      return slot;
    }
    if (blocks_.empty() || used_ == blockSize_) {
      blockSize_ = blocks_.empty() ? kFirstBlock : std::min(blockSize_ * 2, kLargestBlock);
      blocks_.emplace_back(new Slot[blockSize_]);
      used_ = 0;
    }
    return &blocks_.back()[used_++];
  }
  void putBack(Slot* slot) {
    slot->next = free_;
    free_ = slot;
  }
  void release() {
    blocks_.clear();
    free_ = nullptr;
    used_ = blockSize_ = 0;
  }

  std::vector<std::unique_ptr<Slot[]>> blocks_;
  size_t blockSize_ = 0;
  size_t used_ = 0;
  Slot* free_ = nullptr;
  size_t live_ = 0;
};
