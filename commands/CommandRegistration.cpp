/*
 * Adds a command to the host's command stack and then binds its help, whose address depends on
 * whether the kernel or a module owns the command. The help comes last, so a name that is known or
 * refused leaves the host's help bindings as they were.
 */
#include "commands/CommandRegistration.h"

#include "shell/HostPaths.h"
#include "shell/ShellUtils.h"
#include "platform/acad/HostServices.h"

using namespace acad;

namespace {

// The kernel's commands are found in its help's index under the command's
// local name; a module's commands lead to its help's table of contents.
void bindHelp(const qorString& globalName, const qorString& localName, TqorModul kind) {
  const qorString module = _GetModulCode(kind, true);
  const qorString address = kind == kModulHost ? _GetHelpUrl(module, 2, qorString(L"Brennik Befehle/ ") + localName)
                                               : _GetHelpUrl(module, 1, qorString());
  qorString file, topic;
  _SplitHelpAddress(address, file, topic);
  // Help is bound under the upper-cased global name, although the command itself is added with the
  // name as given.
  acedSetFunHelp(_MakeUpper(globalName), file, topic, 0);
}

}  // namespace

void _SplitHelpAddress(const qorString& address, qorString& file, qorString& topic) {
  const int query = address.Find(L"?");
  if (address.StartsWith(L"file:", false) && query >= 0) {
    file = address.Mid(0, query);
    topic = address.Mid(query);
  } else {
    file = address;
    topic = qorString();
  }
}

int _RegisterCommand(const qorString& group, const qorString& globalName, const qorString& localName, TqorModul kind,
                     std::int32_t flags, AcRxFunctionPtr handler) {
  AcEdCommandStack* commands = acedRegCmds();
  // Only the global name is looked up here; any other objection of the host comes back as the
  // status of addCommand.
  if (commands->lookupGlobalCmd(globalName)) return kCommandExists;
  const ErrorStatus status = commands->addCommand(group, globalName, localName, flags, handler);
  if (status != eOk) return status;
  bindHelp(globalName, localName, kind);
  return eOk;
}
