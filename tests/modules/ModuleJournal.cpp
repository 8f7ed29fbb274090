#include "modules/ModuleJournal.h"

#include <cstring>

namespace modjournal {

std::vector<Call>& calls() {
  static std::vector<Call> journal;
  return journal;
}

Behaviour& behaviour() {
  static Behaviour answers;
  return answers;
}

void reset() {
  calls().clear();
  behaviour() = Behaviour{};
}

int count(const std::string& module, const std::string& entry) {
  int n = 0;
  for (const Call& call : calls())
    if (call.module == module && call.entry == entry) ++n;
  return n;
}

std::vector<std::string> entries(const std::string& module) {
  std::vector<std::string> out;
  for (const Call& call : calls()) {
    if (call.module != module) continue;
    if (call.message.size() >= 4) {
      std::int32_t code = 0;
      std::memcpy(&code, call.message.data(), sizeof code);
      out.push_back(call.entry + " " + std::to_string(code));
    } else {
      out.push_back(call.entry);
    }
  }
  return out;
}

}  // namespace modjournal
