/*
 * Reads and edits the extended data of an object, a linked list of result buffers whose entries
 * are found by group code or by the shape of a brace group. A reader fetches the chain, finds its
 * items and copies the values out. A writer fetches the chain or starts a new one, changes items
 * in place or appends them, and writes the whole chain back so that the other entries survive. A
 * chain lives for one call, and the items found are only borrowed from it. Layer visibility, area
 * fill mode and the banner flag are all looked up by the same 16-bit integer code.
 */
#include "elements/XData.h"

#include <cwchar>
#include <cwctype>
#include <memory>

#include "dbopen/AcadOpenObj.h"
#include "elements/GeometryMath.h"
#include "foundation/qorMessage.h"
#include "platform/acad/DbObject.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/ErrorStatus.h"

using namespace acad;

namespace {

const wchar_t* const kElemKindKey = L"ID_ElemKind";

// The chain a reader or writer works on, freed when it goes.
struct ChainDeleter {
  // Releases the whole list with its strings, not just the first item.
  void operator()(resbuf* chain) const { acutRelRb(chain); }
};
using Chain = std::unique_ptr<resbuf, ChainDeleter>;

Chain chainOf(const AcDbObject* object) { return Chain(GetqorXDataChain(object)); }

// The chain of a writer: the object's own, or a new one of the name alone.
Chain chainToWrite(const AcDbObject* object) {
  Chain chain = chainOf(object);
  // Writing extended data replaces all that the application has on the object, so a writer must
  // start from the existing chain or the other entries would be lost.
  if (!chain) chain.reset(NewXDataChain());
  return chain;
}

void setPoint(resbuf* item, double x, double y, double z) {
  item->resval.rpoint[0] = x;
  item->resval.rpoint[1] = y;
  item->resval.rpoint[2] = z;
}

// The given item must be the end of its chain, since its link is overwritten. The new end is
// returned, so calls can be strung together.
resbuf* appendPoint(resbuf* last, short code, double x, double y, double z) {
  last->rbnext = acutNewRb(code);
  setPoint(last->rbnext, x, y, z);
  return last->rbnext;
}

resbuf* appendText(resbuf* last, short code, const wchar_t* text) {
  last->rbnext = acutNewRb(code);
  // The text is copied to the heap because releasing the chain frees its strings; a literal such
  // as L"{" could not be freed.
  acutNewString(text, last->rbnext->resval.rstring);
  return last->rbnext;
}

resbuf* appendShort(resbuf* chain, short value) {
  resbuf* item = AppendXDataItem(chain, kXdInteger16);
  item->resval.rint = value;
  return item;
}

bool isText(const resbuf* item) { return item && item->restype == kXdAsciiString; }

// The key is compared without regard to case, and an item with a null string is no key.
bool isElemKindKey(const resbuf* item) {
  return isText(item) && item->resval.rstring && qorString(item->resval.rstring).CompareNoCase(kElemKindKey) == 0;
}

// A group of exactly two texts; the first text decides its kind.
bool isTwoTextGroup(const resbuf* item) {
  // Accepts { "A" "B" } but neither { "A" } nor { "A" "B" "C" }. The first text must have a string
  // because it decides the kind; the second may be null and is then read as empty. Callers rely on
  // this test when they follow the links without checks.
  if (!IsXDataGroupBegin(item)) return false;
  const resbuf* first = item->rbnext;
  const resbuf* second = first ? first->rbnext : nullptr;
  return isText(first) && first->resval.rstring && isText(second) && IsXDataGroupEnd(second->rbnext);
}

// The first group that the test accepts, walking group by group.
template <class Test>
resbuf* findGroup(resbuf* chain, Test accepts) {
  for (resbuf* item = chain; item;) {
    if (!IsXDataGroupBegin(item)) {
      item = item->rbnext;
      continue;
    }
    if (accepts(item)) return item;
    // The group is jumped over as a whole, so a group nested in another is not found.
    item = SkipXDataGroup(item);
  }
  return nullptr;
}

// Turns a null string into an empty text, so the result can go straight into a qorString.
const wchar_t* textOf(const resbuf* item) { return item->resval.rstring ? item->resval.rstring : L""; }

AcGePoint3d pointOf(const resbuf* item) {
  return {item->resval.rpoint[0], item->resval.rpoint[1], item->resval.rpoint[2]};
}

// Position, direction and alignment of the text entry, noted as they are met:
// outside groups for scale 1, inside the scale's group for the others.
struct TextPosItems {
  resbuf* position = nullptr;
  resbuf* alignment = nullptr;
  resbuf* direction = nullptr;
  // Keeps the first item of each code and ignores later ones. Returns true once all three are
  // there, which lets the walk stop early.
  bool note(resbuf* item) {
    resbuf** slot = item->restype == kXdWorldXCoord  ? &position
                    : item->restype == kXdXCoord     ? &alignment
                    : item->restype == kXdWorldXDir ? &direction
                                                     : nullptr;
    if (slot && !*slot) *slot = item;
    return complete();
  }
  bool complete() const { return position && alignment && direction; }
};

TextPosItems findTopItems(resbuf* chain) {
  TextPosItems items;
  for (resbuf* item = chain; item;) {
    // Groups are passed over, or the positions of another scale would be taken for those of scale
    // 1.
    if (IsXDataGroupBegin(item)) {
      item = SkipXDataGroup(item);
      continue;
    }
    if (items.note(item)) break;
    item = item->rbnext;
  }
  return items;
}

TextPosItems findGroupItems(resbuf* chain, double scale) {
  TextPosItems items;
  resbuf* group = findGroup(chain, [scale](const resbuf* item) { return IsXDataTextPosGroup(item, scale); });
  // The test has proved the two links followed here: the first leads to the scale, the second to
  // the position where the search starts.
  if (group)
    for (resbuf* item = group->rbnext->rbnext; item && !IsXDataGroupEnd(item); item = item->rbnext)
      if (items.note(item)) break;
  return items;
}

TextPosItems findTextPosItems(resbuf* chain, double scale) {
  return _ValIsEqual(scale, 1.0) ? findTopItems(chain) : findGroupItems(chain, scale);
}

}  // namespace

// --- Presence and removal -------------------------------------------------------

bool HasqorXDataEnt(const AcDbObject* object) { return chainOf(object) != nullptr; }

bool HasqorXData(AcDbDatabase* database, AcDbObjectId object) {
  const qorString label = L"HasqorXData";
  if (object.isNull()) return false;
  TAcadOpenObj* record = _OpenAcDbObject(database, object, kForRead, label);
  if (!record) return false;
  const bool has = HasqorXDataEnt(record->Object);
  _CloseAcDbObject(&record, false, label);
  return has;
}

bool RemoveqorXData(AcDbObject* object) {
  const qorString label = L"RemoveqorXData";
  if (!object) return false;
  // An object without data already is in the wanted state, which counts as success.
  if (!HasqorXDataEnt(object)) return true;
  const TAcadWriteSwitch write(object, label, label);
  if (!write.Ok()) return true;
  // Extended data is removed by setting a chain that holds nothing but the application's name.
  const Chain onlyName(NewXDataChain());
  const ErrorStatus status = object->setXData(onlyName.get());
  if (status == eOk) return true;
  qorString message;
  message.Format(L"%s: unable to remove xData (%s)", label.GetWide(), acadErrorStatusText(status));
  _PrintMessage(message);
  return false;
}

// --- Draw order -------------------------------------------------------------

std::int32_t GetXDataOrderEnt(const AcDbObject* object) {
  const Chain chain = chainOf(object);
  // Without any data a layer has order 0, while another object, or none at all, has
  // cDrawOrderNone. Data that merely lacks the 32-bit item gives 0.
  if (!chain) return object && object->isKindOf(AcDbLayerTableRecord::desc()) ? 0 : cDrawOrderNone;
  const resbuf* item = FindXDataItem(chain.get(), kXdInteger32);
  return item ? item->resval.rlong : 0;
}

std::int32_t GetXDataOrder(AcDbDatabase* database, AcDbObjectId object) {
  const qorString label = L"GetXDataOrder";
  // A null id and a failed open give 0 here, unlike a null object above.
  if (object.isNull()) return 0;
  TAcadOpenObj* record = _OpenAcDbObject(database, object, kForRead, label);
  if (!record) return 0;
  // The order is copied out before the object is closed.
  const std::int32_t order = GetXDataOrderEnt(record->Object);
  _CloseAcDbObject(&record, false, label);
  return order;
}

void SetXDataOrderEnt(AcDbObject* object, std::int32_t order) {
  if (!object) return;
  const Chain chain = chainToWrite(object);
  resbuf* item = FindXDataItem(chain.get(), kXdInteger32);
  // Only the first item of this code is used, the same one the reader finds; it is appended if
  // there is none yet.
  if (!item) item = AppendXDataItem(chain.get(), kXdInteger32);
  item->resval.rlong = order;
  WriteqorXDataChain(object, chain.get(), L"SetXDataOrder");
}

void SetXDataOrder(AcDbDatabase* database, AcDbObjectId entity, std::int32_t order) {
  const qorString label = L"SetXDataOrder";
  if (entity.isNull()) return;
  TAcadOpenObj* record = _OpenAcDbObject(database, entity, kForRead, label);
  if (!record) return;
  SetXDataOrderEnt(record->Object, order);
  _CloseAcDbObject(&record, true, label);
}

// --- Layer visibility ---------------------------------------------------------

bool GetXDataVisible(AcDbObject* object, bool defaultVisible) {
  const Chain chain = chainOf(object);
  // Only 1 means visible; any other stored number means hidden.
  if (const resbuf* item = FindXDataItem(chain.get(), kXdInteger16)) return item->resval.rint == 1;
  // Reading has a side effect: the default is stored on the object, so a later call finds it even
  // if it passes another default. That is why the object is not const here.
  SetXDataVisible(object, defaultVisible);
  return defaultVisible;
}

void SetXDataVisible(AcDbObject* object, bool visible) {
  if (!object) return;
  const Chain chain = chainToWrite(object);
  resbuf* item = FindXDataItem(chain.get(), kXdInteger16);
  if (!item) item = AppendXDataItem(chain.get(), kXdInteger16);
  item->resval.rint = visible ? 1 : 0;
  WriteqorXDataChain(object, chain.get(), L"SetXDataVisible");
}

// --- Area fill mode -----------------------------------------------------------

bool GetXDataAreaFillMode(const AcDbObject* entity, std::uint8_t& mode) {
  const Chain chain = chainOf(entity);
  const resbuf* item = FindXDataItem(chain.get(), kXdInteger16);
  if (!item) return false;
  // Taken as unsigned, a negative number becomes large, so one comparison covers both ends: -1
  // turns into 65535 and is refused. The caller's mode is left alone when the function returns
  // false.
  const auto value = static_cast<std::uint16_t>(item->resval.rint);
  if (value > 3) return false;
  mode = static_cast<std::uint8_t>(value);
  return true;
}

void SetXDataAreaFillMode(AcDbObject* object, std::uint8_t mode) {
  if (!object) return;
  const Chain chain = chainToWrite(object);
  bool found = false;
  // Sets each 16-bit item of the chain and not just the first, so whichever one the reader meets
  // holds the new mode.
  for (resbuf* item = chain.get(); item; item = item->rbnext) {
    if (item->restype != kXdInteger16) continue;
    item->resval.rint = mode;
    found = true;
  }
  if (!found) appendShort(chain.get(), mode);
  WriteqorXDataChain(object, chain.get(), L"SetXDataAreaFillMode");
}

// --- Text banner ----------------------------------------------------------------

bool GetXDataTextBanner(const AcDbObject* object, AcGePoint3d& point, bool& shown) {
  const Chain chain = chainOf(object);
  if (!chain) return false;
  resbuf* item1012 = nullptr;
  resbuf* item1070 = nullptr;
  const bool found = FindXDataTextBanner(chain.get(), item1012, item1070);
  // Each value is copied if its own item exists, so one of them may be set although the function
  // returns false.
  if (item1012) point = pointOf(item1012);
  if (item1070) shown = item1070->resval.rint != 0;
  return found;
}

void SetXDataTextBanner(AcDbObject* object, const AcGePoint3d& point, bool shown) {
  if (!object) return;
  const Chain chain = chainToWrite(object);
  resbuf* item1012 = nullptr;
  resbuf* item1070 = nullptr;
  if (FindXDataTextBanner(chain.get(), item1012, item1070)) {
    setPoint(item1012, point.x, point.y, point.z);
    item1070->resval.rint = shown ? 1 : 0;
  } else {
    // The new pair is two linked items. The chain owns them from the assignment below on and frees
    // them with the rest.
    resbuf* pair = nullptr;
    NewXDataTextBanner(pair, point, shown);
    XDataAppendPosition(chain.get())->rbnext = pair;
  }
  WriteqorXDataChain(object, chain.get(), L"SetXDataTextBanner");
}

// --- Text positions -------------------------------------------------------------

bool GetXDataTextPos(const AcDbObject* object, double scale, AcGePoint3d& position, AcGeVector3d& direction,
                     AcGePoint3d& alignment) {
  const Chain chain = chainOf(object);
  if (!chain) return false;
  // An incomplete set for this scale is dropped as a whole and not mixed with the one of scale 1.
  // If 500 is asked for and only scale 1 is stored, the positions of scale 1 are returned with
  // true.
  TextPosItems items = findTextPosItems(chain.get(), scale);
  // The positions of scale 1 stand in for every scale without its own.
  if (!items.complete()) items = findTopItems(chain.get());
  // The items present are copied even if one is missing; the false result then tells the caller
  // that the set is not whole.
  if (items.position) position = pointOf(items.position);
  if (items.direction) direction = pointOf(items.direction).asVector();
  if (items.alignment) alignment = pointOf(items.alignment);
  return items.complete();
}

void SetXDataTextPos(AcDbObject* object, double scale, const AcGePoint3d& position, const AcGeVector3d& direction,
                     const AcGePoint3d& alignment) {
  if (!object) return;
  const Chain chain = chainToWrite(object);
  // Unlike the reader, the writer does not fall back to scale 1: a scale without its own positions
  // gets a new group, and those of scale 1 stay as they are.
  const TextPosItems items = findTextPosItems(chain.get(), scale);
  if (items.complete()) {
    setPoint(items.position, position.x, position.y, position.z);
    setPoint(items.direction, direction.x, direction.y, direction.z);
    setPoint(items.alignment, alignment.x, alignment.y, alignment.z);
  } else {
    AppendXDataTextPos(XDataAppendPosition(chain.get()), scale, position, direction, alignment);
  }
  WriteqorXDataChain(object, chain.get(), L"SetXDataTextPos");
}

// --- NAS link and element kind ----------------------------------------------------

bool GetXDataNasData(const AcDbObject* object, qorString& className, qorString& gmlId) {
  // Emptied first, so no old value of the caller survives when there is no link.
  className.Empty();
  gmlId.Empty();
  const Chain chain = chainOf(object);
  const resbuf* group = findGroup(chain.get(), IsXDataNasDataGroup);
  if (!group) return false;
  className = textOf(group->rbnext);
  gmlId = textOf(group->rbnext->rbnext);
  // Both parts are needed for a link. If one is empty the result is false, though the other has
  // been filled in.
  return !className.IsEmpty() && !gmlId.IsEmpty();
}

// Changes only the chain and writes nothing to an object, so the caller has to write it
// afterwards, as SetXDataNasData does.
void SetXDataNasDataItems(resbuf* chain, const qorString& className, const qorString& gmlId) {
  if (!chain) return;
  if (resbuf* group = findGroup(chain, IsXDataNasDataGroup)) {
    SetXDataItemText(group->rbnext, className.GetWide());
    SetXDataItemText(group->rbnext->rbnext, gmlId.GetWide());
  } else {
    // The order brace, class name, id, brace is what isTwoTextGroup looks for; another order would
    // not be found again.
    resbuf* last = appendText(XDataAppendPosition(chain), kXdControlString, L"{");
    last = appendText(last, kXdAsciiString, className.GetWide());
    last = appendText(last, kXdAsciiString, gmlId.GetWide());
    appendText(last, kXdControlString, L"}");
  }
}

bool SetXDataNasData(AcDbObject* object, qorString className, qorString gmlId) {
  if (!object) return false;
  const Chain chain = chainToWrite(object);
  SetXDataNasDataItems(chain.get(), className, gmlId);
  return WriteqorXDataChain(object, chain.get(), L"SetXDataNasData");
}

bool GetXDataElemKind(const AcDbObject* object, qorString& kind) {
  kind.Empty();
  const Chain chain = chainOf(object);
  const resbuf* group = findGroup(chain.get(), IsXDataElemKindGroup);
  if (!group) return false;
  // The first text of the group is the key, so the kind is the second one.
  kind = textOf(group->rbnext->rbnext);
  return !kind.IsEmpty();
}

bool SetXDataElemKind(AcDbObject* object, qorString kind) {
  if (!object) return false;
  const Chain chain = chainToWrite(object);
  if (resbuf* group = findGroup(chain.get(), IsXDataElemKindGroup)) {
    // Only the second text is replaced; the key stays as it was stored.
    SetXDataItemText(group->rbnext->rbnext, kind.GetWide());
  } else {
    resbuf* last = appendText(XDataAppendPosition(chain.get()), kXdControlString, L"{");
    last = appendText(last, kXdAsciiString, kElemKindKey);
    last = appendText(last, kXdAsciiString, kind.GetWide());
    appendText(last, kXdControlString, L"}");
  }
  return WriteqorXDataChain(object, chain.get(), L"SetXDataElemKind");
}

// --- Format of the entries ------------------------------------------------------

bool IsXDataTextPosGroup(const resbuf* item, double scale) {
  if (!IsXDataGroupBegin(item)) return false;
  const resbuf* key = item->rbnext;
  // The scale is compared with a tolerance, and a position must follow it directly; a group that
  // merely starts with the same number is not taken.
  return key && key->restype == kXdScale && _ValIsEqual(key->resval.rreal, scale) && key->rbnext &&
         key->rbnext->restype == kXdWorldXCoord;
}

// Excludes the key of the element kind, so a group of two texts is either a link or a kind and
// cannot be both. A class name equal to that key would be read as a kind.
bool IsXDataNasDataGroup(const resbuf* item) { return isTwoTextGroup(item) && !isElemKindKey(item->rbnext); }

bool IsXDataElemKindGroup(const resbuf* item) { return isTwoTextGroup(item) && isElemKindKey(item->rbnext); }

// The returned items belong to the chain and are valid only as long as it is. On false some of
// them may still be set and the rest are null.
bool FindXDataTextPosTop(resbuf* chain, resbuf*& pos1011, resbuf*& align1010, resbuf*& dir1013) {
  const TextPosItems items = findTopItems(chain);
  pos1011 = items.position;
  align1010 = items.alignment;
  dir1013 = items.direction;
  return items.complete();
}

bool FindXDataTextPos(resbuf* chain, double scale, resbuf*& pos1011, resbuf*& align1010, resbuf*& dir1013) {
  const TextPosItems items = findTextPosItems(chain, scale);
  pos1011 = items.position;
  align1010 = items.alignment;
  dir1013 = items.direction;
  return items.complete();
}

// Scale 1 is written as three loose items, another scale as a group. Scale 500 gives six items:
// brace, 500, position, alignment, direction, brace. The position has to come right after the
// scale, because IsXDataTextPosGroup checks for it there.
void AppendXDataTextPos(resbuf* last, double scale, const AcGePoint3d& position, const AcGeVector3d& direction,
                        const AcGePoint3d& alignment) {
  if (!last) return;
  const bool grouped = !_ValIsEqual(scale, 1.0);
  if (grouped) {
    last = appendText(last, kXdControlString, L"{");
    last->rbnext = acutNewRb(kXdScale);
    last = last->rbnext;
    last->resval.rreal = scale;
  }
  last = appendPoint(last, kXdWorldXCoord, position.x, position.y, position.z);
  last = appendPoint(last, kXdXCoord, alignment.x, alignment.y, alignment.z);
  last = appendPoint(last, kXdWorldXDir, direction.x, direction.y, direction.z);
  if (grouped) appendText(last, kXdControlString, L"}");
}

bool FindXDataTextBanner(resbuf* chain, resbuf*& item1012, resbuf*& item1070) {
  // Both results are assigned even if only one item exists; GetXDataTextBanner uses this to take
  // over a single value.
  item1012 = FindXDataItem(chain, kXdWorldXDisp);
  item1070 = FindXDataItem(chain, kXdInteger16);
  return item1012 && item1070;
}

// The caller owns the pair until it is linked into a chain.
void NewXDataTextBanner(resbuf*& first, const AcGePoint3d& point, bool shown) {
  first = acutNewRb(kXdWorldXDisp);
  setPoint(first, point.x, point.y, point.z);
  first->rbnext = acutNewRb(kXdInteger16);
  first->rbnext->resval.rint = shown ? 1 : 0;
}
