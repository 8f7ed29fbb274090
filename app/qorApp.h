// The kernel's application object: what the host's module messages do with the
// kernel. Start-up and unload keep a fixed order, which the host's other
// modules and the kernel's own reactors rely on; drawings get their kernel data
// and the database reactor as they are loaded.
#pragma once

#include "platform/win/Types.h"

// The product as the operator sees it named.
inline constexpr wchar_t kProductName[] = L"Brennik für Civil 3D";

class qorDocManReactor;
class qorEditorReactor;
class qorDatabaseReactor;
class qorLayoutReactor;
class qorLongTransReactor;

class CqorApp {
 public:
  // Message 1. Answers 0, or 3 when the object module cannot be loaded; the
  // host then closes the kernel, and nothing of it stays behind.
  int On_kInitAppMsg(void* packet);
  // Message 2. Application modules stay; they are exited with their documents.
  int On_kUnloadAppMsg(void* packet);
  // Message 3, for the drawing being loaded: the current document.
  int On_kLoadDwgMsg(void* packet);
  // Message 4: the current document's database loses the database reactor.
  int On_kUnloadDwgMsg(void* packet);
  // Message 5: the function code is asked for and not used.
  int On_kInvkSubrMsg(void* packet);
  // Messages 0 and 6 to 15.
  int OnOtherMessage(int message, void* packet);

  win::HINSTANCE m_hInstance = nullptr;
  bool m_bUnlocked = true;
  bool m_bMDIAware = true;
  qorDocManReactor* m_pDocManReactor = nullptr;
  qorEditorReactor* m_pEditorReactor = nullptr;
  qorDatabaseReactor* m_pDatabaseReactor = nullptr;
  qorLayoutReactor* m_pLayoutReactor = nullptr;
  qorLongTransReactor* m_pLongTransReactor = nullptr;

 private:
  // The framework's part of the start-up: the module's flags with the linker
  // and the registration of the kernel's own run-time classes.
  int FrameworkInit(void* packet);
};

// The process's one application object.
CqorApp& _GetqorApp();
