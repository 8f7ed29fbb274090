/*
 * Keeps commands in named groups and runs them by name. The last group in the list is the top of
 * the stack, so searches go from back to front. A run looks the command up, counts and locks the
 * current document, tells the editor's reactors, calls the function and undoes these steps in
 * reverse. Runs may nest: running_ and ends_ grow and shrink together, one entry per command under
 * way, and strings queued meanwhile wait until the outermost one has finished.
 */
#include "platform/acad/CommandStack.h"

#include <algorithm>
#include <utility>

#include "platform/acad/Documents.h"
#include "platform/acad/Editor.h"
#include "platform/acad/HostText.h"
#include "platform/acad/HostEditCommands.h"
#include "platform/acad/HostViewCommands.h"
#include "platform/win/Journal.h"
#include "platform/acad/Prompt.h"
#include "platform/acad/SelectionSets.h"

namespace acad {

ACAD_DEFINE_MEMBERS(AcEdCommandStack, L"AcEdCommandStack")

// The host's own commands lie at the bottom of the stack.
AcEdCommandStack* acedRegCmds() {
  // Built on the first call. The host's commands are added through the reference passed to them;
  // calling acedRegCmds() from there would re-enter the initialisation of this static.
  static AcEdCommandStack* stack = [] {
    auto* made = new AcEdCommandStack;
    acrxSysRegistry()->atPut(L"ACAD_REGISTERED_COMMANDS", made);
    // Off while the host adds its own commands, so that only later registrations are noted in the
    // journal.
    made->journal_ = false;
    detail::addHostViewCommands(*made);
    detail::addHostEditCommands(*made);
    made->journal_ = true;
    return made;
  }();
  return stack;
}

namespace {
bool sameName(const std::wstring& a, const wchar_t* b) { return hostCompareNoCase(a, b) == 0; }
}  // namespace

// The pointer goes into groups_ and holds only until groups are added, removed or reordered.
AcEdCommandStack::Group* AcEdCommandStack::findGroup(const wchar_t* name) {
  auto it = std::find_if(groups_.begin(), groups_.end(), [&](const Group& g) { return sameName(g.name, name); });
  return it == groups_.end() ? nullptr : &*it;
}

ErrorStatus AcEdCommandStack::addCommand(const wchar_t* groupName, const wchar_t* globalName, const wchar_t* localName,
                                         int flags, AcRxFunctionPtr function) {
  if (!groupName || !*groupName || !globalName || !*globalName || !function) return eInvalidInput;
  // Refuses one registration and resets itself. Calls with invalid arguments return earlier and do
  // not use it up.
  if (refuseNext_ != eOk) return std::exchange(refuseNext_, eOk);
  const wchar_t* local = localName && *localName ? localName : globalName;
  Group* group = findGroup(groupName);
  if (group) {
    // Names must be unique within their group only; the same name in two groups is allowed, and
    // the upper group's command is then found first. Global names are compared with global ones,
    // local with local.
    for (const auto& command : group->commands)
      if (sameName(command->globalName, globalName) || sameName(command->localName, local)) return eDuplicateKey;
  } else {
    groups_.push_back(Group{groupName, {}});
    group = &groups_.back();
  }
  // Each command has its own allocation, so pointers given out by the lookups stay good while
  // groups move or grow, until the command or its group is removed.
  group->commands.push_back(
      std::make_unique<AcEdCommand>(AcEdCommand{group->name, globalName, local, flags, function}));
  if (journal_) win::Journal::note(L"command " + group->name + L" " + globalName);
  return eOk;
}

ErrorStatus AcEdCommandStack::removeCmd(const wchar_t* groupName, const wchar_t* globalName) {
  Group* group = findGroup(groupName);
  if (!group || !globalName) return eKeyNotFound;
  auto& commands = group->commands;
  auto it = std::find_if(commands.begin(), commands.end(),
                         [&](const auto& c) { return sameName(c->globalName, globalName); });
  if (it == commands.end()) return eKeyNotFound;
  commands.erase(it);
  // A group goes with its last command. It is found again by address because erasing needs an
  // iterator.
  if (commands.empty())
    groups_.erase(std::find_if(groups_.begin(), groups_.end(), [&](const Group& g) { return &g == group; }));
  return eOk;
}

ErrorStatus AcEdCommandStack::removeGroup(const wchar_t* groupName) {
  win::Journal::note(std::wstring(L"remove group ") + (groupName ? groupName : L""));
  auto it = std::find_if(groups_.begin(), groups_.end(), [&](const Group& g) { return sameName(g.name, groupName); });
  if (it == groups_.end()) return eKeyNotFound;
  groups_.erase(it);
  return eOk;
}

// The other groups keep their order: with A, B, C from bottom to top, popping A gives B, C, A.
ErrorStatus AcEdCommandStack::popGroupToTop(const wchar_t* groupName) {
  auto it = std::find_if(groups_.begin(), groups_.end(), [&](const Group& g) { return sameName(g.name, groupName); });
  if (it == groups_.end()) return eKeyNotFound;
  // The group added last is searched first.
  std::rotate(it, std::next(it), groups_.end());
  return eOk;
}

// Takes the first match from the top group down, and within a group in order of registration.
const AcEdCommand* AcEdCommandStack::lookup(const wchar_t* name, bool global) const {
  if (!name) return nullptr;
  for (auto group = groups_.rbegin(); group != groups_.rend(); ++group)
    for (const auto& command : group->commands)
      if (sameName(global ? command->globalName : command->localName, name)) return command.get();
  return nullptr;
}

const AcEdCommand* AcEdCommandStack::lookupGlobalCmd(const wchar_t* name) const { return lookup(name, true); }
const AcEdCommand* AcEdCommandStack::lookupLocalCmd(const wchar_t* name) const { return lookup(name, false); }

// A global name in any group wins over a local name, even one in a group further up.
const AcEdCommand* AcEdCommandStack::lookupCmd(const wchar_t* name) const {
  const AcEdCommand* command = lookupGlobalCmd(name);
  return command ? command : lookupLocalCmd(name);
}

// Lists the top group first, the order in which lookups search.
std::vector<std::wstring> AcEdCommandStack::groupNames() const {
  std::vector<std::wstring> names;
  for (auto group = groups_.rbegin(); group != groups_.rend(); ++group) names.push_back(group->name);
  return names;
}

std::vector<const AcEdCommand*> AcEdCommandStack::commands(const wchar_t* groupName) const {
  std::vector<const AcEdCommand*> out;
  for (const Group& group : groups_)
    if (sameName(group.name, groupName))
      for (const auto& command : group.commands) out.push_back(command.get());
  return out;
}

// The reference goes into running_ while a command runs; copy the text if it is needed after that
// command ends.
const std::wstring& AcEdCommandStack::activeCommand() const {
  static const std::wstring none;
  return running_.empty() ? none : running_.back();
}

// Marks the innermost running command only, and does nothing when none runs. The mark takes effect
// once the command's function returns.
void AcEdCommandStack::endActiveCommandAs(CommandEnd end) {
  if (!ends_.empty()) ends_.back() = end;
}

ErrorStatus AcEdCommandStack::runCommand(const wchar_t* name) {
  if (!name) return eKeyNotFound;
  // A name registered with a leading "_" is found as written; otherwise "_"
  // asks for the global name, "." for the built-in one; both may lead.
  const AcEdCommand* found = lookupCmd(name);
  if (!found) {
    // For "_.ZOOM", if no command has that full name, both marks are stripped and "ZOOM" is sought
    // among global names only, because a "_" was among them.
    std::wstring wanted = name;
    bool globalOnly = false;
    while (!wanted.empty() && (wanted.front() == L'_' || wanted.front() == L'.')) {
      globalOnly |= wanted.front() == L'_';
      wanted.erase(0, 1);
    }
    found = globalOnly ? lookupGlobalCmd(wanted.c_str()) : lookupCmd(wanted.c_str());
  }
  if (!found) return eKeyNotFound;
  AcApDocManager& manager = AcApDocManager::instance();
  AcApDocument* document = manager.curDocument();
  // Only session commands run without a document; the counting and locking below are then skipped.
  if (!document && !(found->flags & ACRX_CMD_SESSION)) return eNoDocument;
  // A copy: the command may remove itself.
  const AcEdCommand command = *found;
  const bool lock = document && !(command.flags & ACRX_CMD_NOINTERNALLOCK);
  if (document) {
    // Counted even for commands that take no lock, and matched by the decrement after the run.
    ++document->commandDepth_;
    if (lock) {
      const DocLockMode mode = command.flags & ACRX_CMD_DOCEXCLUSIVELOCK ? kXWrite : kWrite;
      document->locks_.push_back(AcApDocument::Lock{mode, command.globalName, command.localName, false});
    }
  }
  // Commands without the pick set flag start with an empty pickfirst set.
  if (document && !(command.flags & ACRX_CMD_USEPICKSET)) detail::setPickFirst(document, {});
  // Pushed before the reactors hear of the start and popped after they hear of the end, so
  // activeCommand() names this command in both notifications.
  running_.push_back(command.globalName);
  ends_.push_back(CommandEnd::kEnded);
  acedEditor()->commandWillStart(command.globalName.c_str());
  command.function();
  const CommandEnd end = ends_.back();
  if (end == CommandEnd::kCancelled)
    acedEditor()->commandCancelled(command.globalName.c_str());
  else if (end == CommandEnd::kFailed)
    acedEditor()->commandFailed(command.globalName.c_str());
  else
    acedEditor()->commandEnded(command.globalName.c_str());
  ends_.pop_back();
  running_.pop_back();
  // The document may have been closed by the command.
  const auto open = manager.documents();
  // Only the address is compared; the document's fields are touched once it is known to be still
  // open.
  if (document && std::find(open.begin(), open.end(), document) != open.end()) {
    if (lock) {
      auto& locks = document->locks_;
      // Takes away the newest lock not marked mine, the kind pushed above, and passes over any
      // marked ones the command left. next(own).base() turns the reverse iterator into a forward
      // one at the same element.
      auto own = std::find_if(locks.rbegin(), locks.rend(), [](const AcApDocument::Lock& l) { return !l.mine; });
      if (own != locks.rend()) locks.erase(std::next(own).base());
    }
    --document->commandDepth_;
    // A close left pending is carried out here, once the document has become quiescent; the depth
    // must be lowered first.
    if (document->isQuiescent() && document->closePending_) manager.closeDocument(document);
  }
  // False after a nested run, whose caller is still in running_.
  if (running_.empty()) {
    detail::dropPostedCancel();
    manager.executeQueuedStrings();
  }
  return eOk;
}

}  // namespace acad
