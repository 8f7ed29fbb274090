/*
 * Runs interactive point and object selection on the host's jig. setParams takes over an event's
 * parameters, then dynGet loops: drag() calls sampler for the cursor and update for the preview,
 * and the returned status becomes a sent point, a selection, a change of area or an end code. Mode
 * 1, selection, also installs a point filter and changes two snap variables; leaving the mode or
 * destroying the jig undoes both. The filter's picks feed the cursor highlight and the fallback in
 * getSelection. Rubber band, current point, point count and area mode together describe the area
 * being drawn.
 */
#include "interaction/SelectionJig.h"

#include <cmath>

#include "shell/DataManager.h"
#include "elements/DeferredChanges.h"
#include "shell/DocData.h"
#include "shell/HostCommands.h"
#include "shell/HostVariables.h"
#include "shell/Models.h"
#include "shell/StatusPane.h"
#include "dbopen/AcadOpenObj.h"
#include "datamodel/ObjectKind.h"
#include "datamodel/ObjectState.h"
#include "elements/LayerProperties.h"
#include "foundation/CivilNames.h"
#include "foundation/qorMessage.h"
#include "foundation/CivilNames.h"
#include "foundation/qorUtils.h"
#include "interaction/DynDbEntityList.h"
#include "interaction/DynamicObjects.h"
#include "interaction/ModulEvents.h"
#include "interaction/TaggedObjects.h"
#include "platform/acad/DbCurves.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbHatch.h"
#include "platform/acad/DbMText.h"
#include "platform/acad/DbPolyline.h"
#include "platform/acad/DbTable.h"
#include "platform/acad/Documents.h"
#include "platform/acad/Editor.h"
#include "platform/acad/HostApplicationServices.h"
#include "platform/acad/ResBuf.h"
#include "platform/acad/SelectionSets.h"

using acad::AcDbObjectId;
using acad::AcDbObjectIdArray;
using acad::AcGePoint3d;

namespace {

// Counts for the whole process, nested drags included.
int dragDepth = 0;

// Counts a running host drag, also when an exception leaves it.
class TDragCount {
 public:
  TDragCount() { ++dragDepth; }
  ~TDragCount() { --dragDepth; }
  // A copy would count down a second time for one count up.
  TDragCount(const TDragCount&) = delete;
  TDragCount& operator=(const TDragCount&) = delete;
};

const wchar_t kSnapMode[] = L"SNAPMODE";
const wchar_t kOsMode[] = L"OSMODE";
// Object snaps suspended.
constexpr std::int16_t kOsModeSuspended = 0x4000;

// The tolerance is absolute and per axis: 1.0 and 1.000000005 match, 1.0 and 1.0000001 do not.
bool samePoint(const AcGePoint3d& a, const AcGePoint3d& b) {
  return std::fabs(a.x - b.x) <= 1e-8 && std::fabs(a.y - b.y) <= 1e-8 && std::fabs(a.z - b.z) <= 1e-8;
}

// The entry belongs to the caller and is released with the chain it is linked into.
acad::resbuf* pointEntry(double x, double y) {
  acad::resbuf* entry = acad::acutNewRb(acad::RTPOINT);
  entry->resval.rpoint[0] = x;
  entry->resval.rpoint[1] = y;
  entry->resval.rpoint[2] = 0;
  return entry;
}

// An object whose persistent reactors hold a group is a member of it.
bool isGroupMember(const acad::AcDbObject* object) {
  for (const AcDbObjectId& reactor : object->persistentReactors()) {
    acad::AcDbObject* owner = nullptr;
    if (acad::acdbOpenObject(owner, reactor, acad::kForRead) != acad::eOk) continue;
    // The type is tested before the close, and the close comes before the return, so no owner
    // stays open.
    const bool group = acad::AcRxObject::cast<acad::AcDbGroup>(owner) != nullptr;
    owner->close();
    if (group) return true;
  }
  return false;
}

// The entities a filter passes, as the host's picked ids it saw last.
void filteredPicks(const qorJigInputPointSelectFilter* filter, AcDbObjectIdArray& out,
                   const std::function<bool(AcDbObjectId&, bool)>& objectTest) {
  out.setLogicalLength(0);
  if (!filter) return;
  // The test takes the id by reference and may replace it; the loop works on a copy and appends
  // what the test left in it.
  for (AcDbObjectId id : filter->pickedIds())
    if (!objectTest || objectTest(id, true)) out.append(id);
}

}  // namespace

int _JigGetDragDepth() { return dragDepth; }

acad::ErrorStatus qorJigInputPointSelectFilter::processInputPoint(const acad::AcEdInputPoint& input,
                                                                  acad::AcEdInputPointFilterResult&) {
  // An input without a computed point keeps the earlier picks. The result parameter is not
  // written, so the filter listens without altering the input.
  if (input.pointComputed()) picked_ = input.pickedEntities();
  return acad::eOk;
}

// --- prompts

qorArray<qorString> _JigSplitWords(const qorString& text) {
  qorArray<qorString> words;
  const std::wstring& wide = text.GetWideText();
  size_t at = 0;
  // Each pass finds the next non-blank and then the blank behind it or the end of the text, so
  // leading, doubled and trailing blanks give no empty words.
  while (at < wide.size()) {
    const size_t start = wide.find_first_not_of(L" \t\r\n", at);
    if (start == std::wstring::npos) break;
    size_t end = wide.find_first_of(L" \t\r\n", start);
    if (end == std::wstring::npos) end = wide.size();
    words.Add(qorString(wide.substr(start, end - start).c_str()));
    at = end;
  }
  return words;
}

// A row lists the prompts of one area mode in the order in which its points are asked for. The
// records belong to areas_ until the destructor deletes them.
TJigPrompts::TJigPrompts() {
  const auto row = [this](std::uint8_t areaMode, std::initializer_list<const wchar_t*> texts) {
    auto* record = new TAreaPrompts;
    record->areaMode = areaMode;
    for (const wchar_t* text : texts) record->prompts.Add(qorString(text));
    areas_.append(record);
  };
  row(1, {L"Erste Ecke des eingeschlossenen Fensters:", L"Gegenüberliegende Ecke:"});
  row(2,
      {L"Erster Kontrollpunkt des eingeschlossenen Polygons:", L"Nächster Kontrollpunkt:", L"Nächster Kontrollpunkt:"});
  row(3, {L"Kreismittelpunkt:", L"Radius des Kreises:"});
}

TJigPrompts::~TJigPrompts() {
  for (TAreaPrompts* record : areas_) delete record;
}

// The order of the words matters: dynGet takes keyword status n as the nth word of this text.
qorString TJigPrompts::getKeywords(std::uint8_t mode) const {
  qorString text = keywords;
  if (mode == 1) text += cAreaSelectKeywords;
  return text;
}

// The host expects the local words, an underscore and then the global words in the same order.
// Both halves are alike here: "A B" becomes "A B _ A B".
qorString TJigPrompts::getKeywordList(std::uint8_t mode) const {
  const qorString words = getKeywords(mode);
  qorString list = words;
  list += L" _ ";
  list += words;
  return list;
}

// An area text wins when both modes are set and the area has a row; otherwise the plain prompt
// gets the keywords in brackets, as in "P [A/B]". An index past the row's end repeats the last
// text, so three polygon texts serve any number of points.
qorString TJigPrompts::getPrompt(std::uint8_t mode, std::uint8_t areaMode, int index) const {
  if (mode != 0 && areaMode != 0) {
    for (const TAreaPrompts* record : areas_) {
      if (record->areaMode != areaMode) continue;
      const int count = record->prompts.GetCount();
      if (index < 0 || count == 0) return qorString();
      return record->prompts[index < count ? index : count - 1];
    }
  }
  qorString text = prompt;
  const qorArray<qorString> words = _JigSplitWords(getKeywords(mode));
  if (words.GetCount() > 0) {
    text += L" [";
    for (int i = 0; i < words.GetCount(); ++i) {
      if (i > 0) text += L"/";
      text += words[i];
    }
    text += L"]";
  }
  return text;
}

// --- the jig

qorDynObjsJig::qorDynObjsJig() {
  // Both variables start unflagged, so restoreMode writes nothing until saveMode has stored an old
  // value.
  for (const wchar_t* name : {kSnapMode, kOsMode}) {
    savedValues_[qorString(name)] = 0;
    savedFlags_[qorString(name)] = false;
  }
  // sampler and update dereference this pointer unchecked, so it has to be set from construction
  // on.
  currentPoint_ = &firstCorner_;
}

qorDynObjsJig::~qorDynObjsJig() {
  // In other modes setMode has already restored the variables and removed the filter.
  if (mode_ == 1) {
    restoreMode(kSnapMode);
    restoreMode(kOsMode);
    removeFilter();
  }
  setHighlight(highlighted_, false);
  dropRubberBand();
}

// The host redraws this entity while dragging; the rubber band shows because startArea appends it
// to the list.
acad::AcDbEntity* qorDynObjsJig::entity() const { return entityList_; }

// Without a jig, document data or list nothing is set; a jig that has no list gets -5001 from
// dynGet.
void _JigSetDocumentList(acad::AcApDocument* document, qorDynObjsJig* jig) {
  CDocData* data = qorDataManager::GetDocData(document);
  if (jig && data && data->GetJigList()) jig->setEntityList(data->GetJigList());
}

void qorDynObjsJig::setParams(const TEventJigParams& params) {
  prompts_.prompt = params.prompt;
  prompts_.keywords = params.displayList;
  userValue_ = params.userValue;
  document_ = params.document;
  modulKind_ = params.modulKind;
  // Needs the document and keywords assigned above: it installs the filter on the one and derives
  // keywordsOn_ from the other.
  setMode(params.selectionMode);
  if (params.point.x != 0 && params.point.y != 0 && !params.point.isEqualTo(basePoint_)) basePoint_ = params.point;
  keywordsOn_ = !params.displayList.IsEmpty() || mode_ == 1;
  keywordCallback_ = params.keywordCallback;
  filterBuilder_ = params.filterBuilder;
  objectTest_ = params.objectTest;
  terminate_ = params.terminate;
  classNames_ = params.classNames;
}

void qorDynObjsJig::setMode(std::uint8_t mode) {
  mode_ = mode;
  if (mode_ == 1) {
    if (!pointManager_ && document_ && !filter_) installFilter();
  } else {
    removeFilter();
  }
  saveMode(kSnapMode);
  saveMode(kOsMode);
  // Decided anew: a pass switched into selection mode offers the area
  // keywords its prompt shows.
  keywordsOn_ = !prompts_.keywords.IsEmpty() || mode_ == 1;
  // Makes sampler end a running drag and dynGet go round again, so that prompt, cursor and
  // keywords follow the new mode.
  restart_ = true;
}

// Works in both directions, by mode_: mode 1 stores the old value and changes the variable, other
// modes put it back. mode_ must therefore be set before the call.
void qorDynObjsJig::saveMode(const wchar_t* name) {
  const qorString key(name);
  if (mode_ == 1) {
    // A second save would read the jig's own value and lose the user's.
    if (savedFlags_[key]) return;
    acad::resbuf value{};
    // Left unflagged, a variable that could not be read is not written back later either.
    if (acad::acedGetVar(name, &value) != acad::RTNORM) return;
    const std::int16_t old = value.resval.rint;
    savedValues_[key] = old;
    savedFlags_[key] = true;
    acad::resbuf changed{};
    changed.restype = acad::RTSHORT;
    // SNAPMODE goes to 0. OSMODE keeps its bits and gains the suspending one: 37 becomes 16421,
    // and a value that has the bit stays as it is.
    changed.resval.rint = key == kSnapMode
                              ? std::int16_t{0}
                              : static_cast<std::int16_t>(old | (old & kOsModeSuspended ? 0 : kOsModeSuspended));
    acad::acedSetVar(name, &changed);
  } else {
    restoreMode(name);
  }
}

void qorDynObjsJig::restoreMode(const wchar_t* name) {
  const qorString key(name);
  if (!savedFlags_[key]) return;
  acad::resbuf value{};
  value.restype = acad::RTSHORT;
  value.resval.rint = savedValues_[key];
  acad::acedSetVar(name, &value);
  savedFlags_[key] = false;
}

void qorDynObjsJig::dropRubberBand() {
  if (!rubberBand_) return;
  if (entityList_)
    entityList_->removeEntity(rubberBand_);
  else
    delete rubberBand_;
  // Cleared on both paths, so a second drop does nothing and update finds no band to change.
  rubberBand_ = nullptr;
}

// Resets point, count and band together, because dynGet takes the next click as the area's first
// point when the count is 0.
void qorDynObjsJig::startArea(std::uint8_t areaMode) {
  currentPoint_ = &firstCorner_;
  pointCount_ = 0;
  dropRubberBand();
  if (areaMode == kAreaWindow || areaMode == kAreaPolygon)
    rubberBand_ = new acad::AcDbPolyline;
  else if (areaMode == kAreaCircle)
    rubberBand_ = new acad::AcDbCircle;
  // Relies on the list being set, which dynGet checks before its loop.
  if (rubberBand_) entityList_->appendEntity(rubberBand_);
  areaMode_ = areaMode;
}

std::uint8_t qorDynObjsJig::eventOption() const {
  const CDocData* data = document_ ? qorDataManager::GetDocData(document_) : nullptr;
  // Without document data the answer is 1, on which dynGet goes on; 0 makes it set -5002.
  return data ? data->GetEventOption() : 1;
}

void qorDynObjsJig::sendPoint() {
  // The number userValue_ travels as the pointer's own value and points to nothing. Without a
  // model no event is sent.
  if (ModelHandle model = _ModelFind(document_, modulKind_, true))
    _ModulEvents().Point(model, firstCorner_.x, firstCorner_.y, firstCorner_.z,
                         reinterpret_cast<void*>(static_cast<std::intptr_t>(userValue_)));
}

// Each round shows the prompt, drags, acts on the status and flushes queued changes, then decides
// about another round. RTNORM means that the point or selection went through, -5002 that the pass
// was ended or cancelled, -5001 that it gave nothing.
int qorDynObjsJig::dynGet() {
  if (breakRequested_) return -5002;
  currentPoint_ = &firstCorner_;
  dropRubberBand();
  if (!entityList_) return -5001;
  int result = -5001;
  for (;;) {
    bool goOn = false;
    // The zeros ask for the event's own prompt and keywords alone, without area texts.
    if (!prompts_.getPrompt(0, 0, 0).IsEmpty()) {
      prompts_.prompt = L"\n";
      prompts_.prompt += _GetStatusText(document_);
      setDispPrompt(L"%ls", prompts_.getPrompt(mode_, areaMode_, pointCount_).GetWide());
    }
    // Must be cleared before the drag, as sampler cancels at once while it is set.
    restart_ = false;
    result = -5001;
    if (mode_ == 1) {
      // getSelection switches on areaMode_, so the mode is lent for the look at the pick list and
      // put back, which keeps an area in progress.
      const std::uint8_t area = areaMode_;
      areaMode_ = kAreaPickFirst;
      const int preselected = getSelection();
      areaMode_ = area;
      // What was selected before the command is the pass's selection.
      if (preselected == acad::RTNORM) return eventOption() == 0 ? -5002 : acad::RTNORM;
    }
    DragStatus status;
    {
      // The inner scope ends the count when drag() returns, so events sent below no longer see
      // this drag as running.
      TDragCount counted;
      status = drag();
    }
    if (status == kNormal) {
      if (mode_ == 0) {
        sendPoint();
        result = acad::RTNORM;
      } else if (filterBuilder_) {
        auto* polyline = acad::AcRxObject::cast<acad::AcDbPolyline>(rubberBand_);
        auto* circle = acad::AcRxObject::cast<acad::AcDbCircle>(rubberBand_);
        switch (areaMode_) {
          case kAreaPick:
            result = getSelection();
            break;
          case kAreaWindow:
            // The first click fixes one corner and turns currentPoint_ to the other; the second
            // selects. If that fails, the area stays open and a further click tries again.
            if (pointCount_ == 0) {
              if (polyline) polyline->addVertexAt(polyline->numVerts(), {currentPoint_->x, currentPoint_->y});
              currentPoint_ = &secondCorner_;
              ++pointCount_;
            } else if ((result = getSelection()) == acad::RTNORM) {
              areaMode_ = kAreaPick;
            }
            break;
          case kAreaPolygon:
            // update moves the last vertex with the cursor. Adding another one leaves the former
            // last vertex in place and gives the cursor a new one.
            if (polyline) polyline->addVertexAt(polyline->numVerts(), {currentPoint_->x, currentPoint_->y});
            currentPoint_ = &secondCorner_;
            ++pointCount_;
            break;
          case kAreaCircle:
            // The first click is the centre, the second fixes the radius and selects.
            if (pointCount_ == 0) {
              if (circle) circle->setCenter(*currentPoint_);
              currentPoint_ = &secondCorner_;
              ++pointCount_;
            } else if ((result = getSelection()) == acad::RTNORM) {
              areaMode_ = kAreaPick;
            }
            break;
          default:
            break;
        }
      }
      // Read after the event has gone out, so a value set meanwhile counts.
      const std::uint8_t option = eventOption();
      if (option == 0) result = -5002;
      goOn = option == 1;
    } else if (status > 0 && keywordsOn_ && keywordCallback_) {
      const qorArray<qorString> words = _JigSplitWords(prompts_.getKeywords(mode_));
      // Keyword statuses count from 1, so status 2 is words[1]. A status past the list gives an
      // empty keyword.
      const qorString keyword = status <= words.GetCount() ? words[status - 1] : qorString();
      if (mode_ == 1) {
        // In mode 1 a word that names no area leads back to plain picking.
        std::uint8_t area = kAreaPick;
        if (keyword == L"Fenster")
          area = kAreaWindow;
        else if (keyword == L"FPolygon")
          area = kAreaPolygon;
        else if (keyword == L"FKreis")
          area = kAreaCircle;
        // Naming the area already active keeps the points set so far.
        if (area != areaMode_) startArea(area);
      }
      // The messages are not shown here; they are released.
      acad::acutRelRb(keywordCallback_(keyword.GetWide()));
      result = -5001;
      goOn = true;
    } else if (status == kCancel) {
      // Inside an area a cancel ends the area, and the result is -5001 or the selection's instead
      // of -5002. For a polygon with more than two vertices it is also the way to finish; the
      // selection has to run before areaMode_ is reset, because getSelection switches on it.
      if (mode_ == 1 && areaMode_ != kAreaPick) {
        const auto* polyline = acad::AcRxObject::cast<acad::AcDbPolyline>(rubberBand_);
        if (polyline && areaMode_ == kAreaPolygon && polyline->numVerts() > 2) result = getSelection();
        areaMode_ = kAreaPick;
        pointCount_ = 0;
        currentPoint_ = &firstCorner_;
        goOn = true;
      } else {
        result = -5002;
      }
    } else if (status == kNull) {
      result = -5002;
    } else if (status == kOther) {
      // A requested break is an expected end and gets no message.
      if (breakRequested_) {
        result = -5002;
      } else {
        _PrintMessage(qorString(L"Jig-Loop: Event unerwartet beendet (other)"));
        result = -5001;
      }
      if (terminate_) terminate_();
    } else {
      _PrintMessage(qorString(L"Jig-Loop: unerwarter Rückgabewert (?\?\?)"));
      result = -5001;
    }
    // Runs in each round after the drag has returned, cancelled rounds included.
    if (document_ && !_ModelJigChanges().IsEmpty()) _ModelFlushChangesJig(document_->database(), false);
    // A restart goes round again, and so does an unfinished area in mode 1. A plain pick without a
    // restart ends after one round.
    if (!(restart_ || (areaMode_ != kAreaPick && (mode_ == 1 || goOn)))) break;
  }
  return result;
}

acad::AcEdJig::DragStatus qorDynObjsJig::sampler() {
  // Ends the running drag from within; dynGet then leaves, or goes round again because restart_ is
  // still set.
  if (breakRequested_ || restart_) return kCancel;
  if (keywordsOn_) setKeywordList(prompts_.getKeywordList(mode_).GetWide());
  setUserInputControls(static_cast<UserInputControls>(kDontUpdateLastPoint | kAccept3dCoordinates));
  setSpecialCursorType(mode_ == 1 && areaMode_ == kAreaPick ? kEntitySelect : kCrosshair);
  AcGePoint3d point = *currentPoint_;
  const DragStatus status =
      basePoint_.x != 0 && basePoint_.y != 0 ? acquirePoint(point, basePoint_) : acquirePoint(point);
  // Compared before currentPoint_ is overwritten; kNoChange spares the host an update for a cursor
  // that has not moved.
  if (status == kNormal && samePoint(point, *currentPoint_)) return kNoChange;
  *currentPoint_ = point;
  return status;
}

bool qorDynObjsJig::update() {
  // Sent ahead of the mode test, so modules hear of cursor moves in point mode too.
  if (document_) _ModulEvents().InputPoint(document_, modulKind_, currentPoint_->x, currentPoint_->y, currentPoint_->z);
  if (mode_ != 1) return true;
  auto* polyline = acad::AcRxObject::cast<acad::AcDbPolyline>(rubberBand_);
  auto* circle = acad::AcRxObject::cast<acad::AcDbCircle>(rubberBand_);
  switch (areaMode_) {
    case kAreaWindow:
      if (pointCount_ > 0 && polyline) {
        // Vertex 0 is the clicked corner, these are the other three. From (0,0) to (4,3) they are
        // (0,3), (4,3) and (4,0).
        const acad::AcGePoint2d corners[3] = {
            {firstCorner_.x, secondCorner_.y}, {secondCorner_.x, secondCorner_.y}, {secondCorner_.x, firstCorner_.y}};
        // The first move adds the three vertices; later moves find four and shift them.
        const bool complete = polyline->numVerts() == 4;
        for (unsigned i = 0; i < 3; ++i) {
          if (complete)
            polyline->setPointAt(i + 1, corners[i]);
          else
            polyline->addVertexAt(polyline->numVerts(), corners[i]);
        }
        polyline->setClosed(true);
      }
      break;
    case kAreaPolygon:
      if (pointCount_ > 0 && polyline) {
        const acad::AcGePoint2d at{currentPoint_->x, currentPoint_->y};
        // After the first click there is one vertex, so the first move adds the trailing one and
        // later moves shift it.
        if (polyline->numVerts() == 1)
          polyline->addVertexAt(1, at);
        else
          polyline->setPointAt(polyline->numVerts() - 1, at);
        polyline->setClosed(polyline->numVerts() > 2);
      }
      break;
    case kAreaCircle:
      // The first corner serves as centre and the second follows the cursor: (0,0) and (3,4) give
      // radius 5.
      if (pointCount_ > 0 && circle) circle->setRadius(firstCorner_.distanceTo(secondCorner_));
      break;
    case kAreaPick:
      selectionHighlight();
      break;
    default:
      break;
  }
  return true;
}

// --- the filter, selection and highlight

void qorDynObjsJig::installFilter() {
  if (pointManager_ || !document_ || filter_) return;
  acad::AcEdInputPointManager* manager = document_->inputPointManager();
  if (!manager) return;
  pointManager_ = manager;
  filter_ = new qorJigInputPointSelectFilter;
  // The earlier filter is remembered and revoked before this one is registered; removeFilter
  // registers it again.
  previousFilter_ = manager->currentPointFilter();
  if (previousFilter_) manager->revokePointFilter();
  manager->registerPointFilter(filter_);
  // Has the host determine the entities under the cursor at each input, which processInputPoint
  // stores.
  manager->turnOnForcedPick();
}

void qorDynObjsJig::removeFilter() {
  if (!pointManager_) return;
  pointManager_->turnOffForcedPick();
  // Another filter that has become current since is not revoked.
  if (pointManager_->currentPointFilter() == filter_) pointManager_->revokePointFilter();
  if (previousFilter_) pointManager_->registerPointFilter(previousFilter_);
  previousFilter_ = nullptr;
  delete filter_;
  filter_ = nullptr;
  pointManager_ = nullptr;
  // Without the filter's picks nothing would move the highlight any more, so it is switched off
  // here.
  setHighlight(highlighted_, false);
}

void qorDynObjsJig::getPickedIds(AcDbObjectIdArray& ids) const { filteredPicks(filter_, ids, nullptr); }

void qorDynObjsJig::getSelectedObjects(const acad::ads_name set, AcDbObjectIdArray& ids) {
  std::int32_t length = 0;
  if (acad::acedSSLength(set, &length) != acad::RTNORM) return;
  // The comparison at the end ignores ids the array held before, so the message appears when this
  // set added none.
  const int before = ids.length();
  for (std::int32_t i = 0; i < length; ++i) {
    acad::ads_name entity{};
    AcDbObjectId id;
    if (acad::acedSSName(set, i, entity) != acad::RTNORM || acad::acdbGetObjectId(id, entity) != acad::eOk) continue;
    TDynObjHandle dynamic = nullptr;
    if (_ObjectIsDynamic(document_, id, dynamic)) continue;
    if (objectTest_ && objectTest_(id, true)) ids.append(id);
  }
  if (ids.length() == before) _PrintMessage(qorString(L"Kein Objekt gefunden!"));
}

// Asks the host in the way areaMode_ calls for, keeps the ids that pass, falls back to the object
// under the cursor and sends everything in one event. The answer is the selection's code and does
// not tell whether ids were sent.
int qorDynObjsJig::getSelection() {
  // The chain belongs to this call, so each early return has to release it as well.
  acad::resbuf* filter = filterBuilder_ ? filterBuilder_() : nullptr;
  int result = -5001;
  AcDbObjectIdArray ids;
  const auto select = [&](const wchar_t* mode, const void* first, const void* second) {
    result = acad::acedSSGet(mode, first, second, filter, selectionSet_);
    getSelectedObjects(selectionSet_, ids);
  };
  switch (areaMode_) {
    case kAreaPick: {
      const acad::ads_point at = {firstCorner_.x, firstCorner_.y, 0};
      select(L"_:E", at, nullptr);
      break;
    }
    case kAreaWindow: {
      const acad::ads_point first = {firstCorner_.x, firstCorner_.y, 0};
      const acad::ads_point second = {secondCorner_.x, secondCorner_.y, 0};
      select(L"_W", first, second);
      break;
    }
    case kAreaPolygon:
    case kAreaCircle: {
      acad::resbuf* chain = nullptr;
      acad::resbuf** tail = &chain;
      if (areaMode_ == kAreaPolygon) {
        if (const auto* polyline = acad::AcRxObject::cast<acad::AcDbPolyline>(rubberBand_)) {
          for (unsigned i = 0; i < polyline->numVerts(); ++i) {
            AcGePoint3d vertex;
            polyline->getPointAt(i, vertex);
            *tail = pointEntry(vertex.x, vertex.y);
            tail = &(*tail)->rbnext;
          }
        }
      } else if (const auto* circle = acad::AcRxObject::cast<acad::AcDbCircle>(rubberBand_)) {
        const AcGePoint3d centre = circle->center();
        const double radius = circle->radius();
        // The circle goes to the host as a polygon of 180 corners, 2 degrees apart: i = 45 is 90
        // degrees, straight above the centre. The corners lie on the circle and the sides just
        // within it, about 0.015 at radius 100.
        for (int i = 0; i < 180; ++i) {
          const double angle = i * 0.03490658503988659;
          *tail = pointEntry(centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle));
          tail = &(*tail)->rbnext;
        }
      }
      // No band or no vertices means no polygon to ask with.
      if (!chain) {
        acad::acutRelRb(filter);
        return -5001;
      }
      select(L"_WP", chain, nullptr);
      acad::acutRelRb(chain);
      break;
    }
    case kAreaPickFirst: {
      CDocData* data = document_ ? qorDataManager::GetDocData(document_) : nullptr;
      if (data) {
        // The test gets false for ids from the pick list and true for those the host selected or
        // the cursor touched.
        for (AcDbObjectId id : data->GetPickList())
          if (!objectTest_ || objectTest_(id, false)) ids.append(id);
      }
      // Also covers missing document data, so data is set below. dynGet takes the -5001 as a sign
      // to go on to the drag.
      if (ids.isEmpty()) {
        acad::acutRelRb(filter);
        return -5001;
      }
      // Cleared once taken, so that the next round does not deliver the same ids again.
      data->ClearPickList();
      result = acad::RTNORM;
      break;
    }
    default:
      break;
  }
  acad::acutRelRb(filter);
  // Nothing the host selected passed: the object under the cursor stands in
  // when the event's classes take every class of its kind.
  if (ids.isEmpty() && isFilterInstalled() && document_) {
    AcDbObjectIdArray picks;
    filteredPicks(filter_, picks, objectTest_);
    if (!picks.isEmpty()) {
      qorArray<qorString> classNames;
      _GetObjectKindClassNames(_ObjectGetKind(document_->database(), picks[0]), classNames);
      qorArray<qorString> dxfNames;
      for (int i = 0; i < classNames.GetCount(); ++i) {
        const qorString dxfName = _GetClassDxfName(classNames[i]);
        if (!dxfName.IsEmpty() && dxfNames.Find(dxfName) < 0) dxfNames.Add(dxfName);
      }
      const qorArray<qorString> accepted = classNames_ ? classNames_() : qorArray<qorString>();
      // Starts false for a kind without DXF names, as an empty list would otherwise pass as fully
      // accepted. With names X and Y, accepting X alone is not enough.
      bool all = dxfNames.GetCount() > 0;
      for (int i = 0; all && i < dxfNames.GetCount(); ++i) all = accepted.Find(dxfNames[i]) >= 0;
      if (all) ids.append(picks[0]);
    }
  }
  // The pick-first branch sets RTNORM by hand and has no host set to free.
  if (result == acad::RTNORM && areaMode_ != kAreaPickFirst) {
    acad::acedSSFree(selectionSet_);
    selectionSet_[0] = selectionSet_[1] = 0;
  }
  sentIds_.setLogicalLength(0);
  if (!ids.isEmpty()) {
    if (areaMode_ == kAreaPick && !highlighted_.isNull()) {
      const int at = ids.find(highlighted_);
      // The highlighted object is the one the user saw offered, so it goes first: with C
      // highlighted, {A, B, C} becomes {C, B, A}.
      if (at > 0) std::swap(ids[0], ids[at]);
    }
    // The event gets a pointer into this member, so the ids outlast the local array.
    sentIds_ = ids;
    if (ModelHandle model = _ModelFind(document_, modulKind_, true))
      _ModulEvents().Select(model, &sentIds_[0], sentIds_.length(), firstCorner_.x, firstCorner_.y, firstCorner_.z,
                            reinterpret_cast<void*>(static_cast<std::intptr_t>(userValue_)));
  }
  return result;
}

void qorDynObjsJig::selectionHighlight() {
  if (!isFilterInstalled()) return;
  AcDbObjectIdArray picks;
  filteredPicks(filter_, picks, objectTest_);
  if (picks.isEmpty() || !isPreviewAllowed(picks[0])) {
    setHighlight(highlighted_, false);
    return;
  }
  const AcDbObjectId first = picks[0];
  if (_DPLTagGet(document_, first) != 0) {
    // Its highlight is the tag's and stays.
    if (first == highlighted_) highlighted_ = AcDbObjectId();
    return;
  }
  if (first == highlighted_) return;
  // The old highlight goes off first. In the other order highlighted_ would already name the new
  // object and switch it off again.
  setHighlight(highlighted_, false);
  setHighlight(first, true);
}

void qorDynObjsJig::setHighlight(AcDbObjectId id, bool on) {
  // Callers may pass highlighted_ without checking whether anything is highlighted.
  if (id.isNull() || id.isErased() || !document_) return;
  if (_DPLTagGet(document_, id) != 0) {
    if (id == highlighted_) highlighted_ = AcDbObjectId();
    return;
  }
  _FlashObject(document_->database(), id, on);
  highlighted_ = on ? id : AcDbObjectId();
}

bool qorDynObjsJig::isPreviewAllowed(AcDbObjectId id) {
  acad::AcDbDatabase* database = id.database();
  // The setting of the drawing being worked in: an external reference's own
  // drawing would never exclude itself.
  acad::AcDbDatabase* working = acad::acdbHostApplicationServices()->workingDatabase();
  int rest = qorGetVarAsInt(working ? working : database, qorString(L"PREVIEWFILTER"), 5);
  const wchar_t kCaller[] = L"_isElement";
  // Takes the setting apart from the highest bit down. A value of 5 passes 32, 16 and 8, matches 4
  // and leaves 1, passes 2 and matches 1, so tables and entities on read-only layers are excluded.
  for (int bit = 32; bit >= 1; bit /= 2) {
    if (rest < bit) continue;
    rest -= bit;
    if (bit == 2) {
      // Comparing the drawings is enough here; the object need not be opened.
      if (database != working) return false;
      continue;
    }
    TAcadOpenObj* record = _OpenAcDbObject(database, id, acad::kForRead, kCaller);
    // An object that cannot be opened is not excluded by this bit.
    if (!record) continue;
    const acad::AcDbObject* object = record->Object;
    bool excluded = false;
    switch (bit) {
      case 1:
        if (const auto* entity = acad::AcRxObject::cast<acad::AcDbEntity>(object))
          excluded = _LayerGetReadOnly(database, entity->layerId());
        break;
      case 4:
        excluded = acad::AcRxObject::cast<acad::AcDbTable>(object) != nullptr;
        break;
      case 8:
        excluded = acad::AcRxObject::cast<acad::AcDbMText>(object) != nullptr;
        break;
      case 16:
        excluded = acad::AcRxObject::cast<acad::AcDbHatch>(object) != nullptr;
        break;
      case 32:
        excluded = isGroupMember(object);
        break;
      default:
        break;
    }
    // Closed before the answer is given, so the early return leaves no record open.
    _CloseAcDbObject(&record, false, kCaller);
    if (excluded) return false;
  }
  return true;
}
