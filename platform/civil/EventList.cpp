#include "platform/civil/EventList.h"

#include <map>
#include <memory>

#include "platform/acad/Documents.h"

namespace civil {

namespace {

// The lists by document; a list goes when the host is about to destroy its
// document. Made once and kept for the process, as the reactor stays with the
// host's document manager.
struct Lists : acad::AcApDocManagerReactor {
  std::map<const acad::AcApDocument*, std::unique_ptr<EventList>> byDocument;
  Lists() { acad::AcApDocManager::instance().addReactor(this); }
  void documentToBeDestroyed(acad::AcApDocument* document) override { byDocument.erase(document); }
};

Lists& lists() {
  static auto* made = new Lists;
  return *made;
}

}  // namespace

EventList* EventList::of(acad::AcApDocument* document) {
  if (!document) return nullptr;
  std::unique_ptr<EventList>& list = lists().byDocument[document];
  if (!list) list = std::make_unique<EventList>();
  return list.get();
}

void EventList::add(int kind, const std::wstring& source, const std::wstring& text) {
  entries_.push_back(EventEntry{kind, source, text});
}

}  // namespace civil
