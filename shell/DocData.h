// The kernel's state for one open document: the module instances, the bridges
// to Civil 3D, the cadastral controller, the terrain access, the status pane,
// the caches, the notice log and the nested lock, transaction and update
// brackets. One per document, made by the document manager on first request
// and deleted when the host is about to destroy the document.
//
// The brackets nest per document and only their outermost level talks to the
// host: the lock bracket takes the host's document lock (unless a host command
// holds it already), the transaction bracket holds the lock and one host
// transaction, the update bracket holds the lock and defers a regeneration to
// its end.
#pragma once

#include <cstdint>

#include "foundation/qorArray.h"
#include "foundation/qorModulCodes.h"
#include "foundation/qorProjSetIfc.h"
#include "foundation/qorString.h"
#include "platform/acad/AcArray.h"
#include "platform/acad/DbObjectId.h"
#include "platform/win/Guid.h"
#include "shell/DocParts.h"

namespace acad {
class AcApDocument;
class AcTransaction;
class AcGiTransientManager;
}  // namespace acad

class TAcadOpenClassList;
class qorAcPane;
struct TDynObjBackup;

// One deferred draw-order request: -1 moves the ids above the reference,
// any other mode is the level of a set-order request.
struct doEnt {
  int mode = 0;
  acad::AcDbObjectIdArray ids;
  qorArray<int> secondLevels;
  qorArray<int> firstLevels;
  acad::AcDbObjectId reference;
  acad::AcDbObjectIdArray idsAbove;
};

class CDocData {
 public:
  explicit CDocData(acad::AcApDocument* document);
  ~CDocData();
  CDocData(const CDocData&) = delete;
  CDocData& operator=(const CDocData&) = delete;

  acad::AcApDocument* GetDocument() const { return document_; }

  // The bridges, made by the levels above (shell/DocParts.h); null where a
  // level did not register its part before the data was made.
  TKanal* GetKanal() const { return kanal_.part; }
  TLandBridge* GetLand() const { return land_.part; }
  TNas* GetNas() const { return nas_.part; }
  TDgm* GetDgm() const { return dgm_.part; }
  // False when the drawing's project record says the cadastral data is off.
  bool GetNasActive() const;

  // The instance of the kind; null for none (also where the module host did
  // not register).
  TModulInstance* GetModulInstance(TqorModul kind) const;
  int GetActiveModulCount() const;

  TAcadOpenClassList* GetOpenClassList() const { return openClasses_; }
  // Null where the elements did not register the layer cache.
  TAcadOpenLayerList* GetOpenLayerList() const { return openLayers_.part; }
  qorAcPane* GetStatusPane() const { return statusPane_; }
  // Takes the pane out of the document's status bar and deletes it when the
  // bar gave it up; the data has no pane afterwards.
  void ReleaseStatusPane();
  acad::AcGiTransientManager* GetTransientManager() const { return transientManager_; }
  // The dynamic objects: the previews with their records (preview mode) and
  // the saved geometry of elements changed in place (persistent mode). The
  // list is null where the interaction did not register it.
  qorDynDbEntityList* GetJigList() { return jigList_.part; }
  acad::AcArray<TDynObjBackup*>& GetDynBackups() { return dynBackups_; }

  std::uint8_t GetEventOption() const { return eventOption_; }
  void SetEventOption(std::uint8_t option) { eventOption_ = option; }
  std::uint8_t GetSaveLocked() const { return saveLocked_; }
  void SetSaveLocked(std::uint8_t locked) { saveLocked_ = locked; }

  // A notice: dropped when it equals the previous one; otherwise to the command
  // line as a trace (with the flag, or without a pipe-network bridge) or to the
  // Civil 3D event list, and appended to the notice log behind a line break.
  void PutMessage(const qorString& message, bool commandLine);
  void GetNoticeLog(qorString& log) const { log = noticeLog_; }
  // The last notice stays, so a repetition is still dropped afterwards.
  void ClearNoticeLog() { noticeLog_.Empty(); }

  // Takes the ids over; the given array is empty afterwards.
  void SetPickList(acad::AcDbObjectIdArray& ids);
  acad::AcDbObjectIdArray GetPickList() const { return pickList_; }
  void ClearPickList() { pickList_.setLogicalLength(0); }

  // The lock bracket. An empty command name locks as "qorCommand".
  void LockDocument(const qorString& commandName);
  void UnlockDocument();
  // The transaction bracket; true when this call began (ended) its outermost level.
  bool StartTransaction(int mode, qorString callerName, bool undo);
  bool EndTransaction();
  void TransactionBegin(int mode, qorString callerName, bool undo);
  void TransactionEnd();
  acad::AcTransaction* GetTransaction() const { return transaction_; }
  // Lets callers suspend the kernel's transaction around work that needs none.
  void SetTransaction(acad::AcTransaction* transaction) { transaction_ = transaction; }
  // The update bracket; true at its outermost level.
  bool BeginUpdate();
  bool EndUpdate();
  // Flushes the graphics of the kernel's transaction and updates the display;
  // a regeneration inside an update bracket waits for its outermost end.
  void UpdateDisplay(bool regen, const qorString& callerName);
  bool IsUpdating() const { return updateCount_ > 0; }
  int GetLockCount() const { return lockCount_; }
  int GetTransactionCount() const { return transactionCount_; }
  int GetUpdateCount() const { return updateCount_; }

  // Drawing settings: program variables of the drawing, read once and cached
  // (a change by another document is not seen afterwards). Setting the value
  // the cache holds writes and prints nothing.
  // "QORPOLYGONTYPE": 0 polygons are 2D, 1 3D (default 0).
  int GetPolygonType();
  // With convert, the drawing's polygons follow and the count is reported.
  void SetPolygonType(int type, bool convert);
  // "QORLEADERSYS": 0 the host's leaders, 1 the kernel's text leaders (default 1).
  int GetLeaderSys();
  void SetLeaderSys(int system, bool adjust);
  // "QORLEADERTYPE": 0 eight attachment points of the text box, 1 its four
  // corners (default 0).
  int GetLeaderType();
  void SetLeaderType(int type, bool adjust);
  // "QORTRANSACT": 0 no host transactions, 1 transactions, 2 transactions with
  // a notice at each end (default 1).
  int GetTransactMode();
  void SetTransactMode(int mode);
  // "QOR3DAUTOREDRAW": 0 off, other values on (default 0).
  bool Get3DAutoRedraw();
  void Set3DAutoRedraw(bool on);

  // Kernel settings of the user (registry, module 0), cached per document.
  // "jigevent" (default 1), "maindlg" (default 0), "drawordercache" (default 1).
  int GetJigEvent();
  void SetJigEvent(int value);
  int GetMainDlg();
  void SetMainDlg(int value);
  int GetDrawOrderCache();
  void SetDrawOrderCache(int on);

  // The drawing's project record; the readers make it when missing. Empty,
  // zero or false when it cannot be made, opened or changed.
  void GetProjektGuidString(qorString& guid);
  win::GUID GetProjektGuid();
  bool ResetProjektGuid();
  void GetScaleList(qorString& scaleList);
  bool SetScaleList(qorString scaleList);
  // The local coordinate system's values: read from the project record once,
  // written through to it. The parameters' CRS code is read anew from the
  // drawing each time; storing sets the drawing's CRS.
  void GetTransLCrsEnvelope(double& value1, double& value2, double& value3, double& value4);
  void SetTransLCrsEnvelope(double value1, double value2, double value3, double value4);
  void GetTransLCrsParams(std::int32_t& code, double& value1, double& value2, double& value3, double& value4,
                          double& value5);
  void SetTransLCrsParams(std::int32_t code, double value1, double value2, double value3, double value4, double value5);
  void SetLocalCrsFlag(bool local);

  // Draw-order changes inside the kernel's transaction wait for its end. False
  // when the cache is off or no transaction is open: the caller changes the
  // order at once.
  bool CacheDrawOrder(const acad::AcDbObjectIdArray& ids, const qorArray<int>& firstLevels,
                      const qorArray<int>& secondLevels, int level);
  // A second request with the same reference replaces the first one's ids.
  bool CacheDrawOrderAbove(const acad::AcDbObjectIdArray& ids, acad::AcDbObjectId reference);
  // Replays the draw-order requests deferred inside the transaction.
  void RunDrawOrderCache();
  const qorArray<doEnt>& GetDrawOrderRequests() const { return drawOrderRequests_; }

  // The project-settings library: opened by the command "qorProjSet"; before
  // that the events reach nothing.
  void ProjSettingsOpen(bool flag);
  void ProjSettingsDocActivated();
  void ProjSettingsDocDeactivated();
  void ProjSettingsThemeChanged();

 private:
  acad::AcApDocument* document_;
  // Made first and released last: the previews outlive everything that may
  // still draw them.
  TDocPart<qorDynDbEntityList> jigList_;
  // Slot kind - 1 holds the instance of the kind.
  acad::AcArray<TModulInstance*> modulInstances_;
  // The module host's services as the instances were made with them.
  TDocModulServices modulServices_;
  TDocPart<TKanal> kanal_;
  TDocPart<TLandBridge> land_;
  TDocPart<TNas> nas_;
  TDocPart<TDgm> dgm_;
  qorAcPane* statusPane_ = nullptr;
  qorString lastNotice_;
  qorString noticeLog_;
  qorProjSetIfc* projSettings_ = nullptr;
  std::uint8_t undoState_ = 0;
  std::uint8_t eventOption_ = 0;
  TAcadOpenClassList* openClasses_ = nullptr;
  // The layer tree's cache of layer objects (elements/AcadOpenLayer.h).
  TDocPart<TAcadOpenLayerList> openLayers_;
  acad::AcTransaction* transaction_ = nullptr;
  qorString lockCommandName_;
  acad::AcGiTransientManager* transientManager_ = nullptr;
  int updateCount_ = 0;
  std::uint8_t regenPending_ = 0;
  int transactionCount_ = 0;
  int lockModeFound_ = 0;
  int lockCount_ = 0;
  std::uint8_t saveLocked_ = 0;
  int polygonType_ = -1;
  int leaderSys_ = -1;
  int leaderType_ = -1;
  int transactMode_ = -1;
  int autoRedraw3D_ = -1;
  int jigEvent_ = -1;
  int mainDlg_ = -1;
  int drawOrderCache_ = -1;
  // Made on first use: CRS code, envelope, parameters.
  struct LCrsValues {
    std::int32_t code = 0;
    double envelope[4] = {};
    double params[5] = {};
  };
  LCrsValues* lcrs_ = nullptr;
  LCrsValues& lcrsValues();
  void ProjSettingsEvent(std::int32_t code);
  // The outermost lock's talk with the host, apart from the count: the
  // brackets of every export stay short when the host holds the lock.
  [[gnu::noinline]] void LockHost(const qorString& commandName);
  [[gnu::noinline]] void UnlockHost();
  qorArray<doEnt> drawOrderRequests_;
  acad::AcDbObjectIdArray pickList_;
  // Freed by the interaction, which knows the records, when the data goes.
  acad::AcArray<TDynObjBackup*> dynBackups_;
};

// The lock bracket of the document's data (made on demand); nothing for a null
// document.
void _LockDocument(acad::AcApDocument* document);
void _UnlockDocument(acad::AcApDocument* document);

// The lock bracket as a scope: locks on construction, unlocks on every way out,
// an exception included.
class TDocumentLock {
 public:
  explicit TDocumentLock(acad::AcApDocument* document) : document_(document) { _LockDocument(document_); }
  ~TDocumentLock() { _UnlockDocument(document_); }
  TDocumentLock(const TDocumentLock&) = delete;
  TDocumentLock& operator=(const TDocumentLock&) = delete;

 private:
  acad::AcApDocument* document_;
};
