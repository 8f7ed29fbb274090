#include "platform/acad/DynamicLinker.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>

#include "platform/acad/CommandLine.h"

namespace acad {

namespace {

// The key of a module is its canonical path, so that two spellings of one file
// name one module. A file that does not exist keeps the spelling it was given.
std::string canonicalPath(const std::string& path) {
  std::error_code error;
  std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
  return error ? path : canonical.string();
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
  if (entryPoint(kInitAppMsg, nullptr) != kRetOK) {
    modules_.erase(find(key));
    dlclose(handle);
    return fail("unable to load " + path + ": its initialisation failed", printIt);
  }
  return true;
}

bool DynamicLinker::unloadModule(const std::string& path, bool printIt, bool /*asCmd*/) {
  lastError_.clear();
  auto it = find(path);
  if (it == modules_.end()) return fail("unable to unload " + path + ": not loaded", printIt);
  Module module = *it;
  modules_.erase(it);
  module.entryPoint(kUnloadAppMsg, nullptr);
  dlclose(module.handle);
  return true;
}

void DynamicLinker::unloadAll() {
  while (!modules_.empty()) unloadModule(modules_.back().path);
}

bool DynamicLinker::isLoaded(const std::string& path) const { return find(path) != modules_.end(); }

std::vector<std::string> DynamicLinker::loadedModules() const {
  std::vector<std::string> paths;
  for (const Module& module : modules_) paths.push_back(module.path);
  return paths;
}

void DynamicLinker::broadcast(AppMsgCode message, void* packet) {
  // A copy: a module may load or unload others while it handles the message.
  const std::vector<Module> modules = modules_;
  for (const Module& module : modules) module.entryPoint(message, packet);
}

}  // namespace acad
