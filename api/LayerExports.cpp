// Layers through the interface: the tree of layer objects of a drawing
// (elements/AcadOpenLayer.h) and the attributes of their records
// (elements/LayerProperties.h). Layer exports lock the drawing the layer
// object belongs to and hand its database and record id to one service; a
// handle that is no live layer object, and a layer whose record was erased,
// give the failure value without any service. The services treat the root
// (the layer table's id) as a layer that is visible and changes nothing.
#include "api/ObjectFrame.h"
#include "api/qorInterface.h"
#include "shell/Models.h"
#include "elements/AcadOpenLayer.h"
#include "elements/LayerProperties.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/Documents.h"

using acad::AcApDocument;
using acad::AcDbDatabase;
using acad::AcDbObjectId;

namespace {

// The layer's drawing; null, with the layer object's message, when its record
// was erased.
AcDbDatabase* recordDatabase(TAcadOpenLayer* layer) {
  // Doc() is asked before anything else touches the record, so each caller needs a single null
  // test to cover an erased record.
  AcApDocument* document = layer->Doc();
  return document ? document->database() : nullptr;
}

// A getter: service(database, id) answers the result.
template <class Result, class Service>
Result layerGet(TExportName name, TLayerHandle handle, Result failure, Service&& service) {
  // The frame hands result in holding the failure value. When recordDatabase answers null the
  // lambda leaves it alone, and the module gets the failure value without the service having run.
  return _LayerExport(name, handle, failure, [&](Result& result, TAcadOpenLayer* layer, AcApDocument*) {
    if (AcDbDatabase* database = recordDatabase(layer)) result = service(database, layer->GetId());
  });
}

// A setter: service(database, id) writes one attribute. The frame needs a result type, so a bool
// stands in that nobody reads. With a dead handle or an erased record the call changes nothing,
// and the module is not told.
template <class Service>
void layerSet(TExportName name, TLayerHandle handle, Service&& service) {
  // Only fixes the frame's Result type as bool; the work never writes it.
  bool unused = false;
  _LayerExport(name, handle, unused, [&](bool&, TAcadOpenLayer* layer, AcApDocument*) {
    if (AcDbDatabase* database = recordDatabase(layer)) service(database, layer->GetId());
  });
}

// A walk of the tree: step(layer) answers the next object.
template <class Step>
TLayerHandle layerStep(TExportName name, TLayerHandle handle, Step&& step) {
  // Unlike layerGet, this makes no record check of its own: step gets the layer object the frame
  // resolved, because the tree hangs on the objects and not on the database.
  return _LayerExport(name, handle, TLayerHandle{nullptr},
                      [&](TLayerHandle& next, TAcadOpenLayer* layer, AcApDocument*) { next = step(layer); });
}

// An export that is asked of a model and answers a layer. argumentsGiven carries the caller's null
// tests, so work may dereference its pointers without testing them again. Null is the answer for
// every failure.
template <class Work>
TLayerHandle layerOfModel(TExportName name, ModelHandle model, bool argumentsGiven, Work&& work) {
  return _ModelExport(name, model, argumentsGiven, TLayerHandle{nullptr},
                      [&](TLayerHandle& layer, AcApDocument* document) { layer = work(document); });
}

// An export that is asked of a model and answers nothing. Its users take no pointers besides the
// model, hence the fixed true for the arguments.
template <class Work>
void modelWork(TExportName name, ModelHandle model, Work&& work) {
  _ModelExportVoid(name, model, true, work);
}

// A parent handed in: null stands for none; one that is no live layer of the
// drawing is refused (false).
bool parentOf(AcApDocument* document, TLayerHandle handle, TAcadOpenLayer*& parent) {
  // The result and parent must be read together, because parent is null in two cases. A null
  // handle gives null and true (no parent wanted), a live layer gives the object and true, a dead
  // handle or a layer of another drawing gives null and false. Callers that tested parent alone
  // would take a refused handle for "no parent".
  parent = handle ? _LayerFromHandle(document, handle) : nullptr;
  return !handle || parent;
}

}  // namespace

// --- Update brackets and the table ---------------------------------------------------

void LayerBeginUpdate(ModelHandle model) {
  // The service sees only the document, so the bracket belongs to the drawing: two modules with
  // models in the same drawing open and close the same one.
  modelWork("LayerBeginUpdate", model, [](AcApDocument* document) { _LayerBeginUpdate(document); });
}

void LayerEndUpdate(ModelHandle model) {
  modelWork("LayerEndUpdate", model, [](AcApDocument* document) { _LayerEndUpdate(document); });
}

// Packs its loose arguments into a record and calls the indirect export, so there is one path of
// creation. The two frames nest, the outer under this name and the inner under the other. A null
// name passes here and is refused by the inner call, which then answers null.
TLayerHandle LayerCreate(ModelHandle model, const char* name, TColor color, bool visible, bool pickable, bool grayed,
                         bool readOnly, int order, double lineWidth, TLineStyleHandle lineStyle,
                         TLayerHandle parent) {
  return layerOfModel("LayerCreate", model, true, [&](AcApDocument*) {
    // The empty braces zero the whole record first, so a member that the lines below do not set is
    // never left undefined.
    TLayerData data{};
    data.Visible = visible;
    data.Pickable = pickable;
    data.Grayed = grayed;
    data.ReadOnly = readOnly;
    // There is no parameter for this attribute. A module that wants a scaleable layer sets it in
    // the record for LayerCreateIndirect or calls LayerSetScaleable afterwards.
    data.Scaleable = false;
    data.Color = color;
    data.Order = order;
    data.LineWidth = lineWidth;
    data.LineStyle = lineStyle;
    data.Parent = parent;
    return LayerCreateIndirect(model, name, &data);
  });
}

// Name and data are both required, since the work dereferences them. The kind of the calling
// module goes along with the record, so the same data from two modules can reach the service with
// different kinds. The parent in data is passed on as it came, without parentOf.
TLayerHandle LayerCreateIndirect(ModelHandle model, const char* name, const TLayerData* data) {
  return layerOfModel("LayerCreateIndirect", model, name && data, [&](AcApDocument* document) -> TLayerHandle {
    return _LayerCreateIndirect(document, _ModelGetKind(model), qorString(name), *data);
  });
}

// The starting point for a walk: from here LayerGetFirstChild goes down a level and
// LayerGetNextChild goes along it.
TLayerHandle LayerRoot(ModelHandle model) {
  return layerOfModel("LayerRoot", model, true, [](AcApDocument* document) -> TLayerHandle {
    return _LayerRoot(document);
  });
}

int LayerCount(ModelHandle model) {
  return _ModelExport("LayerCount", model, true, 0, [](int& count, AcApDocument* document) {
    // The cast brings the service's count to the int that the interface promises.
    count = static_cast<int>(_LayerCount(document->database()));
  });
}

// The step starts from the current layer, which must still be live: a module that removes layers
// while walking has to fetch the next one before it removes the current one.
TLayerHandle LayerGetNext(TLayerHandle layer) {
  return layerStep("LayerGetNext", layer, [](TAcadOpenLayer* current) { return _LayerGetNext(current); });
}

TLayerHandle LayerGetHelpLayer(ModelHandle model) {
  return layerOfModel("LayerGetHelpLayer", model, true, [](AcApDocument* document) -> TLayerHandle {
    // The service answers by filling this id. If it stays null there is no help layer to look up,
    // and the module gets null.
    AcDbObjectId id;
    _LayerGetHelpLayer(id, document->database());
    return id.isNull() ? nullptr : _LayerGetById(document, id);
  });
}

TObjectHandle LayerGetID(TLayerHandle layer) {
  return _LayerExport("LayerGetID", layer, TObjectHandle{nullptr},
                      [](TObjectHandle& id, TAcadOpenLayer* object, AcApDocument*) {
                        // Read straight from the layer object, without going through
                        // recordDatabase; no database is needed for it.
                        id = _ObjectIdHandle(object->GetId());
                      });
}

// The way back from LayerGetID: the handle is turned into a record id, which is then looked up
// among the layers of this model's drawing.
TLayerHandle LayerByID(ModelHandle model, TObjectHandle layerRecord) {
  return layerOfModel("LayerByID", model, true, [&](AcApDocument* document) -> TLayerHandle {
    return _LayerGetById(document, _HandleObjectId(layerRecord));
  });
}

void LayerSetEntriesData(ModelHandle model) {
  modelWork("LayerSetEntriesData", model,
            [](AcApDocument* document) { _LayerSetEntriesData(document->database()); });
}

// --- Attributes ------------------------------------------------------------------------

TColor LayerGetColor(TLayerHandle layer) { return layerGet("LayerGetColor", layer, TColor{0}, &_LayerGetColor); }
// The color is packed with red in the low byte: 255 (0x000000FF) is pure red, 0x00FF0000 pure
// blue. The getter's failure value 0 is also black, so reading 0 does not prove that the handle
// was live.
void LayerSetColor(TLayerHandle layer, TColor color) {
  layerSet("LayerSetColor", layer, [&](AcDbDatabase* db, AcDbObjectId id) { _LayerSetColor(db, id, color); });
}

// False stands for an invisible layer as well as for a handle that is no longer live; the other
// bool getters share this double meaning.
bool LayerGetVisible(TLayerHandle layer) { return layerGet("LayerGetVisible", layer, false, &_LayerGetVisible); }
void LayerSetVisible(TLayerHandle layer, bool visible) {
  layerSet("LayerSetVisible", layer, [&](AcDbDatabase* db, AcDbObjectId id) { _LayerSetVisible(db, id, visible); });
}

bool LayerGetPickable(TLayerHandle layer) { return layerGet("LayerGetPickable", layer, false, &_LayerGetPickable); }
void LayerSetPickable(TLayerHandle layer, bool pickable) {
  layerSet("LayerSetPickable", layer,
           [&](AcDbDatabase* db, AcDbObjectId id) { _LayerSetPickable(db, id, pickable); });
}

bool LayerGetGrayed(TLayerHandle layer) { return layerGet("LayerGetGrayed", layer, false, &_LayerGetGrayed); }
void LayerSetGrayed(TLayerHandle layer, bool grayed) {
  layerSet("LayerSetGrayed", layer, [&](AcDbDatabase* db, AcDbObjectId id) { _LayerSetGrayed(db, id, grayed); });
}

bool LayerGetReadOnly(TLayerHandle layer) { return layerGet("LayerGetReadOnly", layer, false, &_LayerGetReadOnly); }
void LayerSetReadOnly(TLayerHandle layer, bool readOnly) {
  layerSet("LayerSetReadOnly", layer,
           [&](AcDbDatabase* db, AcDbObjectId id) { _LayerSetReadOnly(db, id, readOnly); });
}

int LayerGetOrder(TLayerHandle layer) { return layerGet("LayerGetOrder", layer, 0, &_LayerGetOrder); }
void LayerSetOrder(TLayerHandle layer, int order) {
  layerSet("LayerSetOrder", layer, [&](AcDbDatabase* db, AcDbObjectId id) { _LayerSetOrder(db, id, order); });
}

bool LayerGetScaleable(TLayerHandle layer) {
  return layerGet("LayerGetScaleable", layer, false, &_LayerGetScaleable);
}
void LayerSetScaleable(TLayerHandle layer, bool scaleable) {
  layerSet("LayerSetScaleable", layer,
           [&](AcDbDatabase* db, AcDbObjectId id) { _LayerSetScaleable(db, id, scaleable); });
}

// Does not fit layerGet: the service answers an id, and making a line style handle of it takes the
// document too. The record check is therefore repeated here.
TLineStyleHandle LayerGetLineStyle(TLayerHandle layer) {
  return _LayerExport("LayerGetLineStyle", layer, TLineStyleHandle{nullptr},
                      [](TLineStyleHandle& lineStyle, TAcadOpenLayer* object, AcApDocument* document) {
                        AcDbDatabase* database = recordDatabase(object);
                        if (!database) return;
                        // Storage for the service's answer. It is declared outside the call so
                        // that it lives until the handle has been made from it.
                        AcDbObjectId linetype;
                        lineStyle =
                            _LineStyleHandleGet(document, _LayerGetLineStyle(linetype, database, object->GetId()), true);
                      });
}
void LayerSetLineStyle(TLayerHandle layer, TLineStyleHandle lineStyle) {
  // A line style the kernel does not know has the null id: continuous.
  layerSet("LayerSetLineStyle", layer, [&](AcDbDatabase* db, AcDbObjectId id) {
    // Resolved inside the work, so the lookup runs only for a live layer that still has its
    // record.
    _LayerSetLineStyle(db, id, _LineStyleHandleGetId(lineStyle));
  });
}

double LayerGetLineWidth(TLayerHandle layer) {
  return layerGet("LayerGetLineWidth", layer, 0.0, &_LayerGetLineWidth);
}
void LayerSetLineWidth(TLayerHandle layer, double lineWidth) {
  layerSet("LayerSetLineWidth", layer,
           [&](AcDbDatabase* db, AcDbObjectId id) { _LayerSetLineWidth(db, id, lineWidth); });
}

// Hidden and visible are separate attributes with their own services; LayerSetData writes the
// visibility but not this one.
bool LayerGetHidden(TLayerHandle layer) { return layerGet("LayerGetHidden", layer, false, &_LayerGetHidden); }
void LayerSetHidden(TLayerHandle layer, bool hidden) {
  layerSet("LayerSetHidden", layer, [&](AcDbDatabase* db, AcDbObjectId id) { _LayerSetHidden(db, id, hidden); });
}

// False also comes back for a dead handle, so it is no proof that a layer is empty.
bool LayerHasEntries(TLayerHandle layer) { return layerGet("LayerHasEntries", layer, false, &_LayerHasEntries); }

// Nothing tells the module whether the record was filled: with a dead handle, too, it keeps its
// old contents. A module that must know presets a member to a value no layer can have.
void LayerGetData(TLayerHandle layer, TLayerData* data) {
  bool unused = false;
  _LayerExport("LayerGetData", layer, unused, [&](bool&, TAcadOpenLayer* object, AcApDocument*) {
    if (!data) return;
    // Read into a copy: a layer whose record is gone leaves the caller's
    // record as it was.
    TLayerData read{};
    if (_LayerGetData(object, read)) *data = read;
  });
}

// Writes the record with the same services as the single setters, but all within one frame. The
// name and the hidden attribute are not part of it and need their own calls.
bool LayerSetData(TLayerHandle layer, const TLayerData* data) {
  // Answers false also when everything was applied.
  bool unused = false;
  _LayerExport("LayerSetData", layer, unused, [&](bool&, TAcadOpenLayer* object, AcApDocument* document) {
    // Null data and an erased record leave by the same exit. With null data the layer is not asked
    // for its document, so no message about the record appears.
    AcDbDatabase* database = data ? recordDatabase(object) : nullptr;
    if (!database) return;
    const AcDbObjectId id = object->GetId();
    _LayerSetColor(database, id, data->Color);
    _LayerSetGrayed(database, id, data->Grayed);
    _LayerSetLineStyle(database, id, _LineStyleHandleGetId(data->LineStyle));
    _LayerSetLineWidth(database, id, data->LineWidth);
    _LayerSetOrder(database, id, data->Order);
    // A refused parent does not stop the rest: the layer stays where it is and the remaining
    // attributes are still written. A null Parent is accepted and passed on as "none". The root is
    // skipped before the lookup, as it has no place below another layer.
    TAcadOpenLayer* parent = nullptr;
    if (!object->IsRoot() && parentOf(document, data->Parent, parent)) object->SetParent(parent);
    _LayerSetPickable(database, id, data->Pickable);
    _LayerSetReadOnly(database, id, data->ReadOnly);
    _LayerSetScaleable(database, id, data->Scaleable);
    // Last: the visibility of the layers below follows the parent set above.
    _LayerSetVisible(database, id, data->Visible);
  });
  return false;
}

// --- Names and the tree ------------------------------------------------------------------

int LayerGetName(TLayerHandle layer, char* dst) {
  return _LayerExport("LayerGetName", layer, 0, [&](int& size, TAcadOpenLayer* object, AcApDocument* document) {
    // The key is made of the export, the drawing and the layer, so the names of two layers are
    // separate results.
    size = _ExportString(TExportResultKey("LayerGetName", document).Add(layer), object->GetName(), dst);
  });
}

void LayerSetName(TLayerHandle layer, const char* name) {
  bool unused = false;
  _LayerExport("LayerSetName", layer, unused, [&](bool&, TAcadOpenLayer* object, AcApDocument*) {
    // A null name leaves the layer as it is; an empty one is still passed on to SetName.
    if (name) object->SetName(qorString(name));
  });
}

// The unnamed pointer only keeps the signature and is not looked at.
TLayerHandle LayerFindByName(ModelHandle model, const char* name, void*, TLayerHandle parent) {
  return layerOfModel("LayerFindByName", model, name != nullptr, [&](AcApDocument* document) -> TLayerHandle {
    TAcadOpenLayer* under = nullptr;
    // Without this exit a dead parent would look like none, and the search could answer a layer
    // from outside the branch the module asked for.
    if (!parentOf(document, parent, under)) return nullptr;
    return _LayerFindByName(document, qorString(name), under, false);
  });
}

TLayerHandle LayerGetParent(TLayerHandle layer) {
  return layerStep("LayerGetParent", layer, [](TAcadOpenLayer* object) { return object->GetParent(); });
}

// Follows the same rules as the parent in LayerSetData: the root is never moved, null means no
// parent, and a handle that is not a live layer of this drawing changes nothing.
void LayerSetParent(TLayerHandle layer, TLayerHandle parent) {
  bool unused = false;
  _LayerExport("LayerSetParent", layer, unused, [&](bool&, TAcadOpenLayer* object, AcApDocument* document) {
    TAcadOpenLayer* newParent = nullptr;
    if (!object->IsRoot() && parentOf(document, parent, newParent)) object->SetParent(newParent);
  });
}

TLayerHandle LayerGetFirstChild(TLayerHandle layer) {
  return layerStep("LayerGetFirstChild", layer, [](TAcadOpenLayer* object) { return object->GetFirstChild(); });
}

// Goes on from a child, not from the parent: the module passes the layer it got last, which must
// still be live.
TLayerHandle LayerGetNextChild(TLayerHandle layer) {
  return layerStep("LayerGetNextChild", layer, [](TAcadOpenLayer* object) { return object->GetNextChild(); });
}

bool LayerIsXrefLayer(TLayerHandle layer) {
  return _LayerExport("LayerIsXrefLayer", layer, false,
                      [](bool& xref, TAcadOpenLayer* object, AcApDocument*) { xref = object->IsXrefLayer(); });
}
