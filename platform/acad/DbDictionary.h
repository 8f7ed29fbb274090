// The host's dictionary: named entries that the dictionary owns. Keys compare
// without case (hostCompareNoCase) and keep the spelling they were stored with;
// iteration follows key order. Erased entries are neither found nor walked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/acad/DbObject.h"

namespace acad {

class AcDbDictionaryIterator;

class AcDbDictionary : public AcDbObject {
 public:
  ACAD_DECLARE_MEMBERS(AcDbDictionary)

  ErrorStatus getAt(const wchar_t* key, AcDbObjectId& id) const;
  ErrorStatus getAt(const wchar_t* key, AcDbObject*& object, OpenMode mode) const;
  // The key of the entry with that id (eKeyNotFound when it is no entry).
  ErrorStatus nameAt(AcDbObjectId id, std::wstring& key) const;
  bool has(const wchar_t* key) const;
  bool has(AcDbObjectId id) const;
  uint32_t numEntries() const;

  // Stores the object under the key and makes it resident when it is not; the
  // dictionary must be open for write. The key "*" makes a new anonymous key
  // ("*A1", "*A2", ...). An entry that the key already names is erased and
  // replaced.
  ErrorStatus setAt(const wchar_t* key, AcDbObject* object, AcDbObjectId& id);
  // Takes entries out; the objects stay in the database, without owner.
  ErrorStatus remove(const wchar_t* key);
  ErrorStatus remove(const wchar_t* key, AcDbObjectId& id);
  ErrorStatus remove(AcDbObjectId id);
  // Renames an entry; a change of letter case only is a rename too.
  ErrorStatus setName(const wchar_t* oldKey, const wchar_t* newKey);

  std::unique_ptr<AcDbDictionaryIterator> newIterator() const;

  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  // A change of entries records for undo the one entry that came or went,
  // not the whole dictionary.
  ErrorStatus applyPartialUndo(AcDbDwgFiler* undoFiler, AcRxClass* classObj) override;
  // The entries as pairs of key (3) and owned object (350); entries whose
  // object is erased are left out.
  ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 private:
  friend class AcDbDictionaryIterator;
  // Transparent, so that a look-up by a key text builds no string.
  struct Less {
    using is_transparent = void;
    bool operator()(std::wstring_view a, std::wstring_view b) const;
  };
  // A key of up to kInline characters is held in its entry, so that a
  // look-up in an object's small dictionary touches no block of its own.
  class Key {
   public:
    Key(std::wstring_view text);
    Key(const std::wstring& text) : Key(std::wstring_view(text)) {}
    Key(const Key& other) : Key(std::wstring_view(other)) {}
    Key& operator=(const Key&) = delete;
    ~Key() {
      if (size_ > kInline) delete[] long_;
    }
    operator std::wstring_view() const { return {size_ > kInline ? long_ : inline_, size_}; }
    std::wstring str() const { return std::wstring(std::wstring_view(*this)); }

   private:
    static constexpr std::size_t kInline = 12;
    union {
      wchar_t inline_[kInline];
      wchar_t* long_;
    };
    std::uint32_t size_ = 0;
  };
  using Entry = std::pair<const Key, AcDbObjectId>;
  // Room in the dictionary for the node of one entry: an object's extension
  // dictionary mostly holds one, which is then found in the dictionary itself.
  struct NodeRoom {
    alignas(std::max_align_t) unsigned char bytes[4 * sizeof(void*) + sizeof(Entry)];
    bool used = false;
  };
  template <class T>
  struct RoomAllocator {
    using value_type = T;
    NodeRoom* room;
    explicit RoomAllocator(NodeRoom* r) noexcept : room(r) {}
    template <class U>
    RoomAllocator(const RoomAllocator<U>& other) noexcept : room(other.room) {}
    T* allocate(std::size_t n) {
      if (n == 1 && sizeof(T) <= sizeof room->bytes && alignof(T) <= alignof(NodeRoom) && !room->used) {
        room->used = true;
        return reinterpret_cast<T*>(room->bytes);
      }
      return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, std::size_t n) noexcept {
      if (reinterpret_cast<unsigned char*>(p) == room->bytes)
        room->used = false;
      else
        std::allocator<T>().deallocate(p, n);
    }
    friend bool operator==(const RoomAllocator& a, const RoomAllocator& b) { return a.room == b.room; }
  };
  using Entries = std::map<Key, AcDbObjectId, Less, RoomAllocator<Entry>>;
  Entries::const_iterator findLive(const wchar_t* key) const;
  Entries::const_iterator findLive(AcDbObjectId id) const;
  std::wstring anonymousKey() const;
  // The entry's coming (added) or going, for undo; then the change.
  void recordEntry(bool added, const std::wstring& key, AcDbObjectId id);
  void addEntry(const std::wstring& key, AcDbObjectId id);
  void eraseEntry(Entries::const_iterator entry);

  NodeRoom room_;
  Entries entries_{Less{}, RoomAllocator<Entry>(&room_)};
};

// Walks a dictionary in key order. It keeps its place by key, so entries added or
// removed while it walks do not upset it.
class AcDbDictionaryIterator {
 public:
  explicit AcDbDictionaryIterator(const AcDbDictionary* dictionary);
  bool done() const { return done_; }
  bool next();
  const std::wstring& name() const { return key_; }
  AcDbObjectId objectId() const { return id_; }
  ErrorStatus getObject(AcDbObject*& object, OpenMode mode) const;

 private:
  void settle(AcDbDictionary::Entries::const_iterator it);
  const AcDbDictionary* dictionary_;
  std::wstring key_;
  AcDbObjectId id_;
  bool done_ = false;
};

}  // namespace acad
