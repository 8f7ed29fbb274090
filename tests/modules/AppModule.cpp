// A test application module: every entry point notes its call in the shared
// journal and answers as the journal's behaviour says. Built several times;
// the definitions leave entry points out or answer other interface sizes:
//   QOR_TEST_MODULE    the module's name in the journal
//   QOR_NO_INIT        without ModulInit
//   QOR_NO_CHECK       without CADInterfaceCheck
//   QOR_NO_EXIT        without ModulExit
//   QOR_WRONG_SIZES    4 for TStyleIgnoreMask (109) and 88 for TCADMessage (1004)
//   QOR_MISSING_SYMBOL calls a kernel function the kernel does not export, so
//                      that the dynamic linker refuses the library
// The entry points are declared by the module developer's header, as the
// tree's modules declare theirs.
#include <cstdint>
#include <cstring>
#include <string>

#include "modules/ModuleJournal.h"
#include "records/qorModule.h"

#ifdef QOR_MISSING_SYMBOL
extern "C" void ObjectStoNothing(void* model);
#endif

namespace {

modjournal::Call& note(const char* entry, void* model) {
  modjournal::Call call;
  call.module = QOR_TEST_MODULE;
  call.entry = entry;
  call.model = model;
  modjournal::calls().push_back(call);
  return modjournal::calls().back();
}

// The header's sizes of the interface types; -1 for the terrain types, which
// this module does not know.
std::int32_t sizeOf(std::int32_t index) {
#ifdef QOR_WRONG_SIZES
  if (index == 109) return 4;
  if (index == 1004) return 88;
#endif
  if (index == 50 || index == 1500) return -1;
  return CADInterfaceTypeSize(index);
}

}  // namespace

#ifndef QOR_NO_INIT
QOR_MODULE_ENTRY bool ModulInit(TCADWindowHandle /*frame*/, TCADWindowHandle /*mainWindow*/, ModelHandle model) {
  note("ModulInit", model);
#ifdef QOR_MISSING_SYMBOL
  ObjectStoNothing(model);
#endif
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

QOR_MODULE_ENTRY void ModulEvent(ModelHandle model, TCADMessage* record) {
  auto* message = reinterpret_cast<std::uint8_t*>(record);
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

QOR_MODULE_ENTRY bool ModulTranslateMsg(ModelHandle model, TMsg* /*message*/) {
  note("ModulTranslateMsg", model);
  return modjournal::behaviour().translateResult;
}

QOR_MODULE_ENTRY bool ModulCanTransform(void) {
  note("ModulCanTransform", nullptr);
  const modjournal::Behaviour& answers = modjournal::behaviour();
  for (const std::string& name : answers.refuseTransform)
    if (name == QOR_TEST_MODULE) return false;
  return answers.canTransform;
}

// Moves the module's own coordinates, as a module keeping data of its own
// does, then answers the stop flag.
QOR_MODULE_ENTRY void ModulTransform(ModelHandle model, TGeoTransHandle run, std::uint8_t* stop) {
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
