#include "api/ExportFrame.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "foundation/qorModuleLifetime.h"

mfc::AFX_MODULE_STATE* _KernelModuleState() {
  static mfc::AFX_MODULE_STATE state{"qorApp"};
  return &state;
}

namespace {

// The sizes answered to calls without buffer, the latest last. A module that
// asks for a size and never fetches leaves its entry behind, so the list is
// bounded: the oldest entries go first. The entries stay where they are and
// keep their key's storage; only their order, a list of indexes, moves.
class TRememberedSizes {
 public:
  static constexpr std::size_t kMax = 64;

  TRememberedSizes() {
    for (std::size_t i = 0; i < kMax; ++i) order_[i] = static_cast<std::uint8_t>(i);
  }
  // The key's place in the order, or Count() when it has no entry. Keys are
  // unique in the list; the latest is the usual match, so the search starts
  // there.
  std::size_t Find(const TExportResultKey& key) const {
    const std::string_view bytes = key.Bytes();
    for (std::size_t place = count_; place-- > 0;)
      if (entries_[order_[place]].key.Bytes() == bytes) return place;
    return count_;
  }
  std::size_t Count() const { return count_; }
  int SizeAt(std::size_t place) const { return entries_[order_[place]].size; }
  // Takes the entry out; its storage waits behind the live ones for the next.
  void Erase(std::size_t place) {
    const std::uint8_t entry = order_[place];
    // Mostly the latest goes, and nothing moves.
    if (place + 1 < count_) std::memmove(&order_[place], &order_[place + 1], count_ - place - 1);
    order_[--count_] = entry;
  }
  // As the latest; the caller makes room first.
  void Append(const TExportResultKey& key, int size) {
    Entry& entry = entries_[order_[count_++]];
    entry.key = key;
    entry.size = size;
  }

 private:
  struct Entry {
    TExportResultKey key{"", nullptr};
    int size = 0;
  };
  std::array<Entry, kMax> entries_;
  // The indexes of the live entries, oldest first, then those of the free ones.
  std::array<std::uint8_t, kMax> order_;
  std::size_t count_ = 0;
};

// Never destroyed: a module may still ask while the process ends.
TRememberedSizes& rememberedSizes = *_ModuleKeep(new TRememberedSizes);

}  // namespace

void TExportResultKey::Spill(const void* data, std::size_t size) {
  if (IsInline()) spilled_.assign(inline_, size_);
  spilled_.append(static_cast<const char*>(data), size);
  size_ += size;
}

int _ExportCopyResult(const TExportResultKey& key, const void* data, int size, void* dst, bool text) {
  TRememberedSizes& sizes = rememberedSizes;
  const std::size_t remembered = sizes.Find(key);
  const bool found = remembered != sizes.Count();
  if (!dst) {
    if (found) sizes.Erase(remembered);
    if (sizes.Count() >= TRememberedSizes::kMax) sizes.Erase(0);
    sizes.Append(key, size);
    return size;
  }
  // The pair of calls is complete: a later call with a buffer alone is one of
  // a module that passes a fixed buffer.
  int room = -1;
  if (found) {
    room = sizes.SizeAt(remembered);
    sizes.Erase(remembered);
  }
  if (room >= 0 && size > room) {
    if (text && room > 0) static_cast<char*>(dst)[0] = '\0';
    return size;
  }
  if (size > 0) std::memcpy(dst, data, static_cast<std::size_t>(size));
  return size;
}

int _ExportString(const TExportResultKey& key, const qorString& text, char* dst) {
  const std::string& narrow = text.GetNarrowText();
  // The terminator is part of what is copied.
  return _ExportCopyResult(key, narrow.c_str(), static_cast<int>(narrow.size()) + 1, dst, true);
}

shortstring _ExportShortString(const qorString& text) {
  shortstring record;
  return qorString::ToShortString(record, text);
}
