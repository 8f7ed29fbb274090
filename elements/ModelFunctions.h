// The drawing as a whole, behind the exported model functions: annotation
// scale, the coordinate reference system variables and their descriptions,
// element count and walk, and the open documents. Each takes the database or
// document that the calling export resolved from its model.
#pragma once

#include <cstdint>

#include "datamodel/ObjectKind.h"
#include "foundation/qorString.h"
#include "platform/acad/DbObjectId.h"

namespace acad {
class AcApDocument;
class AcDbDatabase;
}  // namespace acad

// 1 / CANNOSCALEVALUE; 1.0 for a zero factor, 0.001 without a database.
double _GetAnnoScaleFactor(acad::AcDbDatabase* database);
// The scale denominator 1000 / CANNOSCALEVALUE; 1000 for a zero factor, 1
// without a database.
double _ModelGetScale(acad::AcDbDatabase* database);
// False without a database or for a zero scale.
bool _ModelSetScale(acad::AcDbDatabase* database, double scale);

// The drawing's code, "QORCRS"; while that is 0, the alias id of the drawing's
// geographic location (0 without one, or without a database).
std::int32_t _ModelGetCoordSystem(acad::AcDbDatabase* database);
// 0 (none), a code of the catalogue, or the alias id of the drawing's
// geographic location.
bool _ModelIsKnownCoordSystem(acad::AcDbDatabase* database, std::int32_t code);
// _ModelSetCoordSystem, which asks the grid-file catalogue, is a function of the
// geo-transformation (geotrans/ModelCoordSystem.h).
// Of the catalogue's definition, else the key name of the drawing's geographic
// location when its alias id is the code; "unbekannt" (or empty for the two WKT
// forms) for 0 or a code neither knows, which is also reported unless report
// is false.
qorString _ModelGetCoordSystemDesc(acad::AcDbDatabase* database, std::int32_t code, bool report = true);
qorString _ModelGetCoordSystemOGCWkt(acad::AcDbDatabase* database, std::int32_t code, bool report = true);
qorString _ModelGetCoordSystemESRIWkt(acad::AcDbDatabase* database, std::int32_t code, bool report = true);
qorString _ModelGetCoordSystemADVDesc(acad::AcDbDatabase* database, std::int32_t code, bool report = true);
// The grid-file catalogue's country, region and grid table the drawing uses.
qorString _ModelGetCoordCountry(acad::AcDbDatabase* database);
qorString _ModelGetCoordRegion(acad::AcDbDatabase* database);
qorString _ModelGetCoordGridFile(acad::AcDbDatabase* database);
bool _ModelSetCoordCountry(acad::AcDbDatabase* database, qorString value);
bool _ModelSetCoordRegion(acad::AcDbDatabase* database, qorString value);
bool _ModelSetCoordGridFile(acad::AcDbDatabase* database, qorString value);
// "QORLCRS" is 1: the drawing is stored in a local coordinate system.
bool _ModelIsLocalCrs(acad::AcDbDatabase* database);
void _ModelSetLocalCrs(acad::AcDbDatabase* database, bool local);

// Entities of model space, erased ones skipped; 0 when it cannot be opened.
std::int32_t _ModelObjCount(acad::AcDbDatabase* database);
// The extents of the model-space entities with visible content, starting
// from the limits (z 0 to 1). An entity whose extents touch x = 0 or y = 0 does
// not count. False when model space cannot be opened.
bool _ModelCalcBounds(acad::AcApDocument* document, double minimum[3], double maximum[3]);
// The window of the limits: x, y, z 0, width, height, depth 1, three zeros.
void _ModelWind(acad::AcApDocument* document, double& x, double& y, double& z, double& width, double& height,
                double& depth, double& view1, double& view2, double& view3);
// Sets the extents and the limits, each refused step reported and the others
// still run; then the active view shows the box with the three view angles
// (tilt, direction angle, twist).
void _ModelSetWind(acad::AcApDocument* document, double x, double y, double z, double width, double height,
                   double depth, double view1, double view2, double view3);

qorString _GetDocumentName(acad::AcApDocument* document);
std::int32_t _ModelGetCount();
// Null for an index outside the open documents.
acad::AcApDocument* _ModelGetByIndex(std::int32_t index);

// False from the callback ends the walk.
using TModelIterateCallback = bool (*)(acad::AcApDocument* document, acad::AcDbObjectId id, TCADObjectKind kind,
                                       void* userData);
// Calls the callback for every model-space entity; false for a null callback,
// when model space cannot be opened or when the callback stopped the walk.
bool _ModelIterate(acad::AcApDocument* document, TModelIterateCallback callback, void* userData);

// What ModelSetProjScales hands ScaleSetIter: the drawing's scale list before
// and after the change, each of names separated by ";".
struct TScaleSetContext {
  qorString previousScales;
  qorString newScales;
};
// A model walk's callback (context: a TScaleSetContext): a text carrying the
// kernel's extended data gains the new scales and loses the previous ones, and
// so does its banner leader. Always true, so that the walk goes on.
bool ScaleSetIter(acad::AcApDocument* document, acad::AcDbObjectId id, TCADObjectKind kind, void* context);
