// The Civil 3D event list of each document: the entries (kind, source, text)
// that the pipe-network bridge writes there, kept for tests. The in-memory
// Civil 3D owns it once it exists.
#pragma once

#include <string>
#include <vector>

namespace acad {
class AcApDocument;
}

namespace civil {

struct EventEntry {
  int kind;  // 3 for an error, as the kernel's messages use it
  std::wstring source;
  std::wstring text;
};

class EventList {
 public:
  // The document's list, made on first use and gone with the document; null
  // for a null document.
  static EventList* of(acad::AcApDocument* document);

  void add(int kind, const std::wstring& source, const std::wstring& text);
  // In order of adding.
  const std::vector<EventEntry>& entries() const { return entries_; }
  void clear() { entries_.clear(); }

 private:
  std::vector<EventEntry> entries_;
};

}  // namespace civil
