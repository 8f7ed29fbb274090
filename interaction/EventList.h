// The input events of one module kind in one document: the events the module
// registered, the current one, their filters and prompt options, and the event
// loop that runs passes of host input (or of the selection jig) inside the
// module's EventStart command and reports each result as a module event.
//
// A pass asks for objects or for a point. With the document's jig mode off the
// host's own prompts run, watched by the kernel's input-point filter; with it
// on, the selection jig runs and reports itself. The loop goes on until the
// module answers a break with anything but 1 or the event is terminated.
#pragma once

#include <vector>

#include <cstdint>

#include "foundation/qorArray.h"
#include "foundation/qorModulCodes.h"
#include "foundation/qorString.h"
#include "platform/acad/AcArray.h"
#include "platform/acad/DbObjectId.h"
#include "platform/win/Types.h"

namespace acad {
class AcApDocument;
struct AcGePoint3d;
struct resbuf;
}  // namespace acad

class qorDynObjsJig;
class qorInputPointFilter;

// One prompt option of an input event (a status-block field).
struct TStatusBlockField {
  enum : std::uint8_t { kReal = 0, kWhole = 1, kSwitch = 2, kChoice = 3 };

  // The caption (a choice's piece 0), with the value as "<...>" when asked.
  qorString GetDisplayText(bool withValue) const;
  // The piece of the name (caption first) the text names, without case; -1
  // when none does or the option is no choice.
  int GetChoiceIndex(const qorString& text) const;
  // Asks the operator for the option's new value (a switch just toggles); the
  // message for the prompt goes to messages (the caller releases it). True
  // when the value changed.
  bool AskValue(const qorString& keyword, acad::resbuf*& messages);
  bool IsLocked() const { return lockState == 0; }
  // False and unchanged when the option is never fixed.
  bool SetLocked(bool locked);
  bool IsActive() const { return visible && enabled; }

  acad::AcApDocument* document = nullptr;
  qorString name;
  std::int32_t id = 0;
  double value = 0;
  double minimum = 0;
  double maximum = 0;
  std::uint8_t visible = 1;
  std::uint8_t enabled = 1;
  // 0 fixed, 1 free, 2 never fixed (locking and unlocking refuse it).
  std::uint8_t lockState = 1;
  // 0 real, 1 whole number, 2 switch, 3 choice list.
  std::uint8_t kind = 0;
};

// One input event of a module in a document (the module's TEventProcHandle).
struct TEvent {
  TEvent() = default;
  TEvent(const TEvent&) = delete;
  TEvent& operator=(const TEvent&) = delete;
  ~TEvent();

  // One pass of input, the break that ends it or asks the module whether the
  // event goes on, and the request to end the event.
  void StartEvent();
  void Break();
  void Terminate();
  // The loop of passes until the event ends.
  void Run();
  bool IsEnded() const { return ended != 0; }
  bool IsJigRunning() const;
  void SetPointMode();
  void SetSelectionMode();
  // Both filter lists emptied and the picked ids dropped.
  void ClearFilter();
  bool EnableMainWindow();
  bool RestoreMainWindow();

  // The prompt options. The id follows the option last in the list (1 for
  // the first).
  int AddField(const qorString& name, double minimum, double maximum, std::uint8_t visible, std::uint8_t lockState,
               std::uint8_t kind);
  bool DelField(int id);
  // The first option with the id; null when none has it.
  TStatusBlockField* FindField(int id) const;
  // The option a typed keyword names: its display text, else a choice of it.
  TStatusBlockField* FindField(const qorString& keyword) const;
  // Mode 0 the words, 1 " _ " and the words, 2 the words, " _ ", the words
  // again (the host's keyword list); the words of the active options, led by
  // "Fenster" and "FPolygon" in a classic selection pass.
  qorString& BuildKeywordText(qorString& output, int mode, const qorString& separator) const;
  // The option's new value asked and reported to the module (1016); the
  // message list for the prompt, or null.
  acad::resbuf* OnKeyword(const qorString& keyword);

  void AddUsrClass(std::int64_t classHandle);
  void DelUsrClass(std::int64_t classHandle);
  void AddObjKind(std::uint8_t kind);
  void DelObjKind(std::uint8_t kind);
  // The kinds the event takes: its kinds; without any, while it filters by a
  // user class of the kernel, the kinds such objects are drawn with.
  std::vector<std::uint8_t> GetEffectiveObjKinds() const;
  // The DXF names of the host classes the filter lets through.
  qorArray<qorString> GetClassNames() const;
  // The host's selection filter of those names; null without any.
  acad::resbuf* BuildClassFilter() const;
  // Whether the event takes the object. A pipe-network part linked to a user
  // object gives that object's id back in id.
  bool IsObjectValid(acad::AcDbObjectId& id, bool report) const;
  bool IsUsrObjFilterValid(acad::AcDbObjectId& id, bool report) const;
  // The objects under the cursor at the point that the event takes.
  acad::AcDbObjectIdArray GetObjectsAtPoint(const acad::AcGePoint3d& point) const;

  acad::AcApDocument* document = nullptr;
  TqorModul kind = 0;
  std::uint8_t breakRequested = 0;
  std::uint8_t terminateRequested = 0;
  // Not running: from creation until the list starts it, and after its end.
  std::uint8_t ended = 1;
  // A host prompt or the jig waits for the operator.
  std::uint8_t inputActive = 0;
  // 1 objects, 0 a point.
  std::uint8_t selectionMode = 0;
  // Handed to the module with each module event of the event.
  std::int64_t userValue = 0;
  // The filter: user-class handles (or Civil kind codes) and element kinds,
  // each without duplicates.
  std::vector<std::int64_t> usrClasses;
  std::vector<std::uint8_t> objKinds;
  // The ids the last selection result sent.
  acad::AcDbObjectIdArray pickedIds;
  // The prompt options in the order of creation.
  std::vector<TStatusBlockField*> options;
  std::uint8_t mainWindowEnabled = 0;
  win::HWND foregroundWindow = nullptr;
  qorDynObjsJig* jig = nullptr;
  qorInputPointFilter* inputPointFilter = nullptr;

 private:
  bool JigMode() const;
  bool ClassicPass(const qorString& prompt, const qorString& keywords);
  bool SelectionPass(const qorString& prompt, const qorString& keywords);
  bool PointPass(const qorString& prompt, const qorString& keywords);
  void JigPass();
  bool SendSelection(const acad::AcDbObjectIdArray& ids, const acad::AcGePoint3d& point);
  bool IsUsrObjFilterValid(acad::AcDbObjectId& id, bool report, std::vector<acad::AcDbObjectId>& visited) const;
  bool IsUsrClassListed(acad::AcDbObjectId id) const;
};

// The keyword callback of the selection prompt and the jig: the option of the
// input event that waits now; null without one.
acad::resbuf* _EventKeywordCallback(const wchar_t* keyword);

class TEventList {
 public:
  TEventList(acad::AcApDocument* document, TqorModul kind) : document_(document), kind_(kind) {}
  ~TEventList() { Clear(); }
  TEventList(const TEventList&) = delete;
  TEventList& operator=(const TEventList&) = delete;

  // The new event (the module's TEventProcHandle), now current; the one it
  // replaces is told to end.
  TEvent* RegEventHandler(std::int64_t userValue);
  // An ended event of the list is removed and freed; a running one is told to
  // end. Any other address changes nothing.
  void UnregEventHandler(TEvent* event);
  bool Contains(const void* event) const;
  // Inside the module's EventStart command: the older events are ended, then
  // the current event's loop runs.
  void Start();
  // The module's EventStop command: the current event's pass ends.
  void BreakCurrent();
  TEvent* GetCurrent() const { return current_; }
  // A current event that has not ended.
  bool HasRunningEvent() const;
  void EnablePointEvents();
  void EnableSelectionEvents();
  // The cursor moved during an input: event 1006 to the module.
  void PutInputPoint(double x, double y, double z);
  acad::AcDbObjectIdArray GetObjectsAtPoint(const acad::AcGePoint3d& point) const;

  // The filters of the current event; nothing without one.
  void AddUsrClass(std::int64_t classHandle);
  void DelUsrClass(std::int64_t classHandle);
  void ClrUsrClasses();
  void AddObjKind(std::uint8_t kind);
  void DelObjKind(std::uint8_t kind);
  void ClrObjKinds();
  void ClearFilter();

  // The prompt options (status-block fields) of the current event. AddField
  // answers the new id, 0 without a current event; DelField looks through every
  // event of the list; the other operations answer false when the current
  // event has no option of the id.
  int AddField(const qorString& name, double minimum, double maximum, std::uint8_t visible, std::uint8_t lockState,
               std::uint8_t kind);
  bool DelField(int id);
  bool SetFieldMinMax(int id, double minimum, double maximum);
  bool GetFieldValue(int id, double& value) const;
  bool SetFieldValue(int id, double value);
  bool LockField(int id);
  bool UnlockField(int id);
  bool IsFieldLocked(int id) const;
  bool EnableField(int id);
  bool DisableField(int id);
  bool IsFieldVisible(int id) const;
  bool HideField(int id);
  bool ShowField(int id);

  // Frees every event.
  void Clear();

  acad::AcApDocument* GetDocument() const { return document_; }
  TqorModul GetKind() const { return kind_; }

 private:
  void Remove(TEvent* event);

  acad::AcApDocument* document_;
  TqorModul kind_;
  TEvent* current_ = nullptr;
  // In the order of registration.
  std::vector<TEvent*> events_;
};
