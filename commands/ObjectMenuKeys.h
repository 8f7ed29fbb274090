// The object menu of a module kind for the objects selected in a document:
// the keys that apply (the selected element kinds, text and symbol actions
// for texts and symbols of such elements, actions tied to particular element
// kinds) and from them the kind's object definition reduced to those keys.
#pragma once

#include <vector>

#include "commands/ContextMenuDefs.h"
#include "platform/acad/AcArray.h"
#include "platform/acad/DbObjectId.h"

namespace acad {
class AcApDocument;
class AcDbDatabase;
}  // namespace acad

using TCADObjectKind = std::uint8_t;

struct TContextMenuKeys {
  TqorModul kind = kNoMenuKind;
  std::vector<qorString> keys;  // no key twice

  bool Has(const qorString& key) const;
  void Add(const qorString& key);
  // The other's missing keys, when this kind's object menus offer elements of
  // the other's kind.
  void Merge(const TContextMenuKeys& other);
};

// The element of one drawn object: its module kind and element kind name,
// with "Rohranschlusspunkt" behind a "Haltung" or "Anschluss-Leitung". No
// keys and no kind for an object without element.
TContextMenuKeys _GetElementKeys(acad::AcDbDatabase* database, acad::AcDbObjectId id);
// "DB-GEWÄSSERELEMENTBELIEBIG" (kind 13) or "DB-NETZELEMENTBELIEBIG", then "-".
std::vector<qorString> _GetInfoKeys(TqorModul kind);
bool _IsObjectOfKind(acad::AcDbDatabase* database, acad::AcDbObjectId id, TCADObjectKind kind);
bool _IsTextObject(acad::AcDbDatabase* database, acad::AcDbObjectId id);
bool _IsBlockReferenceObject(acad::AcDbDatabase* database, acad::AcDbObjectId id);
// The object passes the test and belongs to an element that the kind's
// object menus offer.
bool _IsRelatedObject(acad::AcDbDatabase* database, TqorModul kind, acad::AcDbObjectId id,
                      bool (*test)(acad::AcDbDatabase*, acad::AcDbObjectId));
// The action keys of the selection, each once.
void _AddSelectionKeys(TContextMenuKeys& keys, TqorModul kind, acad::AcDbDatabase* database,
                       const acad::AcDbObjectIdArray& ids);
// The kind's object definition without the keys the collection lacks
// (compared in lower case), stored as the only filtered definition.
void _FilterObjectMenuDef(const TContextMenuKeys& keys);
// True when the selection holds elements for the kind; the filtered
// definition of the kind is stored then. False leaves the store as it was.
bool _CollectObjectMenuKeys(TqorModul kind, acad::AcApDocument* document, const acad::AcDbObjectIdArray& ids);
