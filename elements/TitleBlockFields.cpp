/*
 * Reads and re-evaluates the field objects that hang on the contents of a layout's block. Both
 * layout functions first resolve the layout to its block and then walk that block's entities, and
 * each evaluation ends in one helper that descends from the extension dictionary over ACAD_FIELD
 * and TEXT to the child fields. The reading path goes one level deeper, into the definitions
 * behind the block references, and turns the children into entries. The updating path stays with
 * the inserted entities and their attributes. Objects are opened for read, and a child is switched
 * to write only while it is evaluated.
 */
#include "elements/TitleBlockFields.h"

#include <functional>

#include "dbopen/AcadOpenObj.h"
#include "dbopen/AcadTypedOpen.h"
#include "dbopen/Dictionaries.h"
#include "elements/Symbols.h"
#include "foundation/qorMessage.h"
#include "platform/acad/DbAttributes.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbField.h"
#include "platform/acad/DbLayout.h"
#include "platform/acad/DbMText.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/ErrorStatus.h"

using acad::AcDbDatabase;
using acad::AcDbField;
using acad::AcDbObjectId;

namespace {

const wchar_t kGetValues[] = L"_LayoutGetCustomInfoValues";
// Serves both as the test for a drawing-property field and as the piece cut out of its code to get
// the property name.
const wchar_t kCustomProperty[] = L"\\AcVar CustomDP.";

// Opens the entry of the opened dictionary for read; null when it has none.
TAcadOpenObj* openEntry(AcDbDatabase* database, TAcadOpenObj* dictionary, const wchar_t* key, const wchar_t* caller) {
  // A null dictionary, an object of another class and a missing key all end in the same null, so
  // evaluateChildren can chain its opens without a check between them.
  acad::AcDbDictionary* entries = dictionary ? acad::AcDbDictionary::cast(dictionary->Object) : nullptr;
  AcDbObjectId id;
  if (!entries || _getAtDictionary(entries, key, id, false) != acad::eOk) return nullptr;
  return _OpenAcDbObject(database, id, acad::kForRead, caller);
}

// Evaluates each child field of the object's text field ("TEXT" of
// "ACAD_FIELD" in its extension dictionary) in the context and hands it to
// `read` while it is open; nothing when a part is missing.
void evaluateChildren(AcDbDatabase* database, const acad::AcDbObject* object, int context, const wchar_t* function,
                      const std::function<void(const AcDbField&)>& read) {
  if (object->extensionDictionary().isNull()) return;
  TAcadOpenObj* extension =
      _OpenAcDbObject(database, object->extensionDictionary(), acad::kForRead, L"AcDbAttribut-ExtDic");
  TAcadOpenObj* fields = openEntry(database, extension, L"ACAD_FIELD", L"ACAD_FIELD");
  TAcadOpenObj* text = openEntry(database, fields, L"TEXT", L"FIELD");
  const auto* field = text ? AcDbField::cast(text->Object) : nullptr;
  // The text field is only the container; the fields with a value of their own are its children.
  if (field && field->isTextField()) {
    for (int index = 0; index < field->childCount(); ++index) {
      AcDbField* child = nullptr;
      if (field->getChild(index, child, acad::kForRead) != acad::eOk || !child) continue;
      // When the switch to write fails, the child is not evaluated but still goes to `read` below
      // with the text it had stored.
      if (_UpgradeOpen(child, L"FIELD")) {
        // The host evaluates a drawing property only with the drawing at hand.
        acad::ErrorStatus status = child->evaluate(context);
        // A second failure is only reported; the loop goes on with the next child.
        if (status != acad::eOk) status = child->evaluate(context, database);
        if (status != acad::eOk) {
          qorString message;
          message.Format(L"%s: unable evaluate field (%s)", function, acad::acadErrorStatusText(status));
          _PrintMessage(message);
        }
        _DowngradeOpen(child, L"FIELD");
      }
      // _UpdateFieldObj passes no reader, and calling an empty std::function would throw.
      if (read) read(*child);
      // The close takes the address of a base class pointer, and an AcDbField** does not convert
      // to an AcDbObject**, hence the copy.
      acad::AcDbObject* opened = child;
      _CloseNewOrOpenAcDbObject(database, &opened, true, L"FIELD");
    }
  }
  // Closed in the reverse order of opening. Each pointer is tested because the descent may have
  // stopped at any of the three.
  if (text) _CloseAcDbObject(&text, false, L"FIELD");
  if (fields) _CloseAcDbObject(&fields, false, L"ACAD_FIELD");
  if (extension) _CloseAcDbObject(&extension, false, L"AcDbAttribut-ExtDic");
}

// "<property>=<text>" of a drawing-property field; empty for another field.
qorString customInfoEntry(const AcDbField& child) {
  qorString name(child.getFieldCode(AcDbField::kFieldCode).kwszPtr());
  if (name.Find(kCustomProperty) < 0) return qorString();
  name.Replace(kCustomProperty, L"");
  // The property name without its format option.
  const int format = name.Find(L" \\f");
  if (format > 0) name = name.Mid(0, format);
  return name + L"=" + child.getFieldCode(AcDbField::kEvaluatedText).kwszPtr();
}

// Walks the entities of the block, each opened for read.
void forEachEntity(AcDbDatabase* database, AcDbObjectId blockId, const wchar_t* blockCaller, const wchar_t* caller,
                   const std::function<void(acad::AcDbEntity&)>& visit) {
  TAcadOpenObj* block = _OpenAcDbObject(database, blockId, acad::kForRead, blockCaller);
  if (!block) return;
  if (const auto* record = acad::AcDbBlockTableRecord::cast(block->Object)) {
    for (auto it = record->newIterator(); !it->done(); it->step()) {
      TAcadOpenObj* opened = _OpenAcDbObject(database, it->getEntityId(), acad::kForRead, caller);
      if (!opened) continue;
      // The entity is closed right after the visit, so a visitor must copy out what it needs and
      // keep no pointer to it.
      if (auto* entity = acad::AcDbEntity::cast(opened->Object)) visit(*entity);
      _CloseAcDbObject(&opened, false, caller);
    }
  }
  _CloseAcDbObject(&block, false, blockCaller);
}

// The block of the layout; null when the id is no layout.
AcDbObjectId layoutBlock(AcDbDatabase* database, AcDbObjectId layoutId, const wchar_t* caller) {
  TAcadOpenObj* layout = _OpenAcDbObject(database, layoutId, acad::kForRead, caller);
  if (!layout) return {};
  const auto* record = acad::AcDbLayout::cast(layout->Object);
  // The id is taken while the layout is still open, since the record must not be used after the
  // close.
  const AcDbObjectId block = record ? record->getBlockTableRecordId() : AcDbObjectId();
  _CloseAcDbObject(&layout, false, caller);
  return block;
}

// An attribute definition counts only if it is neither constant, invisible, preset nor verified;
// of the other classes only multi-line text counts. The extension dictionary is asked first
// because the field hangs in it.
bool showsField(acad::AcDbEntity& entity) {
  if (entity.extensionDictionary().isNull()) return false;
  if (const auto* definition = acad::AcDbAttributeDefinition::cast(&entity))
    return !definition->isConstant() && !definition->isInvisible() && !definition->isPreset() &&
           !definition->isVerifiable();
  return acad::AcDbMText::cast(&entity) != nullptr;
}

}  // namespace

qorArray<qorString> _LayoutGetCustomInfoValues(AcDbDatabase* database, AcDbObjectId layoutId) {
  qorArray<qorString> entries;
  const AcDbObjectId block = layoutBlock(database, layoutId, kGetValues);
  if (block.isNull()) return entries;
  // A definition inserted by two references is walked twice and gives its entries twice.
  forEachEntity(database, block, kGetValues, kGetValues, [&](acad::AcDbEntity& entity) {
    const auto* reference = acad::AcDbBlockReference::cast(&entity);
    if (!reference) return;
    // The definitions' attribute definitions hold the fields, not the
    // references' attributes.
    forEachEntity(database, reference->blockTableRecord(), L"AcDbBlockTableRecord", L"AcDbAttribut",
                  [&](acad::AcDbEntity& part) {
      if (!showsField(part)) return;
      evaluateChildren(database, &part, AcDbField::kRegen, kGetValues, [&](const AcDbField& child) {
        // Only a child of another kind gives an empty entry. A property without text still gives
        // `Plan=` and is kept.
        const qorString entry = customInfoEntry(child);
        if (!entry.IsEmpty()) entries.Add(entry);
      });
    });
  });
  return entries;
}

void _UpdateFieldObj(AcDbDatabase* database, AcDbObjectId objectId, int context) {
  if (objectId.isNull()) return;
  const wchar_t function[] = L"_UpdateFieldObj";
  TAcadOpenObj* opened = _OpenAcDbObject(database, objectId, acad::kForRead, function);
  if (!opened) return;
  evaluateChildren(database, opened->Object, context, function, nullptr);
  _CloseAcDbObject(&opened, false, function);
}

void _UpdateFieldObjList(AcDbDatabase* database, acad::AcDbObjectIdArray& ids, int context) {
  for (const AcDbObjectId& id : ids) _UpdateFieldObj(database, id, context);
  // Emptied only after the loop, so the caller can fill the same array again.
  ids.setLogicalLength(0);
}

void _LayoutUpdateField(AcDbDatabase* database, AcDbObjectId layoutId) {
  if (layoutId.isNull()) return;
  const wchar_t function[] = L"_LayoutUpdateField";
  const AcDbObjectId block = layoutBlock(database, layoutId, function);
  if (block.isNull()) return;
  forEachEntity(database, block, function, function, [&](acad::AcDbEntity& entity) {
    // The references' own attributes, not their definitions' (another entity
    // has none and adds nothing).
    acad::AcDbObjectIdArray attributes;
    if (_ObjectGetSymbolAttributsEnt(&entity, attributes))
      _UpdateFieldObjList(database, attributes, AcDbField::kDemand);
    // The walk still holds this entity open while it is opened again by its id; both opens ask for
    // read, which AutoCAD allows side by side.
    _UpdateFieldObj(database, entity.objectId(), AcDbField::kDemand);
  });
}
