/*
 * Hands element functions to the shell and the object code as function pointers. _RegisterElements
 * passes two sets to the shell, the layer cache factory and the drawing services, and one set of
 * hooks to the object code. Functions that already fit are passed directly; the small adapters
 * find the document of a database, hold a document lock, fill in fixed arguments or count layer
 * usage before the call.
 */
#include "elements/Registration.h"

#include "datamodel/ObjectElementHooks.h"
#include "shell/DocData.h"
#include "shell/DocParts.h"
#include "elements/AcadOpenLayer.h"
#include "elements/AnnotationScales.h"
#include "elements/Area.h"
#include "elements/DrawOrder.h"
#include "elements/DrawingConversions.h"
#include "elements/LayerProperties.h"
#include "elements/ObjectAnnotative.h"
#include "elements/TextLeader.h"
#include "elements/TextParams.h"
#include "platform/acad/Documents.h"

namespace {

TAcadOpenLayerList* createOpenLayers(acad::AcApDocument* document) { return new TAcadOpenLayerList(document); }
// Deletes what createOpenLayers allocated; the two are registered as a pair, so that allocation
// and release stay together.
void releaseOpenLayers(acad::AcApDocument*, TAcadOpenLayerList* list) { delete list; }

acad::AcApDocument* documentOf(acad::AcDbDatabase* database) {
  // A null database gives a null document without asking the document manager.
  return database ? acad::acDocManagerPtr()->document(database) : nullptr;
}

// The host's in-use flag holds what its last usage count found: counted
// afresh, so that a layer emptied since goes and one filled since stays.
bool deleteLayer(acad::AcDbDatabase* database, acad::AcDbObjectId layer) {
  _LayerSetEntriesData(database);
  return _LayerDelete(documentOf(database), layer);
}

bool textBannerPos(acad::AcDbDatabase* database, acad::AcDbObjectId text, acad::AcGePoint3d& point, bool& shown) {
  acad::AcApDocument* document = documentOf(database);
  // Held until the return, so the lock covers the whole read.
  const TDocumentLock lock(document);
  return _ObjectGetTextBannerPos(document, text, point, shown);
}

bool areaBoundary(acad::AcDbDatabase* database, acad::AcDbObjectId area, acad::AcDbObjectIdArray& ids) {
  const TDocumentLock lock(documentOf(database));
  return _ObjectGetAreaLoop(database, area, -1, ids);
}

bool setAreaBoundaryEnt(acad::AcDbEntity* area, acad::AcDbObjectIdArray& ids) {
  return _ObjectSetAreaLoopEnt(area, -1, ids, 0);
}

}  // namespace

void _RegisterElements() {
  _RegisterShellServices(TDocPartFactory<TAcadOpenLayerList>{createOpenLayers, releaseOpenLayers});
  _RegisterShellServices(TDocDrawingServices{_ConvertPoly2D3D, _ConvertLeaderType, _ConvertLeaderPos,
                                             _SetDrawOrderAbove, _SetDrawOrderFromArrays,
                                             _GetAnnotationScaleByCustomScale});
  TObjectElementHooks objects;
  objects.LayerDelete = deleteLayer;
  objects.TextLeader = _TextGetLeader;
  objects.TextBannerPos = textBannerPos;
  objects.SetTextBannerPosEnt = _ObjectSetTextBannerPosEnt;
  objects.AreaBoundary = areaBoundary;
  objects.SetAreaBoundaryEnt = setAreaBoundaryEnt;
  objects.LayerSetHidden = _LayerSetHidden;
  objects.IsAnnotative = _ObjectIsAnnotative;
  // Installed in one call, after the fields above are filled.
  _SetObjectElementHooks(objects);
}
