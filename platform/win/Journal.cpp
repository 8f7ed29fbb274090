#include "platform/win/Journal.h"

namespace win {

namespace {
std::vector<std::wstring>& journal() {
  static std::vector<std::wstring> entries;
  return entries;
}
}  // namespace

void Journal::note(std::wstring entry) { journal().push_back(std::move(entry)); }
const std::vector<std::wstring>& Journal::entries() { return journal(); }
void Journal::clear() { journal().clear(); }

}  // namespace win
