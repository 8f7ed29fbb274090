// Symbols through the interface: block definitions named by category and
// name, their references in model space (a dynamic reference is served by
// its dynamic copy), expanding a reference into single elements, and
// importing definitions from drawing files.
#include <cmath>

#include "api/ObjectFrame.h"
#include "api/qorInterface.h"
#include "elements/SymbolExpand.h"
#include "elements/SymbolImport.h"
#include "elements/Symbols.h"
#include "interaction/DynamicObjects.h"

using acad::AcApDocument;
using acad::AcDbObjectId;
using acad::AcDbObjectIdArray;
using acad::AcGePoint3d;
using acad::AcGeScale3d;
using acad::AcGeVector3d;

namespace {

// A factor smaller in size than 1e-8 counts as not given and becomes 1.0, so a zero never flattens
// the symbol along that axis. The sign is kept: -1 stays -1 and still mirrors, while 0 and -5e-9
// both become 1.
double factorOf(double c) { return std::fabs(c) < 1e-8 ? 1.0 : c; }

// Takes the factors exactly as given, with none of the replacement in factorOf: a zero stays a
// zero.
AcGeScale3d scaleOf(const TCADVec3& v) { return {v.x, v.y, v.z}; }

// A null pointer becomes an empty text, so the lambdas below can pass on optional strings without
// a test of their own.
qorString textOf(const char* text) { return qorString(text ? text : ""); }

}  // namespace

// Each axis is judged by itself: (2, 0, 0) gives (2, 1, 1), not a uniform scale of 2.
AcGeScale3d _SymbolScaleOf(double sx, double sy, double sz) { return {factorOf(sx), factorOf(sy), factorOf(sz)}; }

// The symbol handle names the block definition; the handle returned is that of the new reference.
TObjectHandle ObjectStoSymbol(ModelHandle model, TObjectHandle symbol, double x, double y, double z, double sx,
                              double sy, double sz, double rx, double ry, double rz, const TObjectParams* params) {
  return _ObjectStoExport("ObjectStoSymbol", model, true, [&](AcApDocument* document, TqorModul kind) {
    AcDbObjectId id;
    // The id comes back through the first argument and starts out null, so a store that leaves it
    // unset hands a null id to the frame. The three rotation values travel as the components of
    // one vector, not as a direction.
    _ObjectStoSymbol(id, kind, document, _HandleObjectId(symbol), AcGePoint3d(x, y, z), _SymbolScaleOf(sx, sy, sz),
                     AcGeVector3d(rx, ry, rz), params);
    return id;
  });
}

TObjectHandle ObjectStoSymbolZ0(ModelHandle model, TObjectHandle symbol, double x, double y, double sx, double sy,
                                double angle, const TObjectParams* params) {
  // The flat form lies at z = 0 with a z factor of 1, and its angle is passed as the rotation's z
  // component alone. Since it goes through ObjectStoSymbol, an sx or sy of 0 still becomes 1.
  return ObjectStoSymbol(model, symbol, x, y, 0, sx, sy, 1.0, 0, 0, angle, params);
}

bool ObjectGetSymbol(ModelHandle model, TObjectHandle reference, TCADVec3* point, TCADVec3* scale, TCADVec3* rotation,
                     TObjectHandle* symbol) {
  // The reading goes into these locals first, so the caller's records are not touched until it is
  // known to have succeeded.
  AcGePoint3d p;
  AcGeScale3d s(1.0);
  AcGeVector3d r;
  AcDbObjectId block;
  const bool read = _ModelExportOf("ObjectGetSymbol", model, true, false, [&](AcApDocument* document) {
    // Both branches fill the same four locals and answer with a bool, so the code after the frame
    // need not know whether the dynamic copy or the database record was read.
    return _ObjectDynamicOrDatabase<bool>(
        document, _HandleObjectId(reference),
        [&](TDynObjHandle handle) { return _DynObjectGetSymbol(document, handle, p, s, r, block); },
        [&] { return _ObjectGetSymbol(document, _HandleObjectId(reference), p, s, r, block); });
  });
  // Written only after a successful reading; on failure the four targets keep what they held.
  if (read) _PutSymbol(point, scale, rotation, symbol, p, s, r, block);
  return read;
}

bool ObjectSetSymbol(ModelHandle model, TObjectHandle reference, const TCADVec3* point, const TCADVec3* scale,
                     const TCADVec3* rotation) {
  // A record left out is refused rather than read.
  return _ModelExportOf("ObjectSetSymbol", model, point && scale && rotation, false, [&](AcApDocument* document) {
    // The three records are dereferenced inside the work because only the condition passed to the
    // frame shows that they are there. Moved ahead of the call, these lines would read through a
    // null pointer when a record is left out.
    const AcGePoint3d p = _PointOf(*point);
    // Setting uses the plain conversion, unlike storing: a factor of 0 is passed on as 0 here,
    // where ObjectStoSymbol would turn it into 1.
    const AcGeScale3d s = scaleOf(*scale);
    const AcGeVector3d r = _VectorOf(*rotation);
    return _ObjectDynamicOrDatabase<bool>(
        document, _HandleObjectId(reference),
        [&](TDynObjHandle handle) { return _DynObjectSetSymbol(document, handle, p, s, r); },
        [&] { return _ObjectSetSymbol(document, _HandleObjectId(reference), p, s, r); });
  });
}

// Points an existing reference at another block definition. Only the new block id is handed down;
// point, scale and rotation are not part of the call.
bool ObjectSetSybID(ModelHandle model, TObjectHandle reference, TObjectHandle symbol) {
  return _ModelExportOf("ObjectSetSybID", model, true, false, [&](AcApDocument* document) {
    const AcDbObjectId block = _HandleObjectId(symbol);
    // As in ObjectSetSymbol, the change goes either to the dynamic copy or to the database record,
    // and the answer is that of the branch taken.
    return _ObjectDynamicOrDatabase<bool>(
        document, _HandleObjectId(reference),
        [&](TDynObjHandle handle) { return _DynObjectSetSybID(document, handle, block); },
        [&] { return _ObjectSetSybID(document, _HandleObjectId(reference), block); });
  });
}

// Answers false for every model, without entering an export frame.
bool SybSelectSybDefList(ModelHandle) { return false; }

// The text goes out through dst and the return value is the size reported by _ExportString; 0 is
// the answer when the work does not run.
int SybGetName(ModelHandle model, TObjectHandle symbol, char* dst) {
  return _ModelExport("SybGetName", model, true, 0, [&](int& size, AcApDocument* document) {
    // The key joins the export's name, the document and the symbol, so the name of one symbol, the
    // name of another and the category of the first are kept apart as results.
    size = _ExportString(TExportResultKey("SybGetName", document).Add(symbol),
                         _SybGetName(document->database(), _HandleObjectId(symbol)), dst);
  });
}

int SybGetKategorie(ModelHandle model, TObjectHandle symbol, char* dst) {
  return _ModelExport("SybGetKategorie", model, true, 0, [&](int& size, AcApDocument* document) {
    // Must use its own export name in the key: with "SybGetName" here, name and category of one
    // symbol would share a key.
    size = _ExportString(TExportResultKey("SybGetKategorie", document).Add(symbol),
                         _SybGetKategorie(document->database(), _HandleObjectId(symbol)), dst);
  });
}

TObjectHandle SybGetSymbolByName(ModelHandle model, const char* kategorie, const char* name, int* unused) {
  // The int is always cleared; without one nothing is looked up.
  return _ModelExportOf("SybGetSymbolByName", model, unused != nullptr, TObjectHandle{nullptr},
                        [&](AcApDocument* document) {
                          *unused = 0;
                          // Starts null, so a search that sets nothing gives the handle of a null
                          // id. A category or name left out is searched for as empty text.
                          AcDbObjectId id;
                          _SybGetSymbolByName(id, document, textOf(kategorie), textOf(name));
                          return _ObjectIdHandle(id);
                        });
}

bool SybImportFile(ModelHandle model, const char* path, bool replace) {
  return _ModelExportOf("SybImportFile", model, true, false,
                        [&](AcApDocument* document) { return _SybImportFile(document, textOf(path), replace); });
}

// The unnamed options pointer is accepted for the signature and never read; only the path and the
// replace flag have an effect.
bool SybImportLibOpt(ModelHandle model, const char* path, const void*, bool replace) {
  return _ModelExportOf("SybImportLibOpt", model, true, false,
                        [&](AcApDocument* document) { return _SybImportLibOpt(document, textOf(path), replace); });
}

bool SybDrawPreview(ModelHandle model, TObjectHandle symbol) {
  // Nothing to draw into: the symbol is read under the lock and nothing is
  // drawn.
  if (!symbol) return false;
  return _ModelExportOf("SybDrawPreview", model, true, false, [&](AcApDocument* document) {
    // The name is read and dropped; the result is false whether or not the symbol has one.
    _SybGetName(document->database(), _HandleObjectId(symbol));
    return false;
  });
}

// The single elements are not returned one by one: the handle is that of the group id which the
// expansion fills in.
TObjectHandle ObjectExpandSymbolEx(ModelHandle model, TObjectHandle reference, bool explodeNested,
                                   bool keepAttributeDefinitions) {
  return _ModelExportOf("ObjectExpandSymbolEx", model, true, TObjectHandle{nullptr}, [&](AcApDocument* document) {
    // Null until the expansion sets it, so the handle below is made from a null id if nothing was
    // produced.
    AcDbObjectId group;
    _ObjectExpandSymbolEx(group, document, _HandleObjectId(reference), explodeNested, keepAttributeDefinitions);
    return _ObjectIdHandle(group);
  });
}

TObjectHandle ObjectExpandSymbolEx2(ModelHandle model, TObjectHandle reference, bool explodeNested,
                                    bool keepAttributeDefinitions, bool attributesAsOneText, const TCADVec3* offset,
                                    bool textBanner) {
  // An offset left out is refused rather than read.
  return _ModelExportOf("ObjectExpandSymbolEx2", model, offset != nullptr, TObjectHandle{nullptr},
                        [&](AcApDocument* document) {
                          // Taken as a displacement, not a point. The dereference relies on the
                          // frame's condition that offset is not null.
                          const AcGeVector3d shift = _VectorOf(*offset);
                          AcDbObjectId group;
                          _ObjectExpandSymbolEx2(group, document, _HandleObjectId(reference), explodeNested,
                                                 keepAttributeDefinitions, attributesAsOneText, shift, textBanner);
                          return _ObjectIdHandle(group);
                        });
}

int SybGetSymbolDefCount(ModelHandle model) {
  return _ModelExportOf("SybGetSymbolDefCount", model, true, 0,
                        [&](AcApDocument* document) { return _SybGetSymbolDefCount(document); });
}

// The counterpart of SybGetSymbolDefCount for walking the definitions; the index is handed down as
// the caller gave it.
TObjectHandle SybGetSymbolDef(ModelHandle model, int index) {
  return _ModelExportOf("SybGetSymbolDef", model, true, TObjectHandle{nullptr}, [&](AcApDocument* document) {
    AcDbObjectId id;
    _SybGetSymbolDef(id, document, index);
    return _ObjectIdHandle(id);
  });
}

TObjectHandle SybCreateSymbolDirectly(ModelHandle model, const char* kategorie, const char* name,
                                      const TObjectHandle* entities, int count, double x, double y, double z) {
  // An empty list may come with a null array: count 0 passes and leaves ids empty. A count of 3
  // with a null array, or a count of -1, is refused before any handle is read.
  if (count < 0 || (count > 0 && !entities)) return nullptr;
  // The handles are taken as given, in order, before the document is held.
  AcDbObjectIdArray ids;
  // Nothing is filtered here: a handle given twice is appended twice, and a null handle keeps its
  // place in the order.
  for (int i = 0; i < count; ++i) ids.append(_HandleObjectId(entities[i]));
  return _ModelExportOf("SybCreateSymbolDirectly", model, true, TObjectHandle{nullptr}, [&](AcApDocument* document) {
    AcDbObjectId id;
    _SybCreateSymbolDirectly(id, document, textOf(kategorie), textOf(name), ids, AcGePoint3d(x, y, z));
    return _ObjectIdHandle(id);
  });
}
