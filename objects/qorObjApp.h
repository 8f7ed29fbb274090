// The object module's application: registers the eight persistent classes and
// their services at init and takes them back at unload.
#pragma once

#include "platform/acad/RxObject.h"

class CqorObjApp {
 public:
  // Host message 1: classes in the object map's order, the class hierarchy, the
  // services, then the module's own shared-open list. Answers 0.
  int On_kInitAppMsg(void* appId);
  // Host message 2: the registered classes (children before parents), the list,
  // then the services. Answers 0.
  int On_kUnloadAppMsg(void* appId);
  // Every other host message does nothing and answers 0.
  int OnOtherMessage(int message, void* appId);
  void RegisterServerComponents() {}

  void* m_hInstance = nullptr;
  bool m_bUnlocked = true;
  bool m_bMDIAware = true;
};

// The module's one application object.
CqorObjApp& _GetObjApp();

// Forgets the descriptors that this copy of the persistent classes cached
// without registering them. A module that compiles the classes but leaves
// their registration to the object module (the kernel) calls it at its start
// and its unload: the host keeps a module mapped after its unload when it
// holds unique symbols, and the classes it cached may have gone with an
// earlier object module (deleted descriptors).
void _ForgetObjectClassDescriptors();

// The services, one per class, in the order of registration.
extern const wchar_t* const kQorServicesRegistered[8];
// And in the order of removal.
extern const wchar_t* const kQorServicesRemoved[8];
