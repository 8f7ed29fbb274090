/*
 * Keeps a drawing's cadastral settings in its project record and builds the database connection
 * and adapter from them when first needed. Each getter opens the record, copies its value and
 * closes it again; the setters share changeProjectRecord, which makes the record if there is none.
 * ApplyParams joins the setters: it compares the old and new text, leaves status bits for the next
 * drawing pass and releases the database when the connection differs. The active and static flags
 * are cached as -1 (unread), 0 or 1, and a setter updates its cache only after the record took the
 * value.
 */
#include "nas/controller/Nas.h"

#include "datamodel/ModulRecords.h"
#include "dbopen/AcadOpenObj.h"
#include "dbopen/AcadTypedOpen.h"
#include "elements/ObjectProperties.h"
#include "elements/GeometryMath.h"
#include "elements/Views.h"
#include "foundation/qorArray.h"
#include "foundation/qorMessage.h"
#include "foundation/qorModulCodes.h"
#include "foundation/qorTimers.h"
#include "geotrans/GeoTrans.h"
#include "nas/adapter/NasDbAdapt.h"
#include "nas/controller/LoginStore.h"
#include "objects/qorDbData.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Documents.h"
#include "platform/win/Sound.h"
#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "shell/DocForwarders.h"
#include "shell/HostCommands.h"
#include "shell/Models.h"
#include "terrain/TerrainGeos.h"

using namespace acad;

namespace {

constexpr TqorModul kModulNas = 23;

AcDbDatabase* databaseOf(AcApDocument* document) { return document ? document->database() : nullptr; }

// The drawing's project record opened for read under the caller's name; null
// without the record (made only with create) or when it does not open.
TAcadOpenObj* openProjectRecord(AcApDocument* document, bool create, const qorString& caller) {
  AcDbDatabase* database = databaseOf(document);
  if (!database) return nullptr;
  const AcDbObjectId id = _GetDbDataObj(database, create);
  if (id.isNull()) return nullptr;
  TAcadOpenObj* record = _OpenAcDbObject(database, id, kForRead, caller);
  // The callers use GetQorDbData() without testing it, so it is tested here while the record is
  // being opened.
  if (record && !record->GetQorDbData()) _CloseAcDbObject(&record, false, caller);
  return record;
}

// Runs change on the project record switched to write; false when the record
// cannot be made or opened, or change refuses.
template <class Change>
bool changeProjectRecord(AcApDocument* document, const qorString& caller, Change&& change) {
  // Creates the record on demand; the getters pass false, so merely reading the settings adds
  // nothing to the drawing.
  TAcadOpenObj* record = openProjectRecord(document, true, caller);
  if (!record) return false;
  bool stored = false;
  {
    // The inner block ends the write switch before the record is closed below.
    TAcadWriteSwitch write(record->GetQorDbData(), caller, caller);
    if (write.Ok()) stored = change(*record->GetQorDbData());
  }
  _CloseAcDbObject(&record, stored, caller);
  return stored;
}

// The login a "Password" line belongs to.
struct LoginKey {
  // The port stays text, because the login store takes it as part of its key in that form.
  qorString server, port, database, user;
};
LoginKey loginKeyOf(const qorStringList<qorString>& lines) {
  return {lines.GetValue(L"Server"), lines.GetValue(L"Port"), lines.GetValue(L"Database"),
          lines.GetValue(L"User_Name")};
}

}  // namespace

void TNasPositionCounter::OnPosition(int newLine, int newColumn, std::int64_t position) {
  line = newLine;
  column = newColumn;
  const std::int64_t step = position - lastPosition;
  total += step;
  lastStep = step;
  lastPosition = position;
  // Percent with one decimal: 350 of 2000 bytes give 175 / 10 = 17.5. An unknown size (0) keeps it
  // at 0, so nothing is ever reported.
  const double percent = size > 0 ? _RoundHalfEven(static_cast<double>(total) * 1000.0 / static_cast<double>(size)) / 10.0
                                  : 0.0;
  // Counts from the last reported value, not from full numbers: after 17.5 the next report is due
  // at 18.5, and the callback gets 18 because the cast cuts the decimals.
  if (!callback || percent - lastPercent < 1.0) return;
  // Looked up only when a report is due, then kept. While no model is found the callback is
  // skipped, yet lastPercent still advances.
  if (!model && document) model = _ModelFind(document, modulKind, true);
  if (model) callback(model, 1, static_cast<unsigned>(percent), userData);
  lastPercent = percent;
}

TNas::TNas(acad::AcApDocument* document) : document_(document) {
  positionCounter_.document = document;
  _RunGuarded("TNas::TNas", [] { ensureNasGeometryFactory(); });
}

TNas::~TNas() {
  _RunGuarded("TNas::~TNas", [this] {
    // The timers go first, so that none fires for a controller being taken apart. The elements are
    // removed before their lists are deleted, and the database goes last.
    _TimerKillAllOf(this);
    status_.Set(StatusElementReset);
    RemoveStaleElementsAll();
    DeleteElementLists();
    delete dataTransform_;
    dataTransform_ = nullptr;
    delete localCrsTransform_;
    localCrsTransform_ = nullptr;
    ReleaseIniFiles();
    ReleaseDatabase();
  });
}

qorString TNas::GetParams() {
  const qorString caller = L"TNas::GetParams";
  qorString text;
  if (TAcadOpenObj* record = openProjectRecord(document_, false, caller)) {
    text = record->GetQorDbData()->Get_NasParams();
    _CloseAcDbObject(&record, false, caller);
  }
  if (text.IsEmpty()) return qorString(L"DataTarget=SQLite");
  // A text that names no target means PostgreSQL, while an empty one means SQLite: "Server=a"
  // becomes "DataTarget=PostgreSQL", then "Server=a".
  if (text.Find(L"DataTarget=") < 0) text = qorString(L"DataTarget=PostgreSQL\r\n") + text;
  qorStringList<qorString> lines;
  lines.SetText(text);
  // A text holding anything but the reference, such as a password in the clear, is returned as it
  // stands without asking the store.
  if (lines.GetValue(L"Password") != kLoginReference) return text;
  const LoginKey key = loginKeyOf(lines);
  lines.SetValue(L"Password", _LoginStoreGet(key.server, key.port, key.database, key.user));
  return lines.GetText();
}

bool TNas::SetParams(const qorString& text) {
  qorString stored = text;
  qorStringList<qorString> lines;
  lines.SetText(text);
  const qorString password = lines.GetValue(L"Password");
  // A text without a password line, or with the reference already in it, leaves the login store
  // alone. An empty password does go through the store, which removes the entry.
  if (lines.FindKey(L"Password") >= 0 && password != kLoginReference) {
    // The drawing keeps the reference only; without the store nothing is written.
    const LoginKey key = loginKeyOf(lines);
    if (!_LoginStorePut(key.server, key.port, key.database, key.user, password)) return false;
    lines.SetValue(L"Password", kLoginReference);
    stored = lines.GetText();
  }
  const bool done = changeProjectRecord(document_, L"TNas::SetParams",
                                        [&](qorDbData& record) { return record.Set_NasParams(stored); });
  if (done) {
    // New settings deserve a new attempt: while this bit stands, Connect does not repeat a failed
    // one.
    status_.Change(StatusConnectFailed, false);
    connectRefused_ = false;
  }
  return done;
}

bool TNas::IsActive() {
  // Without document data the state stays -1, so this call answers false and a later one looks
  // again.
  if (activeState_ == -1 && document_ && qorDataManager::HasDocData(document_))
    activeState_ = qorDataManager::GetDocData(document_)->GetNasActive() ? 1 : 0;
  return activeState_ == 1;
}

bool TNas::SetActive(bool on) {
  const bool stored =
      changeProjectRecord(document_, L"TNas::SetActive", [&](qorDbData& record) { return record.Set_NasActive(on); });
  if (!stored) return false;
  if ((on && activeState_ == 0) || (!on && activeState_ == 1)) {
    status_.Set(StatusActiveChanged);
    DropResultCaches();
  }
  activeState_ = on ? 1 : 0;
  return true;
}

bool TNas::IsStatic() {
  if (staticState_ == -1) {
    // Set before the record is opened: a drawing without one counts as not static, and is not
    // searched again on the next call.
    staticState_ = 0;
    const qorString caller = L"TNas::IsStatic";
    if (TAcadOpenObj* record = openProjectRecord(document_, false, caller)) {
      staticState_ = record->GetQorDbData()->Get_NasStatic() ? 1 : 0;
      _CloseAcDbObject(&record, false, caller);
    }
  }
  return staticState_ == 1;
}

bool TNas::SetStatic(bool on) {
  const bool stored =
      changeProjectRecord(document_, L"TNas::SetStatic", [&](qorDbData& record) { return record.Set_NasStatic(on); });
  if (!stored) return false;
  if ((on && staticState_ == 0) || (!on && staticState_ == 1)) {
    status_.Set(StatusStaticChanged);
    DropResultCaches();
  }
  staticState_ = on ? 1 : 0;
  return true;
}

// The existence of a readable project record is enough; its parameter text is not looked at.
bool TNas::HasLoginData() {
  const qorString caller = L"TNas::HasLoginData";
  TAcadOpenObj* record = openProjectRecord(document_, false, caller);
  if (!record) return false;
  _CloseAcDbObject(&record, false, caller);
  return true;
}

// Stops at the first linked entity: a drawing of the map answers at once.
bool TNas::HasElements() {
  const qorString caller = L"TNas::HasElements";
  AcDbDatabase* database = databaseOf(document_);
  TAcadOpenObj* space = database ? _OpenModelSpace(database, acad::kForRead) : nullptr;
  if (!space) return false;
  bool found = false;
  if (acad::AcDbBlockTableRecord* block = space->GetBlockRecord()) {
    qorString table, key;
    for (auto it = block->newIterator(); !found && !it->done(); it->step())
      found = _ObjectGetNasData(database, it->getEntityId(), table, key);
  }
  _CloseAcDbObject(&space, false, caller);
  return found;
}

qorString TNas::GetStyleFromParams(const qorString& text) {
  qorStringList<qorString> lines;
  lines.SetText(text);
  return lines.GetValue(L"style");
}

bool TNas::IsSameStyle(const qorString& oldText, const qorString& newText) {
  const qorString old = GetStyleFromParams(oldText);
  // An empty old style never counts as the same, so two texts without a style also lead to a
  // content redraw.
  return !old.IsEmpty() && old == GetStyleFromParams(newText);
}

bool TNas::ApplyParams(const qorString& text, bool active, bool isStatic) {
  // The drawing brackets of the cadastral map: one transaction of module 23
  // named "ALKIS" with the document update inside it.
  const bool bracketed = document_ && qorDataManager::HasDocData(document_);
  if (bracketed) {
    _DocStartTransaction(document_, kModulNas, L"ALKIS", 0);
    _DocBeginUpdate(document_);
  }
  bool result = true;
  if (isStatic != IsStatic()) result = SetStatic(isStatic);
  // Called to fill activeState_: SetActive raises StatusActiveChanged only from a known 0 or 1,
  // not from -1.
  IsActive();
  if (active != (activeState_ == 1)) result = result && SetActive(active);
  // Must be read before SetParams overwrites it, since both comparisons below need the old text.
  const qorString old = GetParams();
  const bool stored = SetParams(text);
  if (!IsSameStyle(old, text)) status_.Set(StatusRedrawContent);
  if (!IsSameConnection(old, text)) {
    status_.Set(StatusParamsChanged | StatusRedrawContent);
    // Released after the new text is stored, so the next connection is made from the new settings.
    ReleaseDatabase();
  }
  if (bracketed) {
    _DocEndUpdate(document_);
    _DocEndTransaction(document_);
    // After the brackets: the copy of the library's definitions cannot clone
    // while the transaction holds the block table.
    ImportSymbols();
  }
  // The map follows the new settings at once, in the current viewport.
  status_.Set(StatusRedrawNow);
  if (bracketed) {
    acad::AcDbObjectId viewport;
    _ViewCurrent(viewport, databaseOf(document_));
    RequestRedraw(viewport);
  }
  return result && stored;
}

NAS::NasDbAdapt* TNas::GetDbAdapt() {
  if (adapter_) return adapter_;
  if (!connection_) {
    AcDbDatabase* database = databaseOf(document_);
    if (!database || _UsrModulGet(database, _GetModulCode(kModulNas, true), false).isNull()) return nullptr;
    // An active, non-static drawing may retry after a failed attempt; the others keep the earlier
    // failure.
    if (!Connect(IsActive() && !IsStatic())) return nullptr;
  }
  auto* adapter = new NAS::NasDbAdapt();
  qorString target;
  int kind = 0;
  if (GetDataTarget(target, kind) && adapter->open(connection_, kind)) {
    // The kept table map must be handed over before init. If open fails, it stays for the next
    // attempt.
    if (keptTableMap_) adapter->adoptTableMap(std::move(*keptTableMap_));
    keptTableMap_.reset();
    adapter->init();
    // Published before the version check, so that a request for the adapter made during the check
    // gets this one instead of building a second.
    adapter_ = adapter;
    CheckDatabaseVersion();
  } else {
    delete adapter;
  }
  if (!adapter_) return nullptr;
  _PrintTrace(L"ALKIS: Daten werden initialisiert ..");
  return adapter_;
}

bool TNas::IsUsable() {
  if (!IsActive()) return false;
  if (GetDbAdapt()) return true;
  // Only a failed connection leads to the question; an adapter missing for another reason answers
  // false silently.
  if (!status_.Has(StatusConnectFailed)) return false;
  if (win::MessageBoxW(_GetAppFrameWindow(), L"Keine Verbindung zur ALKIS-DB!\r\nDeaktivieren?", L"Frage",
                       win::MB_YESNO | win::MB_ICONQUESTION | win::MB_TASKMODAL | win::MB_SETFOREGROUND) ==
      win::IDYES)
    SetActive(false);
  // False even when the operator answers No: the current request has no adapter either way.
  return false;
}

void TNas::EnsureConnection() {
  if (IsStatic()) return;
  // Passes false, so a connection that failed before is not tried again here.
  if (IsActive()) Connect(false);
}

bool TNas::RequestDrawAbort() {
  // Set even when no pass runs, and IsDrawing answers true while it stands. A running pass ends
  // only at its next check, so false means the caller has to wait.
  status_.Set(StatusDrawAbort);
  return !status_.Has(StatusDrawing);
}
