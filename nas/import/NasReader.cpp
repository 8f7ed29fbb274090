#include "nas/import/NasReader.h"

#include <cwctype>
#include <exception>

#include "foundation/NasFileNames.h"
#include "foundation/qorMessage.h"
#include "foundation/qorProfile.h"
#include "nas/import/ImportLog.h"
#include "nas/import/ndt/CmdCreatetable.h"
#include "nas/import/ndt/CmdWkb.h"
#include "nas/import/ndt/CmdWrite.h"
#include "nas/import/ndt/NdtMappings.h"
#include "nas/import/ndt/Trigger.h"
#include "nas/import/writer/NasImportLog.h"
#include "nas/import/writer/NasReaderIF.h"
#include "foundation/qorPaths.h"
#include "platform/win/Files.h"

namespace NAS {

namespace {

constexpr const wchar_t* endElementName = L"NAS::NasReader::NasBdaHandler::endElement";

bool equalNoCase(const wchar_t* a, std::size_t aLength, const std::wstring& b) {
  if (aLength != b.size()) return false;
  for (std::size_t i = 0; i < aLength; ++i)
    if (a[i] != b[i] && std::towlower(a[i]) != std::towlower(b[i])) return false;
  return true;
}

// "*" on either side, or one of the level's "|" alternatives, case ignored.
bool levelMatches(const std::wstring& level, const std::wstring& name) {
  if (level.size() == 1 && level[0] == L'*') return true;
  if (name.size() == 1 && name[0] == L'*') return true;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = level.find(L'|', start);
    const std::size_t end = bar == std::wstring::npos ? level.size() : bar;
    if (equalNoCase(level.data() + start, end - start, name)) return true;
    if (bar == std::wstring::npos) return false;
    start = bar + 1;
  }
}

qorString localNameOf(const qorString& name) {
  const int colon = name.ReverseFind(L":");
  return colon < 0 ? name : name.Mid(colon + 1);
}

// The capture is re-parsed as XML: what the file held must come back the same.
void appendEscaped(std::wstring& target, const std::wstring& text) {
  for (wchar_t c : text) {
    switch (c) {
      case L'&': target += L"&amp;"; break;
      case L'<': target += L"&lt;"; break;
      case L'>': target += L"&gt;"; break;
      case L'"': target += L"&quot;"; break;
      default: target += c;
    }
  }
}

// Developer profiling of a named step; off elsewhere, where it costs a test.
class ProfileScope {
 public:
  explicit ProfileScope(const qorString& name) : name(name) { _FunctionProfileEnter(name); }
  ~ProfileScope() { _FunctionProfileLeave(name); }
  ProfileScope(const ProfileScope&) = delete;
  ProfileScope& operator=(const ProfileScope&) = delete;

 private:
  const qorString& name;
};

const qorString& readProfileName() {
  static const qorString name(L"NAS::NasReader::doReadNas");
  return name;
}

const qorString& startElementProfileName() {
  static const qorString name(L"NAS::NasReader::NasBdaHandler::startElement");
  return name;
}

void printTrace(const qorString& text) {
  qorString line;
  line.Format(L"\n%s", static_cast<const wchar_t*>(text));
  _PrintTrace(line);
}

}  // namespace

class NasReader::NasBdaHandler : public PAX_XML::PaxEventParser {
 public:
  NasBdaHandler(NasReader* reader, int formCode, TriggerTree* tree, bool useEnvelope, const double box[4])
      : reader(reader), formCode(formCode), triggerTree(tree), useEnvelope(useEnvelope),
        logEnabled(_NasImportLogGet()) {
    for (int i = 0; i < 4; ++i) envelope[i] = useEnvelope ? box[i] : 0.0;
    // A byte its encoding does not allow is no character to store: the file
    // is not well-formed, as any XML processor takes it.
    refuseMalformedBytes(true);
  }

  ~NasBdaHandler() override {
    if (logEnabled) writeLog(classList);
  }

  void startDocument(std::int64_t) override {
    documentStarted = true;
    reader->writer->clearQueue();
    transactionStarted = reader->writer->beginFileTransaction();
  }

  void endDocument(std::int64_t) override {
    reader->writer->flushQueue();
    documentEnded = true;
  }

  void startElement(const qorString& localName, const qorString&, const PAX_XML::Attributes& attributes) override;
  void endElement(const qorString& localName, const qorString&) override;

  void characters(const qorString& text, std::int64_t) override {
    if (capturing) {
      appendEscaped(captureText, text.GetWideText());
    } else if (collectingName) {
      propertyName += text;
    } else if (collectingValue) {
      propertyValue += text;
    } else if (!text.IsEmpty() && currentTrigger) {
      currentTrigger->text += text;
    }
  }

  bool transactionStarted = false;
  bool documentStarted = false;
  bool documentEnded = false;

 private:
  int triggerOffset() const { return reader->featurePath.GetCount() - 1; }
  Trigger* firstMatchingTrigger() const {
    for (Trigger* trigger : currentNode->triggers)
      if (reader->matchPath(trigger->path, triggerOffset())) return trigger;
    return nullptr;
  }
  bool runTrigger(Trigger* trigger, bool objectTrigger, bool& failed);
  void startObject(const qorString& localName, const PAX_XML::Attributes& attributes);
  void carryOutUpdate();
  void carryOutDelete();

  NasReader* reader;
  int formCode;
  TriggerTree* triggerTree;
  bool capturing = false;
  std::wstring captureText;
  int captureDepth = 0;
  TriggerNode* currentNode = nullptr;
  Trigger* featureTrigger = nullptr;
  Trigger* currentTrigger = nullptr;
  AbstractCmd* wkbCommand = nullptr;
  qorString transactionType, featureId, propertyName, propertyValue;
  // The "uom" of the update's value: an angle comes in its unit.
  qorString propertyUnit;
  bool collectingName = false, collectingValue = false;
  qorString updateTable, updateColumn, updateColumnType;
  CmdCreatetable* updateTableCommand = nullptr;
  bool useEnvelope;
  double envelope[4];
  bool featureOk = true;
  // A geometry of the current object could not be read: the object is left out.
  bool geometryFailed = false;
  void reportGeometryFailure() {
    auto id = featureTrigger->attributes.find(L"id");
    qorString message;
    message.Format(L"%s: Objekt %s (%s) ohne lesbare Geometrie nicht übernommen", endElementName,
                   static_cast<const wchar_t*>(id != featureTrigger->attributes.end() ? id->second : qorString()),
                   static_cast<const wchar_t*>(currentClassName));
    reader->writer->runReleasedStatements();
    _PrintMessage(message);
  }
  qorString currentClassName;
  bool logEnabled;
  ImportClassList classList;
  qorString currentClass;
};

void NasReader::NasBdaHandler::startObject(const qorString& localName, const PAX_XML::Attributes& attributes) {
  reader->writer->resetRecord();
  currentNode = nullptr;
  auto found = triggerTree ? triggerTree->find(localName.ToLowerCopy()) : TriggerTree::iterator();
  if (!triggerTree || found == triggerTree->end() || !found->second) {
    if (!reader->unmappedClasses.Contains(localName) && (reader->mode == 1 || reader->mode == 2)) {
      reader->unmappedClasses.Add(localName);
      if (logEnabled) addMissingAttribute(classList, localName, qorString());
    }
    return;
  }
  currentNode = found->second;
  currentClassName = localName;
  geometryFailed = false;
  featureTrigger = firstMatchingTrigger();
  if (featureTrigger) featureTrigger->setAttributes(&attributes);
  if (!logEnabled) return;
  currentClass = localName;
  registerNdtColumns(classList, localName, currentNode->triggers);
  for (const auto& [property, values] : getNdtMapping(localName))
    for (const qorString& value : values) assignXmlTag(classList, localName, property, value);
}

void NasReader::NasBdaHandler::startElement(const qorString& localName, const qorString&,
                                            const PAX_XML::Attributes& attributes) {
  const ProfileScope profile(startElementProfileName());
  if (capturing) {
    captureText += L'<';
    captureText += localName.GetWideText();
    for (std::uint64_t i = 0; i < attributes.getCount(); ++i) {
      const PAX_XML::Attribute* attribute = attributes.getName(i);
      captureText += L' ';
      captureText += localNameOf(attribute->name).GetWideText();
      captureText += L"=\"";
      appendEscaped(captureText, attribute->value.GetWideText());
      captureText += L'"';
    }
    captureText += L'>';
    ++captureDepth;
    return;
  }
  NasReader& r = *reader;
  r.elementStack.Add(localName);

  if (r.featurePath.IsEmpty()) {
    if (formCode == 1 && r.matchPath(r.bdaRootPath, 0))
      r.featurePath = r.bdaFeaturePath;
    else if (formCode == 2 && r.matchPath(r.nbaRootPath, 0))
      r.featurePath = r.nbaFeaturePath;
    else if (formCode == 3 && r.matchPath(r.simpleRootPath, 0))
      r.featurePath = r.simpleFeaturePath;
  }
  if (formCode == 2) {
    if (r.matchPath(r.insertPath, 0)) r.mode = 1;
    if (r.matchPath(r.replacePath, 0)) r.mode = 2;
    if (r.matchPath(r.updatePath, 0) || r.matchPath(r.deletePath, 0))
      for (std::uint64_t i = 0; i < attributes.getCount(); ++i)
        if (localNameOf(attributes.getName(i)->name).IsEqual(L"typeName", false))
          transactionType = attributes.getName(i)->value;
    if (r.matchPath(r.updateFidPath, 0) || r.matchPath(r.deleteFidPath, 0))
      for (std::uint64_t i = 0; i < attributes.getCount(); ++i)
        if (localNameOf(attributes.getName(i)->name).IsEqual(L"fid", false)) {
          featureId = attributes.getName(i)->value;
          // A feature id is the object's identifier and the time stamp of its
          // version; any other length is left to the writer, which refuses
          // a key longer than an identifier.
          if (featureId.GetLength() == 2 * kGmlIdLength) featureId = featureId.Mid(0, kGmlIdLength);
        }
    if (r.matchPath(r.updateNamePath, 0)) collectingName = true;
    if (r.matchPath(r.updateValuePath, 0)) {
      collectingValue = true;
      for (std::uint64_t i = 0; i < attributes.getCount(); ++i)
        if (localNameOf(attributes.getName(i)->name).IsEqual(L"uom", false))
          propertyUnit = attributes.getName(i)->value;
    }
  }

  if (!r.featurePath.IsEmpty() && r.matchPath(r.featurePath, 0)) startObject(localName, attributes);

  if (!currentNode) return;
  if (Trigger* trigger = firstMatchingTrigger()) {
    currentTrigger = trigger;
    trigger->text.Empty();
    trigger->setAttributes(&attributes);
    AbstractCmd* lastWkb = nullptr;
    for (AbstractCmd* command : trigger->commands)
      if (dynamic_cast<CmdWkb*>(command)) lastWkb = command;
    if (lastWkb) {
      wkbCommand = lastWkb;
      capturing = true;
      captureDepth = 0;
      captureText.clear();
    }
  } else if (logEnabled && !currentNode->triggers.IsEmpty()) {
    addMissingAttribute(classList, currentClass, localName);
  }
}

bool NasReader::NasBdaHandler::runTrigger(Trigger* trigger, bool objectTrigger, bool& failed) {
  failed = false;
  try {
    if (objectTrigger && !useEnvelope) return trigger->doExec(false, 0, 0, 0, 0);
    return trigger->execWithEnvelope(envelope[0], envelope[1], envelope[2], envelope[3]);
  } catch (...) {
    failed = true;
    qorString message;
    message.Format(L"%s: Trigger %s nicht ausführbar!", endElementName,
                   static_cast<const wchar_t*>(trigger->describe()));
    reader->writer->runReleasedStatements();
    _PrintMessage(message);
    return false;
  }
}

void NasReader::NasBdaHandler::endElement(const qorString& localName, const qorString&) {
  NasReader& r = *reader;
  if (capturing && captureDepth > 0) {
    --captureDepth;
    captureText += L"</";
    captureText += localName.GetWideText();
    captureText += L'>';
  } else {
    // The capture ends at the end tag of the element that started it, with
    // every child taken.
    if (capturing) {
      if (currentTrigger)
        if (auto* wkb = dynamic_cast<CmdWkb*>(wkbCommand)) {
          wkb->gmlText = captureText.c_str();
          wkb->defaultCrs = r.defaultCrs;
        }
      captureText.clear();
      capturing = false;
      wkbCommand = nullptr;
    }
    if (formCode == 2) {
      if (r.matchPath(r.updatePath, 0)) carryOutUpdate();
      if (r.matchPath(r.deletePath, 0)) carryOutDelete();
      if (r.matchPath(r.updateNamePath, 0)) collectingName = false;
      if (r.matchPath(r.updateValuePath, 0)) collectingValue = false;
    }
    if (!r.featurePath.IsEmpty() && featureTrigger && r.matchPath(r.featurePath, 0)) {
      bool failed = false;
      const bool result = runTrigger(featureTrigger, true, failed);
      if (!failed) {
        if (featureTrigger->geometryFailed) geometryFailed = true;
        featureOk = featureOk && result && !geometryFailed;
        if (geometryFailed) {
          reportGeometryFailure();
          r.writer->refuse(r.writer->tableName.IsEmpty() ? currentClassName : r.writer->tableName);
        }
        if (featureOk && r.mode == 1) r.writer->insertDS();
        if (featureOk && r.mode == 2) r.writer->replaceDS();
        featureOk = true;
      }
      // The object's own trigger has run: it does not run again as the
      // trigger of a mapped element.
      if (currentTrigger == featureTrigger) currentTrigger = nullptr;
      featureTrigger = nullptr;
      geometryFailed = false;
    }
    if (currentTrigger && r.matchPath(currentTrigger->path, triggerOffset())) {
      bool failed = false;
      const bool result = runTrigger(currentTrigger, false, failed);
      if (!failed) featureOk = featureOk && result;
      if (!failed && currentTrigger->geometryFailed) geometryFailed = true;
      currentTrigger = nullptr;
    }
    if (!r.elementStack.IsEmpty()) r.elementStack.RemoveAt(r.elementStack.GetCount() - 1);
  }
  if (logEnabled && localName == currentClass) currentClass.Empty();
}

void NasReader::NasBdaHandler::carryOutUpdate() {
  NasReader& r = *reader;
  propertyName = propertyName.Trim();
  propertyValue = propertyValue.Trim();
  qorString message;
  message.Format(L"%s: UPDATE-Parameter/Werte ungültig!", endElementName);
  if (transactionType.IsEmpty() || featureId.IsEmpty() || propertyName.IsEmpty()) {
    r.writer->runReleasedStatements();
    _PrintMessage(message);
  } else {
    qorArray<qorString> propertyPath;
    propertyPath.Add(transactionType);
    for (const qorString& piece : qorArray<qorString>::Split(propertyName, L"/")) propertyPath.Add(localNameOf(piece));
    if (propertyPath.GetCount() < 2) {
      r.writer->runReleasedStatements();
      _PrintMessage(message);
    } else if (triggerTree) {
      auto found = triggerTree->find(transactionType.ToLowerCopy());
      if (found != triggerTree->end() && found->second) {
        TriggerNode& node = *found->second;
        updateTableCommand = node.createTableCommand();
        if (updateTableCommand) {
          updateTable = updateTableCommand->tableName;
          if (auto* write = dynamic_cast<CmdWrite*>(node.firstCommandFor(propertyPath))) {
            updateColumn = write->columnName;
            updateColumnType = updateTableCommand->getColType(updateColumn);
            // The database holds angles in radians, as the import of the object stores them.
            if (isAngleProperty(propertyPath))
              propertyValue = angleInRadians(propertyValue, propertyUnit, r.writer, endElementName);
          }
        }
      }
    }
  }
  r.writer->updateDS(updateTable, updateColumn, updateColumnType, featureId, propertyValue);
  r.mode = 0;
  updateTable.Empty();
  updateColumn.Empty();
  updateColumnType.Empty();
  updateTableCommand = nullptr;
  transactionType.Empty();
  featureId.Empty();
  propertyName.Empty();
  propertyValue.Empty();
  propertyUnit.Empty();
}

void NasReader::NasBdaHandler::carryOutDelete() {
  if (transactionType.IsEmpty() || featureId.IsEmpty() || !triggerTree) return;
  auto found = triggerTree->find(transactionType.ToLowerCopy());
  if (found == triggerTree->end() || !found->second) return;
  CmdCreatetable* create = found->second->createTableCommand();
  if (!create) return;
  if (!reader->writer->holdsTable(create->tableName)) {
    qorString message;
    message.Format(L"%s: Delete %s %s: Tabelle %s nicht vorhanden, nichts gelöscht", endElementName,
                   static_cast<const wchar_t*>(transactionType), static_cast<const wchar_t*>(featureId),
                   static_cast<const wchar_t*>(create->tableName));
    reader->writer->runReleasedStatements();
    printTrace(message);
    // Counted with the deletes of absent objects: it deleted nothing.
    ++reader->writer->absentCounters[create->tableName].deleted;
    return;
  }
  reader->writer->deleteDS(create->tableName, featureId);
}

NasReader::NasReader(NasReaderIF* writer) : writer(writer), ndtReader(new ReadNdt(writer)) {
  const qorString &bda = cNasBestandsdatenauszug, &nba = cNasNBA, &collection = cNasFeatureCollection;
  const qorString member = cNasFeatureMember + L"|" + cNasMember, any(L"*");
  const qorString &contains = cNasEnthaelt, &changed = cNasGeaenderteObjekte, &transaction = cNasTransaction;
  const qorString &insert = cNasInsert, &replace = cNasReplace, &update = cNasUpdate, &remove = cNasDelete;
  const qorString &property = cNasProperty, &name = cNasName, &value = cNasValue, &filter = cNasFilter,
                  &id = cNasFeatureId;
  _AddStrings(bdaRootPath, 1, &bda);
  _AddStrings(nbaRootPath, 1, &nba);
  _AddStrings(simpleRootPath, 3, &collection, &member, &collection);
  _AddStrings(bdaFeaturePath, 5, &bda, &contains, &collection, &member, &any);
  _AddStrings(nbaFeaturePath, 5, &nba, &changed, &transaction, &any, &any);
  _AddStrings(simpleFeaturePath, 5, &collection, &member, &collection, &member, &any);
  _AddStrings(insertPath, 4, &nba, &changed, &transaction, &insert);
  _AddStrings(replacePath, 4, &nba, &changed, &transaction, &replace);
  _AddStrings(updatePath, 4, &nba, &changed, &transaction, &update);
  _AddStrings(updateNamePath, 6, &nba, &changed, &transaction, &update, &property, &name);
  _AddStrings(updateValuePath, 6, &nba, &changed, &transaction, &update, &property, &value);
  _AddStrings(updateFidPath, 6, &nba, &changed, &transaction, &update, &filter, &id);
  _AddStrings(deletePath, 4, &nba, &changed, &transaction, &remove);
  _AddStrings(deleteFidPath, 6, &nba, &changed, &transaction, &remove, &filter, &id);
}

NasReader::~NasReader() { delete ndtReader; }

// Levels are compared from the innermost: sibling patterns differ there.
bool NasReader::matchPath(const qorArray<qorString>& pattern, int offset) const {
  if (offset < 0 || elementStack.GetCount() != offset + pattern.GetCount()) return false;
  for (int i = pattern.GetCount() - 1; i >= 0; --i)
    if (!levelMatches(pattern[i].GetWideText(), elementStack[offset + i].GetWideText())) return false;
  return true;
}

void NasReader::releaseTriggerTree(TriggerTree** tree) {
  if (!tree || !*tree) return;
  for (auto& [name, node] : **tree) delete node;
  delete *tree;
  *tree = nullptr;
}

bool NasReader::doReadNas(const qorString& path, int formCode, TriggerTree* tree, PAX_XML::PaxParserCB* progress) {
  return readFile(path, formCode, tree, progress, false, nullptr);
}

bool NasReader::doReadNas(const qorString& path, int formCode, TriggerTree* tree, PAX_XML::PaxParserCB* progress,
                          double minX, double minY, double maxX, double maxY) {
  const double box[4] = {minX, minY, maxX, maxY};
  return readFile(path, formCode, tree, progress, true, box);
}

// The file runs in one transaction: it is committed only when the parser read
// it to its end and every statement succeeded, so a faulty file leaves the
// database as it was.
bool NasReader::readFile(const qorString& path, int formCode, TriggerTree* tree, PAX_XML::PaxParserCB* progress,
                         bool useEnvelope, const double box[4]) {
  const ProfileScope profile(readProfileName());
  mode = 1;
  featurePath.RemoveAll();
  elementStack.RemoveAll();
  unmappedClasses.RemoveAll();
  if (!writer || !writer->connection) {
    printTrace(path + L": keine Datenbankverbindung");
    return false;
  }
  if (!win::PathFileExistsW(path)) {
    printTrace(path + L": Datei nicht gefunden");
    return false;
  }
  if (!_IsRegularFile(path)) {
    printTrace(path + L": keine reguläre Datei");
    return false;
  }
  auto handler = std::make_unique<NasBdaHandler>(this, formCode, tree, useEnvelope, box);
  qorString failure;
  try {
    handler->parseFile(path, progress);
    if (!handler->getErrorText().IsEmpty())
      failure = path + L": " + handler->getErrorMessage();
    else if (!handler->documentStarted)
      // Refused before its first byte was read (an encoding the parser does
      // not read): no transaction was begun for it.
      failure = path + L": Format nicht unterstützt (" + handler->getEncoding() + L")";
    else if (!handler->transactionStarted)
      failure = path + L": Transaktion konnte nicht begonnen werden";
    else if (!writer->fileTransactionFailure().IsEmpty())
      failure = path + L": " + writer->fileTransactionFailure();
  } catch (const std::exception& error) {
    failure = qorString(error.what());
  } catch (const qorString& text) {
    failure = text;
  } catch (...) {
    failure = L"allgemeiner Fehler beim Einlesen einer ALKIS-NAS-Datei";
  }
  bool committed = false;
  if (writer->inFileTransaction()) committed = writer->endFileTransaction(failure.IsEmpty());
  // A stock drop that no transaction took goes with this file too.
  writer->cancelStockDrop();
  if (failure.IsEmpty() && !committed) failure = path + L": " + L"COMMIT fehlgeschlagen";
  if (!failure.IsEmpty()) {
    writer->clearQueue();
    printTrace(failure);
  }
  handler.reset();
  return failure.IsEmpty();
}

}  // namespace NAS
