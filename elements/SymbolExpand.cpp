#include "elements/SymbolExpand.h"

#include <algorithm>
#include <vector>

#include "records/InterfaceRecords.h"
#include "dbopen/AcadOpenObj.h"
#include "dbopen/AcadTypedOpen.h"
#include "datamodel/ObjectOwner.h"
#include "elements/ElementFrame.h"
#include "elements/ObjectGroup.h"
#include "elements/ObjectParams.h"
#include "elements/ObjectTransform.h"
#include "elements/Symbols.h"
#include "elements/Text.h"
#include "elements/TextLeader.h"
#include "elements/TextParams.h"
#include "shell/DocForwarders.h"
#include "platform/acad/DbAttributes.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbHatch.h"

using namespace acad;

namespace {

const wchar_t kExpand[] = L"_ObjectExpandSymbolEx2";

// The blocks a recursive expansion is inside, outermost first. A nested
// reference to one of them (a block that references itself, at any depth,
// as the interface lets a program make it) stays a reference: expanding it
// would never end. Nesting deeper than any drawing's stays one too.
constexpr size_t kMaxExpandNesting = 64;
thread_local std::vector<AcDbObjectId> blocksBeingExpanded;

struct ExpandingBlock {
  explicit ExpandingBlock(AcDbObjectId block) { blocksBeingExpanded.push_back(block); }
  ~ExpandingBlock() { blocksBeingExpanded.pop_back(); }
  ExpandingBlock(const ExpandingBlock&) = delete;
  ExpandingBlock& operator=(const ExpandingBlock&) = delete;
};

bool expandsFurther(AcDbEntity* piece) {
  const auto* reference = AcDbBlockReference::cast(piece);
  return reference && blocksBeingExpanded.size() < kMaxExpandNesting &&
         std::find(blocksBeingExpanded.begin(), blocksBeingExpanded.end(), reference->blockTableRecord()) ==
             blocksBeingExpanded.end();
}
constexpr std::uint8_t kFramed = 2, kLeft = 0, kRight = 1, kBottom = 0, kTop = 2;

// Where and how the attribute texts stand: read from the first attribute that
// gives a text (for the one text, its placement and parameters are the ones).
struct TAttributeLook {
  AcGePoint3d position;
  AcGeVector3d direction, normal = AcGeVector3d::kZAxis, alignment;
  TTextParams text{};
  TObjectParams params{};
};

// The attribute texts of step one: per attribute a text "tag: value", or the
// tags and values gathered for the one text. Attributes without a value give
// nothing.
struct TAttributeTexts {
  AcDbObjectIdArray texts;
  std::vector<qorString> lines;
  bool looked = false;
  TAttributeLook look;
};

TAttributeTexts attributeTexts(AcApDocument* document, AcDbDatabase* database, const AcDbBlockReference* reference,
                               TqorModul owner, bool oneText) {
  TAttributeTexts result;
  AcDbObjectIdArray attributes;
  _ObjectGetSymbolAttributsEnt(reference, attributes);
  for (const AcDbObjectId& id : attributes) {
    TAcadOpenObj* record = _OpenAcDbObject(database, id, kForRead, kExpand);
    if (!record) continue;
    auto* attribute = AcDbEntity::cast(record->Object);
    const qorString value = _ObjectGetTextTextEnt(attribute);
    if (!value.IsEmpty()) {
      const auto* typed = AcDbAttribute::cast(attribute);
      const qorString line = qorString(typed ? typed->tag().c_str() : L"") + L": " + value;
      TAttributeLook look;
      if (!oneText || !result.looked) {
        _ObjectParamsInit(&look.params);
        _ObjectGetTextPosEnt(attribute, look.position, look.direction, look.normal, look.alignment);
        _ObjectGetTextParaEnt(attribute, look.text);
        _ObjectGetParamsEnt(attribute, &look.params, database);
        if (!result.looked) result.look = look;
        result.looked = true;
      }
      if (oneText) {
        result.lines.push_back(line);
      } else if (const AcDbObjectId text = _ObjectStoText(owner, document, line, look.position, look.direction,
                                                          look.normal, look.alignment, look.text, &look.params);
                 !text.isNull()) {
        result.texts.append(text);
      }
    }
    _CloseAcDbObject(&record, false, kExpand);
  }
  return result;
}

// The one framed text of all values at the centre moved by the offset, left
// or right of it and above or below as the offset points; the null id when
// it cannot be made.
AcDbObjectId oneText(AcApDocument* document, const AcDbBlockReference* reference, const TAttributeTexts& texts,
                     const AcDbVoidPtrArray& pieces, const AcGeVector3d& offset, bool banner, TqorModul owner) {
  qorString joined;
  for (size_t i = 0; i < texts.lines.size(); ++i) joined += (i ? qorString(L"\\N") : qorString()) + texts.lines[i];
  const AcGePoint3d centre =
      _SymbolGetExplodeCenter(pieces, texts.looked ? texts.look.position : reference->position());
  TObjectParams params;
  _ObjectParamsInit(&params);
  _ObjectGetParamsEnt(const_cast<AcDbBlockReference*>(reference), &params, reference->database());
  params.ColorByLayer = true;
  TTextParams text = texts.look.text;
  text.decoration = kFramed;
  text.horzAlign = offset.x < 0 ? kRight : kLeft;
  text.vertAlign = offset.y > 0 ? kBottom : kTop;
  const AcDbObjectId id = _ObjectStoText(owner, document, joined, centre + offset, texts.look.direction,
                                         texts.look.normal, texts.look.alignment, text, &params);
  if (!id.isNull() && banner) _ObjectSetTextBannerPos(document, id, centre, true);
  return id;
}

// The piece appended to model space on the reference's layer, closed and
// owned; false (the piece deleted) when the host refuses it.
bool place(TAcadOpenObj* modelSpace, AcDbDatabase* database, AcDbEntity* piece, AcDbObjectId layer, TqorModul owner,
           AcDbObjectId& id) {
  if (_AppendEntity(modelSpace, id, piece) != eOk) {
    delete piece;
    return false;
  }
  piece->setLayer(layer);
  _CloseNewlyAcDbObject(database, &piece, kExpand);
  _ObjectOccupyOwner(database, owner, id, false);
  return true;
}

}  // namespace

AcGePoint3d _SymbolGetExplodeCenter(AcDbVoidPtrArray pieces, const AcGePoint3d& fallback) {
  bool any = false;
  AcGePoint3d centre = fallback;
  for (void* each : pieces) {
    auto* piece = AcDbEntity::cast(static_cast<AcRxObject*>(each));
    AcGePoint3d point;
    if (!piece || AcDbAttributeDefinition::cast(piece) || !_ObjectGetRatPointEnt(piece, 0.5, point)) continue;
    centre =
        any ? AcGePoint3d((centre.x + point.x) * 0.5, (centre.y + point.y) * 0.5, (centre.z + point.z) * 0.5) : point;
    any = true;
  }
  return centre;
}

void _ObjectExpandSymbolEx(AcDbObjectId& group, AcApDocument* document, AcDbObjectId reference, bool recursive,
                           bool keepAttributeDefinitions) {
  _ObjectExpandSymbolEx2(group, document, reference, recursive, keepAttributeDefinitions, false, AcGeVector3d(), false);
}

void _ObjectExpandSymbolEx2(AcDbObjectId& group, AcApDocument* document, AcDbObjectId referenceId, bool recursive,
                            bool keepAttributeDefinitions, bool oneTextOn, const AcGeVector3d& offset, bool banner) {
  group = AcDbObjectId::kNull;
  AcDbDatabase* database = ElementFrame::DatabaseOf(document);
  if (!database) return;
  _DocStartTransaction(document, 0, kExpand, 0);
  TAcadOpenObj* modelSpace = _OpenModelSpace(database, kForWrite);
  TAcadOpenObj* record = modelSpace ? _OpenAcDbObject(database, referenceId, kForWrite, kExpand) : nullptr;
  const auto* reference = record ? AcDbBlockReference::cast(record->Object) : nullptr;
  AcDbVoidPtrArray pieces;
  if (reference && reference->isWriteEnabled() && reference->explode(pieces) == eOk) {
    const ExpandingBlock expanding(reference->blockTableRecord());
    const TqorModul owner = _AcDbObjectGetOwnerKind(reference);
    const AcDbObjectId layer = reference->layerId();
    AcDbObjectIdArray members;
    TAttributeTexts texts;
    if (!keepAttributeDefinitions) {
      texts = attributeTexts(document, database, reference, owner, oneTextOn);
      if (oneTextOn && !texts.lines.empty())
        if (const AcDbObjectId text = oneText(document, reference, texts, pieces, offset, banner, owner);
            !text.isNull())
          members.append(text);
    }
    AcDbVoidPtrArray hatches;
    for (void* each : pieces) {
      auto* piece = AcDbEntity::cast(static_cast<AcRxObject*>(each));
      if (!piece) continue;
      if (AcDbHatch::cast(piece)) {
        hatches.append(piece);
        continue;
      }
      if (!keepAttributeDefinitions && AcDbAttributeDefinition::cast(piece)) {
        delete piece;
        continue;
      }
      const bool nested = recursive && expandsFurther(piece);
      AcDbObjectId id;
      if (!place(modelSpace, database, piece, layer, owner, id)) continue;
      // Closed first: the nested expansion opens the reference for write.
      if (!nested) {
        members.append(id);
        continue;
      }
      AcDbObjectId nestedGroup;
      _ObjectExpandSymbolEx(nestedGroup, document, id, recursive, keepAttributeDefinitions);
      if (!nestedGroup.isNull()) _ObjectGetGroup(database, nestedGroup, members);
    }
    for (void* each : hatches) {
      AcDbObjectId id;
      if (place(modelSpace, database, static_cast<AcDbEntity*>(each), layer, owner, id)) members.append(id);
    }
    if (!texts.texts.isEmpty()) {
      AcDbObjectId textGroup;
      _ObjectStoGroup(textGroup, owner, database, texts.texts, true);
      if (!textGroup.isNull()) members.append(textGroup);
    }
    if (!members.isEmpty()) _ObjectStoGroup(group, owner, database, members, false);
  }
  _CloseAcDbObject(&record, true, kExpand);
  _CloseAcDbObject(&modelSpace, true, kExpand);
  _DocEndTransaction(document);
}
