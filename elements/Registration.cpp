#include "elements/Registration.h"

#include "shell/DocParts.h"
#include "elements/AcadOpenLayer.h"
#include "elements/AnnotationScales.h"
#include "elements/DrawOrder.h"
#include "elements/DrawingConversions.h"

namespace {

TAcadOpenLayerList* createOpenLayers(acad::AcApDocument* document) { return new TAcadOpenLayerList(document); }
void releaseOpenLayers(acad::AcApDocument*, TAcadOpenLayerList* list) { delete list; }

}  // namespace

void _RegisterElements() {
  _RegisterShellServices(TDocPartFactory<TAcadOpenLayerList>{createOpenLayers, releaseOpenLayers});
  _RegisterShellServices(TDocDrawingServices{_ConvertPoly2D3D, _ConvertLeaderType, _ConvertLeaderPos,
                                             _SetDrawOrderAbove, _SetDrawOrderFromArrays,
                                             _GetAnnotationScaleByCustomScale});
}
