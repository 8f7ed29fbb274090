#include "nas/import/ndt/TriggerNode.h"

#include "nas/import/ndt/CmdCreatetable.h"

namespace NAS {

TriggerNode::TriggerNode(const TriggerNode& other) { copyFrom(other); }

TriggerNode& TriggerNode::operator=(const TriggerNode& other) {
  if (&other == this) return *this;
  deleteTriggers();
  copyFrom(other);
  return *this;
}

TriggerNode::~TriggerNode() { deleteTriggers(); }

void TriggerNode::copyFrom(const TriggerNode& other) {
  isNdt = other.isNdt;
  isTrigger = other.isTrigger;
  fileName = other.fileName;
  name = other.name;
  for (const Trigger* trigger : other.triggers) triggers.Add(new Trigger(*trigger));
}

void TriggerNode::deleteTriggers() {
  for (Trigger* trigger : triggers) delete trigger;
  triggers.RemoveAll();
}

CmdCreatetable* TriggerNode::createTableCommand() const {
  CmdCreatetable* found = nullptr;
  for (const Trigger* trigger : triggers)
    for (AbstractCmd* command : trigger->commands)
      if (auto* create = dynamic_cast<CmdCreatetable*>(command)) {
        found = create;
        break;
      }
  return found;
}

AbstractCmd* TriggerNode::firstCommandFor(const qorArray<qorString>& list) const {
  for (const Trigger* trigger : triggers)
    if (trigger->matchesPath(list) && !trigger->commands.IsEmpty()) return trigger->commands[0];
  return nullptr;
}

bool TriggerNode::hasTrigger(const qorArray<qorString>& list) const {
  for (const Trigger* trigger : triggers)
    if (trigger->matchesPath(list)) return true;
  return false;
}

qorString TriggerNode::describe(const qorString& key) const {
  qorString description;
  description.Format(L"\nTriggerNode: %s -> (%p) %s/%s", static_cast<const wchar_t*>(key),
                     static_cast<const void*>(this), static_cast<const wchar_t*>(fileName),
                     static_cast<const wchar_t*>(name));
  for (const Trigger* trigger : triggers) description += qorString(L"\n") + trigger->describe();
  return description;
}

qorString TriggerNode::describe(const TriggerTree& tree) {
  qorString description;
  for (const auto& [key, node] : tree)
    if (node) description += node->describe(key);
  return description;
}

}  // namespace NAS
