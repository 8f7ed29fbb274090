// The kernel's folders and the host's: the help and template folders with their
// registry overrides, the host's file preferences and default save format read
// and written through its automation object, the address of the help, and the
// kernel's folders on the host's support path.
//
// The user key of the kernel (_GetRegistryAppKey) and the configuration folder
// (_GetConfigPath) are the foundation's; the template folder is answered
// through the data model's _GetTemplatePath once _HostPathsInit has run.
#pragma once

#include "foundation/qorString.h"

// The host's file preferences by kind.
enum TAcadFilesPreference : int {
  kPrefTempFilePath = 0,      // offered to modules as the work folder
  kPrefTemplateDwgPath = 1,   // the folder of drawing templates
  kPrefSupportPath = 2,       // folders separated by ";"
  kPrefQNewTemplateFile = 3,  // read only
};

// At kernel start: the template folder is answered from here, and its warning
// may be shown once again.
void _HostPathsInit();

// "sHelpPath" of the kernel's user key, or the installation root + "Help/".
qorString _GetHelpPath();
// "qorTemplatePath" of the machine key, else the host's template folder (with a
// warning, once while the kernel is loaded, for a folder that does not exist);
// with a trailing separator.
qorString _FindTemplatePath();
// The base address of the help, ending in "/": the local help folder of
// "qorHelpHost" as a file address, else the help server of the installation
// ("qorHelpServer" of the machine key, by default the one the build names).
qorString _GetHelpHost();
// The help address of a module page. Help types: 1 table of contents, 2 index,
// 3 search; a search text counts for 2 and 3 and is appended as it is.
qorString _GetHelpUrl(const qorString& moduleName, int helpType, const qorString& searchText);

// The preference's text; empty for another kind and on any failure. A host
// whose automation object answers the interface query with an error other than
// E_NOINTERFACE raises com::ComError.
qorString _GetAcadFilesPreference(int kind);
// True when the host took the value; false for kind 3, other kinds and failures.
bool _SetAcadFilesPreference(int kind, const qorString& value);
// The host's default save format as the database's drawing-file version: 4 ->
// 19, 8 -> 21, 12 -> 23, 24 -> 25, 36 -> 27, 48 -> 29, 60 -> 31, anything else
// and every failure 33.
int _GetSaveAsDwgVersion();

// Once at start-up: appends the kernel's folder, the shared files and the
// configuration's images to the support path when they exist and it lacks them.
void _AddSupportPaths();
