// What the levels above the shell keep per document and what the shell asks of
// them. The shell knows none of their classes: each of those levels hands its
// factory, its services or its listener down once at kernel start-up
// (_RegisterKernelLayers, app/LayerRegistration.h). Without a registration a
// document's part is null, a service answers as for nothing there (0, false,
// null) and a listener is not called.
//
// Each registration is one record of typed function pointers over the
// forward-declared classes, set with _RegisterShellServices and read with
// _ShellServices; setting it again with the same record changes nothing. The
// registration returned is the one replaced, so that a test can put it back.
#pragma once

#include <cstdint>

#include "foundation/qorArray.h"
#include "foundation/qorModulCodes.h"
#include "foundation/qorString.h"
#include "platform/acad/AcArray.h"
#include "platform/acad/DbObjectId.h"

namespace acad {
class AcApDocument;
class AcDbDatabase;
class AcDbAnnotationScale;
}  // namespace acad

class CDocData;
class TModulInstance;
class TKanalSeam;
class TKanal;
class TLandBridge;
class TNas;
class TDgm;
class TAcadOpenLayerList;
class qorDynDbEntityList;
class qorProjSetIfc;
using ModelHandle = void*;

// A part of one document's data: made when the data is made, released when it
// goes, in the order of CDocData's construction and destruction. The release
// taken at the making is the one called, so a part never meets the release of
// another registration.
template <class Part>
struct TDocPartFactory {
  Part* (*create)(acad::AcApDocument* document) = nullptr;
  void (*release)(acad::AcApDocument* document, Part* part) = nullptr;
};

// The module instances of a document, one per module kind 1..27, and what the
// shell asks of the module host for them.
struct TDocModulServices {
  TModulInstance* (*create)(acad::AcApDocument* document, TqorModul kind) = nullptr;
  // Stops the instance in the document and deletes it.
  void (*release)(acad::AcApDocument* document, TModulInstance* instance) = nullptr;
  bool (*isActive)(const TModulInstance* instance) = nullptr;
  // Exits the module of the model quietly: its document goes.
  bool (*exitQuietly)(ModelHandle model) = nullptr;
  // Hands the project-settings library the module event of the code for the model.
  void (*projSettingsEvent)(qorProjSetIfc& binding, ModelHandle model, std::int32_t code) = nullptr;
  // The drawing's coordinate system and its local-CRS flag.
  std::int32_t (*getCoordSystem)(acad::AcDbDatabase* database) = nullptr;
  bool (*setCoordSystem)(acad::AcApDocument* document, std::int32_t code) = nullptr;
  void (*setLocalCrs)(acad::AcDbDatabase* database, bool local) = nullptr;
};

// The drawing-wide changes behind the drawing settings and the draw-order
// cache; each conversion answers the count of elements it changed.
struct TDocDrawingServices {
  int (*convertPoly2D3D)(acad::AcApDocument* document, bool to2D) = nullptr;
  int (*convertLeaderType)(acad::AcApDocument* document, bool toSystem) = nullptr;
  int (*convertLeaderPos)(acad::AcApDocument* document, bool corners) = nullptr;
  bool (*setDrawOrderAbove)(acad::AcDbDatabase* database, const acad::AcDbObjectIdArray& ids,
                            acad::AcDbObjectId reference) = nullptr;
  std::int32_t (*setDrawOrderFromArrays)(acad::AcDbDatabase* database, const acad::AcDbObjectIdArray& ids,
                                         const qorArray<int>& indexes, const qorArray<int>& orders,
                                         std::int32_t tag) = nullptr;
  // An annotation scale of the factor, which the caller deletes; null on failure.
  acad::AcDbAnnotationScale* (*annotationScaleByFactor)(acad::AcDbDatabase* database, double factor) = nullptr;
};

// What the document manager asks of the selection jig and the dynamic objects.
struct TDocJigServices {
  int (*dragDepth)() = nullptr;
  // The dynamic state of the object ends (when it has one).
  void (*endDynamicState)(acad::AcApDocument* document, acad::AcDbObjectId object) = nullptr;
};

// The document's pipe-network bridge: the data model's view of it and the
// notices and errors that go through it.
struct TDocKanalServices {
  TKanalSeam* (*asKanal)(TKanal* kanal) = nullptr;
  void (*putNotice)(TKanal* kanal, const qorString& text) = nullptr;
  void (*putError)(TKanal* kanal, const qorString& text) = nullptr;
};

template <class Services>
Services _RegisterShellServices(const Services& services);
template <class Services>
const Services& _ShellServices();

// Told of the end of a document's data: before anything of it goes
// (toBeDeleted) and after the status pane, just before the jig list and the
// data's own members go (deleted). Listeners are told in the order they were
// added; adding the same listener again changes nothing.
struct TDocDataListener {
  void (*toBeDeleted)(CDocData* data) = nullptr;
  void (*deleted)(CDocData* data) = nullptr;
};
void _AddDocDataListener(const TDocDataListener& listener);
void _RemoveDocDataListener(const TDocDataListener& listener);
void _NotifyDocDataToBeDeleted(CDocData* data);
void _NotifyDocDataDeleted(CDocData* data);

// A part as the document's data holds it, with the release it was made with.
template <class Part>
struct TDocPart {
  Part* part = nullptr;
  void (*release)(acad::AcApDocument* document, Part* part) = nullptr;

  // Null when the part's level did not register.
  static TDocPart Make(acad::AcApDocument* document) {
    const TDocPartFactory<Part>& factory = _ShellServices<TDocPartFactory<Part>>();
    TDocPart made;
    if (factory.create) made = {factory.create(document), factory.release};
    return made;
  }
  void Release(acad::AcApDocument* document) {
    Part* going = part;
    part = nullptr;
    if (going && release) release(document, going);
  }
};
