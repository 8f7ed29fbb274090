#include "api/ObjectFrame.h"

#include "elements/AcadOpenLayer.h"

TAcadOpenLayer* _LayerOfHandle(TLayerHandle handle, acad::AcApDocument*& document) {
  document = nullptr;
  if (!handle) return nullptr;
  // A handle is only read once it was found among a document's live layers.
  for (acad::AcApDocument* candidate : acad::acDocManagerPtr()->documents())
    if (TAcadOpenLayer* layer = _LayerFromHandle(candidate, handle)) {
      document = candidate;
      return layer;
    }
  return nullptr;
}
