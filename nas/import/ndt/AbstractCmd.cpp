#include "nas/import/ndt/AbstractCmd.h"

#include "foundation/NasFileNames.h"
#include "nas/import/ndt/CmdCol.h"
#include "nas/import/ndt/CmdCreatetable.h"
#include "nas/import/ndt/CmdInclude.h"
#include "nas/import/ndt/CmdWkb.h"
#include "nas/import/ndt/CmdWrite.h"

namespace NAS {

AbstractCmd::AbstractCmd(const AbstractCmd& other) : label(other.label), children(cloneCmds(other.children)) {}

AbstractCmd::~AbstractCmd() { deleteCmds(children); }

const qorString& AbstractCmd::getName() const {
  return cNasCmdNoName;
}

qorString AbstractCmd::toString() const { return qorString(L" [ AbstractCmd: ") + label + L" ] "; }

AbstractCmd& AbstractCmd::operator=(const AbstractCmd& other) {
  if (&other == this) return *this;
  label = other.label;
  setCmds(other.children);
  return *this;
}

CmdList AbstractCmd::cloneCmds(const CmdList& list) {
  CmdList copies;
  for (const AbstractCmd* command : list) {
    if (!command) continue;
    AbstractCmd* copy = nullptr;
    if (auto* col = dynamic_cast<const CmdCol*>(command))
      copy = new CmdCol(*col);
    else if (auto* create = dynamic_cast<const CmdCreatetable*>(command))
      copy = new CmdCreatetable(*create);
    else if (auto* wkb = dynamic_cast<const CmdWkb*>(command))
      copy = new CmdWkb(*wkb);
    else if (auto* write = dynamic_cast<const CmdWrite*>(command))
      copy = new CmdWrite(*write);
    else if (auto* include = dynamic_cast<const CmdInclude*>(command))
      copy = new CmdInclude(*include);
    else
      copy = new AbstractCmd(*command);
    copies.Add(copy);
  }
  return copies;
}

void AbstractCmd::deleteCmds(CmdList& list) {
  for (AbstractCmd* command : list) delete command;
  list.RemoveAll();
}

// The copies are made first: the list may be this command's own.
void AbstractCmd::setCmds(const CmdList& list) {
  CmdList copies = cloneCmds(list);
  deleteCmds(children);
  children = copies;
}

bool AbstractCmd::hasAttr(const CMD& command, const qorString& name) {
  for (const ATTR& attribute : command.attributes)
    if (attribute.name.IsEqual(name, false)) return true;
  return false;
}

ATTR AbstractCmd::findAttr(const CMD& command, const qorString& name) {
  for (const ATTR& attribute : command.attributes)
    if (attribute.name.IsEqual(name, false)) return attribute;
  return ATTR();
}

qorString AbstractCmd::localNameOf(const qorString& name) {
  const int colon = name.ReverseFind(L":");
  return colon < 0 ? name : name.Mid(colon + 1);
}

}  // namespace NAS
