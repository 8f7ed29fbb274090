#include "platform/acad/DynamicLinker.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <unordered_map>

#include "platform/acad/CommandLine.h"
#include "platform/acad/DbObject.h"
#include "platform/acad/Documents.h"
#include "platform/acad/HostServices.h"
#include "platform/win/CodePage.h"
#include "platform/win/Journal.h"

namespace acad {

namespace {

// The key of a module is its canonical path, so that two spellings of one file
// name one module. A file that does not exist keeps the spelling it was given.
std::string canonicalPath(const std::string& path) {
  std::error_code error;
  std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
  return error ? path : canonical.string();
}

// The load address of the image that holds the function.
const void* imageOf(const void* code) {
  Dl_info info{};
  return dladdr(code, &info) ? info.dli_fbase : nullptr;
}

// The objects whose class code a leaving module carries (a module may carry a
// copy of classes another module registered) would point into nothing once
// the image is gone: the host gives them to the class's registered code, or
// keeps them as proxies with their data, first.
// Objects of one class share their vtable, so the image is asked once per
// vtable, not once per object.
void releaseObjectsOf(const void* image) {
  if (!image) return;
  std::unordered_map<const void*, bool> inImage;
  detail::replaceObjectsOfCode([image, &inImage](const AcDbObject* object) {
    const void* vtable = *reinterpret_cast<void* const*>(object);
    const auto [found, added] = inImage.try_emplace(vtable, false);
    if (added) found->second = imageOf(vtable) == image;
    return found->second;
  });
}

}  // namespace

DynamicLinker& DynamicLinker::instance() {
  static DynamicLinker linker;
  return linker;
}

std::vector<DynamicLinker::Module>::iterator DynamicLinker::find(const std::string& path) {
  const std::string key = canonicalPath(path);
  return std::find_if(modules_.begin(), modules_.end(), [&](const Module& m) { return m.path == key; });
}

std::vector<DynamicLinker::Module>::const_iterator DynamicLinker::find(const std::string& path) const {
  const std::string key = canonicalPath(path);
  return std::find_if(modules_.begin(), modules_.end(), [&](const Module& m) { return m.path == key; });
}

bool DynamicLinker::fail(const std::string& message, bool printIt) {
  lastError_ = message;
  if (printIt) CommandLine::instance().printUtf8("\n" + message);
  return false;
}

bool DynamicLinker::loadModule(const std::string& path, bool printIt, bool /*asCmd*/) {
  win::Journal::note(L"load " + win::WideFromUtf8(path));
  lastError_.clear();
  if (find(path) != modules_.end()) return true;

  const std::string key = canonicalPath(path);
  void* handle = dlopen(key.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return fail("unable to load " + path + ": " + dlerror(), printIt);

  auto entryPoint = reinterpret_cast<EntryPointFunction>(dlsym(handle, "acrxEntryPoint"));
  auto apiVersion = reinterpret_cast<ApiVersionFunction>(dlsym(handle, "acrxGetApiVersion"));
  if (!entryPoint || !apiVersion) {
    dlclose(handle);
    return fail("unable to load " + path + ": no acrxEntryPoint or acrxGetApiVersion", printIt);
  }
  if (apiVersion() != kApiVersion) {
    dlclose(handle);
    return fail("unable to load " + path + ": built for another host version", printIt);
  }

  // The module is in the list while it initialises, as on the host: its init may
  // ask whether it is loaded or load further modules.
  modules_.push_back(Module{key, handle, entryPoint});
  if (entryPoint(kInitAppMsg, handle) != kRetOK) {
    modules_.erase(find(key));
    dlclose(handle);
    return fail("unable to load " + path + ": its initialisation failed", printIt);
  }
  // The drawings open already are new to the module. A module that unloaded
  // itself meanwhile hears no more.
  AcApDocManager& documents = AcApDocManager::instance();
  const bool mdiAware = isAppMDIAware(key);
  documents.visitAsCurrent(mdiAware ? documents.documents() : std::vector<AcApDocument*>{documents.curDocument()},
                           [&] {
                             if (isLoaded(key)) entryPoint(kLoadDwgMsg, nullptr);
                           });
  return true;
}

bool DynamicLinker::unloadModule(const std::string& path, bool printIt, bool /*asCmd*/) {
  win::Journal::note(L"unload " + win::WideFromUtf8(path));
  lastError_.clear();
  auto it = find(path);
  if (it == modules_.end()) return fail("unable to unload " + path + ": not loaded", printIt);
  if (it->locked) return fail("unable to unload " + path + ": the module is locked", printIt);
  return unload(it);
}

bool DynamicLinker::unload(std::vector<Module>::iterator it) {
  Module module = *it;
  modules_.erase(it);
  // Before the message, while the module's classes are still registered.
  releaseObjectsOf(imageOf(reinterpret_cast<const void*>(module.entryPoint)));
  module.entryPoint(kUnloadAppMsg, module.handle);
  dlclose(module.handle);
  return true;
}

void DynamicLinker::unloadAll() {
  while (!modules_.empty()) unload(modules_.end() - 1);
}

DynamicLinker::Module* DynamicLinker::byAppId(void* appId) {
  auto it = std::find_if(modules_.begin(), modules_.end(), [&](const Module& m) { return m.handle == appId; });
  return it == modules_.end() || !appId ? nullptr : &*it;
}

bool DynamicLinker::unlockApplication(void* appId) {
  win::Journal::note(L"unlock application");
  Module* module = byAppId(appId);
  if (module) module->locked = false;
  return module != nullptr;
}

bool DynamicLinker::lockApplication(void* appId) {
  Module* module = byAppId(appId);
  if (module) module->locked = true;
  return module != nullptr;
}

bool DynamicLinker::registerAppMDIAware(void* appId) {
  win::Journal::note(L"MDI-aware");
  Module* module = byAppId(appId);
  if (module) module->mdiAware = true;
  return module != nullptr;
}

bool DynamicLinker::registerAppNotMDIAware(void* appId) {
  Module* module = byAppId(appId);
  if (module) module->mdiAware = false;
  return module != nullptr;
}

bool DynamicLinker::isApplicationLocked(const std::string& path) const {
  auto it = find(path);
  return it != modules_.end() && it->locked;
}

bool DynamicLinker::isAppMDIAware(const std::string& path) const {
  auto it = find(path);
  return it != modules_.end() && it->mdiAware;
}

bool DynamicLinker::isLoaded(const std::string& path) const { return find(path) != modules_.end(); }

std::vector<std::string> DynamicLinker::loadedModules() const {
  std::vector<std::string> paths;
  for (const Module& module : modules_) paths.push_back(module.path);
  return paths;
}

bool DynamicLinker::invokeSubroutine(const std::string& path, int functionCode) {
  auto it = find(path);
  if (it == modules_.end()) return false;
  const EntryPointFunction entryPoint = it->entryPoint;
  const int outer = acedGetFunCode();
  acadSetFunCode(functionCode);
  entryPoint(kInvkSubrMsg, nullptr);
  acadSetFunCode(outer);
  return true;
}

void DynamicLinker::broadcast(AppMsgCode message, void* packet) {
  // A copy: a module may load or unload others while it handles the message.
  const std::vector<Module> modules = modules_;
  for (const Module& module : modules)
    if (isLoaded(module.path)) module.entryPoint(message, packet);
}

}  // namespace acad
