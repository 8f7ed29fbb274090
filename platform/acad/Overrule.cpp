#include "platform/acad/Overrule.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/acad/DbObject.h"
#include "platform/win/Journal.h"

namespace acad {

ACAD_DEFINE_MEMBERS(AcRxOverrule, L"AcRxOverrule")
ACAD_DEFINE_MEMBERS(AcDbObjectOverrule, L"AcDbObjectOverrule")

namespace {

enum Operation { kErase, kDeepClone, kWblockClone };

struct Registry {
  std::map<const AcRxClass*, std::vector<AcRxOverrule*>> byClass;
  bool overruling = false;
};

Registry& registry() {
  static Registry value;
  return value;
}

bool registered(const AcRxOverrule* overrule) {
  for (const auto& [rxClass, overrules] : registry().byClass)
    if (std::find(overrules.begin(), overrules.end(), overrule) != overrules.end()) return true;
  return false;
}

// The overrules of the kind that a call on the subject goes through, in order.
std::vector<AcRxOverrule*> chainOf(const AcRxObject* subject, const AcRxClass* kind) {
  std::vector<AcRxOverrule*> chain;
  if (!subject || !registry().overruling) return chain;
  for (const AcRxClass* rxClass = subject->isA(); rxClass; rxClass = rxClass->myParent()) {
    auto it = registry().byClass.find(rxClass);
    if (it == registry().byClass.end()) continue;
    for (AcRxOverrule* overrule : it->second)
      if (overrule->isKindOf(kind) && overrule->isApplicable(subject)) chain.push_back(overrule);
  }
  return chain;
}

// The calls under way, innermost last: an overrule's base implementation finds
// its call here and hands on to the next overrule of it.
struct Call {
  const AcRxObject* subject;
  Operation operation;
  std::vector<AcRxOverrule*> chain;
  size_t next = 0;
};

std::vector<Call*>& calls() {
  static std::vector<Call*> active;
  return active;
}

// The next overrule of the innermost call of the subject and operation that is
// still registered; null when the chain is done.
AcDbObjectOverrule* nextOf(const AcRxObject* subject, Operation operation) {
  for (auto it = calls().rbegin(); it != calls().rend(); ++it) {
    Call& call = **it;
    if (call.subject != subject || call.operation != operation) continue;
    while (call.next < call.chain.size()) {
      AcRxOverrule* overrule = call.chain[call.next++];
      if (registered(overrule)) return static_cast<AcDbObjectOverrule*>(overrule);
    }
    return nullptr;
  }
  return nullptr;
}

// Runs the operation through the subject's chain, or the host's own when it
// has none.
template <class Overruled, class Own>
ErrorStatus run(const AcRxObject* subject, Operation operation, Overruled overruled, Own own) {
  Call call{subject, operation, chainOf(subject, AcDbObjectOverrule::desc())};
  if (call.chain.empty()) return own();
  calls().push_back(&call);
  struct Pop {
    ~Pop() { calls().pop_back(); }
  } pop;
  AcDbObjectOverrule* first = nextOf(subject, operation);
  return first ? overruled(first) : own();
}

}  // namespace

ErrorStatus AcRxOverrule::addOverrule(AcRxClass* rxClass, AcRxOverrule* overrule, bool addAtLast) {
  if (!rxClass || !overrule) return eInvalidInput;
  auto& overrules = registry().byClass[rxClass];
  if (std::find(overrules.begin(), overrules.end(), overrule) != overrules.end()) return eDuplicateKey;
  overrules.insert(addAtLast ? overrules.end() : overrules.begin(), overrule);
  win::Journal::note(L"overrule add " + rxClass->name());
  return eOk;
}

ErrorStatus AcRxOverrule::removeOverrule(AcRxClass* rxClass, AcRxOverrule* overrule) {
  auto it = registry().byClass.find(rxClass);
  if (!rxClass || !overrule || it == registry().byClass.end()) return eKeyNotFound;
  auto found = std::find(it->second.begin(), it->second.end(), overrule);
  if (found == it->second.end()) return eKeyNotFound;
  it->second.erase(found);
  if (it->second.empty()) registry().byClass.erase(it);
  win::Journal::note(L"overrule remove " + rxClass->name());
  return eOk;
}

void AcRxOverrule::setIsOverruling(bool on) {
  win::Journal::note(on ? L"overruling on" : L"overruling off");
  registry().overruling = on;
}
bool AcRxOverrule::isOverruling() { return registry().overruling; }

bool AcRxOverrule::hasOverrule(const AcRxObject* subject, AcRxClass* overruleClass) {
  return !chainOf(subject, overruleClass ? overruleClass : AcRxOverrule::desc()).empty();
}

void detail::forgetOverrules(const AcRxClass* rxClass) { registry().byClass.erase(rxClass); }

// The object's side: every call goes through its chain first.

ErrorStatus AcDbObject::erase(bool erasing) {
  return run(
      this, kErase, [&](AcDbObjectOverrule* overrule) { return overrule->erase(this, erasing); },
      [&] { return eraseObject(erasing); });
}

ErrorStatus AcDbObject::deepClone(AcDbObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                  bool isPrimary) const {
  clone = nullptr;
  return run(
      this, kDeepClone,
      [&](AcDbObjectOverrule* overrule) { return overrule->deepClone(this, owner, clone, idMap, isPrimary); },
      [&] { return subDeepClone(owner, clone, idMap, isPrimary); });
}

ErrorStatus AcDbObject::wblockClone(AcRxObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                    bool isPrimary) const {
  clone = nullptr;
  return run(
      this, kWblockClone,
      [&](AcDbObjectOverrule* overrule) { return overrule->wblockClone(this, owner, clone, idMap, isPrimary); },
      [&] { return subWblockClone(owner, clone, idMap, isPrimary); });
}

// The base implementations hand on to the next overrule, the last one to the
// host's own operation.

ErrorStatus AcDbObjectOverrule::erase(AcDbObject* subject, bool erasing) {
  if (!subject) return eNullObjectPointer;
  if (AcDbObjectOverrule* next = nextOf(subject, kErase)) return next->erase(subject, erasing);
  return subject->eraseObject(erasing);
}

ErrorStatus AcDbObjectOverrule::deepClone(const AcDbObject* subject, AcDbObject* owner, AcDbObject*& clone,
                                          AcDbIdMapping& idMap, bool isPrimary) {
  if (!subject) return eNullObjectPointer;
  if (AcDbObjectOverrule* next = nextOf(subject, kDeepClone))
    return next->deepClone(subject, owner, clone, idMap, isPrimary);
  return subject->subDeepClone(owner, clone, idMap, isPrimary);
}

ErrorStatus AcDbObjectOverrule::wblockClone(const AcDbObject* subject, AcRxObject* owner, AcDbObject*& clone,
                                            AcDbIdMapping& idMap, bool isPrimary) {
  if (!subject) return eNullObjectPointer;
  if (AcDbObjectOverrule* next = nextOf(subject, kWblockClone))
    return next->wblockClone(subject, owner, clone, idMap, isPrimary);
  return subject->subWblockClone(owner, clone, idMap, isPrimary);
}

}  // namespace acad
