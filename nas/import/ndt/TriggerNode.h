// The triggers of one NDT mapping (a NAS class or a shared mapping), and the
// trigger tree: the nodes of an import by lower-cased name.
#pragma once

#include <map>

#include "foundation/qorArray.h"
#include "foundation/qorString.h"
#include "nas/import/ndt/Trigger.h"

namespace NAS {

class CmdCreatetable;
class TriggerNode;

// Owns its nodes; released with the reading pass's releaseTriggerTree.
using TriggerTree = std::map<qorString, TriggerNode*>;

class TriggerNode {
 public:
  TriggerNode() = default;
  // Copies the triggers deeply.
  TriggerNode(const TriggerNode& other);
  TriggerNode& operator=(const TriggerNode& other);
  virtual ~TriggerNode();

  // The first CREATETABLE of the last trigger that holds one; null when none does.
  CmdCreatetable* createTableCommand() const;
  // The first command of the first trigger with exactly this path and any command.
  AbstractCmd* firstCommandFor(const qorArray<qorString>& list) const;
  bool hasTrigger(const qorArray<qorString>& list) const;
  // The node under its key in the tree, with its triggers.
  qorString describe(const qorString& key) const;
  // Every node of the tree in key order.
  static qorString describe(const TriggerTree& tree);

  bool isNdt = false;      // the file had an "NDT" element
  bool isTrigger = false;  // the file had a "TRIGGER" element
  qorString fileName;
  qorString name;
  qorArray<Trigger*> triggers;

 private:
  void copyFrom(const TriggerNode& other);
  void deleteTriggers();
};

}  // namespace NAS
