// The properties of single layers, by database and layer record id. The layer
// table id itself stands for the root of the layer tree: every getter answers
// the root's value for it without opening anything and every setter does
// nothing.
//
// Everything lives in the host's record (colour, off, frozen, locked, hidden,
// line type, line weight) except two entries of the kernel's extended data on
// it: the draw order and the visibility wish. A layer's effective visibility
// (neither off nor frozen) is its wish and-ed with its parent's effective
// visibility, so hiding a parent hides its subtree and keeps the children's
// wishes for when it is shown again.
//
// The record setters set the process-wide "changes pending" flag of the layer
// tree after a change the host has to apply; the update brackets of
// elements/AcadOpenLayer.h apply it.
#pragma once

#include <cstdint>

#include "records/InterfaceRecords.h"
#include "platform/acad/DbObjectId.h"

namespace acad {
class AcApDocument;
class AcDbDatabase;
class AcDbLayerTableRecord;
}  // namespace acad

class TAcadOpenLayer;

TColor _LayerGetColor(acad::AcDbDatabase* database, acad::AcDbObjectId id);
void _LayerSetColor(acad::AcDbDatabase* database, acad::AcDbObjectId id, TColor color);
// A layer in the foreground colour keeps it when asked for black or white.
void _LayerSetColorEnt(acad::AcDbLayerTableRecord* record, TColor color);

// The wish; a layer without one stores its effective state as the wish.
bool _LayerGetVisible(acad::AcDbDatabase* database, acad::AcDbObjectId id);
bool _LayerIsVisible(acad::AcDbDatabase* database, acad::AcDbObjectId id);
// Stores the wish and switches the layer (and its subtree) on or off and
// thaws or freezes it. The host refuses to freeze the current layer: that one
// is left switched off but not frozen, silently.
void _LayerSetVisible(acad::AcDbDatabase* database, acad::AcDbObjectId id, bool visible);

bool _LayerGetPickable(acad::AcDbDatabase* database, acad::AcDbObjectId id);
// Pickable, grayed and scaleable are not stored anywhere: the setters take the
// value and change nothing, grayed and scaleable read false.
void _LayerSetPickable(acad::AcDbDatabase* database, acad::AcDbObjectId id, bool pickable);
void _LayerSetPickableEnt(acad::AcDbLayerTableRecord* record, bool pickable);
bool _LayerGetGrayed(acad::AcDbDatabase* database, acad::AcDbObjectId id);
void _LayerSetGrayed(acad::AcDbDatabase* database, acad::AcDbObjectId id, bool grayed);
void _LayerSetGrayedEnt(acad::AcDbLayerTableRecord* record, bool grayed);
bool _LayerGetScaleable(acad::AcDbDatabase* database, acad::AcDbObjectId id);
void _LayerSetScaleable(acad::AcDbDatabase* database, acad::AcDbObjectId id, bool scaleable);
void _LayerSetScaleableEnt(acad::AcDbLayerTableRecord* record, bool scaleable);

bool _LayerGetReadOnly(acad::AcDbDatabase* database, acad::AcDbObjectId id);
void _LayerSetReadOnly(acad::AcDbDatabase* database, acad::AcDbObjectId id, bool readOnly);
void _LayerSetReadOnlyEnt(acad::AcDbLayerTableRecord* record, bool readOnly);

// 0 for a layer without an order entry.
std::int32_t _LayerGetOrder(acad::AcDbDatabase* database, acad::AcDbObjectId id);
// Written every time, also when unchanged.
void _LayerSetOrder(acad::AcDbDatabase* database, acad::AcDbObjectId id, std::int32_t order);
void _LayerSetOrderEnt(acad::AcDbLayerTableRecord* record, std::int32_t order);

acad::AcDbObjectId& _LayerGetLineStyle(acad::AcDbObjectId& linetype, acad::AcDbDatabase* database,
                                       acad::AcDbObjectId id);
// The null id stands for the continuous line type.
void _LayerSetLineStyle(acad::AcDbDatabase* database, acad::AcDbObjectId id, acad::AcDbObjectId linetype);
void _LayerSetLineStyleEnt(acad::AcDbDatabase* database, acad::AcDbLayerTableRecord* record,
                           acad::AcDbObjectId linetype);

// In millimetres; reading back gives the standard weight that was chosen.
double _LayerGetLineWidth(acad::AcDbDatabase* database, acad::AcDbObjectId id);
void _LayerSetLineWidth(acad::AcDbDatabase* database, acad::AcDbObjectId id, double width);
void _LayerSetLineWidthEnt(acad::AcDbLayerTableRecord* record, double width);

// Hidden in the host's layer manager.
bool _LayerGetHidden(acad::AcDbDatabase* database, acad::AcDbObjectId id);
// True when the state changed; false for the state the layer has already.
bool _LayerSetHidden(acad::AcDbDatabase* database, acad::AcDbObjectId id, bool hidden);

// The host's in-use flag, as the last _LayerSetEntriesData found it.
bool _LayerHasEntries(acad::AcDbDatabase* database, acad::AcDbObjectId id);
void _LayerSetEntriesData(acad::AcDbDatabase* database);

// Hidden records counted too.
unsigned _LayerCount(acad::AcDbDatabase* database);
// Layer "0"; the null id when it is missing.
acad::AcDbObjectId& _LayerGetHelpLayer(acad::AcDbObjectId& id, acad::AcDbDatabase* database);
// A 3D face of model space lies on the layer.
bool _LayerHasFaces(acad::AcDbObjectId id);
acad::AcDbObjectId& _LayerTableIdOf(acad::AcDbObjectId& id, acad::AcDbDatabase* database);

// The drawing's line type "Continuous"; the null id when it has none.
acad::AcDbObjectId _GetContinuousLinetypeId(acad::AcDbDatabase* database);

// The whole record, field by field from the getters; false for an unknown layer.
bool _LayerGetData(TAcadOpenLayer* layer, TLayerData& data);
