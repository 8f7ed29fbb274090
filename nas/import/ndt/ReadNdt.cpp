#include "nas/import/ndt/ReadNdt.h"

#include <cwchar>

#include "foundation/NasFileNames.h"
#include "foundation/qorMessage.h"
#include "foundation/qorPaths.h"
#include "nas/import/geometry/GMLParser.h"
#include "nas/import/ndt/CmdCol.h"
#include "nas/import/ndt/CmdCreatetable.h"
#include "nas/import/ndt/CmdInclude.h"
#include "nas/import/ndt/NdtParseError.h"
#include "nas/import/writer/NasImportLog.h"
#include "platform/win/FindFile.h"

namespace NAS {

namespace {

constexpr win::DWORD readableFileBits =
    win::FILE_ATTRIBUTE_READONLY | win::FILE_ATTRIBUTE_ARCHIVE | win::FILE_ATTRIBUTE_NORMAL;

// The text counts as the name's extension when its first occurrence is where a
// suffix of its length begins: "axml" is one, "xml_table.xml" is not.
bool hasMappingExtension(const qorString& lowerName) {
  for (const qorString* extension : {&cExtXml, &cExtNdt, &cExtTrg}) {
    const int at = lowerName.Find(extension->GetWide());
    if (at >= 0 && at == lowerName.GetLength() - extension->GetLength()) return true;
  }
  return false;
}

bool holdsOtherThanCreatetable(const Trigger& trigger) {
  for (const AbstractCmd* command : trigger.commands)
    if (!dynamic_cast<const CmdCreatetable*>(command)) return true;
  return false;
}

}  // namespace

ReadNdt::ReadNdt(NasReaderIF* writer)
    : gmlParser(std::make_unique<GMLParser>()), writer(writer), importLog(_NasImportLogGet()) {}

ReadNdt::~ReadNdt() = default;

TriggerTree* ReadNdt::readNdts(const qorString& rootFolder) {
  if (rootFolder.IsEmpty() || !_PathIsDirectory(qorString(rootFolder))) {
    qorString message;
    message.Format(L"%s: NDT-root directory doesn't exist", L"NAS::ReadNdt::readNdts");
    _PrintMessage(message);
    return nullptr;
  }
  auto* tree = new TriggerTree;
  result = tree;
  walkFolder(rootFolder, *tree);
  resolveIncludes(*tree);
  loaded = true;
  return tree;
}

void ReadNdt::walkFolder(const qorString& folder, TriggerTree& tree) {
  const qorString base = _AddBackslash(folder);
  win::WIN32_FIND_DATAW entry;
  win::HANDLE find = win::FindFirstFileW(base + L"*.*", &entry);
  if (find == win::INVALID_HANDLE_VALUE) return;
  do {
    const qorString name(entry.cFileName);
    if (entry.dwFileAttributes & win::FILE_ATTRIBUTE_DIRECTORY) {
      if (name != L"." && name != L"..") walkFolder(base + name, tree);
      continue;
    }
    if (!(entry.dwFileAttributes & readableFileBits) || !hasMappingExtension(name.ToLowerCopy())) continue;
    // The file system here tells case apart: the path keeps the name as found,
    // only the extension test reads it in lower case.
    enterFile(base + name, tree);
  } while (win::FindNextFileW(find, &entry));
  win::FindClose(find);
}

// The first file of a node name wins; later ones are parsed and dropped.
void ReadNdt::enterFile(const qorString& path, TriggerTree& tree) {
  TriggerNode* node = ndt2TriggerNode(path);
  if (!node) return;
  if (!tree.emplace(node->name.ToLowerCopy(), node).second) delete node;
}

TriggerNode* ReadNdt::ndt2TriggerNode(const qorString& filePath) {
  if (!win::PathFileExistsW(filePath)) return nullptr;
  NdtHandler handler(this, filePath);
  bool failed = false;
  try {
    handler.parseFile(filePath, nullptr);
    // A file that is no well-formed XML is dropped whole as well: half of a
    // mapping would import half of each object.
    if (!handler.getErrorText().IsEmpty()) {
      qorString message;
      message.Format(L"%s: %s: %s", L"NAS::ReadNdt::ndt2TriggerNode", static_cast<const wchar_t*>(filePath),
                     static_cast<const wchar_t*>(handler.getErrorMessage()));
      _PrintMessage(message);
      failed = true;
    }
  } catch (...) {
    failed = true;
  }
  if (failed) {
    qorString message;
    message.Format(L"%s: Error while parsing NDT", L"NAS::ReadNdt::ndt2TriggerNode");
    _PrintMessage(message);
    return nullptr;
  }
  return handler.takeNode();
}

// One pass in key order; a node expanded earlier in the pass hands on what it
// took over. A node's own name is passed over, and an included top-level
// trigger is copied once without its CREATETABLE, whose columns go to the
// including node's table (when it has one).
void ReadNdt::resolveIncludes(TriggerTree& tree) {
  for (auto& [key, node] : tree) {
    if (!node || !node->isNdt) continue;
    qorArray<qorString> included;
    CmdCreatetable* table = nullptr;
    for (const Trigger* trigger : node->triggers) {
      if (trigger->path.GetCount() != 1) continue;
      for (AbstractCmd* command : trigger->commands) {
        if (auto* include = dynamic_cast<CmdInclude*>(command)) included.Add(include->triggerName.ToLowerCopy());
        if (auto* create = dynamic_cast<CmdCreatetable*>(command)) table = create;
      }
    }
    for (const qorString& name : included) {
      if (name == key || name == node->name.ToLowerCopy()) {
        qorString message;
        message.Format(L"%s: INCLUDE von %s wird übergangen (Zyklus)", L"NAS::ReadNdt::resolveIncludes",
                       static_cast<const wchar_t*>(node->fileName));
        _PrintMessage(message);
        continue;
      }
      auto found = tree.find(name);
      if (found == tree.end() || !found->second) continue;
      const TriggerNode& source = *found->second;
      for (const Trigger* trigger : source.triggers) {
        if (trigger->path.GetCount() == 1) {
          for (const AbstractCmd* command : trigger->commands) {
            auto* create = dynamic_cast<const CmdCreatetable*>(command);
            if (!create || !table) continue;
            for (const AbstractCmd* child : create->children) {
              auto* column = dynamic_cast<const CmdCol*>(child);
              if (!column) continue;
              bool present = false;
              for (const AbstractCmd* own : table->children)
                if (own->getName().IsEqual(column->columnName, false)) present = true;
              if (!present) table->children.Add(new CmdCol(*column));
            }
          }
          if (!holdsOtherThanCreatetable(*trigger)) continue;
          auto* copy = new Trigger(*trigger);
          CmdList kept;
          for (AbstractCmd* command : copy->commands) {
            if (dynamic_cast<CmdCreatetable*>(command))
              delete command;
            else
              kept.Add(command);
          }
          copy->commands = kept;
          copy->setPathElement(0, node->name);
          node->triggers.Add(copy);
        } else if (!node->hasTrigger(trigger->path)) {
          auto* copy = new Trigger(*trigger);
          copy->setPathElement(0, node->name);
          node->triggers.Add(copy);
        }
      }
    }
  }
}

}  // namespace NAS
