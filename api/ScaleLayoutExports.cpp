// Annotation scales and paper layouts through the interface: the drawing's
// scale list, answered by index from one kernel-wide reading, and the layouts
// with their first floating viewport and the drawing-property fields of their
// title blocks.
#include <cstdint>

#include "api/ObjectFrame.h"
#include "api/qorInterface.h"
#include "elements/AnnotationScales.h"
#include "elements/Layouts.h"
#include "elements/TitleBlockFields.h"
#include "platform/acad/DbDatabase.h"

using acad::AcApDocument;
using acad::AcDbDatabase;
using acad::AcDbObjectId;
using acad::AcDbObjectIdArray;

namespace {

// The scale list as ScaleGetScaleCount last read it. Modules ask for the
// count and then walk the indices, so the walk does not read the dictionary
// per index. The reading is known by the model, the model's serial and its
// drawing: a model record or drawing made anew at an old address is not the
// one read, and its walk reads afresh instead of handing out ids of a drawing
// that may be closed.
struct TScaleListCache {
  ModelHandle model = nullptr;
  std::uint64_t serial = 0;
  // Null until the first reading, so the database of an open drawing cannot match an unfilled
  // cache and the first lookup has to read.
  const AcDbDatabase* database = nullptr;
  AcDbObjectIdArray scales;
};

// There is one slot for the whole kernel. A count asked for model B displaces the reading of model
// A, and the next index asked of A reads its list again.
TScaleListCache& scaleListCache() {
  static TScaleListCache cache;
  return cache;
}

// Reads the list whether or not the cache already fits, and returns a reference into the cache.
// The next refill, for whichever model, replaces what that reference shows, so callers use it at
// once and do not keep it.
const AcDbObjectIdArray& refillScaleList(ModelHandle model, AcDbDatabase* database) {
  TScaleListCache& cache = scaleListCache();
  cache.model = model;
  cache.serial = _ModelGetSerial(model);
  cache.database = database;
  cache.scales = _ScaleGetList(database, false);
  return cache.scales;
}

// Answers from the kept ids only if model, serial and database all match. A match does not look at
// the drawing again: indices stay those of the last reading even if scales were added since, until
// ScaleGetScaleCount refreshes the list.
const AcDbObjectIdArray& scaleListOf(ModelHandle model, AcDbDatabase* database) {
  const TScaleListCache& cache = scaleListCache();
  if (cache.model == model && cache.serial == _ModelGetSerial(model) && cache.database == database) return cache.scales;
  return refillScaleList(model, database);
}

// Narrows _ModelExport to work that needs only the database. The work hands its answer back
// through the reference and may return without touching it. The work bodies dereference their
// pointers unchecked, so each pointer that must be present belongs in argumentsGiven.
template <class Result, class Work>
Result databaseExport(TExportName name, ModelHandle model, bool argumentsGiven, Result failure, Work&& work) {
  return _ModelExport(name, model, argumentsGiven, failure,
                      [&](Result& result, AcApDocument* document) { work(result, document->database()); });
}

// For work that returns an object id: the conversion to a handle happens here, and the null handle
// stands for failure.
template <class Work>
TObjectHandle idExport(TExportName name, ModelHandle model, bool argumentsGiven, Work&& work) {
  return databaseExport(
      name, model, argumentsGiven, TObjectHandle{nullptr},
      [&](TObjectHandle& handle, AcDbDatabase* database) { handle = _ObjectIdHandle(work(database)); });
}

// Indices start at 0. With three ids, 0 to 2 give handles, while -1 and 3 give the null handle
// instead of reading outside the array.
TObjectHandle itemOf(const AcDbObjectIdArray& ids, int index) {
  return index >= 0 && index < ids.length() ? _ObjectIdHandle(ids[index]) : nullptr;
}

// Puts the line break between entries and none after the last, so an empty entry keeps its line:
// "A", "" and "B" become "A\r\n\r\nB". No entries give the empty text.
qorString joinedLines(const qorArray<qorString>& entries) {
  qorString text;
  for (int i = 0; i < entries.GetCount(); ++i) {
    if (i > 0) text += L"\r\n";
    text += entries[i];
  }
  return text;
}

}  // namespace

// --- Annotation scales -----------------------------------------------------------

int ScaleGetScaleCount(ModelHandle model) {
  // Reads afresh on each call, which makes it the start of a walk: the indices up to this count
  // are then answered from the same reading.
  return databaseExport("ScaleGetScaleCount", model, true, 0,
                        [&](int& count, AcDbDatabase* database) { count = refillScaleList(model, database).length(); });
}

// Needs no count beforehand. If the last reading was for another model or drawing, scaleListOf
// reads the list here.
TObjectHandle ScaleGetScale(ModelHandle model, int index) {
  return databaseExport(
      "ScaleGetScale", model, true, TObjectHandle{nullptr},
      [&](TObjectHandle& handle, AcDbDatabase* database) { handle = itemOf(scaleListOf(model, database), index); });
}

int ScaleGetName(ModelHandle model, TObjectHandle scale, char* dst) {
  // Goes to _ModelExport directly because the result key takes the document, which work under
  // databaseExport does not see. A null scale is passed on to the service, whereas LayoutGetName
  // requires its layout.
  return _ModelExport("ScaleGetName", model, true, 0, [&](int& size, AcApDocument* document) {
    size = _ExportString(TExportResultKey("ScaleGetName", document).Add(scale),
                         _ScaleGetName(document->database(), _HandleObjectId(scale)), dst);
  });
}

bool ScaleGetPara(ModelHandle model, TObjectHandle scale, double* drawingUnits, double* paperUnits) {
  // Both outputs are required, since the service writes through references made from them.
  return databaseExport("ScaleGetPara", model, drawingUnits && paperUnits, false,
                        [&](bool& found, AcDbDatabase* database) {
                          found = _ScaleGetPara(database, _HandleObjectId(scale), *drawingUnits, *paperUnits);
                        });
}

double ScaleGetCustomScale(double a, double b) {
  // Pure arithmetic on two numbers, so neither model nor document is involved. The fallback is the
  // neutral factor 1.0 and not 0, a value LayoutSetScale refuses.
  return _ExportRun("ScaleGetCustomScale", 1.0, [&](double& factor) { factor = _ScaleGetCustomScale(a, b); });
}

TObjectHandle ScaleFindScaleByName(ModelHandle model, const char* name) {
  return idExport("ScaleFindScaleByName", model, true,
                  [&](AcDbDatabase* database) { return _ScaleFindScaleByName(database, name); });
}

TObjectHandle ScaleFindScaleByCustomScale(ModelHandle model, double factor) {
  return idExport("ScaleFindScaleByCustomScale", model, true,
                  [&](AcDbDatabase* database) { return _ScaleByCustomScale(database, factor); });
}

// --- Layouts ----------------------------------------------------------------------

int LayoutGetLayoutCount(ModelHandle model) {
  // Layouts have no cache: the count and each index read the list anew. Walking five layouts reads
  // it six times, and an index can mean another layout if the list changes between two calls.
  return databaseExport("LayoutGetLayoutCount", model, true, 0,
                        [&](int& count, AcDbDatabase* database) { count = _LayoutGetLayoutList(database).length(); });
}

TObjectHandle LayoutGetLayout(ModelHandle model, int index) {
  return databaseExport(
      "LayoutGetLayout", model, true, TObjectHandle{nullptr},
      [&](TObjectHandle& handle, AcDbDatabase* database) { handle = itemOf(_LayoutGetLayoutList(database), index); });
}

TObjectHandle LayoutGetCurrentLayout(ModelHandle model) {
  return idExport("LayoutGetCurrentLayout", model, true,
                  [&](AcDbDatabase* database) { return _LayoutGetCurrentLayout(database); });
}

bool LayoutSetCurrentLayout(ModelHandle model, TObjectHandle layout) {
  return databaseExport(
      "LayoutSetCurrentLayout", model, layout != nullptr, false,
      [&](bool& set, AcDbDatabase* database) { set = _LayoutSetCurrentLayout(database, _HandleObjectId(layout)); });
}

TObjectHandle LayoutGetLayoutByName(ModelHandle model, const char* name) {
  return idExport("LayoutGetLayoutByName", model, true,
                  [&](AcDbDatabase* database) { return _LayoutGetLayoutByName(database, name); });
}

int LayoutGetName(ModelHandle model, TObjectHandle layout, char* dst) {
  return _ModelExport("LayoutGetName", model, layout != nullptr, 0, [&](int& size, AcApDocument* document) {
    size = _ExportString(TExportResultKey("LayoutGetName", document).Add(layout),
                         _LayoutGetName(document->database(), _HandleObjectId(layout)), dst);
  });
}

int LayoutGetPara(ModelHandle model, TObjectHandle layout, TCADVec3* center, TCADVec2* modelCenter, double* scale,
                  double* twist, TCADVec3* points) {
  // Answers the number of boundary points, not success. 0 is the answer for an unclipped viewport
  // too, although the other outputs are then filled.
  return databaseExport("LayoutGetPara", model, layout != nullptr, 0, [&](int& count, AcDbDatabase* database) {
    acad::AcGePoint3d paperCenter;
    acad::AcGePoint2d viewCenter;
    double viewScale = 1.0, viewTwist = 0.0;
    acad::AcGePoint3dArray outline;
    bool clipped = false;
    // This return comes before the first output is written, so the module's variables and count
    // keep their values when the service finds nothing.
    if (!_LayoutGetPara(database, _HandleObjectId(layout), paperCenter, viewCenter, viewScale, viewTwist, outline,
                        &clipped))
      return;
    // Only a clip entity's points are boundary points: the frame of an
    // unclipped viewport is neither counted nor copied.
    if (!clipped) outline.setLogicalLength(0);
    // Outputs the module leaves out are passed over.
    if (center) *center = _RecordOf(paperCenter);
    if (modelCenter) *modelCenter = TCADVec2{viewCenter.x, viewCenter.y};
    if (scale) *scale = viewScale;
    if (twist) *twist = viewTwist;
    // The interface passes no array size. A call with null points answers the number needed, and
    // the array of the following call must hold at least that many.
    if (points)
      for (int i = 0; i < outline.length(); ++i) points[i] = _RecordOf(outline[i]);
    count = outline.length();
  });
}

bool LayoutSetModelCenter(ModelHandle model, TObjectHandle layout, const TCADVec2* center) {
  return databaseExport("LayoutSetModelCenter", model, layout && center, false, [&](bool& set, AcDbDatabase* database) {
    const acad::AcGePoint2d point(center->x, center->y);
    set = _LayoutSetModelCenter(database, _HandleObjectId(layout), point);
  });
}

bool LayoutSetScale(ModelHandle model, TObjectHandle layout, double factor) {
  // Only an exact zero is refused here; negative or very small factors go on to the service.
  return databaseExport(
      "LayoutSetScale", model, layout && factor != 0.0, false,
      [&](bool& set, AcDbDatabase* database) { set = _LayoutSetScale(database, _HandleObjectId(layout), factor); });
}

void LayoutShowLayout(ModelHandle model, TObjectHandle layout) {
  _ModelExportVoid("LayoutShowLayout", model, layout != nullptr, [&](AcApDocument* document) {
    _LayoutShowLayout(document->database(), _HandleObjectId(layout), true);
  });
}

int LayoutGetCustomInfoValues(ModelHandle model, TObjectHandle layout, char* dst) {
  return _ModelExport("LayoutGetCustomInfoValues", model, layout != nullptr, 0, [&](int& size, AcApDocument* document) {
    // The values are joined into one text because the interface hands out a single buffer; a
    // module splits it at the line breaks.
    const qorString text = joinedLines(_LayoutGetCustomInfoValues(document->database(), _HandleObjectId(layout)));
    size = _ExportString(TExportResultKey("LayoutGetCustomInfoValues", document).Add(layout), text, dst);
  });
}
