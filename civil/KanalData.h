// The link between one Civil 3D part (a pipe or a structure of a network) and
// the kernel user object that carries the part's user attributes, and the base
// of the part handlers of the pipe-network bridge.
//
// The user object lives in the part's extension dictionary under "qorObject";
// its own extension dictionary holds its attribute values. A handler is bound
// to one part at a time and re-bound at will; pending part data of the
// previous part is written before the binding moves on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "foundation/qorString.h"
#include "modulehost/CivilApp.h"
#include "platform/acad/DbObjectId.h"
#include "platform/acad/ge/GePoint3d.h"
#include "platform/civil/CivilAutomation.h"
#include "platform/com/Com.h"

namespace acad {
class AcApDocument;
class AcDbDatabase;
class AcDbDictionary;
}  // namespace acad

struct TAcadOpenObj;
struct TAcadOpenClassAttr;
struct TItemList;
struct TObjectParams;
class OV_Part;

class TKanalData {
 public:
  explicit TKanalData(acad::AcApDocument* document);
  // Not virtual: the owner deletes each handler through its concrete class.
  ~TKanalData();
  TKanalData(const TKanalData&) = delete;
  TKanalData& operator=(const TKanalData&) = delete;

  // The user-class attribute through which the part's user object refers to
  // its text object; empty for the base.
  virtual qorString GetTextAttrName();
  // Drops pending part data (the subclasses hold it); with all set both flags
  // are cleared, otherwise only savedElsewhere.
  virtual bool ResetPartData(bool all);
  // Applies pending part data to the bound part; the base has none.
  virtual bool SetPartData(bool all);
  virtual bool OnOpen(TAcadOpenObj* openObject);
  // A save of another object, or of one opened more than once, keeps pending
  // data from being dropped at the next close.
  virtual bool OnSave(TAcadOpenObj* openObject);
  // The bound user object's last reference released unchanged: pending data
  // goes.
  virtual bool OnClose(TAcadOpenObj* openObject);
  // The parents of the open user object added to the list (those it does not
  // hold yet); without a list their count.
  virtual int GetParentList(TAcadOpenObj* openObject, TItemList* list, int flags);

  // Binds the part (by COM identity: the same part changes nothing, not even
  // the user-object id). Whether a part is bound afterwards.
  bool SetPart(acad::AcDbObjectId netId, civil::IAeccPart* part, acad::AcDbObjectId usrObjectId);
  // Null when unbound, unreadable, not valid or erased.
  acad::AcDbObjectId GetPartId();
  // Found or created on first need.
  acad::AcDbObjectId GetUsrObjectId();
  // Whether the live user object is the one bound, to a live part of the
  // network: its link then needs no look-up (the walks ask it per step).
  bool IsBoundTo(acad::AcDbObjectId netId, acad::AcDbObjectId usrObject);
  // Finds or creates the link; whether the user object is known afterwards.
  bool qorAppInit();
  // A new user object under "qorObject" of the open dictionary, with its own
  // extension dictionary; null (and nothing left behind) on failure.
  acad::AcDbObjectId CreateQorObject(acad::AcDbObjectId& id, acad::AcDbDictionary* dictionary);

  com::ComPtr<civil::IAeccPipeNetwork> GetNetwork();
  com::ComPtr<civil::IAeccPipeNetwork> GetNetwork(acad::AcDbObjectId networkId);
  // The parts list of the bound part's network; 0 when it cannot be read.
  std::int64_t GetPartsListId();
  com::ComPtr<civil::IAeccPartSize> GetFirstPartSize(civil::IAeccPartFamily* family);
  bool GetSizeDataField(civil::IAeccPartDataRecord* dataRecord, int context, com::VARIANT* value);

  // The size catalogue of the bound part's family in metres, ordered by the
  // first dimension (equal ones in catalogue order).
  int GetPartSizes(std::vector<std::pair<double, double>>& pairs);
  // The next larger first dimension; size itself when there is none.
  double GetNextPartSize(double size);
  // The second dimension of the size whose first one is size (within 0.001);
  // size itself when none is.
  double GetPartSecondDim(double size);

  qorString GetPartName();
  bool SetPartName(const qorString& name);
  // The part's name as the kinds answer their designation attribute: a narrow,
  // zero-terminated text in a new block of the host heap; its length plus one.
  int GetPartNameValue(void** buffer);

  // The user object's value of the attribute from its extension dictionary;
  // the caller frees the buffer (_AcadFree).
  int Get_AttrValue(TAcadOpenObj* openObject, const TAcadOpenClassAttr* attribute, void** buffer);
  bool Set_AttrValue(TAcadOpenObj* openObject, const TAcadOpenClassAttr* attribute, const void* value, int size);

  // Empties references to components of other parts; 1 when one was emptied.
  int DBcheck();
  // Takes the link out of the part; 1 when there was one.
  int DBremove();

  acad::AcApDocument* GetDocument() const { return document; }
  bool IsChanged() const { return changed != 0; }
  bool IsSavedElsewhere() const { return savedElsewhere != 0; }

 protected:
  // How a kind reads an attribute through its own table.
  using TAttrReader = std::function<int(TAcadOpenObj*, const TAcadOpenClassAttr*, void**)>;

  // Value blocks of the host heap, owned by the caller: a number in a block of
  // the attribute type's size that holds at least the bytes written; a narrow
  // text with its terminator (its length plus one answered).
  static int PutValue(void** buffer, const TAcadOpenClassAttr* attribute, const void* value, std::size_t size);
  static int PutDouble(void** buffer, const TAcadOpenClassAttr* attribute, double value);
  static int PutText(void** buffer, const qorString& text);
  // A written value as the attribute's type gives it (count entries).
  static double ValueAsDouble(const TAcadOpenClassAttr* attribute, const void* value, int count);
  static int ValueAsInt(const TAcadOpenClassAttr* attribute, const void* value, int count);
  static qorString ValueAsText(const void* value, int count);
  // The user object's stored value; only where it stores none (a count below
  // 1), what find puts into a block of its own when it finds a value.
  int StoredOrFound(TAcadOpenObj* openObject, const TAcadOpenClassAttr* attribute, void** buffer,
                    const std::function<int(void**)>& find);
  // The sewer kind ("Kanalart") or status ("Status") of the part's style where
  // the user object stores none; 0 for any other attribute or an empty kind.
  int GetStyleValue(OV_Part* bridge, const TAcadOpenClassAttr* attribute, void** buffer);
  // Writing "Kanalart" or "Status": an equal value changes nothing; otherwise
  // it is stored and the part takes the style of its sewer kind and status.
  // The store's result.
  bool SetStyleValue(OV_Part* bridge, bool connection, const wchar_t* label, const TAttrReader& read,
                     TAcadOpenObj* openObject, const TAcadOpenClassAttr* attribute, const void* value, int count);

  acad::AcDbDatabase* Database() const;
  // The document as the bridge library takes it.
  std::int64_t DocumentValue() const;
  // The bound part's object id as the bridge library takes it.
  bool PartDataId(std::int64_t& id);
  // A notice of SetPartData to the host's current document.
  void Report(const qorString& message);
  // The part's display parameters through the bridge: its layer and line
  // style (none and by layer for "BYLAYER"), colour and line width as the
  // bridge gives them. False when the part's id cannot be read or the bridge
  // fails.
  bool GetPartParams(OV_Part* bridge, TObjectParams& params);

  acad::AcDbObjectId usrObjectId;
  com::ComPtr<civil::IAeccPart> part;
  acad::AcApDocument* document;
  std::uint8_t changed = 0;
  std::uint8_t savedElsewhere = 0;
  acad::AcDbObjectId netId;
  TCivilPipeApp* pipeApp = nullptr;
};

// Two COM references denote the same object: both null, or the same IUnknown.
bool _SameComObject(com::IUnknown* first, com::IUnknown* second);

// What the part handlers share in their COM calls.
namespace kanal {

// A collection index as the automation takes it.
com::VARIANT Index(int index);
// The text of a BSTR, which is freed.
qorString TakeText(com::BSTR text);

// The object of the id through the pipe document, asked for the interface;
// null when the document is not there or either step fails.
template <class I>
com::ComPtr<I> ObjectOf(TCivilPipeApp* app, acad::AcDbObjectId id) {
  if (!app) return {};
  com::ComPtr<civil::IAeccPipeDocument> document(app->GetDocument(), false);
  com::ComPtr<com::IDispatch> object;
  if (!document || com::FAILED(document->ObjectIdToObject(id.asOldId(), &object)) || !object) return {};
  return com::ComPtr<I>(object.get());
}

// The item's index in the collection: the cached one when it still holds the
// item, else the first that does (then cached); -1 when none does.
template <class Collection, class Item>
int IndexOf(Collection* collection, Item* item, int& cached) {
  if (!collection) return -1;
  if (cached != -1) {
    com::ComPtr<Item> at;
    if (com::SUCCEEDED(collection->Item(Index(cached), &at)) && _SameComObject(at.get(), item)) return cached;
  }
  com::LONG count = 0;
  if (com::FAILED(collection->get_Count(&count))) return -1;
  for (com::LONG i = 0; i < count; ++i) {
    com::ComPtr<Item> at;
    if (com::SUCCEEDED(collection->Item(Index(static_cast<int>(i)), &at)) && _SameComObject(at.get(), item))
      return cached = static_cast<int>(i);
  }
  return -1;
}

// The collection's item at the index; null when out of range or unreadable.
// The collection answers an index past its end itself: no count is asked.
template <class Collection, class Item>
com::ComPtr<Item> ItemAt(Collection* collection, int index) {
  if (!collection || index < 0) return {};
  com::ComPtr<Item> item;
  if (com::FAILED(collection->Item(Index(index), &item))) return {};
  return item;
}

}  // namespace kanal
