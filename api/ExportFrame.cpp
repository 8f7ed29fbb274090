#include "api/ExportFrame.h"

#include <cstring>
#include <deque>
#include <utility>

mfc::AFX_MODULE_STATE* _KernelModuleState() {
  static mfc::AFX_MODULE_STATE state{"qorApp"};
  return &state;
}

namespace {

// The sizes answered to calls without buffer, the latest last. A module that
// asks for a size and never fetches leaves its entry behind, so the list is
// bounded: the oldest entries go first.
constexpr std::size_t kRememberedSizesMax = 64;

std::deque<std::pair<std::string, int>>& rememberedSizes() {
  static std::deque<std::pair<std::string, int>> sizes;
  return sizes;
}

void appendBytes(std::string& bytes, const void* data, std::size_t size) {
  bytes.append(static_cast<const char*>(data), size);
}

}  // namespace

TExportResultKey::TExportResultKey(const char* exportName, const acad::AcApDocument* document) {
  // Room for the name and a few arguments at once, rather than regrowing.
  bytes_.reserve(96);
  bytes_ = exportName;
  bytes_ += '\0';
  appendBytes(bytes_, &document, sizeof document);
}

TExportResultKey& TExportResultKey::Add(const void* handle) {
  appendBytes(bytes_, &handle, sizeof handle);
  return *this;
}

TExportResultKey& TExportResultKey::Add(std::int64_t value) {
  appendBytes(bytes_, &value, sizeof value);
  return *this;
}

TExportResultKey& TExportResultKey::Add(const char* text) {
  // Length first, so that the texts of two arguments cannot run into each other.
  const std::size_t length = text ? std::strlen(text) : 0;
  appendBytes(bytes_, &length, sizeof length);
  if (length) appendBytes(bytes_, text, length);
  return *this;
}

int _ExportCopyResult(const TExportResultKey& key, const void* data, int size, void* dst, bool text) {
  auto& sizes = rememberedSizes();
  auto remembered = sizes.end();
  for (auto it = sizes.begin(); it != sizes.end(); ++it)
    if (it->first == key.Bytes()) remembered = it;
  if (!dst) {
    if (remembered != sizes.end()) sizes.erase(remembered);
    if (sizes.size() >= kRememberedSizesMax) sizes.pop_front();
    sizes.emplace_back(key.Bytes(), size);
    return size;
  }
  // The pair of calls is complete: a later call with a buffer alone is one of
  // a module that passes a fixed buffer.
  int room = -1;
  if (remembered != sizes.end()) {
    room = remembered->second;
    sizes.erase(remembered);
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
