// A test application module: every entry point notes its call in the shared
// journal and answers as the journal's behaviour says. Built several times;
// the definitions leave entry points out or answer other interface sizes:
//   QOR_TEST_MODULE    the module's name in the journal
//   QOR_NO_INIT        without ModulInit
//   QOR_NO_CHECK       without CADInterfaceCheck
//   QOR_NO_EXIT        without ModulExit
//   QOR_WRONG_SIZES    4 for TStyleIgnoreMask (109) and 88 for TCADMessage (1004)
#include <cstdint>
#include <cstring>
#include <string>

#include "modules/ModuleJournal.h"

#define QOR_MODULE_ENTRY extern "C" __attribute__((visibility("default")))

namespace {

modjournal::Call& note(const char* entry, void* model) {
  modjournal::Call call;
  call.module = QOR_TEST_MODULE;
  call.entry = entry;
  call.model = model;
  modjournal::calls().push_back(call);
  return modjournal::calls().back();
}

// The kernel's sizes of the interface types; -1 for the terrain types, which
// this module does not know.
std::int32_t sizeOf(std::int32_t index) {
  struct Size {
    std::int32_t index, size;
  };
  static const Size sizes[] = {
      {1, 256},   {2, 4},     {3, 4},     {4, 8},     {5, 1},     {6, 16},    {50, -1},
      {109, 2},   {110, 72},  {112, 40},  {114, 16},  {119, 4},   {1000, 56}, {1001, 258},
      {1002, 16}, {1003, 24}, {1004, 96}, {1005, 48}, {1500, -1},
  };
#ifdef QOR_WRONG_SIZES
  if (index == 109) return 4;
  if (index == 1004) return 88;
#endif
  for (const Size& size : sizes)
    if (size.index == index) return size.size;
  if (index >= 10 && index <= 23) return 8;
  if (index >= 100 && index <= 124) return 1;
  return -2;
}

}  // namespace

#ifndef QOR_NO_INIT
QOR_MODULE_ENTRY bool ModulInit(void* /*frame*/, void* /*mainWindow*/, void* model) {
  note("ModulInit", model);
  return modjournal::behaviour().initResult;
}
#endif

QOR_MODULE_ENTRY void ModulRun(void* model) { note("ModulRun", model); }

#ifndef QOR_NO_EXIT
QOR_MODULE_ENTRY bool ModulExit(void* model) {
  note("ModulExit", model);
  return modjournal::behaviour().exitResult;
}
#endif

QOR_MODULE_ENTRY void ModulEvent(void* model, std::uint8_t* message) {
  modjournal::Call& call = note("ModulEvent", model);
  call.message.assign(message, message + 96);
  std::int32_t code = 0;
  std::memcpy(&code, message, sizeof code);
  if (code == 1007) {
    const std::int64_t* ids = nullptr;
    std::int32_t count = 0;
    std::memcpy(&ids, message + 80, sizeof ids);
    std::memcpy(&count, message + 88, sizeof count);
    if (ids) call.ids.assign(ids, ids + count);
  }
  if (modjournal::behaviour().leaveOption >= 0)
    message[28] = static_cast<std::uint8_t>(modjournal::behaviour().leaveOption);
  if (modjournal::behaviour().onEvent) modjournal::behaviour().onEvent(code, message);
}

QOR_MODULE_ENTRY bool ModulTranslateMsg(void* model, void* /*message*/) {
  note("ModulTranslateMsg", model);
  return modjournal::behaviour().translateResult;
}

QOR_MODULE_ENTRY bool ModulCanTransform() {
  note("ModulCanTransform", nullptr);
  const modjournal::Behaviour& answers = modjournal::behaviour();
  for (const std::string& name : answers.refuseTransform)
    if (name == QOR_TEST_MODULE) return false;
  return answers.canTransform;
}

// Moves the module's own coordinates, as a module keeping data of its own
// does, then answers the stop flag.
QOR_MODULE_ENTRY void ModulTransform(void* model, void* run, std::uint8_t* stop) {
  note("ModulTransform", model).run = run;
  modjournal::Behaviour& answers = modjournal::behaviour();
  auto own = answers.coordinates.find(QOR_TEST_MODULE);
  if (own != answers.coordinates.end() && answers.transformPoint)
    for (std::size_t i = 0; i + 1 < own->second.size(); i += 2) answers.transformPoint(run, &own->second[i]);
  if (stop) *stop = answers.stopModule == QOR_TEST_MODULE ? 1 : answers.stopByte;
}

#ifndef QOR_NO_CHECK
QOR_MODULE_ENTRY std::int32_t CADInterfaceCheck(std::int32_t index) { return sizeOf(index); }
#endif
