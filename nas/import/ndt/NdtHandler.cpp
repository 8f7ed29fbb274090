#include "foundation/qorMessage.h"
#include "nas/import/ndt/CmdCol.h"
#include "nas/import/ndt/CmdCreatetable.h"
#include "nas/import/ndt/CmdInclude.h"
#include "nas/import/ndt/CmdWkb.h"
#include "nas/import/ndt/CmdWrite.h"
#include "nas/import/ndt/NdtMappings.h"
#include "nas/import/ndt/NdtParseError.h"
#include "nas/import/ndt/ReadNdt.h"

namespace NAS {

namespace {

qorString prefixOf(const qorString& qName) {
  const int colon = qName.Find(L":");
  return colon < 0 ? qorString() : qName.Mid(0, colon).Trim();
}

qorString localNameOf(const qorString& name) {
  const int colon = name.ReverseFind(L":");
  return colon < 0 ? name : name.Mid(colon + 1);
}

bool sameStack(const qorArray<qorString>& a, const qorArray<qorString>& b) {
  if (a.GetCount() != b.GetCount()) return false;
  for (int i = 0; i < a.GetCount(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

}  // namespace

ReadNdt::NdtHandler::NdtHandler(ReadNdt* reader, const qorString& fileName)
    : reader(reader),
      fileName(fileName),
      currentTrigger(new Trigger(reader->writer, reader->gmlParser.get())),
      node(new TriggerNode) {}

// The node is the caller's once taken; a node never taken goes with the handler.
ReadNdt::NdtHandler::~NdtHandler() {
  delete currentTrigger;
  delete node;
}

TriggerNode* ReadNdt::NdtHandler::takeNode() {
  TriggerNode* taken = node;
  node = nullptr;
  return taken;
}

void ReadNdt::NdtHandler::fail(const wchar_t* format, const qorString& name) {
  qorString message;
  message.Format(format, static_cast<const wchar_t*>(fileName),
                 static_cast<const wchar_t*>(qorString::FromInt(getLine())), static_cast<const wchar_t*>(name));
  _PrintMessage(message);
  throw NdtParseError{};
}

bool ReadNdt::NdtHandler::isNasPrefix(const qorString& prefix) const {
  return prefix.IsEqual(reader->namespacePrefix, false);
}

void ReadNdt::NdtHandler::closeTrigger() {
  Trigger* joined = nullptr;
  for (Trigger* trigger : node->triggers)
    if (trigger->matchesWithWildcards(*currentTrigger)) {
      joined = trigger;
      break;
    }
  if (joined) {
    joined->appendCommands(currentTrigger->commands);
    delete currentTrigger;
  } else {
    node->triggers.Add(currentTrigger);
  }
  currentTrigger = new Trigger(reader->writer, reader->gmlParser.get());
}

void ReadNdt::NdtHandler::placeCommand() {
  if (currentTrigger->path.IsEmpty()) {
    currentTrigger->appendPath(elementStack);
    return;
  }
  if (sameStack(currentTrigger->path, elementStack)) return;
  if (!currentTrigger->commands.IsEmpty()) {
    closeTrigger();
  } else {
    currentTrigger->path.RemoveAll();
  }
  currentTrigger->appendPath(elementStack);
}

void ReadNdt::NdtHandler::startWkb(const PAX_XML::Attributes& attributes) {
  placeCommand();
  auto* command = new CmdWkb(fileName, attributes);
  if (!columnNames.Contains(command->geometryColumn.ToLowerCopy())) {
    delete command;
    fail(L"ERR: 6 in %s in line %s: [ Unbekannter COL-name in WKB-CMD: %s ]", L"wkb");
  }
  currentTrigger->commands.Add(command);
  // Commands outside every NAS element name no class: nothing to register.
  if (!reader->importLog || elementStack.IsEmpty()) return;
  for (std::uint64_t i = 0; i < attributes.getCount(); ++i)
    addNdtMapping(elementStack[0], elementStack[elementStack.GetCount() - 1], attributes.getName(i)->value);
}

void ReadNdt::NdtHandler::startWrite(const PAX_XML::Attributes& attributes) {
  placeCommand();
  auto* command = new CmdWrite(fileName, attributes);
  const qorString column = command->columnName.ToLowerCopy();
  if (!columnNames.Contains(column)) {
    delete command;
    fail(L"ERR: 8 in %s in line %s: [ Unbekannter COL-name in WRITE-CMD: %s ]", L"write");
  }
  currentTrigger->commands.Add(command);
  if (!reader->importLog || elementStack.IsEmpty()) return;
  qorString property;
  if (elementStack.GetCount() >= 2)
    property = elementStack[elementStack.GetCount() - 1];
  else if (attributes.getCount() > 0)
    property = attributes.getName(0)->value;
  addNdtMapping(elementStack[0], property, column);
}

void ReadNdt::NdtHandler::startCol(const PAX_XML::Attributes& attributes) {
  bool placed = false;
  for (AbstractCmd* command : currentTrigger->commands) {
    auto* create = dynamic_cast<CmdCreatetable*>(command);
    if (!create) continue;
    auto* column = new CmdCol(fileName, attributes);
    const qorString name = column->columnName.ToLowerCopy();
    if (columnNames.Contains(name)) {
      delete column;
      fail(L"ERR: 10 in %s in line %s: [ Doppelter COL-Name in CREATETABLE: %s ]", L"col");
    }
    columnNames.Add(name);
    create->children.Add(column);
    placed = true;
  }
  if (!placed) fail(L"ERR: 11 in %s in line %s: [ COL-CMD nicht in CREATTABLE: %s ]", L"col");
}

void ReadNdt::NdtHandler::startTrigger(const PAX_XML::Attributes& attributes) {
  elementStack.Add(L"*");
  node->fileName = fileName;
  if (attributes.getCount() != 1 || !localNameOf(attributes.getName(0)->name).IsEqual(L"name", false))
    fail(L"ERR: 11 in %s in line %s: [ Unbekanntes ATTRIBUTE in 'TRIGGER' ]", qorString());
  node->name = attributes.getName(0)->value.Trim().ToLowerCopy();
  inTrigger = true;
  node->isTrigger = true;
}

void ReadNdt::NdtHandler::startElement(const qorString& localName, const qorString& qName,
                                       const PAX_XML::Attributes& attributes) {
  const qorString prefix = prefixOf(qName);
  const qorString name = localName.ToLowerCopy();
  if (isNasPrefix(prefix)) {
    if (elementStack.IsEmpty()) {
      node->name = name;
      node->fileName = fileName;
    }
    elementStack.Add(name);
    return;
  }
  if (!prefix.IsEmpty()) fail(L"ERR: 11 in %s in line %s: [ Undefinierter Prefix im START-Tag: %s ]", name);

  if (name == L"wkb") {
    startWkb(attributes);
  } else if (name == L"write") {
    startWrite(attributes);
  } else if (name == L"createtable") {
    placeCommand();
    currentTrigger->commands.Add(new CmdCreatetable(fileName, attributes));
  } else if (name == L"col") {
    startCol(attributes);
  } else if (name == L"include") {
    if (!inNdt) return;
    placeCommand();
    currentTrigger->commands.Add(new CmdInclude(fileName, attributes));
  } else if (name == L"ndt") {
    inNdt = true;
    node->isNdt = true;
  } else if (name == L"trigger") {
    startTrigger(attributes);
  }
}

void ReadNdt::NdtHandler::endElement(const qorString& localName, const qorString& qName) {
  const qorString prefix = prefixOf(qName);
  if (isNasPrefix(prefix)) {
    if (!elementStack.IsEmpty()) elementStack.RemoveAt(elementStack.GetCount() - 1);
    if (!currentTrigger->commands.IsEmpty()) closeTrigger();
    return;
  }
  if (!prefix.IsEmpty()) fail(L"ERR: 13 in %s in line %s: [ Undefinierter Prefix im END-Tag: %s ]", localName);
  if (localName.IsEqual(L"ndt", false)) inNdt = false;
  if (localName.IsEqual(L"trigger", false)) inTrigger = false;
  // Commands directly below the outermost level are closed one element at a
  // time; the columns of a CREATETABLE stay with it until its own end tag.
  if (elementStack.GetCount() == 1 && !currentTrigger->commands.IsEmpty() && !localName.IsEqual(L"col", false))
    closeTrigger();
}

}  // namespace NAS
