// What the test application modules were asked and how they answer: one
// journal in the test process, shared by every module library it loads, so
// that it outlives the libraries the host frees.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#define QOR_JOURNAL_API __attribute__((visibility("default")))

namespace modjournal {

struct Call {
  std::string module;
  std::string entry;
  void* model = nullptr;
  // ModulEvent: the record as it arrived, byte for byte, and for event 1007
  // the ids its array held.
  std::vector<std::uint8_t> message;
  std::vector<std::int64_t> ids;
  // ModulTransform: the run and the direction the kernel had set.
  void* run = nullptr;
};

struct Behaviour {
  bool initResult = true;
  bool exitResult = true;
  // The option byte ModulEvent leaves in the record; -1 leaves it as sent.
  int leaveOption = -1;
  // Called by ModulEvent after the option above with the event's code and the
  // record, whose option byte (offset 28) it may change; the module's calls
  // back into the kernel go here too.
  void (*onEvent)(std::int32_t code, std::uint8_t* message) = nullptr;
  bool canTransform = false;
  std::uint8_t stopByte = 0;
  bool translateResult = false;
  // The modules (by name) that answer ModulCanTransform false, and the one
  // that sets the stop flag in its ModulTransform.
  std::vector<std::string> refuseTransform;
  std::string stopModule;
  // Each module's own coordinates (x, y pairs), which its ModulTransform moves
  // through the point transformation the test hands in (the kernel's
  // CTFTransformPoint on a point of two doubles).
  std::map<std::string, std::vector<double>> coordinates;
  bool (*transformPoint)(void* run, double* xy) = nullptr;
};

QOR_JOURNAL_API std::vector<Call>& calls();
QOR_JOURNAL_API Behaviour& behaviour();
// Forgets the calls and restores the default answers.
QOR_JOURNAL_API void reset();
QOR_JOURNAL_API int count(const std::string& module, const std::string& entry);
// The calls of one module, in order, as "entry" or "entry code" for events.
QOR_JOURNAL_API std::vector<std::string> entries(const std::string& module);

}  // namespace modjournal
