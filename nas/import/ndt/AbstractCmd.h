// The commands of NDT mapping files, as the parser builds them from a command
// element's attributes and the triggers run them. A command owns its child
// commands (the columns of a CREATETABLE); copies are always deep.
#pragma once

#include "foundation/PaxEventParser.h"
#include "foundation/qorArray.h"
#include "foundation/qorString.h"
#include "nas/import/ndt/NdtVocabulary.h"

namespace NAS {

class AbstractCmd;
using CmdList = qorArray<AbstractCmd*>;

class AbstractCmd {
 public:
  AbstractCmd() = default;
  AbstractCmd(const AbstractCmd& other);
  virtual ~AbstractCmd();

  // The column or name the command is about; "nil" for the base.
  virtual const qorString& getName() const;
  virtual qorString toString() const;
  // Takes the label and deep copies of the other's child commands.
  virtual AbstractCmd& operator=(const AbstractCmd& other);

  // Deep copies in order, each of its own class; null entries are left out.
  static CmdList cloneCmds(const CmdList& list);
  static void deleteCmds(CmdList& list);
  void setCmds(const CmdList& list);

  // The command's allowed attributes, by name without regard to case.
  static bool hasAttr(const CMD& command, const qorString& name);
  // A copy of the allowed attribute of that name, or a new one of code 0.
  static ATTR findAttr(const CMD& command, const qorString& name);

  qorString label;
  CmdList children;

 protected:
  // Hands each attribute that the command element allows to store (code,
  // trimmed value), in the list's order; the name's prefix does not count.
  template <class Store>
  static void readAttributes(int commandCode, const PAX_XML::Attributes& attributes, Store&& store) {
    const CMD command(commandCode);
    for (std::uint64_t i = 0; i < attributes.getCount(); ++i) {
      const PAX_XML::Attribute* attribute = attributes.getName(i);
      const qorString localName = localNameOf(attribute->name);
      if (!hasAttr(command, localName)) continue;
      store(findAttr(command, localName).code, attribute->value.Trim());
    }
  }
  static qorString localNameOf(const qorString& name);
};

}  // namespace NAS
