#include "platform/acad/SelectionSets.h"

#include <algorithm>
#include <map>

#include "platform/acad/DbEntity.h"
#include "platform/acad/Documents.h"
#include "platform/acad/Editor.h"

namespace acad {

namespace {

// The second word tells entity names from set names; the first is the object
// id or the set's serial number, never reused, so a freed set's name stays
// invalid.
constexpr int64_t kEntityTag = 0x454E54;  // "ENT"
constexpr int64_t kSetTag = 0x534554;     // "SET"

std::map<int64_t, std::vector<AcDbObjectId>>& openSets() {
  static std::map<int64_t, std::vector<AcDbObjectId>> sets;
  return sets;
}
int64_t nextSerial = 1;

std::vector<AcDbObjectId>* findSet(const ads_name name) {
  if (!name || name[1] != kSetTag) return nullptr;
  auto it = openSets().find(name[0]);
  return it == openSets().end() ? nullptr : &it->second;
}

// The entity an entity name names: a live, not erased entity.
bool entityOf(const ads_name name, AcDbObjectId& id) {
  if (!name || name[1] != kEntityTag) return false;
  id = AcDbObjectId::fromOldId(name[0]);
  const detail::IdStub* stub = detail::liveStub(static_cast<uint64_t>(name[0]));
  return stub && stub->database && !stub->erased && AcDbEntity::cast(stub->object);
}

void setName(ads_name name, int64_t first, int64_t tag) {
  name[0] = first;
  name[1] = tag;
}

void highlight(const AcDbObjectId& id, bool on) {
  AcDbEntity* entity = nullptr;
  if (acdbOpenObject(entity, id, kForRead) != eOk) return;
  on ? entity->highlight() : entity->unhighlight();
  entity->close();
}

SelectionKeywordCallback keywordCallback = nullptr;

}  // namespace

namespace detail {

int newSelectionSet(const std::vector<AcDbObjectId>& members, ads_name result) {
  if (!result || openSets().size() >= static_cast<size_t>(kMaxSelectionSets)) return RTERROR;
  const int64_t serial = nextSerial++;
  openSets()[serial] = members;
  setName(result, serial, kSetTag);
  return RTNORM;
}

}  // namespace detail

int acedSSAdd(const ads_name ename, const ads_name sname, ads_name result) {
  AcDbObjectId id;
  if (ename && !entityOf(ename, id)) return RTERROR;
  if (!sname) return detail::newSelectionSet(ename ? std::vector{id} : std::vector<AcDbObjectId>{}, result);
  std::vector<AcDbObjectId>* set = findSet(sname);
  if (!set || !ename) return RTERROR;
  if (std::find(set->begin(), set->end(), id) == set->end()) set->push_back(id);
  if (result) setName(result, sname[0], sname[1]);
  return RTNORM;
}

int acedSSDel(const ads_name ename, const ads_name ss) {
  std::vector<AcDbObjectId>* set = findSet(ss);
  if (!set || !ename || ename[1] != kEntityTag) return RTERROR;
  auto it = std::find(set->begin(), set->end(), AcDbObjectId::fromOldId(ename[0]));
  if (it == set->end()) return RTERROR;
  set->erase(it);
  return RTNORM;
}

int acedSSMemb(const ads_name ename, const ads_name ss) {
  const std::vector<AcDbObjectId>* set = findSet(ss);
  if (!set || !ename || ename[1] != kEntityTag) return RTERROR;
  return std::find(set->begin(), set->end(), AcDbObjectId::fromOldId(ename[0])) != set->end() ? RTNORM : RTERROR;
}

int acedSSName(const ads_name ss, int32_t index, ads_name entity) {
  const std::vector<AcDbObjectId>* set = findSet(ss);
  if (!set || !entity || index < 0 || static_cast<size_t>(index) >= set->size()) return RTERROR;
  setName(entity, (*set)[static_cast<size_t>(index)].asOldId(), kEntityTag);
  return RTNORM;
}

int acedSSLength(const ads_name ss, int32_t* length) {
  const std::vector<AcDbObjectId>* set = findSet(ss);
  if (!set || !length) return RTERROR;
  *length = static_cast<int32_t>(set->size());
  return RTNORM;
}

int acedSSFree(const ads_name ss) {
  if (!findSet(ss)) return RTERROR;
  openSets().erase(ss[0]);
  return RTNORM;
}

int acadOpenSelectionSets() { return static_cast<int>(openSets().size()); }

ErrorStatus acdbGetAdsName(ads_name& name, AcDbObjectId id) {
  if (id.isNull()) return eNullObjectId;
  if (!id.isValid()) return eNotInDatabase;
  if (id.isErased()) return eWasErased;
  setName(name, id.asOldId(), kEntityTag);
  return eOk;
}

ErrorStatus acdbGetObjectId(AcDbObjectId& id, const ads_name name) {
  if (!name || name[1] != kEntityTag) return eInvalidInput;
  const AcDbObjectId named = AcDbObjectId::fromOldId(name[0]);
  if (!named.isValid()) return eNotInDatabase;
  id = named;
  return eOk;
}

// Pick-first sets

struct PickFirstSet {
  static std::vector<AcDbObjectId>& of(AcApDocument* document) { return document->pickFirst_; }
};

void detail::setPickFirst(AcApDocument* document, const std::vector<AcDbObjectId>& members) {
  if (!document) return;
  std::vector<AcDbObjectId>& current = PickFirstSet::of(document);
  if (current == members) return;
  for (const AcDbObjectId& id : current)
    if (std::find(members.begin(), members.end(), id) == members.end()) highlight(id, false);
  for (const AcDbObjectId& id : members)
    if (std::find(current.begin(), current.end(), id) == current.end()) highlight(id, true);
  current = members;
  acedEditor()->pickfirstModified();
}

int acedSSGetFirst(resbuf** gset, resbuf** pset) {
  AcApDocument* document = AcApDocManager::instance().curDocument();
  if (!document) return RTERROR;
  if (gset) *gset = nullptr;
  if (!pset) return RTNORM;
  *pset = nullptr;
  std::vector<AcDbObjectId> members;
  for (const AcDbObjectId& id : document->pickFirst())
    if (id.isValid() && !id.isErased()) members.push_back(id);
  if (members.empty()) return RTNORM;
  ads_name set;
  if (detail::newSelectionSet(members, set) != RTNORM) return RTERROR;
  *pset = acutNewRb(RTPICKS);
  setName((*pset)->resval.rlname, set[0], set[1]);
  return RTNORM;
}

int acedSSSetFirst(const ads_name pset, const ads_name /*unused*/) {
  AcApDocument* document = AcApDocManager::instance().curDocument();
  if (!document) return RTERROR;
  if (!pset) {
    detail::setPickFirst(document, {});
    return RTNORM;
  }
  const std::vector<AcDbObjectId>* set = findSet(pset);
  if (!set) return RTERROR;
  detail::setPickFirst(document, *set);
  return RTNORM;
}

int acedSSSetKwordCallbackPtr(SelectionKeywordCallback callback) {
  keywordCallback = callback;
  return RTNORM;
}

int acedSSGetKwordCallbackPtr(SelectionKeywordCallback* callback) {
  if (!callback) return RTERROR;
  *callback = keywordCallback;
  return RTNORM;
}

}  // namespace acad
