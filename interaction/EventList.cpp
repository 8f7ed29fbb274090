/*
 * Runs the input loop of a module's command in the drawing: it asks the operator for points,
 * objects or prompt options and passes what comes back to the module as events. The list holds the
 * events and one current event; Start ends the older ones and then runs the current one, pass
 * after pass. A pass goes through the drag jig or through the host's classic point and selection
 * prompts, and picked objects go through the class and kind filter before the module hears of
 * them. Break and terminate requests are flags on the event, which the loop reads after a pass, so
 * the event must stay alive until Run returns.
 */
#include "interaction/EventList.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "shell/HostCommands.h"
#include "shell/HostVariables.h"
#include "shell/Models.h"
#include "shell/StatusPane.h"
#include "datamodel/AcadOpenClassList.h"
#include "dbopen/AcadOpenObj.h"
#include "datamodel/LandBridge.h"
#include "datamodel/ObjectKind.h"
#include "datamodel/ObjectLinks.h"
#include "datamodel/PipeNetworkBridge.h"
#include "dbopen/ShellServices.h"
#include "datamodel/DocDataServices.h"
#include "elements/LayerProperties.h"
#include "foundation/qorMessage.h"
#include "foundation/qorUtils.h"
#include "interaction/DynamicObjects.h"
#include "interaction/InputPointFilter.h"
#include "interaction/ModulEvents.h"
#include "interaction/ProgramSelection.h"
#include "interaction/SelectionJig.h"
#include "platform/acad/DbCurve.h"
#include "platform/acad/Documents.h"
#include "platform/acad/Editor.h"
#include "platform/acad/EditorInput.h"
#include "platform/acad/Geometry.h"
#include "platform/acad/InputPoints.h"
#include "platform/acad/ResBuf.h"
#include "platform/acad/SelectionSets.h"
#include "platform/win/Window.h"

using acad::AcDbObjectId;
using acad::AcDbObjectIdArray;
using acad::AcGePoint3d;

namespace {

// The event whose prompt or jig waits for the operator now; the keyword
// callback reaches its options through it.
TEvent* inputEvent = nullptr;
// A pass runs inside an event loop: a terminate then only marks the event.
bool eventLoopRunning = false;
// "SELECTIONCYCLING" from before the loop switched it off; -1 when none.
int savedSelectionCycling = -1;

// The number is only carried in pointer form through the module's callback argument; it is no
// address and must not be dereferenced.
void* userData(const TEvent& event) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(event.userValue)); }

ModelHandle modelOf(const TEvent& event) { return _ModelFind(event.document, event.kind, true); }

CDocData* docData(acad::AcApDocument* document) {
  return document && qorDataManager::HasDocData(document) ? qorDataManager::GetDocData(document) : nullptr;
}

// The answer the module left in the last module event; 1 without document data.
std::uint8_t eventOption(acad::AcApDocument* document) {
  // Read this directly after sending an event, since the next one may replace the answer. The
  // passes treat 0 as a wish to stop, while Break treats 1 as a wish to go on.
  const CDocData* data = docData(document);
  return data ? data->GetEventOption() : 1;
}

template <class T>
void addOnce(std::vector<T>& items, T value) {
  // The linear search keeps the order in which the values were added, and a value already present
  // changes nothing.
  if (std::find(items.begin(), items.end(), value) == items.end()) items.push_back(value);
}

template <class T>
void removeFirst(std::vector<T>& items, T value) {
  const auto it = std::find(items.begin(), items.end(), value);
  if (it != items.end()) items.erase(it);
}

// The kinds of the drawing elements that user objects of the kernel are drawn
// with: Block, Text, Polygon, Bogen, Fläche, Volumenkörper, Linie.
constexpr std::uint8_t kUserObjectDrawingKinds[] = {8, 11, 18, 7, 9, 22, 6};

// The Civil kind codes stand in the class list beside the user classes; the
// pipe-network classes are Civil classes too.
bool isCivilClass(acad::AcApDocument* document, std::int64_t handle) {
  // The number range is tested first, so those four codes are settled without treating them as
  // object ids.
  return (handle >= 150 && handle <= 153) || _CivilIsCivilClass(document, AcDbObjectId::fromOldId(handle));
}

bool isZero(double value) { return std::fabs(value) < 1e-8; }

// The list is newly allocated; whoever receives it has to release it with acutRelRb.
acad::resbuf* message(const qorString& text) { return acad::acutBuildList(acad::RTSTR, text.GetWide(), 0); }

// The pieces of a choice option's name, "\r" between them.
qorArray<qorString> pieces(const qorString& name) {
  // "Art\rRund\rEckig" gives "Art", "Rund" and "Eckig". A name without a separator, even an empty
  // one, still gives one piece, so index 0 can be read without a check.
  qorArray<qorString> parts;
  int start = 0;
  for (int at; (at = name.Find(L"\r", start)) >= 0; start = at + 1) parts.Add(name.Mid(start, at - start));
  parts.Add(name.Mid(start));
  return parts;
}

qorString upper(qorString text) {
  text.MakeUpper();
  return text;
}

}  // namespace

// --- Prompt options -----------------------------------------------------------------

qorString TStatusBlockField::GetDisplayText(bool withValue) const {
  // A choice shows only its caption, even with the value asked for. A switch "Fang" at 1 reads
  // "Fang<an>", and a number "Breite" at 2.5 reads "Breite<2.5>" while lockState is 0, otherwise
  // just "Breite". FindField compares keywords with this text, so a change here also changes which
  // keywords match.
  qorString text = kind == kChoice ? pieces(name)[0] : name;
  if (!withValue) return text;
  if (kind == kSwitch) {
    text += isZero(value) ? L"<aus>" : L"<an>";
  } else if ((kind == kWhole || kind == kReal) && lockState == 0) {
    qorString shown;
    shown.Format(L"<%g>", value);
    text += shown;
  }
  return text;
}

// The index counts the caption as 0, so it lies one above the number that AskValue stores: in
// "Art\rRund\rEckig" the text "rund" gives 1 here but stands for value 0. Case is ignored, and -1
// means no match or no choice option.
int TStatusBlockField::GetChoiceIndex(const qorString& text) const {
  if (kind != kChoice) return -1;
  const qorString wanted = upper(text);
  const qorArray<qorString> parts = pieces(name);
  for (int i = 0; i < parts.GetCount(); ++i)
    if (upper(parts[i]) == wanted) return i;
  return -1;
}

bool TStatusBlockField::SetLocked(bool locked) {
  // State 2 is fixed: neither this method nor an answer in AskValue moves an option out of it. Of
  // the other two, 0 is locked and 1 is unlocked.
  if (lockState == 2) return false;
  lockState = locked ? 0 : 1;
  return true;
}

// Returns true only when a value was set and the module should hear of it. A message can come with
// either result, as for an inactive option, so the caller must start with a null pointer and
// release what it gets.
bool TStatusBlockField::AskValue(const qorString& /*keyword*/, acad::resbuf*& messages) {
  const qorString caption = GetDisplayText(false);
  qorString text;
  if (!IsActive()) {
    text.Format(L"\n%s - Option nicht verfügbar.", caption.GetWide());
    messages = message(text);
    return false;
  }
  switch (kind) {
    // A switch asks nothing: choosing its keyword flips it between 0 and 1, and its lock state
    // stays as it was.
    case kSwitch:
      if (isZero(value)) {
        value = 1;
        text.Format(L"\n%s angeschalten.", caption.GetWide());
      } else {
        value = 0;
        text.Format(L"\n%s ausgeschalten.", caption.GetWide());
      }
      messages = message(text);
      return true;
    case kChoice: {
      const qorArray<qorString> parts = pieces(name);
      // The caption is not an entry. "Art\rRund\rEckig" has count 2 and is offered as "Art
      // (0=Rund,1=Eckig)".
      const int count = parts.GetCount() - 1;
      qorString list;
      for (int i = 0; i < count; ++i) {
        qorString entry;
        entry.Format(L"%d=%s", i, parts[i + 1].GetWide());
        if (i > 0) list += L",";
        list += entry;
      }
      qorString head = parts[0];
      if (count > 0) head += qorString(L" (") + list + L")";
      int index = static_cast<int>(value);
      // With fewer than two entries there is nothing to choose, so no prompt appears. At the
      // prompt, Enter gives RTNONE and keeps the present index; a cancel leaves the value and lock
      // untouched.
      if (count >= 2) {
        qorString prompt;
        prompt.Format(L"%s <%d>", head.GetWide(), index);
        short answer = 0;
        const int status = acad::acedGetShort(prompt.GetWide(), &answer);
        if (status == acad::RTNORM)
          index = answer;
        else if (status != acad::RTNONE)
          return false;
      }
      // With three entries an answer of 7 becomes 2 and one of -1 becomes 0. The inner max keeps
      // the upper bound at 0 when there are no entries, because std::clamp needs a lower bound
      // that is not above the upper one.
      index = std::clamp(index, 0, std::max(count - 1, 0));
      value = index;
      if (index < count) {
        text.Format(L"\n%s auf <%s> gesetzt.", caption.GetWide(), parts[index + 1].GetWide());
        messages = message(text);
      }
      // A value the operator has confirmed locks the option, unless its state is fixed.
      if (lockState != 2) lockState = 0;
      return true;
    }
    case kWhole:
    case kReal: {
      // Both limits at zero mean that the option has no limits; the prompt then shows none and the
      // answer is taken as typed.
      const bool bounded = !(isZero(minimum) && isZero(maximum));
      qorString prompt;
      int status;
      double answer = 0;
      if (kind == kWhole) {
        if (bounded)
          prompt.Format(L"%s (%.0f .. %.0f) <%d>", caption.GetWide(), minimum, maximum, static_cast<int>(value));
        else
          prompt.Format(L"%s <%d>", caption.GetWide(), static_cast<int>(value));
        short whole = 0;
        status = acad::acedGetShort(prompt.GetWide(), &whole);
        answer = whole;
      } else {
        if (bounded)
          prompt.Format(L"%s (%.2f .. %.2f) <%f>", caption.GetWide(), minimum, maximum, value);
        else
          prompt.Format(L"%s <%f>", caption.GetWide(), value);
        status = acad::acedGetReal(prompt.GetWide(), &answer);
      }
      // Enter counts as no answer here, unlike in the choice branch: the old value stays, the
      // option is unlocked and the module is not told.
      if (status != acad::RTNORM) {
        if (lockState != 2) lockState = 1;
        return false;
      }
      value = answer;
      // With limits 0 and 10 an answer of 12 is stored as 10 and reported as 10. Nesting min and
      // max stays defined even if the minimum lies above the maximum; the maximum then wins.
      if (bounded) value = std::min(std::max(value, minimum), maximum);
      if (lockState != 2) lockState = 0;
      if (kind == kWhole)
        text.Format(L"\n%s auf <%d> gesetzt.", caption.GetWide(), static_cast<int>(value));
      else
        text.Format(L"\n%s auf <%g> gesetzt.", caption.GetWide(), value);
      messages = message(text);
      return true;
    }
    default:
      return false;
  }
}

int TEvent::AddField(const qorString& name, double minimum, double maximum, std::uint8_t visible,
                     std::uint8_t lockState, std::uint8_t kind) {
  // The event owns the option and deletes it in DelField or its destructor. Ids start at 1 and
  // rise along the list, so the last one is the largest: after 1, 2, 3 with 2 removed, the next id
  // is 4.
  auto* field = new TStatusBlockField;
  field->document = document;
  field->name = name;
  // Ids follow the last option: removing it and adding again gives its id once more.
  field->id = options.empty() ? 1 : options.back()->id + 1;
  field->minimum = minimum;
  field->maximum = maximum;
  field->visible = visible;
  field->lockState = lockState;
  field->kind = kind;
  options.push_back(field);
  return field->id;
}

bool TEvent::DelField(int id) {
  const auto it =
      std::find_if(options.begin(), options.end(), [id](const TStatusBlockField* f) { return f->id == id; });
  if (it == options.end()) return false;
  delete *it;
  options.erase(it);
  return true;
}

TStatusBlockField* TEvent::FindField(int id) const {
  for (TStatusBlockField* field : options)
    if (field->id == id) return field;
  return nullptr;
}

// Full display texts are compared first over all options, and only then the pieces of choice
// options. An option whose own text matches therefore wins over an earlier choice that has an
// entry of the same name.
TStatusBlockField* TEvent::FindField(const qorString& keyword) const {
  const qorString wanted = upper(keyword);
  for (TStatusBlockField* field : options)
    if (upper(field->GetDisplayText(true)) == wanted) return field;
  for (TStatusBlockField* field : options)
    if (field->GetChoiceIndex(keyword) != -1) return field;
  return nullptr;
}

qorString& TEvent::BuildKeywordText(qorString& output, int mode, const qorString& separator) const {
  qorString words;
  // These area words belong to the classic selection prompt only. They come before the options and
  // are present even when the event has none.
  if (selectionMode == 1 && !jig) words = qorString(L"Fenster") + separator + L"FPolygon";
  for (const TStatusBlockField* field : options) {
    if (!field->IsActive()) continue;
    if (!words.IsEmpty()) words += separator;
    words += field->GetDisplayText(true);
  }
  // Mode 2 repeats the words around an underscore, the form in which AutoCAD takes local and
  // global keywords: "A B" becomes "A B _ A B", so a typed word comes back unchanged. Mode 0 gives
  // the plain words for display. Without words the output is empty in all modes.
  if (mode == 0)
    output = words;
  else if (mode == 1)
    output = words.IsEmpty() ? qorString() : qorString(L" _ ") + words;
  else
    output = words.IsEmpty() ? words : words + L" _ " + words;
  return output;
}

// Null means an unknown keyword or nothing to say. The module gets its Value event only after
// AskValue succeeded, and then sees the value already limited and the lock state already updated.
// The returned list belongs to the caller.
acad::resbuf* TEvent::OnKeyword(const qorString& keyword) {
  TStatusBlockField* field = FindField(keyword);
  if (!field) return nullptr;
  acad::resbuf* messages = nullptr;
  if (field->AskValue(keyword, messages))
    if (ModelHandle model = modelOf(*this))
      _ModulEvents().Value(model, field->id, field->value, field->IsLocked() ? 1 : 0, qorString(), userData(*this));
  return messages;
}

acad::resbuf* _EventKeywordCallback(const wchar_t* keyword) {
  // The host passes no event along, hence the detour over the file-wide pointer. It is set only
  // while a selection prompt or a jig waits; PointPass calls OnKeyword directly.
  return inputEvent ? inputEvent->OnKeyword(qorString(keyword ? keyword : L"")) : nullptr;
}

// --- Filters -------------------------------------------------------------------------

void TEvent::AddUsrClass(std::int64_t classHandle) { addOnce(usrClasses, classHandle); }
void TEvent::DelUsrClass(std::int64_t classHandle) { removeFirst(usrClasses, classHandle); }
void TEvent::AddObjKind(std::uint8_t objKind) { addOnce(objKinds, objKind); }
void TEvent::DelObjKind(std::uint8_t objKind) { removeFirst(objKinds, objKind); }

// Forgets the last picked objects as well, which clearing only the classes or only the kinds
// through the list does not do.
void TEvent::ClearFilter() {
  usrClasses.clear();
  objKinds.clear();
  pickedIds.setLogicalLength(0);
}

std::vector<std::uint8_t> TEvent::GetEffectiveObjKinds() const {
  // Explicit kinds take precedence. Without them, a single user class outside Civil is enough to
  // let in all the drawing kinds; if only Civil classes are listed the result is empty, and
  // GetClassNames adds those by their own names.
  if (!objKinds.empty()) return objKinds;
  for (const std::int64_t handle : usrClasses)
    if (!isCivilClass(document, handle))
      return {std::begin(kUserObjectDrawingKinds), std::end(kUserObjectDrawingKinds)};
  return {};
}

qorArray<qorString> TEvent::GetClassNames() const {
  qorArray<qorString> names;
  const std::vector<std::uint8_t> kinds = GetEffectiveObjKinds();
  // No classes and no kinds means no filter, which the callers see as an empty list.
  if (usrClasses.empty() && kinds.empty()) return names;
  const auto take = [&names](const qorString& className) {
    const qorString dxfName = _GetClassDxfName(className);
    // Different classes can share one DXF name, so a name is taken once; a class without a DXF
    // name is left out.
    if (!dxfName.IsEmpty() && !names.Contains(dxfName)) names.Add(dxfName);
  };
  for (const std::int64_t handle : usrClasses)
    if (isCivilClass(document, handle)) take(_GetCivilClassName(static_cast<std::uint64_t>(handle)));
  for (const std::uint8_t objKind : kinds) {
    qorArray<qorString> classNames;
    _GetObjectKindClassNames(objKind, classNames);
    for (int i = 0; i < classNames.GetCount(); ++i) take(classNames[i]);
  }
  return names;
}

namespace {

// One text item; group code 0 cannot be given to acutBuildList, which it ends.
acad::resbuf* textItem(short code, const wchar_t* text) {
  acad::resbuf* item = acad::acutNewRb(code);
  if (item) acad::acutNewString(text, item->resval.rstring);
  return item;
}

}  // namespace

// For LINE and TEXT the chain is (-4 "<or") (0 "LINE") (0 "TEXT") (-4 "or>"), so an entity passes
// if it matches either name. Null, not an empty group, stands for no filter. The caller releases
// the chain.
acad::resbuf* TEvent::BuildClassFilter() const {
  const qorArray<qorString> names = GetClassNames();
  if (names.GetCount() == 0) return nullptr;
  acad::resbuf* head = textItem(-4, L"<or");
  acad::resbuf* tail = head;
  for (int i = 0; i < names.GetCount(); ++i) tail = tail->rbnext = textItem(0, names[i].GetWide());
  tail->rbnext = textItem(-4, L"or>");
  return head;
}

// The id is both input and output: a Civil part that belongs to a user object is replaced by that
// object, so a caller that still needs the picked entity must keep a copy. User objects skip the
// kind and layer tests and are judged by class alone.
bool TEvent::IsObjectValid(AcDbObjectId& id, bool report) const {
  acad::AcDbDatabase* database = document ? document->database() : nullptr;
  const TCADObjectKind objKind = _ObjectGetKind(database, id);
  if (objKind != kUserObjectKind) {
    const std::vector<std::uint8_t> kinds = GetEffectiveObjKinds();
    if (!kinds.empty()) {
      if (std::find(kinds.begin(), kinds.end(), objKind) == kinds.end()) return false;
      AcDbObjectId layer;
      if (TAcadOpenObj* record = _OpenAcDbObject(database, id, acad::kForRead, L"TEvent::IsObjectValid")) {
        if (const auto* entity = acad::AcRxObject::cast<acad::AcDbEntity>(record->Object)) layer = entity->layerId();
        _CloseAcDbObject(&record, false, L"TEvent::IsObjectValid");
      }
      // The layer is looked up after the record is closed. An object that could not be opened, or
      // is no entity, has a null layer and is not turned down here.
      if (!layer.isNull() && !_LayerGetPickable(database, layer)) return false;
    }
  }
  return IsUsrObjFilterValid(id, report);
}

bool TEvent::IsUsrClassListed(AcDbObjectId id) const {
  const std::int64_t classHandle = _UsrObjectGetClass(document ? document->database() : nullptr, id).asOldId();
  return std::find(usrClasses.begin(), usrClasses.end(), classHandle) != usrClasses.end();
}

bool TEvent::IsUsrObjFilterValid(AcDbObjectId& id, bool report) const {
  // A fresh list for the walk; its first entry will be the object asked about, which the recursion
  // uses to tell the start from the parents.
  std::vector<AcDbObjectId> visited;
  return IsUsrObjFilterValid(id, report, visited);
}

// Each object is tested once per walk: parent links may form a cycle.
bool TEvent::IsUsrObjFilterValid(AcDbObjectId& id, bool report, std::vector<AcDbObjectId>& visited) const {
  // Without listed classes every object passes, and its id stays as it is.
  if (usrClasses.empty()) return true;
  if (std::find(visited.begin(), visited.end(), id) != visited.end()) return false;
  visited.push_back(id);
  acad::AcDbDatabase* database = document ? document->database() : nullptr;
  bool result = false;
  if (_CivilIsCivilObj(document, id)) {
    TKanalSeam* kanal = _GetDbKanal(database);
    const AcDbObjectId linked = kanal ? kanal->GetUsrObjectOfPart(id) : AcDbObjectId();
    // From here on the linked user object is tested instead of the part. The alert appears only
    // for the object first asked about, since the walk to the parents passes report as false.
    if (!linked.isNull()) {
      id = linked;
      result = IsUsrClassListed(id);
    } else if (report) {
      _Alert(L"Element gehört nicht zum aktuellen Netz!");
    }
  }
  if (_CivilIsLandObj(document, id)) {
    TLandBridge* land = _GetDocLand(document);
    if (!land) return result;
    const std::int64_t code = land->GetLandKindCode(land->GetLandClass(database, id));
    // Land objects are matched by a kind code that shares the list with the class handles. They
    // are decided here and never reach the parent walk; a match found by the Civil test above
    // still counts.
    return std::find(usrClasses.begin(), usrClasses.end(), code) != usrClasses.end() || result;
  }
  TAcadOpenObj* record = _OpenAcDbObject(database, id, acad::kForRead, L"TEvent::IsUsrObjFilterValid");
  if (!record) return result;
  const bool entity = acad::AcRxObject::cast<acad::AcDbEntity>(record->Object) != nullptr;
  const bool usrObject = !entity && record->GetQorObject();
  _CloseAcDbObject(&record, false, L"TEvent::IsUsrObjFilterValid");
  if (usrObject) result = result || IsUsrClassListed(id);
  // An entity is judged by its parents; a parent that fails by its own.
  if (entity || (usrObject && !result && visited.size() > 1)) {
    AcDbObjectIdArray parents;
    if (_ObjectGetParentList(database, id, &parents, 15) > 0) {
      // Once parents exist, the object's own result no longer counts and one matching parent is
      // enough. Without parents the result found so far stands.
      result = false;
      for (AcDbObjectId parent : parents) {
        // The recursive test may replace the id it is given, so it works on a copy and the caller
        // keeps the object it had.
        AcDbObjectId tested = parent;
        if (IsUsrObjFilterValid(tested, false, visited)) return true;
      }
    }
  }
  return result;
}

AcDbObjectIdArray TEvent::GetObjectsAtPoint(const AcGePoint3d& point) const {
  AcDbObjectIdArray taken;
  // The lambda takes the id by value because IsObjectValid may replace it; the replacement is what
  // gets stored. Two parts linked to one user object enter that object twice.
  const auto keep = [&](AcDbObjectId id) {
    if (IsObjectValid(id, false)) taken.append(id);
  };
  if (IsJigRunning()) {
    // The jig's filter is installed just for this query if it was not in place, and removed again
    // only in that case, so a filter that was already working is left alone.
    const bool installed = !jig->isFilterInstalled();
    if (installed) jig->installFilter();
    AcDbObjectIdArray ids;
    jig->getPickedIds(ids);
    if (installed) jig->removeFilter();
    for (AcDbObjectId id : ids) keep(id);
    return taken;
  }
  const acad::ads_point at = {point.x, point.y, point.z};
  acad::ads_name set{};
  // ":E" takes everything under the pick aperture, not just the topmost entity. The selection set
  // is a host resource and has to be freed after a successful call.
  const int status = acad::acedSSGet(L":E", at, nullptr, nullptr, set);
  if (status == acad::RTNORM) {
    std::int32_t length = 0;
    acad::acedSSLength(set, &length);
    for (std::int32_t i = 0; i < length; ++i) {
      acad::ads_name entity{};
      AcDbObjectId id;
      if (acad::acedSSName(set, i, entity) == acad::RTNORM && acad::acdbGetObjectId(id, entity) == acad::eOk) keep(id);
    }
    acad::acedSSFree(set);
  } else if (status == acad::RTREJ && inputPointFilter) {
    // The host cannot tell what lies under the aperture: the filter saw it.
    for (AcDbObjectId id : inputPointFilter->GetPickedEntities()) keep(id);
  }
  return taken;
}

// --- Passes ---------------------------------------------------------------------------

TEvent::~TEvent() {
  for (TStatusBlockField* field : options) delete field;
  delete jig;
  // The host's keyword callback must not reach a deleted event.
  if (inputEvent == this) inputEvent = nullptr;
}

bool TEvent::JigMode() const {
  CDocData* data = docData(document);
  return data && data->GetJigEvent() > 0;
}

// The document setting alone is not enough: the jig object exists only while JigPass runs, so this
// also guards the pointer for the callers.
bool TEvent::IsJigRunning() const { return jig && JigMode(); }

void TEvent::SetPointMode() {
  // A running jig is switched at once. A classic prompt already waiting is not; its pass compares
  // the mode when the input returns and lets the loop begin a new pass in the new mode.
  selectionMode = 0;
  if (IsJigRunning()) jig->setMode(0);
}

void TEvent::SetSelectionMode() {
  selectionMode = 1;
  if (IsJigRunning()) jig->setMode(1);
}

bool TEvent::EnableMainWindow() {
  // The remembered window also marks the work as done, so later passes of the loop do not take the
  // drawing window for the dialog.
  if (foregroundWindow) return mainWindowEnabled != 0;
  mainWindowEnabled = 0;
  foregroundWindow = win::GetForegroundWindow();
  if (!foregroundWindow) return false;
  const win::HWND main = _GetMainWindowHandle();
  if (main && !win::IsWindowEnabled(main)) {
    // A modal dialog of the module is up: the operator must reach the drawing.
    win::EnableWindow(main, win::TRUE);
    _SetWindowFocus(main);
    mainWindowEnabled = 1;
  }
  return true;
}

bool TEvent::RestoreMainWindow() {
  // Undoes only what EnableMainWindow changed: a main window that was enabled from the start is
  // not disabled here. If the remembered window is no longer visible, the main window stays
  // enabled.
  if (!foregroundWindow || !mainWindowEnabled) return false;
  mainWindowEnabled = 0;
  const win::HWND main = _GetMainWindowHandle();
  if (!win::IsWindowVisible(foregroundWindow) || !main) return false;
  win::EnableWindow(main, win::FALSE);
  if (foregroundWindow != main) _SetWindowFocus(foregroundWindow);
  foregroundWindow = nullptr;
  return true;
}

void TEvent::StartEvent() {
  EnableMainWindow();
  // Point input begins with nothing selected, while a selection event keeps what is there because
  // SelectionPass may use it.
  if (selectionMode == 0) {
    modelOf(*this);
    _SelectionClearAll(document ? document->database() : nullptr);
  }
  if (JigMode()) {
    JigPass();
    return;
  }
  // Requests left from the previous pass are cleared before input begins; otherwise the loop would
  // take them for new ones after this pass.
  breakRequested = terminateRequested = 0;
  ended = 0;
  acad::AcEdInputPointManager* manager = document ? document->inputPointManager() : nullptr;
  acad::AcEdInputPointFilter* previous = nullptr;
  if (manager) {
    inputPointFilter = new qorInputPointFilter(kind);
    // The manager has one current point filter, so the one found is revoked, remembered and
    // registered again after the pass. Forced picking makes the host track entities under the
    // cursor even when no command needs them, and its on and off calls must stay paired.
    previous = manager->currentPointFilter();
    if (previous) manager->revokePointFilter();
    manager->registerPointFilter(inputPointFilter);
    manager->turnOnForcedPick();
  }
  modelOf(*this);
  qorString prompt = qorString(L"\n") + _GetStatusText(document);
  qorString keywords;
  BuildKeywordText(keywords, 2, L" ");
  // The host gets the words in keyword form, while the operator sees them in brackets with
  // slashes, as in "[Fang<an>/Breite]".
  if (!keywords.IsEmpty()) {
    qorString shown;
    prompt += qorString(L" [") + BuildKeywordText(shown, 0, L"/") + L"]";
  }
  const bool result = ClassicPass(prompt, keywords);
  if (manager && inputPointFilter) {
    manager->turnOffForcedPick();
    // The filter is taken from the manager before it is deleted, so the host is not left with a
    // dangling pointer. It is revoked only if it is still the current one.
    if (manager->currentPointFilter() == inputPointFilter) manager->revokePointFilter();
    if (previous) manager->registerPointFilter(previous);
    delete inputPointFilter;
    inputPointFilter = nullptr;
  }
  // A cancel, a terminate or the module's answer 0 all arrive as false and become a break request,
  // which Run then acts on.
  if (!result) breakRequested = 1;
}

bool TEvent::ClassicPass(const qorString& prompt, const qorString& keywords) {
  return selectionMode == 1 ? SelectionPass(prompt, keywords) : PointPass(prompt, keywords);
}

bool TEvent::SendSelection(const AcDbObjectIdArray& ids, const AcGePoint3d& point) {
  // The module gets a pointer into the event's own array, so the ids live beyond the caller's
  // local list. An empty selection is sent as null with length 0.
  pickedIds = ids;
  ModelHandle model = modelOf(*this);
  if (!model) return true;
  _ModulEvents().Select(model, pickedIds.isEmpty() ? nullptr : &pickedIds[0], pickedIds.length(), point.x, point.y,
                        point.z, userData(*this));
  return eventOption(document) != 0;
}

bool TEvent::SelectionPass(const qorString& prompt, const qorString& keywords) {
  AcDbObjectIdArray ids;
  if (CDocData* data = docData(document)) {
    // The pick list is used up by this pass: it is emptied even if nothing fits, so the next pass
    // asks the operator instead of sending the same objects again. Objects are compared by DXF
    // name only, and without a filter none of them match.
    AcDbObjectIdArray picked = data->GetPickList();
    AcDbObjectIdArray none;
    data->SetPickList(none);
    const qorArray<qorString> names = GetClassNames();
    for (AcDbObjectId id : picked)
      if (names.Contains(_GetObjectDxfName(id))) ids.append(id);
  }
  // What was selected before the event and fits the filter is the selection.
  if (!ids.isEmpty()) return SendSelection(ids, AcGePoint3d());

  inputActive = 1;
  acad::resbuf* filter = BuildClassFilter();
  acad::SelectionKeywordCallback previousCallback = nullptr;
  // The keyword callback is a setting of the host, not of this call, so the previous one is kept
  // and put back as soon as the prompt returns.
  acad::acedSSGetKwordCallbackPtr(&previousCallback);
  acad::acedSSSetKwordCallbackPtr(_EventKeywordCallback);
  inputEvent = this;
  const wchar_t* prompts[2] = {prompt.GetWide(), L""};
  acad::ads_name set{};
  // ":$" makes the host take the texts in the prompts array and ":K" makes it accept the keyword
  // list, so ":K" is given only when there are keywords.
  const int status = acad::acedSSGet(keywords.IsEmpty() ? L"_+.+W:S:E:$" : L"_+.+W:S:E:$:K", prompts,
                                     keywords.IsEmpty() ? nullptr : keywords.GetWide(), filter, set);
  acad::acutRelRb(filter);
  inputEvent = nullptr;
  acad::acedSSSetKwordCallbackPtr(previousCallback);
  inputActive = 0;

  if (status == acad::RTCAN || terminateRequested) {
    if (status == acad::RTNORM) acad::acedSSFree(set);
    return false;
  }
  // A miss, or a switch to point mode during the prompt, is no end: the set is dropped and true
  // lets the loop start another pass.
  if (status != acad::RTNORM || selectionMode != 1) {
    if (status == acad::RTNORM) acad::acedSSFree(set);
    return true;
  }
  AcGePoint3d pickPoint = inputPointFilter ? inputPointFilter->GetLastPoint() : AcGePoint3d();
  std::int32_t length = 0;
  acad::acedSSLength(set, &length);
  acad::AcDbDatabase* database = document ? document->database() : nullptr;
  bool snapped = false;
  for (std::int32_t i = 0; i < length; ++i) {
    acad::ads_name entity{};
    AcDbObjectId id;
    if (acad::acedSSName(set, i, entity) != acad::RTNORM || acad::acdbGetObjectId(id, entity) != acad::eOk) continue;
    TDynObjHandle handle = nullptr;
    if (_ObjectIsDynamic(document, id, handle)) continue;
    // IsObjectValid may turn the id into a user object, which is no curve. The picked entity is
    // kept so that the snap below works on its geometry.
    const AcDbObjectId picked = id;
    if (!IsObjectValid(id, true)) continue;
    // The first accepted curve moves the pick point onto itself, and later ones leave it there.
    // Passing false keeps the closest point within the ends of the curve instead of on its
    // extension.
    if (!snapped) {
      if (TAcadOpenObj* record = _OpenAcDbObject(database, picked, acad::kForRead, L"TEvent::StartEvent")) {
        if (const auto* curve = acad::AcRxObject::cast<acad::AcDbCurve>(record->Object)) {
          AcGePoint3d closest;
          const acad::ErrorStatus es = curve->getClosestPointTo(pickPoint, closest, false);
          if (es == acad::eOk) {
            pickPoint = closest;
            snapped = true;
          } else {
            qorString text;
            text.Format(L"%s: get snap-point (%s)", L"TEvent::StartEvent", acad::acadErrorStatusText(es));
            _PrintMessage(text);
          }
        }
        _CloseAcDbObject(&record, false, L"TEvent::StartEvent");
      }
    }
    ids.append(id);
  }
  acad::acedSSFree(set);
  if (ids.isEmpty()) {
    _PrintMessage(L"Kein Objekt gefunden!");
    return true;
  }
  return SendSelection(ids, pickPoint);
}

bool TEvent::PointPass(const qorString& prompt, const qorString& keywords) {
  // acedInitGet applies only to the next input call, so nothing may come between it and
  // acedGetPoint. With keywords present Enter is refused; without them it ends the prompt and
  // falls through to the last line.
  if (!keywords.IsEmpty()) acad::acedInitGet(acad::RSG_NONULL, keywords.GetWide());
  inputActive = 1;
  acad::ads_point point = {0, 0, 0};
  const int status = acad::acedGetPoint(nullptr, prompt.GetWide(), point);
  inputActive = 0;
  if (status == acad::RTCAN || terminateRequested) return false;
  if (selectionMode == 1) return true;
  if (status == acad::RTNORM) {
    acad::resbuf from{}, to{};
    // acedGetPoint answers in user coordinates, but the module gets world coordinates. With a UCS
    // moved to (100, 50, 0) and parallel axes, a pick at (1, 2, 0) is sent as (101, 52, 0). If the
    // conversion fails, the point goes out as picked.
    from.restype = to.restype = acad::RTSHORT;
    from.resval.rint = acad::kUserCs;
    to.resval.rint = acad::kWorld;
    acad::ads_point world = {point[0], point[1], point[2]};
    if (acad::acedTrans(point, &from, &to, 0, world) != acad::RTNORM) std::copy(point, point + 3, world);
    ModelHandle model = modelOf(*this);
    if (!model) return true;
    _ModulEvents().Point(model, world[0], world[1], world[2], userData(*this));
    return eventOption(document) != 0;
  }
  if (status == acad::RTKWORD) {
    wchar_t text[256] = {};
    // A longer text than the host's keywords is no keyword of ours.
    if (acad::acedGetInput(text, 256) == acad::RTNORM && std::wcslen(text) <= 131) {
      if (acad::resbuf* messages = OnKeyword(qorString(text))) {
        if (messages->restype == acad::RTSTR && messages->resval.rstring)
          _PrintMessage(qorString(messages->resval.rstring));
        acad::acutRelRb(messages);
      }
    }
  }
  return eventOption(document) != 0;
}

void TEvent::JigPass() {
  // A jig is already waiting, so a nested start leaves it alone instead of replacing the pointer
  // under it.
  if (jig) return;
  jig = new qorDynObjsJig;
  _JigSetDocumentList(document, jig);
  breakRequested = terminateRequested = 0;
  ended = 0;
  TEventJigParams params;
  params.keywordCallback = _EventKeywordCallback;
  // The filter parts are handed over as functions rather than results, so the jig sees classes and
  // kinds as they are when it asks. They capture this event, which must outlive the dynGet call
  // below.
  params.filterBuilder = [this] { return BuildClassFilter(); };
  params.objectTest = [this](AcDbObjectId& id, bool report) { return IsObjectValid(id, report); };
  params.terminate = [this] { Terminate(); };
  params.classNames = [this] { return GetClassNames(); };
  params.prompt = qorString(L"\n") + _GetStatusText(document);
  // The jig offers its own area words.
  BuildKeywordText(params.keywordList, 2, L" ");
  BuildKeywordText(params.displayList, 0, L" ");
  params.selectionMode = selectionMode;
  params.document = document;
  params.modulKind = kind;
  params.userValue = userValue;
  jig->setParams(params);
  inputEvent = this;
  inputActive = 1;
  const int status = jig->dynGet();
  inputActive = 0;
  inputEvent = nullptr;
  if (status == acad::RTCAN) breakRequested = 1;
  delete jig;
  jig = nullptr;
}

void TEvent::Break() {
  breakRequested = 1;
  // Waiting input is only woken here, by a command or through the jig. The event stays unfinished;
  // the loop calls Break again once the pass has returned, and only then is the module asked.
  if (inputActive) {
    if (!JigMode())
      acadRunCommand(document, L"qorBreak", false);
    else if (jig)
      jig->requestBreak();
  } else if (!ended) {
    ModelHandle model = modelOf(*this);
    std::uint8_t answer = 0;
    if (model) {
      _ModulEvents().Break(model, userData(*this));
      answer = eventOption(document);
      // The module wanted to go on, but the event is ending anyway, so it gets the Break event a
      // second time and its answer is no longer read.
      if (answer == 1 && terminateRequested) {
        _ModulEvents().Break(model, userData(*this));
      }
    }
    // Without a terminate, the answer 1 leaves the event alive and Run starts another pass; with
    // 0, or without a model, it ends here.
    if (terminateRequested || answer != 1) ended = 1;
  }
  RestoreMainWindow();
  if (savedSelectionCycling >= 0) {
    acadSetVarAsInt(document ? document->database() : nullptr, L"SELECTIONCYCLING", savedSelectionCycling);
    savedSelectionCycling = -1;
  }
}

void TEvent::Terminate() {
  // The flag belongs to the file, not to one event: while any pass runs, a terminate for another
  // event is only marked too. The running loop then ends its own event through Break.
  if (eventLoopRunning) {
    terminateRequested = 1;
    if (IsJigRunning()) jig->requestBreak();
    return;
  }
  if (ended) return;
  terminateRequested = 1;
  Break();
}

void TEvent::Run() {
  if (ModelHandle model = modelOf(*this)) {
    ended = 0;
    _ModulEvents().InitLoop(model, userData(*this));
  } else {
    ended = 0;
  }
  acad::AcDbDatabase* database = document ? document->database() : nullptr;
  // The value is read only when none is saved, so a second Run cannot replace the operator's
  // setting with the 0 written here.
  if (savedSelectionCycling < 0) {
    const int cycling = acadGetVarAsInt(database, L"SELECTIONCYCLING");
    if (cycling > 0) {
      savedSelectionCycling = cycling;
      acadSetVarAsInt(database, L"SELECTIONCYCLING", 0);
    }
  }
  // Passes follow one another without a pause until Break sets ended. A pass that raised neither
  // flag, such as an ordinary pick, simply starts the next one.
  for (;;) {
    eventLoopRunning = true;
    StartEvent();
    eventLoopRunning = false;
    if (breakRequested || terminateRequested) {
      Break();
      if (ended) break;
    }
  }
}

// --- The list -------------------------------------------------------------------------

TEvent* TEventList::RegEventHandler(std::int64_t userValue) {
  // The former current event is told to end but stays in the list, since its loop may still be on
  // the stack. Start or UnregEventHandler deletes it once it has ended.
  if (current_) current_->Terminate();
  auto* event = new TEvent;
  event->document = document_;
  event->kind = kind_;
  event->userValue = userValue;
  events_.push_back(event);
  current_ = event;
  return event;
}

void TEventList::Remove(TEvent* event) {
  const auto it = std::find(events_.begin(), events_.end(), event);
  if (it == events_.end()) return;
  events_.erase(it);
  if (current_ == event) current_ = nullptr;
  delete event;
}

void TEventList::UnregEventHandler(TEvent* event) {
  // The module may hold a pointer to an event that is already deleted, so it is looked up before
  // it is used. An event that is still active is only told to end and is deleted later.
  if (!Contains(event)) return;
  if (event->IsEnded())
    Remove(event);
  else
    event->Terminate();
}

bool TEventList::Contains(const void* event) const {
  // Only the address is compared and nothing is read through it, so a stale pointer may be asked
  // about.
  return event && std::find(events_.begin(), events_.end(), event) != events_.end();
}

void TEventList::Start() {
  // Each older event is asked once: one whose input still waits cannot end
  // now and stays until a later start finds it ended.
  const std::vector<TEvent*> older = events_;
  for (TEvent* event : older) {
    // The loop runs over a copy because Remove changes the list. The module is called from Break
    // and may unregister events meanwhile, so an entry is looked up again before it is touched.
    if (event == current_ || !Contains(event)) continue;
    event->Break();
    if (event->IsEnded())
      Remove(event);
    else
      event->Terminate();
  }
  if (current_) current_->Run();
}

void TEventList::BreakCurrent() {
  if (current_) current_->Break();
}

bool TEventList::HasRunningEvent() const { return current_ && !current_->IsEnded(); }

void TEventList::EnablePointEvents() {
  if (current_) current_->SetPointMode();
}

void TEventList::EnableSelectionEvents() {
  if (current_) current_->SetSelectionMode();
}

void TEventList::PutInputPoint(double x, double y, double z) {
  // Cursor moves are no longer passed on once the event has ended or been told to end, even if its
  // input has not yet returned.
  if (!current_ || current_->IsEnded() || current_->terminateRequested) return;
  if (ModelHandle model = modelOf(*current_)) _ModulEvents().Move(model, x, y, z, userData(*current_));
}

AcDbObjectIdArray TEventList::GetObjectsAtPoint(const AcGePoint3d& point) const {
  return current_ ? current_->GetObjectsAtPoint(point) : AcDbObjectIdArray();
}

void TEventList::AddUsrClass(std::int64_t classHandle) {
  if (current_) current_->AddUsrClass(classHandle);
}
void TEventList::DelUsrClass(std::int64_t classHandle) {
  if (current_) current_->DelUsrClass(classHandle);
}
void TEventList::ClrUsrClasses() {
  // Only the classes go; the kinds and the last picked objects stay, unlike in ClearFilter.
  if (current_) current_->usrClasses.clear();
}
void TEventList::AddObjKind(std::uint8_t objKind) {
  if (current_) current_->AddObjKind(objKind);
}
void TEventList::DelObjKind(std::uint8_t objKind) {
  if (current_) current_->DelObjKind(objKind);
}
void TEventList::ClrObjKinds() {
  if (current_) current_->objKinds.clear();
}
void TEventList::ClearFilter() {
  if (current_) current_->ClearFilter();
}

namespace {

// The work on the current event's option of the id; false without one.
template <class Work>
bool onField(TEvent* current, int id, Work work) {
  TStatusBlockField* field = current ? current->FindField(id) : nullptr;
  // The work runs only if the option exists, and its result is passed through. For the query
  // methods false can therefore mean either "no" or "no such option".
  return field && work(*field);
}

}  // namespace

int TEventList::AddField(const qorString& name, double minimum, double maximum, std::uint8_t visible,
                         std::uint8_t lockState, std::uint8_t kind) {
  // Option ids start at 1, so 0 is free to say that there is no current event.
  return current_ ? current_->AddField(name, minimum, maximum, visible, lockState, kind) : 0;
}

bool TEventList::DelField(int id) {
  // Unlike the other option methods, this one looks beyond the current event, from the oldest on,
  // and stops at the first event that has the id.
  for (TEvent* event : events_)
    if (event->DelField(id)) return true;
  return false;
}

bool TEventList::SetFieldMinMax(int id, double minimum, double maximum) {
  // The stored value is not adjusted; new limits take effect at the operator's next answer.
  // Setting both to 0 removes them.
  return onField(current_, id, [&](TStatusBlockField& f) {
    f.minimum = minimum;
    f.maximum = maximum;
    return true;
  });
}

bool TEventList::GetFieldValue(int id, double& value) const {
  return onField(current_, id, [&](TStatusBlockField& f) {
    value = f.value;
    return true;
  });
}

bool TEventList::SetFieldValue(int id, double value) {
  // Sets the value as given: limits and lock are not looked at, and no Value event goes to the
  // module.
  return onField(current_, id, [&](TStatusBlockField& f) {
    f.value = value;
    return true;
  });
}

bool TEventList::LockField(int id) {
  // False also when the option's lock state is fixed.
  return onField(current_, id, [](TStatusBlockField& f) { return f.SetLocked(true); });
}

bool TEventList::UnlockField(int id) {
  return onField(current_, id, [](TStatusBlockField& f) { return f.SetLocked(false); });
}

bool TEventList::IsFieldLocked(int id) const {
  return onField(current_, id, [](TStatusBlockField& f) { return f.IsLocked(); });
}

bool TEventList::EnableField(int id) {
  return onField(current_, id, [](TStatusBlockField& f) { return f.enabled = 1, true; });
}

bool TEventList::DisableField(int id) {
  return onField(current_, id, [](TStatusBlockField& f) { return f.enabled = 0, true; });
}

bool TEventList::IsFieldVisible(int id) const {
  return onField(current_, id, [](TStatusBlockField& f) { return f.visible != 0; });
}

bool TEventList::HideField(int id) {
  return onField(current_, id, [](TStatusBlockField& f) { return f.visible = 0, true; });
}

bool TEventList::ShowField(int id) {
  return onField(current_, id, [](TStatusBlockField& f) { return f.visible = 1, true; });
}

void TEventList::Clear() {
  // The events are deleted at once and without a Break event to the module, so none of them may
  // still be inside Run.
  for (TEvent* event : events_) delete event;
  events_.clear();
  current_ = nullptr;
}
