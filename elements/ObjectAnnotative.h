// Annotative texts, multi-line texts and leaders, and the annotation scales
// they are present in. A scale list is one text of names separated by ";";
// a name belongs to it when ";" + name + ";" occurs in the list closed with
// ";" at both ends (with case). A layer counts as scaled when the drawing's
// current annotation scale is in the project scale list.
#pragma once

#include "foundation/qorString.h"
#include "platform/acad/DbObjectId.h"

namespace acad {
class AcApDocument;
class AcDbObject;
}  // namespace acad

// ";" added at either end where missing; an empty list stays empty.
qorString _ScaleListClose(qorString list);
bool _ScaleListHas(const qorString& closedList, const qorString& name);

bool _ObjectIsAnnotative(acad::AcDbObject* object);
// Present in the current annotation scale (CANNOSCALE).
bool _ObjectIsScaled(acad::AcDbObject* object);
bool _ObjectIsScaledById(acad::AcApDocument* document, acad::AcDbObjectId id);
// Texts, multi-line texts and leaders only; false when nothing was to do.
bool _ObjectSetScaleable(acad::AcDbObject* object, bool scaleable);
bool _ObjectSetScaleableById(acad::AcApDocument* document, acad::AcDbObjectId id, bool scaleable);
// True when at least one scale was added or removed; a name in both lists is
// left as it is.
bool _ObjectSetScales(acad::AcDbObject* object, qorString addList, qorString removeList);
bool _ObjectSetScalesById(acad::AcApDocument* document, acad::AcDbObjectId id, qorString addList,
                          qorString removeList);
