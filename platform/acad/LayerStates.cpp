/*
 * Keeps named snapshots of the layer table and puts them back. A save walks the layers into a
 * Chain, which fills a new xrecord in the states dictionary; a restore goes the other way, from
 * the xrecord through readState into a State and from there onto the layers found by name. The
 * other operations find a state by name through stateId or walk the dictionary. Save, restore,
 * delete, rename and the listing of names ask scriptedStatus first and leave the drawing alone
 * when it answers anything but eOk.
 */
#include "platform/acad/LayerStates.h"

#include <map>
#include <memory>

#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/DbXrecord.h"
#include "platform/acad/HostOpen.h"

namespace acad {

namespace {

constexpr const wchar_t* kLayerStatesKey = L"ACAD_LAYERSTATES";

// The per-layer flags of a state's xrecord.
constexpr int32_t kStateOff = 1, kStateFrozen = 2, kStateLocked = 4;
// What a restore can bring back of a layer.
constexpr uint32_t kRestorable = AcDbLayerStateManager::kOn | AcDbLayerStateManager::kFrozen |
                                 AcDbLayerStateManager::kLocked | AcDbLayerStateManager::kColor |
                                 AcDbLayerStateManager::kLineType | AcDbLayerStateManager::kLineWeight;

// Holds just the calls scripted to fail: setting eOk erases the entry, so a call that is absent
// works as usual.
std::map<LayerStateCall, ErrorStatus>& scripted() {
  static std::map<LayerStateCall, ErrorStatus> statuses;
  return statuses;
}

ErrorStatus scriptedStatus(LayerStateCall call) {
  const auto it = scripted().find(call);
  return it == scripted().end() ? eOk : it->second;
}

bool isEmpty(const wchar_t* text) { return !text || !*text; }

// A chain built item by item.
class Chain {
 public:
  // Frees the whole chain, so head() is good only while the Chain lives. Pass a Chain by
  // reference: a copy would free the same items again.
  ~Chain() { acutRelRb(head_); }
  const resbuf* head() const { return head_; }
  void text(short code, const std::wstring& value) { acutNewString(value.c_str(), add(code)->resval.rstring); }
  // The method must fit the code, as readState takes rint for 62 and 370, rlong for 90, 91 and
  // 420, and rstring for 6 and 8.
  void shortValue(short code, int value) { add(code)->resval.rint = static_cast<short>(value); }
  void longValue(short code, int32_t value) { add(code)->resval.rlong = value; }

 private:
  resbuf* add(short code) {
    resbuf* item = acutNewRb(code);
    *tail_ = item;
    tail_ = &item->rbnext;
    return item;
  }
  resbuf* head_ = nullptr;
  // The pointer the next item goes into: head_ at first, then the rbnext of the last item, so an
  // empty chain needs no case of its own.
  resbuf** tail_ = &head_;
};

// One layer of a state as read back from its xrecord.
struct StateLayer {
  std::wstring name, linetype;
  // These defaults stand for a layer whose xrecord lacks the item. No colour is -1 because 0 is a
  // true colour, black.
  int32_t flags = 0;
  int16_t colorIndex = 7;
  int32_t trueColor = -1;  // none
  int16_t lineWeight = kLnWtByLwDefault;
};

struct State {
  uint32_t mask = 0;
  std::vector<StateLayer> layers;
};

// An item 8 opens a new layer and the items after it belong to that layer until the next 8. So 91,
// 8 "A", 90, 8 "B", 62 gives a mask, A with flags and B with a colour index. A null chain gives
// mask 0 and no layers.
State readState(const resbuf* chain) {
  State state;
  for (const resbuf* item = chain; item; item = item->rbnext) {
    if (item->restype == 91) state.mask = static_cast<uint32_t>(item->resval.rlong);
    if (item->restype == 8) state.layers.push_back({item->resval.rstring ? item->resval.rstring : L""});
    // Before the first 8 there is no layer for back() to return; the header items end here.
    if (state.layers.empty()) continue;
    StateLayer& layer = state.layers.back();
    if (item->restype == 90) layer.flags = item->resval.rlong;
    if (item->restype == 62) layer.colorIndex = item->resval.rint;
    if (item->restype == 420) layer.trueColor = item->resval.rlong;
    if (item->restype == 370) layer.lineWeight = item->resval.rint;
    if (item->restype == 6) layer.linetype = item->resval.rstring ? item->resval.rstring : L"";
  }
  return state;
}

std::wstring recordName(AcDbObjectId id) {
  detail::HostOpen record(id, kForRead);
  auto* symbol = record.as<AcDbSymbolTableRecord>();
  return symbol ? symbol->name() : std::wstring();
}

// The state of every layer of the drawing as an xrecord's chain.
void describeLayers(AcDbDatabase* database, uint32_t mask, Chain& chain) {
  // The header has to come before the first layer, since readState gives what follows an 8 to that
  // layer.
  chain.longValue(91, static_cast<int32_t>(mask));
  chain.text(301, L"");
  chain.shortValue(290, 0);
  chain.text(302, recordName(database->clayer()));
  detail::HostOpen table(database->layerTableId(), kForRead);
  auto* layers = table.as<AcDbLayerTable>();
  if (!layers) return;
  for (auto it = layers->newIterator(); !it->done(); it->step()) {
    detail::HostOpen record(it->getRecordId(), kForRead);
    auto* layer = record.as<AcDbLayerTableRecord>();
    if (!layer) continue;
    chain.text(8, layer->name());
    // A layer that is off and locked but not frozen gets 1 | 4 = 5.
    chain.longValue(90, (layer->isOff() ? kStateOff : 0) | (layer->isFrozen() ? kStateFrozen : 0) |
                            (layer->isLocked() ? kStateLocked : 0));
    const AcCmColor color = layer->color();
    chain.shortValue(62, color.colorIndex());
    // Red 255, green 128, blue 0 packs to 0xFF8000. The index under 62 is written as well, but a
    // restore uses it only when there is no 420.
    if (color.isByColor()) chain.longValue(420, (color.red() << 16) | (color.green() << 8) | color.blue());
    chain.shortValue(370, layer->lineWeight());
    // Kept by name, not by id; the restore looks the name up in the line-type table again.
    chain.text(6, recordName(layer->linetypeObjectId()));
  }
}

}  // namespace

void acadScriptLayerStateStatus(LayerStateCall call, ErrorStatus status) {
  if (status == eOk) scripted().erase(call);
  else scripted()[call] = status;
}

// Made on the first call and then kept, so lastRestore() can be read through a later call.
AcDbLayerStateManager* AcDbDatabase::getLayerStateManager() const {
  if (!layerStates_) layerStates_ = std::make_shared<AcDbLayerStateManager>(const_cast<AcDbDatabase*>(this));
  return layerStates_.get();
}

AcDbObjectId AcDbLayerStateManager::layerStatesDictionaryId(bool createIfNotPresent) {
  AcDbObjectId id;
  detail::extensionEntry(database_->layerTableId(), kLayerStatesKey, createIfNotPresent, id);
  return id;
}

AcDbObjectId AcDbLayerStateManager::stateId(const wchar_t* name) {
  if (isEmpty(name)) return AcDbObjectId::kNull;
  detail::HostOpen dictionary(layerStatesDictionaryId(), kForRead);
  auto* states = dictionary.as<AcDbDictionary>();
  AcDbObjectId id;
  if (states) states->getAt(name, id);
  return id;
}

bool AcDbLayerStateManager::hasLayerState(const wchar_t* name) { return !stateId(name).isNull(); }

// The mask comes back as saved, with bits a restore does not act on, and is left untouched on
// eKeyNotFound. An entry that is no xrecord answers eKeyNotFound here, though hasLayerState finds
// it.
ErrorStatus AcDbLayerStateManager::getLayerStateMask(const wchar_t* name, LayerStateMask& mask) {
  detail::HostOpen record(stateId(name), kForRead);
  auto* xrecord = record.as<AcDbXrecord>();
  if (!xrecord) return eKeyNotFound;
  mask = static_cast<LayerStateMask>(readState(xrecord->items()).mask);
  return eOk;
}

// The mask does not limit what is saved: each layer is written with all its properties, and the
// mask takes effect only at the restore.
ErrorStatus AcDbLayerStateManager::saveLayerState(const wchar_t* name, LayerStateMask mask,
                                                  const AcDbObjectId& viewport) {
  if (const ErrorStatus status = scriptedStatus(LayerStateCall::kSave); status != eOk) return status;
  if (isEmpty(name)) return eInvalidInput;
  if (!viewport.isNull()) return eNotImplementedYet;
  Chain chain;
  describeLayers(database_, mask, chain);
  const AcDbObjectId dictionaryId = layerStatesDictionaryId(true);
  detail::HostOpen dictionary(dictionaryId, kForWrite);
  auto* states = dictionary.as<AcDbDictionary>();
  // An object of another class can open with eOk; returning that status would report a save that
  // never happened.
  if (!states) return dictionary.status() != eOk ? dictionary.status() : eNotThatKindOfClass;
  auto* xrecord = new AcDbXrecord;
  xrecord->setFromRbChain(chain.head());
  AcDbObjectId id;
  // setAt replaces a state of the same name (the old xrecord is erased).
  const ErrorStatus status = states->setAt(name, xrecord, id);
  // Until setAt succeeds the xrecord belongs to this method and must be deleted; after that the
  // database owns it and it is only closed.
  if (status != eOk) {
    delete xrecord;
    return status;
  }
  xrecord->close();
  return eOk;
}

ErrorStatus AcDbLayerStateManager::restoreLayerState(const wchar_t* name) {
  if (const ErrorStatus status = scriptedStatus(LayerStateCall::kRestore); status != eOk) return status;
  State state;
  {
    // The state is read out in a scope of its own, so this record is done with before any layer is
    // opened for write.
    detail::HostOpen record(stateId(name), kForRead);
    auto* xrecord = record.as<AcDbXrecord>();
    if (!xrecord) return eKeyNotFound;
    state = readState(xrecord->items());
  }
  // Cleared only once the state is found: a restore that fails earlier leaves the list of the one
  // before.
  lastRestore_.clear();
  // Drops the bits that have no step below, such as kPlot and kHidden: kAll, 0x7FF, becomes 0xE7.
  const uint32_t mask = state.mask & kRestorable;
  const AcDbObjectId table = database_->layerTableId(), linetypes = database_->linetypeTableId();
  ErrorStatus result = eOk;
  for (const StateLayer& saved : state.layers) {
    const AcDbObjectId id = detail::findRecord(table, saved.name);
    if (id.isNull()) continue;
    detail::HostOpen record(id, kForWrite);
    auto* layer = record.as<AcDbLayerTableRecord>();
    if (!layer) {
      // The first failed open is the status returned, but the remaining layers are still restored.
      // A property that a layer refuses does not change the status; it only lacks its bit in
      // applied.
      if (result == eOk) result = record.status();
      continue;
    }
    uint32_t applied = 0;
    if (mask & kOn) {
      layer->setIsOff(saved.flags & kStateOff);
      applied |= kOn;
    }
    if ((mask & kFrozen) && layer->setIsFrozen(saved.flags & kStateFrozen) == eOk) applied |= kFrozen;
    if (mask & kLocked) {
      layer->setIsLocked(saved.flags & kStateLocked);
      applied |= kLocked;
    }
    if (mask & kColor) {
      AcCmColor color;
      // Undoes the packing of describeLayers: the casts keep the low byte, so 0xFF8000 gives 255,
      // 128 and 0.
      const ErrorStatus set = saved.trueColor >= 0
                                  ? color.setRGB(static_cast<uint8_t>(saved.trueColor >> 16),
                                                 static_cast<uint8_t>(saved.trueColor >> 8),
                                                 static_cast<uint8_t>(saved.trueColor))
                                  : color.setColorIndex(static_cast<uint16_t>(saved.colorIndex));
      if (set == eOk && layer->setColor(color) == eOk) applied |= kColor;
    }
    if (mask & kLineType) {
      const AcDbObjectId linetype = detail::findRecord(linetypes, saved.linetype);
      if (!linetype.isNull() && layer->setLinetypeObjectId(linetype) == eOk) applied |= kLineType;
    }
    if ((mask & kLineWeight) && layer->setLineWeight(static_cast<LineWeight>(saved.lineWeight)) == eOk)
      applied |= kLineWeight;
    lastRestore_.push_back({saved.name, applied});
  }
  return result;
}

ErrorStatus AcDbLayerStateManager::deleteLayerState(const wchar_t* name) {
  if (const ErrorStatus status = scriptedStatus(LayerStateCall::kDelete); status != eOk) return status;
  const AcDbObjectId id = stateId(name);
  if (id.isNull()) return eKeyNotFound;
  detail::HostOpen record(id, kForWrite);
  if (record.status() != eOk) return record.status();
  // The dictionary lets go of an erased entry.
  return record.as<AcDbObject>()->erase();
}

// Only the dictionary key changes; the xrecord with its mask and layers stays as it is. A name
// already taken is not checked here but left to setName.
ErrorStatus AcDbLayerStateManager::renameLayerState(const wchar_t* name, const wchar_t* newName) {
  if (const ErrorStatus status = scriptedStatus(LayerStateCall::kRename); status != eOk) return status;
  if (isEmpty(newName)) return eInvalidInput;
  if (stateId(name).isNull()) return eKeyNotFound;
  detail::HostOpen dictionary(layerStatesDictionaryId(), kForWrite);
  auto* states = dictionary.as<AcDbDictionary>();
  if (!states) return dictionary.status();
  return states->setName(name, newName);
}

ErrorStatus AcDbLayerStateManager::getLayerStateNames(AcStringArray& names, bool includeHidden, bool includeXref) {
  // Emptied before the scripted status is asked, so a failing call leaves no old names with the
  // caller.
  names.removeAll();
  if (const ErrorStatus status = scriptedStatus(LayerStateCall::kNames); status != eOk) return status;
  detail::HostOpen dictionary(layerStatesDictionaryId(), kForRead);
  auto* states = dictionary.as<AcDbDictionary>();
  // A drawing without the dictionary has no states, which is an empty list and no error.
  if (!states) return eOk;
  for (auto it = states->newIterator(); !it->done(); it->next()) {
    if (!includeXref && it->name().find(L'|') != std::wstring::npos) continue;
    // The hidden bit is in the xrecord's mask, so each entry has to be opened, but only when
    // hidden states are left out.
    if (!includeHidden) {
      detail::HostOpen record(it->objectId(), kForRead);
      auto* xrecord = record.as<AcDbXrecord>();
      if (xrecord && (readState(xrecord->items()).mask & kHidden)) continue;
    }
    names.append(AcString(it->name()));
  }
  return eOk;
}

}  // namespace acad
