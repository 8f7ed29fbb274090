// The host's dynamic linker: loads modules by full path and sends them the
// module messages.
#pragma once

#include <string>
#include <vector>

#include "platform/acad/AppMessages.h"

namespace acad {

class DynamicLinker {
 public:
  // The one linker of the process.
  static DynamicLinker& instance();

  // Loads the module and sends it the init message. A module that is already
  // loaded is not loaded again and answers true. A module that registered as
  // MDI-aware in its init then hears the load-drawing message once for every
  // open document, each made current in turn, as the host does; any other
  // module hears it for the current document only. Fails (false, lastError() says
  // why) when the file cannot be opened, lacks an entry point, or its init does not
  // answer kRetOK; such a module is closed again.
  // printIt: report failures on the command line; asCmd: the host's "as command"
  // flag, kept for callers that pass it.
  bool loadModule(const std::string& path, bool printIt = false, bool asCmd = false);

  // Sends the unload message, then closes the module. Fails when it is not loaded
  // or still locked: a module is locked until its init unlocks it. Objects made
  // by the module's code are first handed to their class's registered code, or
  // kept as proxies (README).
  bool unloadModule(const std::string& path, bool printIt = false, bool asCmd = false);

  // Unloads every module, the last loaded first, locked or not (the host quits).
  void unloadAll();

  // A module's init receives its application id as the message packet and hands
  // it back here. Unknown ids answer false.
  bool unlockApplication(void* appId);
  bool lockApplication(void* appId);
  bool registerAppMDIAware(void* appId);
  bool registerAppNotMDIAware(void* appId);
  bool isApplicationLocked(const std::string& path) const;
  bool isAppMDIAware(const std::string& path) const;

  bool isLoaded(const std::string& path) const;
  // Full paths of the loaded modules in order of loading.
  std::vector<std::string> loadedModules() const;
  const std::string& lastError() const { return lastError_; }

  // Sends a message to every loaded module in order of loading (drawing messages).
  void broadcast(AppMsgCode message, void* packet);
  // Sends the invoke-subroutine message to the module; acedGetFunCode answers
  // the function code while it runs. False when the module is not loaded.
  bool invokeSubroutine(const std::string& path, int functionCode);

 private:
  struct Module {
    std::string path;  // canonical full path, the key
    void* handle = nullptr;
    EntryPointFunction entryPoint = nullptr;
    bool locked = true;
    bool mdiAware = false;
  };

  DynamicLinker() = default;
  std::vector<Module>::iterator find(const std::string& path);
  std::vector<Module>::const_iterator find(const std::string& path) const;
  bool fail(const std::string& message, bool printIt);
  Module* byAppId(void* appId);
  bool unload(std::vector<Module>::iterator it);

  std::vector<Module> modules_;
  std::string lastError_;
};

}  // namespace acad
