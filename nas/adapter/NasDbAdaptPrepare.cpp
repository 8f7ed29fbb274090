// The adapter's manager chains: init on first use, the preparation with its
// progress, and what rests on the managers.
#include <functional>
#include <iterator>
#include <memory>

#include "foundation/qorMessage.h"
#include "nas/adapter/NasDbAdapt.h"
#include "nas/adapter/NdaCfgMan.h"
#include "nas/adapter/NdaCrsMan.h"
#include "nas/adapter/NdaDictMan.h"
#include "nas/adapter/NdaKatMan.h"
#include "nas/adapter/NdaLageMan.h"
#include "nas/adapter/NdaLiegMan.h"
#include "nas/adapter/NdaLookUpMan.h"
#include "nas/adapter/NdaPresMan.h"
#include "nas/adapter/NdaReportMan.h"
#include "nas/adapter/NdaRows.h"
#include "nas/adapter/NdaVermPktMan.h"
#include "nas/adapter/NdaVersMan.h"
#include "nas/db/ConnectionIF.h"
#include "nas/db/SqlStatement.h"
#include "platform/acad/Documents.h"
#include "shell/DocData.h"
#include "shell/StatusPane.h"

namespace NAS {

namespace {

bool isIn(const qorString& name, const qorArray<qorString>& list) {
  for (int i = 0; i < list.GetCount(); ++i)
    if (name.CompareNoCase(list[i]) == 0) return true;
  return false;
}

// The status bar's meter of the current document.
class Progress {
 public:
  explicit Progress(int steps) : document(acad::acDocManagerPtr()->curDocument()) {
    TDocumentLock lock(document);
    _ProgressStart(document, steps);
  }
  void show(int position) {
    TDocumentLock lock(document);
    _ProgressUpdate(document, position);
  }
  void done() {
    TDocumentLock lock(document);
    _ProgressEnd(document);
  }

 private:
  acad::AcApDocument* document;
};

// The managers of the preparation's steps, as their traces name them.
const wchar_t* const kStepManagers[] = {
    L"Konfigurations-Manager", L"Report-Manager",           L"Lookup-Manager",          L"Geodaten-Manager",
    L"Katalog-Manager",        L"Lagebezeichnung-Manager",  L"Pr\u00e4sentations-Manager",
    L"Vermessungspunkt-Manager", L"Liegenschafts-Manager", L"Bibliotheks-Manager",     L"Versions-Manager",
};

// The managers not prepared when a step fails, from the step after it on.
struct LaterManager {
  int firstStep;
  const wchar_t* line;
};
const LaterManager kLaterManagers[] = {
    {2, L"Vorbereitung Report-Manager fehlgeschlagen .."},
    {3, L"Vorbereitung Lookup-Manager fehlgeschlagen .."},
    {4, L"Vorbereitung Geodaten-Manager fehlgeschlagen .."},
    {5, L"Vorbereitung Katalog-Manager fehlgeschlagen .."},
    {7, L"Vorbereitung Pr\u00e4sentations-Manager fehlgeschlagen .."},
    {8, L"Vorbereitung Vermessungspunkt-Manager fehlgeschlagen .."},
    {9, L"Vorbereitung Liegenschafts-Manager fehlgeschlagen .."},
    {10, L"Vorbereitung Bibliotheks-Manager fehlgeschlagen .."},
    {11, L"Vorbereitung Versions-Manager fehlgeschlagen .."},
};

}  // namespace

bool NasDbAdapt::init() {
  if (!connection || !stmtBuilder || dialect == NoDialect) return false;
  for (NdaManager* manager : managers())
    if (!manager->init()) return false;
  readTableMap();
  return !tableMap.empty();
}

bool NasDbAdapt::prepare(void* context, ProgressCallback callback, intptr_t userData, bool rebuildLookup,
                         bool buildExtents) {
  failedStep = kNoConnection;
  if (!connection) {
    // The objects handed over serve this preparation or none.
    handedChanges.reset();
    return false;
  }
  failedStep = 0;
  readTableMap();
  columnsKept = true;
  changesComplete = handedChanges && mapSincePreparation && rebuildLookup && buildExtents;
  Progress progress(11);
  if (callback) callback(context, 0, 0, userData);
  const std::function<bool()> steps[] = {
      [&] { return cfgMan->prepare(); },
      [&] { return reportMan->prepare(); },
      [&] { return lookUpMan->prepare(rebuildLookup, buildExtents); },
      [&] { return crsMan->prepare(); },
      [&] { return katMan->connection != nullptr; },
      [&] { return lageMan->prepare(); },
      [&] { return presMan->prepare(); },
      [&] { return vermPktMan->prepare(); },
      [&] { return liegMan->prepare(); },
      [&] { return dictMan->prepare(); },
      [&] { return versMan->prepare(1, 1); },
  };
  // One commit of the file for the whole chain instead of one a statement or
  // a step: each waits for the disk. What the steps before a failing one did
  // is kept, as their own commits kept it, and so is what the failing one
  // did outside its rolled-back transactions.
  connection->beginStep();
  int failed = 0;
  for (int k = 1; k <= 11; ++k) {
    if (!steps[k - 1]()) {
      failed = k;
      break;
    }
    if (k == 11) break;
    progress.show(k);
    if (callback) callback(context, 1, 9 * k, userData);
  }
  if (!failed) writeNasInfo();
  // A commit that fails after every step: the last step's work is not kept.
  if (!connection->endStep() && !failed) failed = 11;
  if (failed)
    for (const LaterManager& later : kLaterManagers)
      if (later.firstStep > failed) _PrintTrace(qorString(later.line));
  progress.show(11);
  if (callback) callback(context, 1, 99, userData);
  progress.done();
  if (callback) callback(context, 2, 100, userData);
  failedStep = failed;
  // The steps' own tables and columns; the rest of the map is as read above.
  if (!failed) readChangedTables();
  mapSincePreparation = !failed;
  columnsKept = false;
  changesComplete = false;
  handedChanges.reset();
  return !failed;
}

qorString NasDbAdapt::preparationStepName(int step) {
  if (step >= 1 && step <= static_cast<int>(std::size(kStepManagers))) return qorString(kStepManagers[step - 1]);
  return step == kNoConnection ? qorString(L"Datenbankverbindung") : qorString();
}

int NasDbAdapt::getTableType(const qorString& table, bool check) {
  if (check && !hasTable(table)) return 0;
  if (isOneOf(table, {L"ax11001_flurstueck"})) return 1;
  if (isOneOf(table, {L"ax11003_grenzpunkt"})) return 2;
  if (isOneOf(table, {L"ax31001_gebaeude"})) return 3;
  if (isOneOf(table, {L"ap02330_apfpo", L"ap02320_aplpo", L"ap02342_aplto", L"ap02310_apppo", L"ap02341_appto"}))
    return 4;
  if (isOneOf(table, {L"ax21003_anschrift", L"ax21008_buchungsstelle", L"ax21007_buchungsblatt",
                      L"ax21006_namensnummer", L"ax21001_person"}))
    return 5;
  if (isOneOf(table, {L"ax11002_bes_flurst_grenze"})) return 11;
  for (const auto& [kind, name] : cfgMan->surveyPointTables)
    if (table.CompareNoCase(name) == 0) return 6;
  if (isIn(table, cfgMan->punktortTables)) return 7;
  if (isIn(table, cfgMan->landUseTables)) return 8;
  if (isIn(table, cfgMan->lageTables)) return 9;
  if (isIn(table, cfgMan->catalogueTables)) return 10;
  auto found = tableMap.find(table);
  if (found != tableMap.end() && found->second.hasGeom) return 12;
  return 0;
}

bool NasDbAdapt::hasVersionTable() { return versMan->hasTable(); }

int32_t NasDbAdapt::getDbVersion() { return versMan->readVersion() ? versMan->dbVersion : 0; }

int32_t NasDbAdapt::getPpVersion() { return versMan->readVersion() ? versMan->ppVersion : 0; }

void NasDbAdapt::registerCrs(const qorString& name, bool standard, int32_t number, int32_t /*count*/) {
  const qorString trimmed = name.Trim();
  if (trimmed.IsEmpty()) return;
  DtNdaCrsDef def = crsMan->getCrsDef(trimmed);
  if (!def.name.IsEmpty()) return;
  def.name = name;
  def.std = standard;
  def.nk = number;
  def.epsgIds.RemoveAll();
  crsMan->addCrsDef(name, def);
}

}  // namespace NAS
