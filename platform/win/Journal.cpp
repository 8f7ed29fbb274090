#include "platform/win/Journal.h"

#include <algorithm>
#include <stdexcept>

namespace win {

namespace {

struct State {
  std::deque<std::wstring> entries;
  size_t dropped = 0;  // entries that left the window, for positions
  size_t size = 0;     // what the held entries count against the window
  size_t window = Journal::kDefaultWindow;

  static size_t cost(const std::wstring& entry) { return entry.size() + Journal::kEntryCost; }
  void trim() {
    while (entries.size() > 1 && size > window) {
      size -= cost(entries.front());
      entries.pop_front();
      ++dropped;
    }
  }
};

State& state() {
  static State journal;
  return journal;
}

}  // namespace

void Journal::note(std::wstring entry) {
  State& journal = state();
  journal.size += State::cost(entry);
  journal.entries.push_back(std::move(entry));
  journal.trim();
}

const std::deque<std::wstring>& Journal::entries() { return state().entries; }

size_t Journal::position() { return state().dropped + state().entries.size(); }

std::vector<std::wstring> Journal::since(size_t position) {
  const State& journal = state();
  if (position < journal.dropped)
    throw std::out_of_range("journal: " + std::to_string(journal.dropped - position) +
                            " entries since the position have left the window");
  const size_t first = std::min(position - journal.dropped, journal.entries.size());
  return {journal.entries.begin() + static_cast<std::ptrdiff_t>(first), journal.entries.end()};
}

void Journal::clear() {
  State& journal = state();
  journal.dropped += journal.entries.size();
  journal.entries.clear();
  journal.size = 0;
}

Journal::Window::Window(size_t characters) : previous_(state().window) {
  state().window = characters;
  state().trim();
}

Journal::Window::~Window() {
  state().window = previous_;
  state().trim();
}

}  // namespace win
