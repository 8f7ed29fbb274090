// The input events of one module kind in one document: the events the module
// registered and the current one, with their filters and prompt options.
//
// A module registers an event (its TEventProcHandle) and unregisters it again;
// the events form a stack whose top is the current one, and a new event tells
// the one it covers to pause. Their passes of host input and the module events
// they send are not here yet: no event ever runs an input, and the input and
// field operations answer as they do without a running event. The filters and
// the input mode of the current event are kept, and the objects at a point are
// those of a host selection there that pass the kind and user-class filters.
#pragma once

#include <vector>

#include <cstdint>

#include "foundation/qorModulCodes.h"
#include "foundation/qorString.h"
#include "platform/acad/AcArray.h"

namespace acad {
class AcApDocument;
struct AcGePoint3d;
}  // namespace acad

// One prompt option of an input registration (a status-block field).
struct TStatusBlockField {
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

// One input registration of a module in a document.
struct TEvent {
  TEvent() = default;
  TEvent(const TEvent&) = delete;
  TEvent& operator=(const TEvent&) = delete;
  ~TEvent();

  // The id of the option last in the list plus one (1 for the first).
  int AddField(const qorString& name, double minimum, double maximum, std::uint8_t visible, std::uint8_t lockState,
               std::uint8_t kind);
  bool DelField(int id);
  // The first option with the id; null when none has it.
  TStatusBlockField* FindField(int id) const;

  acad::AcApDocument* document = nullptr;
  TqorModul kind = 0;
  // Handed to the module with each input event of the registration.
  std::int64_t userValue = 0;
  // Covered by a newer registration.
  bool paused = false;
  // Running an input: it is told to stop instead of being freed.
  bool running = false;
  bool stopRequested = false;
  // The prompt options in the order of creation.
  std::vector<TStatusBlockField*> options;

  // The filter: user-class handles (or Civil kind codes) and element kinds,
  // each without duplicates, and the input mode.
  std::vector<std::int64_t> usrClasses;
  std::vector<std::uint8_t> objKinds;
  bool selectionInput = false;

  void AddUsrClass(std::int64_t classHandle);
  void DelUsrClass(std::int64_t classHandle);
  void AddObjKind(std::uint8_t kind);
  void DelObjKind(std::uint8_t kind);
  // The kinds the event takes: its kinds; without any, while it filters by a
  // user class of the kernel, the kinds such objects are drawn with.
  std::vector<std::uint8_t> GetEffectiveObjKinds() const;
  // Whether the event takes the object: its kind among the effective kinds,
  // and, with user classes set, a user object of one of them.
  bool IsObjectValid(acad::AcDbObjectId id) const;
  // The objects under the aperture at the point that the event takes.
  acad::AcDbObjectIdArray GetObjectsAtPoint(const acad::AcGePoint3d& point) const;
};

class TEventList {
 public:
  TEventList(acad::AcApDocument* document, TqorModul kind) : document_(document), kind_(kind) {}
  ~TEventList() { Clear(); }
  TEventList(const TEventList&) = delete;
  TEventList& operator=(const TEventList&) = delete;

  // The new event (the module's TEventProcHandle), now current; the one it
  // covers pauses.
  TEvent* RegEventHandler(std::int64_t userValue);
  // An event of the stack that runs no input is removed and freed; one that
  // runs an input is told to stop. Any other address changes nothing.
  void UnregEventHandler(TEvent* event);
  bool Contains(const void* event) const;
  // The event loop of the current event, inside the module's EventStart command.
  void Start();
  // Ends the current pass of the current event (the module's EventStop command).
  void BreakCurrent();
  TEvent* GetCurrent() const { return current_; }
  // A current event that has not ended.
  bool HasRunningEvent() const;
  void EnablePointEvents();
  void EnableSelectionEvents();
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
  acad::AcApDocument* document_;
  TqorModul kind_;
  TEvent* current_ = nullptr;
  // The registrations, the current one last.
  std::vector<TEvent*> stack_;
};
