// Expanding a symbol: one block reference turned into single elements in
// model space, returned as one anonymous group that is not selectable. Its
// attribute values can become texts, one per attribute where it stood, or one
// framed text of all of them beside the symbol, tied to it by a banner when
// asked. The reference and its definition stay as they were.
#pragma once

#include "platform/acad/AcArray.h"
#include "platform/acad/DbObjectId.h"
#include "platform/acad/ge/GePoint3d.h"

namespace acad {
class AcApDocument;
}  // namespace acad

// The running midpoint of the pieces' points at half their length, in their
// order (the last weighs half); attribute definitions left out. The fallback
// when no piece has such a point.
acad::AcGePoint3d _SymbolGetExplodeCenter(acad::AcDbVoidPtrArray pieces, const acad::AcGePoint3d& fallback);

// recursive: nested references expanded too (they stay in model space as
// well); keepAttributeDefinitions: the definitions placed as pieces and no
// attribute texts made; oneText: the values in one text at the centre moved
// by offset, with a banner to the centre when banner is set. Hatches follow
// all other pieces; the attribute texts are a selectable group of their own
// among the pieces. The null id when nothing was made. One document
// transaction.
void _ObjectExpandSymbolEx2(acad::AcDbObjectId& group, acad::AcApDocument* document, acad::AcDbObjectId reference,
                            bool recursive, bool keepAttributeDefinitions, bool oneText,
                            const acad::AcGeVector3d& offset, bool banner);
void _ObjectExpandSymbolEx(acad::AcDbObjectId& group, acad::AcApDocument* document, acad::AcDbObjectId reference,
                           bool recursive, bool keepAttributeDefinitions);
