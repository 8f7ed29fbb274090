// The import of NAS files and folders into the drawing's cadastral database:
// the size question, the NDT mapping, the preview, the delete question, the
// read with its progress and the adapter's preparation afterwards; and the
// extents of NAS files in drawing coordinates.
#include <algorithm>
#include <ctime>
#include <cwchar>
#include <limits>

#include "crs/catalogue/CrsDef.h"
#include "elements/GeometryMath.h"
#include "foundation/qorHeap.h"
#include "foundation/qorMessage.h"
#include "foundation/qorPaths.h"
#include "nas/adapter/AdvCrsInfo.h"
#include "nas/adapter/NasDbAdapt.h"
#include "nas/adapter/NdaCrsMan.h"
#include "nas/controller/Nas.h"
#include "nas/db/ConnectionIF.h"
#include "nas/db/ConnectionRegistry.h"
#include "nas/db/DatabaseMetaData.h"
#include "nas/import/NasPreview.h"
#include "nas/import/NasReader.h"
#include "nas/import/writer/NasReaderIF.h"
#include "platform/win/FindFile.h"
#include "platform/win/Sound.h"
#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "shell/HostCommands.h"
#include "shell/Models.h"
#include "shell/Notices.h"
#include "shell/ShellUtils.h"
#include "shell/StatusPane.h"

namespace {

constexpr TqorModul kModulNas = 23;
constexpr const wchar_t* kImportFunction = L"TNas::_NasImportFile";

void trimHeap() {
  _HeapOptimizeEnter(1);
  _HeapOptimizeLeave(1);
  _HeapOptimizeEnter(3000);
}

void message(const wchar_t* format, const qorString& argument) {
  qorString text;
  text.Format(format, kImportFunction, static_cast<const wchar_t*>(argument));
  _PrintMessage(text);
}

bool askStart(const qorString& text) {
  return win::MessageBoxW(_GetAppFrameWindow(), text, L"Import",
                          win::MB_YESNO | win::MB_ICONQUESTION | win::MB_TASKMODAL | win::MB_SETFOREGROUND) ==
         win::IDYES;
}

// The box of a previewed file: the first two values of either corner. A list
// shorter than that gives no box, and so does a corner the file left at the
// preview's preset zeros (it holds fewer than two values there): the file is
// then read without a filter and has no extent.
struct FileBox {
  bool valid = false;
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  bool IsZeroPoint() const {
    return _ValIsZero(minX) && _ValIsEqual(maxX, minX) && _ValIsZero(minY) && _ValIsEqual(maxY, minY);
  }
};
FileBox boxOf(const NAS::NasPreview& preview) {
  FileBox box;
  const auto& lower = preview.envelope.lowerCorner;
  const auto& upper = preview.envelope.upperCorner;
  if (lower.GetCount() < 2 || upper.GetCount() < 2) return box;
  const auto unset = [](const qorArray<double>& corner) { return _ValIsZero(corner[0]) && _ValIsZero(corner[1]); };
  box = {!unset(lower) && !unset(upper), lower[0], lower[1], upper[0], upper[1]};
  return box;
}

// The definition of a declared system for the adapter's registry: the codes
// of the catalogue's equivalent systems, the extent still empty.
NAS::DtNdaCrsDef crsDefinitionOf(const NAS::NasPreview::_NpvKoordAng& declared, const CRS::CrsDefs& catalogue) {
  NAS::DtNdaCrsDef definition;
  definition.name = declared.crs;
  definition.std = declared.standard;
  definition.nk = declared.anzahlDerNachkommastellen;
  NAS::AdvCrsInfo code;
  code.parse(declared.crs);
  const CRS::IntArray equivalent = catalogue.getEquivalentToCrs(code.epsgProj, code.epsgElli, code.mapProj);
  for (int i = 0; i < equivalent.GetCount(); ++i) definition.epsgIds.Add(equivalent[i]);
  return definition;
}

// The files of the pattern, in the file system's order; folders that match
// the pattern are passed over, and nothing below the folder is looked at.
template <class Visit>
int forEachXmlFile(const qorString& folder, Visit&& visit) {
  const qorString pattern = folder + L"*.xml";
  win::WIN32_FIND_DATAW data;
  win::HANDLE find = win::FindFirstFileW(pattern, &data);
  if (find == win::INVALID_HANDLE_VALUE) return 0;
  int count = 0;
  bool more = true;
  do {
    if (!(data.dwFileAttributes & win::FILE_ATTRIBUTE_DIRECTORY)) {
      ++count;
      if (!visit(folder + data.cFileName)) {
        more = false;
        break;
      }
    }
  } while (win::FindNextFileW(find, &data));
  win::FindClose(find);
  return more ? count : -count;
}

// The row of the import information table for a file read: its header as the
// preview found it, the file and the local time of the import.
NAS::DtNdaNasInfo importInformationOf(const NAS::NasPreview& preview, const qorString& file) {
  NAS::DtNdaNasInfo info;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  wchar_t stamp[32] = {};
  std::wcsftime(stamp, 32, L"%Y-%m-%d %H:%M:%S", &local);
  info.imp_datum = stamp;
  info.pf_name = file;
  info.antr_nr = preview.antragsnummer;
  info.auftr_nr = preview.auftragsnummer;
  info.pk_datum = preview.portion.datum;
  info.ges_zahl = preview.portion.gesamtzahl;
  info.lfd_nr = preview.portion.laufendeNummerVonGesamtzahl;
  info.pk_profil_kn = preview.portion.profilkennung;
  info.pk_sw_ecke = preview.portion.suedwestEcke;
  return info;
}

// The adapter's preparation reports through the import's callback.
struct PrepareRelay {
  TNas::ImportCallback callback;
  std::int64_t userData;
  ModelHandle model;
};
void relayPrepareProgress(void*, std::uint8_t phase, std::int32_t percent, std::intptr_t relay) {
  const auto* target = reinterpret_cast<const PrepareRelay*>(relay);
  if (target->callback) target->callback(target->model, phase, static_cast<unsigned>(percent), target->userData);
}

}  // namespace

qorString TNas::GetFileSizeText(std::int64_t bytes) {
  constexpr std::int64_t kilo = 1024, mega = kilo * 1024, giga = mega * 1024, tera = giga * 1024;
  qorString text;
  if (bytes > tera)
    text.Format(L"%d TB", static_cast<int>(bytes / tera));
  else if (bytes > giga)
    text.Format(L"%d GB", static_cast<int>(bytes / giga));
  else if (bytes > mega)
    text.Format(L"%d MB", static_cast<int>(bytes / mega));
  else if (bytes > kilo)
    text.Format(L"%d KB", static_cast<int>(bytes / kilo));
  else
    text.Format(L"%d B", static_cast<int>(bytes));
  return text;
}

qorString TNas::GetDeleteQuestion(int formatCode) {
  const auto& names = NAS::nasFormatNames();
  if (formatCode == 1)
    return qorString(L"Die zu importierenden Daten liegen im nicht fortschreibungsfähigen ") + names.at(1) +
           L" vor.\r\nDie gewählte Datenbank enthält bereits Daten.\r\n"
           L"Sollen die Daten gelöscht werden? (richtig bei Vorliegen AKTUALISIERTER Daten)";
  if (formatCode == 2)
    return qorString(L"Die zu importierenden Daten liegen im ") + names.at(2) +
           L" vor.\r\nDie gewählte Datenbank enthält bereits Daten.\r\n"
           L"Sollen die Daten gelöscht werden? (richtig bei Vorliegen einer NEUEN Erstabgabe)";
  return qorString();
}

qorArray<qorString> TNas::GetTableNames() {
  qorArray<qorString> names;
  NAS::ConnectionIF* connection = connection_;
  NAS::DatabaseMetaData* meta = connection ? connection->getMetaData() : nullptr;
  if (!meta) return names;
  const auto tables = meta->getTables(qorString(), qorString(), qorString(L"%"), qorArray<qorString>());
  for (int i = 0; i < tables.GetCount(); ++i) names.Add(tables[i].tableName);
  return names;
}

int TNas::AskDeleteExistingData(int formatCode) {
  if (GetTableNames().GetCount() == 0) return 1;
  const qorString question = GetDeleteQuestion(formatCode);
  if (question.IsEmpty()) return 0;
  const int answer =
      win::MessageBoxW(_GetAppFrameWindow(), question, L"Hinweis",
                       win::MB_YESNOCANCEL | win::MB_ICONQUESTION | win::MB_TASKMODAL | win::MB_SETFOREGROUND);
  if (answer == win::IDCANCEL) return -1;
  if (answer != win::IDYES) return 0;
  NAS::NasReaderIF* writer = GetWriter();
  if (!writer || !Connect(false)) return 0;
  if (NAS::NasDbAdapt* adapter = GetDbAdapt(); adapter && adapter->getCrsMan()) adapter->getCrsMan()->clear();
  // The old stock goes in the new file's transaction: a file that fails or is
  // broken off leaves it as it was.
  writer->dropStockWithNextFile();
  return 1;
}

TNasImportResult TNas::_NasImportFile(std::uint8_t modulKind, bool ask, const qorString& ndtFolder,
                                      const qorString& file, double x1, double x2, double y1, double y2,
                                      ImportCallback callback, std::int64_t userData) {
  if (activeState_ == -1 && document_ && qorDataManager::HasDocData(document_))
    activeState_ = qorDataManager::GetDocData(document_)->GetNasActive() ? 1 : 0;
  if (activeState_ != 1 && !SetActive(true)) return NasImportFailed;

  NAS::NasReaderIF* writer = GetWriter();
  if (!reader_ && writer) reader_ = new NAS::NasReader(writer);
  if (!reader_) {
    _PrintMessage(L"Kein Reader erzeugbar!");
    return NasImportFailed;
  }
  if (writer) writer->clearCounters();

  NAS::TriggerTree* tree = reader_->ndtReader ? reader_->ndtReader->readNdts(ndtFolder) : nullptr;
  trimHeap();
  if (!tree || !reader_->ndtReader->loaded) {
    NAS::NasReader::releaseTriggerTree(&tree);
    message(L"%s: NDTs wurden nicht gelesen!", qorString());
    delete reader_;
    reader_ = nullptr;
    return NasImportFailed;
  }

  TNasImportResult result = NasImportFailed;
  bool waiting = false;
  int formatCode = 0;
  // Every way out below frees the tree and takes the cursor back.
  auto finish = [&](bool count) {
    if (count) CountFormat(formatCode);
    trimHeap();
    if (waiting) _EndWaitCursor();
    if (result != NasImportRead) {
      qorString text;
      text.Format(L"Fehler bei Datei <%s>!", static_cast<const wchar_t*>(file));
      _PrintMessage(text);
    }
    NAS::NasReader::releaseTriggerTree(&tree);
    return result;
  };

  if (!writer || !win::PathFileExistsW(file)) {
    message(L"%s: Die Eingabedatei existiert nicht!", qorString());
    return finish(false);
  }
  NAS::ConnectionIF* connection = Connect(true);
  if (!connection || connection->state != NAS::ConnectionIF::Open) {
    message(L"%s: Keine Datenbankverbindung!", qorString());
    return finish(false);
  }
  _PrintTrace(qorString(L"ALKIS: Importiere Datei ") + file);
  _BeginWaitCursor();
  waiting = true;

  const bool useEnvelope = !_ValIsZero(x1) && !_ValIsZero(x2) && !_ValIsZero(y1) && !_ValIsZero(y2);
  qorString envelopeCrs;
  FileBox box;
  NAS::DtNdaNasInfo information;
  {
    NAS::NasPreview preview;
    TNasPositionCounter counter;
    counter.size = positionCounter_.size;
    counter.callback = callback;
    counter.userData = userData;
    counter.document = document_;
    counter.modulKind = modulKind;
    _NoticeOut(document_, L"Einlesen Metadaten...", false);
    preview.checkFile(file, &counter);
    formatCode = preview.format;
    if (formatCode != 0) {
      NAS::NasDbAdapt* adapter = GetDbAdapt();
      if (adapter && adapter->getCrsMan() && preview.crsList.GetCount() > 0) {
        const CRS::CrsDefs catalogue;
        for (int i = 0; i < preview.crsList.GetCount(); ++i)
          adapter->getCrsMan()->addCrsDef(preview.crsList[i].crs, crsDefinitionOf(preview.crsList[i], catalogue));
      }
      information = importInformationOf(preview, file);
      reader_->defaultCrs = preview.getDefaultCrs();
      if (useEnvelope) {
        envelopeCrs = preview.envelope.srsName.IsEmpty() ? reader_->defaultCrs : preview.envelope.srsName;
        box = boxOf(preview);
      }
    }
  }
  if (formatCode == 0) {
    qorString text;
    text.Format(L"%s: Die Datei %s enthält keine NAS-Daten", kImportFunction, static_cast<const wchar_t*>(file));
    _PrintMessage(text);
    return finish(true);
  }
  if (ask) {
    const int asked = AskDeleteExistingData(formatCode);
    if (asked == -1) {
      _EndWaitCursor();
      NAS::NasReader::releaseTriggerTree(&tree);
      return NasImportKept;
    }
  }

  const bool convert = useEnvelope && !envelopeCrs.IsEmpty();
  if (convert) {
    // The corners go into the system of the box they are compared with; a file
    // that declares no systems (the simple NRW form) names it only there.
    CheckAlkisCrs(envelopeCrs);
    TransformPoint(x1, y1, true);
    TransformPoint(x2, y2, true);
  }
  positionCounter_.callback = callback;
  positionCounter_.userData = userData;
  positionCounter_.document = document_;
  positionCounter_.modulKind = modulKind;
  // Positions start again with every file of a folder.
  positionCounter_.lastPosition = 0;
  _NoticeOut(document_, L"Datenbestand importieren...\r\n", false);
  bool read = false;
  if (!convert || !box.valid || box.IsZeroPoint())
    read = reader_->doReadNas(file, formatCode, tree, &positionCounter_);
  else
    read = reader_->doReadNas(file, formatCode, tree, &positionCounter_, std::min(x1, x2), std::min(y1, y2),
                              std::max(x1, x2), std::max(y1, y2));
  writer->cancelStockDrop();
  // What a committed file changed: the answers read before do not hold.
  DropResultCaches();
  if (read) {
    result = NasImportRead;
    // Written with the preparation that follows the import (the adapter of
    // the preview, asked for nothing anew).
    if (NAS::NasDbAdapt* adapter = adapter_) adapter->addNasInfo(information);
  } else {
    // The file's transaction took the deletion of the old stock with it.
    if (NAS::NasDbAdapt* adapter = adapter_; adapter && adapter->getCrsMan()) adapter->getCrsMan()->discard();
    message(L"%s: Der Datenbestand wurde nicht verändert.", qorString());
  }
  if (convert) ResetCrsTransformation();
  return finish(true);
}

void TNas::AddWriterStatistics() {
  NAS::NasReaderIF* writer = writer_;
  if (!writer) return;
  for (const auto& [table, counts] : writer->counterMap()) {
    TNasCountRecord& record = importStatistics_[table];
    record.inserted += counts.inserted;
    record.updated += counts.updated;
    record.replaced += counts.replaced;
    record.deleted += counts.deleted;
  }
  for (const auto& [table, refused] : writer->refusedCounters) importRefused_ += refused;
  for (const auto& [table, absent] : writer->absentCounters) {
    importAbsentDeleted_ += absent.deleted;
    importAbsentUpdated_ += absent.updated;
  }
}

bool TNas::FinishImport(ModelHandle model, ImportCallback callback, std::int64_t userData) {
  const qorString crsName = GetReader() ? GetReader()->defaultCrs : qorString();
  PrepareRelay relay{callback, userData, model};
  HandChangedObjects();
  const bool prepared =
      PrepareAfterImport(model, crsName, relayPrepareProgress, reinterpret_cast<std::intptr_t>(&relay), true, true);
  NotePreparation(prepared);
  if (IsStatic()) status_.Set(StatusStaticChanged | StatusRedrawContent);
  // The next adapter on this database reads the map only if its tables
  // change, and its preparation may look at the next files' objects alone.
  auto map = adapter_ ? std::make_unique<NAS::NdaTableMapState>(adapter_->takeTableMap()) : nullptr;
  std::optional<std::string> stamp = std::move(preparedStamp_);
  CloseDatabase();
  keptTableMap_ = std::move(map);
  preparedStamp_ = std::move(stamp);
  return prepared;
}

// The connection at the start of an import, which may ask to create the
// database. A refusal is said: the operator learns that nothing was imported
// and why, also after a question answered No.
bool TNas::ConnectImportTarget() {
  status_.Set(StatusParamsChanged);
  if (!GetWriter()) {
    message(L"%s: Keine Datenbank eingestellt! Es wurde nichts importiert.", qorString());
    return false;
  }
  if (Connect(true)) return true;
  message(L"%s: Keine Datenbankverbindung! Es wurde nichts importiert.", qorString());
  return false;
}

TNasImportResult TNas::ImportFile(std::uint8_t modulKind, bool ask, const qorString& file, double x1, double x2,
                                  double y1, double y2, ImportCallback callback, std::int64_t userData) {
  if (!ConnectImportTarget()) return NasImportFailed;
  const qorString ndtFolder = _GetNdtDir(kModulNas);
  if (!_DirectoryExists(ndtFolder)) return NasImportFailed;
  _BeginWaitCursor();
  positionCounter_.total = positionCounter_.lastPosition = positionCounter_.lastStep = 0;
  positionCounter_.line = positionCounter_.column = 0;
  positionCounter_.lastPercent = 0.0;
  positionCounter_.size = static_cast<std::int64_t>(_GetFileSize(file));
  qorString question;
  question.Format(L"Es wird eine Datei mit einer Größe von %s gelesen.\nSoll der Import gestartet werden?",
                  static_cast<const wchar_t*>(GetFileSizeText(positionCounter_.size)));
  if (!askStart(question)) {
    _EndWaitCursor();
    return NasImportFailed;
  }
  ModelHandle model = _ModelFind(document_, modulKind, true);
  positionCounter_.model = model;
  if (callback) callback(model, 0, 0, userData);
  TNasImportResult result = _NasImportFile(modulKind, ask, ndtFolder, file, x1, x2, y1, y2, callback, userData);
  importStatistics_.clear();
  importRefused_ = 0;
  importAbsentDeleted_ = importAbsentUpdated_ = 0;
  AddWriterStatistics();
  if (callback) callback(model, 2, 100, userData);
  // The data are read, but a database whose preparation failed cannot be
  // drawn or searched: the import has not succeeded.
  if (result == NasImportRead && !FinishImport(model, callback, userData)) result = NasImportFailed;
  _EndWaitCursor();
  return result;
}

TNasImportResult TNas::ImportDirectory(std::uint8_t modulKind, const qorString& folder, double x1, double x2, double y1,
                                       double y2, ImportCallback callback, std::int64_t userData) {
  importStatistics_.clear();
  importRefused_ = 0;
  importAbsentDeleted_ = importAbsentUpdated_ = 0;
  if (!ConnectImportTarget()) return NasImportFailed;
  const qorString ndtFolder = _GetNdtDir(kModulNas);
  if (!_DirectoryExists(ndtFolder) || !_DirectoryExists(folder)) return NasImportFailed;
  const qorString base = _AddBackslash(folder);
  positionCounter_.total = positionCounter_.lastPosition = positionCounter_.lastStep = 0;
  positionCounter_.line = positionCounter_.column = 0;
  positionCounter_.lastPercent = 0.0;
  std::int64_t size = 0;
  const int count = forEachXmlFile(base, [&](const qorString& path) {
    size += static_cast<std::int64_t>(_GetFileSize(path));
    return true;
  });
  positionCounter_.size = size;
  qorString question;
  question.Format(L"Es werden %d Dateien mit einer Größe von %s gelesen.\nSoll der Import gestartet werden?", count,
                  static_cast<const wchar_t*>(GetFileSizeText(size)));
  if (!askStart(question)) return NasImportFailed;
  ModelHandle model = _ModelFind(document_, modulKind, true);
  positionCounter_.model = model;
  if (callback) callback(model, 0, 0, userData);
  if (count == 0) return NasImportFailed;
  _BeginWaitCursor();
  _PrintTrace(L"ALKIS: Importiere Verzeichnis ..");
  TNasImportResult result = NasImportFailed;
  bool first = true;
  forEachXmlFile(base, [&](const qorString& path) {
    result = _NasImportFile(modulKind, first, ndtFolder, path, x1, x2, y1, y2, callback, userData);
    first = false;
    AddWriterStatistics();
    return result == NasImportRead;
  });
  if (callback) callback(model, 2, 100, userData);
  // The data are read, but a database whose preparation failed cannot be
  // drawn or searched: the import has not succeeded.
  if (result == NasImportRead && !FinishImport(model, callback, userData)) result = NasImportFailed;
  _EndWaitCursor();
  return result;
}

bool TNas::PrepareAfterImport(ModelHandle model, const qorString& crsName, PrepareProgress callback,
                              std::intptr_t userData, bool rebuildLookup, bool buildExtents) {
  NAS::NasDbAdapt* adapter = GetDbAdapt();
  const auto sayFailed = [](const qorString& step) {
    qorString text;
    text.Format(L"%s: Vorbereitung der Datenbank fehlgeschlagen (%s). Die Datenbank muss neu vorbereitet werden "
                L"(qorNasPrepareDB).",
                L"TNas::PrepareAfterImport", static_cast<const wchar_t*>(step));
    _PrintMessage(text);
  };
  if (!adapter) {
    sayFailed(NAS::NasDbAdapt::preparationStepName(NAS::NasDbAdapt::kNoConnection));
    return false;
  }
  _BeginWaitCursor();
  if (adapter->getCrsMan()) adapter->getCrsMan()->resetCounts();
  const bool prepared = adapter->prepare(model, callback, userData, rebuildLookup, buildExtents);
  _EndWaitCursor();
  if (!prepared) sayFailed(NAS::NasDbAdapt::preparationStepName(adapter->failedStep));
  if (!crsName.IsEmpty() && adapter->getCrsMan() && adapter->getCrsMan()->setDatabaseCrs(crsName))
    status_.Set(StatusRedrawContent);
  return prepared;
}

bool TNas::GetFileExtents(const qorString& file, double& xMin, double& xMax, double& yMin, double& yMax) {
  FileBox box;
  {
    NAS::NasPreview preview;
    TNasPositionCounter counter;
    counter.size = static_cast<std::int64_t>(_GetFileSize(file));
    preview.checkFile(file, &counter);
    if (preview.format == 0 || !preview.hasEnvelope) return false;
    box = boxOf(preview);
  }
  if (!box.valid) return false;
  xMin = box.minX;
  yMin = box.minY;
  xMax = box.maxX;
  yMax = box.maxY;
  CheckDatabaseCrs();
  TransformPoint(xMin, yMin, false);
  TransformPoint(xMax, yMax, false);
  ResetCrsTransformation();
  return true;
}

bool TNas::GetDirectoryExtents(const qorString& folder, double& xMin, double& xMax, double& yMin, double& yMax) {
  if (!_DirectoryExists(_GetNdtDir(kModulNas)) || !_DirectoryExists(folder)) return false;
  const qorString base = _AddBackslash(folder);
  const int count = forEachXmlFile(base, [](const qorString&) { return true; });
  if (count == 0) return false;
  _PrintTrace(L"ALKIS: Importiere Verzeichnis ..");
  _BeginWaitCursor();
  _ProgressStart(document_, count);
  // The maxima start at the lowest double: boxes below zero (a local system's
  // coordinates) widen them as well.
  xMin = yMin = std::numeric_limits<double>::max();
  xMax = yMax = std::numeric_limits<double>::lowest();
  int position = 0;
  const int read = forEachXmlFile(base, [&](const qorString& path) {
    double a = 0, b = 0, c = 0, d = 0;
    if (!GetFileExtents(path, a, b, c, d)) return false;
    xMin = std::min(xMin, a);
    xMax = std::max(xMax, b);
    yMin = std::min(yMin, c);
    yMax = std::max(yMax, d);
    if (++position >= count) position = 0;
    _ProgressSetPos(document_, position);
    return true;
  });
  _ProgressEnd(document_);
  _EndWaitCursor();
  return read > 0;
}
