// The geo-transformation exports, as application modules call them. A run
// handle is what GeoTransInit returned (null is no run, and every export
// accepts it); the module gives it back with GeoTransDone. Only GeoTransInit
// resolves a model and locks its drawing, and only while it makes the run.
//
// Texts: narrow, in the ANSI code page. A function with a char* buffer answers
// the length plus one and copies only when given a buffer: ask for the size
// with a null buffer first.
#pragma once

#include "records/InterfaceRecords.h"

typedef struct TGeoTrans* TGeoTransHandle;


// --- Runs --------------------------------------------------------------------------
// A run of the system (0 local CRS, 1 local system Sachsen-Anhalt, 2 NTv2 grid,
// 3 pass points, 4 six parameters, 5 projection conversion) for the model's
// drawing; a handle that names no drawing gives a run without document.
QOR_INTERFACE TGeoTransHandle GeoTransInit(ModelHandle model, unsigned char system, const char* folder);
// Deletes the run and nulls the caller's handle.
QOR_INTERFACE void GeoTransDone(TGeoTransHandle* run);

QOR_INTERFACE void GTGetParams(TGeoTransHandle run, unsigned char* circles, unsigned char* ellipses,
                                   unsigned char* symbols);
QOR_INTERFACE void GTSetParams(TGeoTransHandle run, int circles, int ellipses, int symbols);
// Source and target ids, each written twice (a = b, c = d); -1 when unknown.
QOR_INTERFACE void GTGetTransSystem(TGeoTransHandle run, bool reverse, int* a, int* b, int* c, int* d);

// --- Coordinates -------------------------------------------------------------------
// The output is written only when the point was transformed.
QOR_INTERFACE bool GTExportCoord(TGeoTransHandle run, const TCADVec2* input, TCADVec2* output);
QOR_INTERFACE bool GTImportCoord(TGeoTransHandle run, const TCADVec2* input, TCADVec2* output);
// In place, in the direction of the model run that calls the module (inverse
// before the first one); unchanged on failure.
QOR_INTERFACE bool CTFTransformPoint(TGeoTransHandle run, TCADVec2* point);

// --- The whole drawing -------------------------------------------------------------
// The modules' own data, model space, then views and layouts, forward (export)
// or back (import); the walk's result, false for no run or a run without drawing.
QOR_INTERFACE bool GTExportModel(TGeoTransHandle run);
QOR_INTERFACE bool GTImportModel(TGeoTransHandle run);

// --- Texts -------------------------------------------------------------------------
QOR_INTERFACE bool GTShortCaption(TGeoTransHandle run, shortstring* caption, bool target);
// The run's last error, emptied by the call.
QOR_INTERFACE shortstring GTGetLastError(TGeoTransHandle run);
// The run's systems in the host's alert box.
QOR_INTERFACE void GTDispTransData(TGeoTransHandle run, bool reverse);

// --- The CRS catalogue and the projection conversion --------------------------------
QOR_INTERFACE int GTGetProjUmfTargetCrsIds(TGeoTransHandle run, int sourceEpsg, int* codes);
QOR_INTERFACE bool GTSetProjUmfParams(TGeoTransHandle run, int sourceEpsg, int targetEpsg);
QOR_INTERFACE int GTGetEPSGCount(TGeoTransHandle run);
QOR_INTERFACE int GTGetEPSGItem(TGeoTransHandle run, int index);
QOR_INTERFACE int GTGetEPSGName(TGeoTransHandle run, int epsg, char* name);

// --- The NTv2 catalogue -------------------------------------------------------------
// Countries, their parts (regions) and the parts' grid tables. Indexes hold for
// the run only; keys (items) and display names last. Out of range: 0, false or
// the empty text. Every part query makes its country current, every table query
// its part, which the run's steps use to choose the state grid.
QOR_INTERFACE int GTGetNTv2CountryCount(TGeoTransHandle run);
QOR_INTERFACE int GTGetNTv2CountryItem(TGeoTransHandle run, int country, char* key);
QOR_INTERFACE int GTGetNTv2CountryName(TGeoTransHandle run, int country, char* name);
QOR_INTERFACE int GTGetNTv2CountryPartCount(TGeoTransHandle run, int country);
QOR_INTERFACE int GTGetNTv2CountryPartItem(TGeoTransHandle run, int country, int part, char* key);
QOR_INTERFACE int GTGetNTv2CountryPartName(TGeoTransHandle run, int country, int part, char* name);
QOR_INTERFACE bool GTHasNTv2CountryPartData(TGeoTransHandle run, int country, int part);
QOR_INTERFACE int GTGetNTv2CountryPartTableCount(TGeoTransHandle run, int country, int part);
QOR_INTERFACE int GTGetNTv2CountryPartTableItem(TGeoTransHandle run, int country, int part, int table, char* item);
// The hints and suppliers of the country, the part and the grid, one a line.
QOR_INTERFACE int GTGetNTv2CountryPartTableInfo(TGeoTransHandle run, int country, int part, int table, char* info);
// The EPSG codes the grid allows on its source or target side: their number,
// copied into the buffer when one is given (ask with null first). A run of
// another system gives 0, with the reason in its last error.
QOR_INTERFACE int GTGetNTv2CountryPartTableParamSource(TGeoTransHandle run, int country, int part, int table,
                                                           int* codes);
QOR_INTERFACE int GTGetNTv2CountryPartTableParamTarget(TGeoTransHandle run, int country, int part, int table,
                                                           int* codes);
// Sets the run up with the grid from the source to the target code; the grid
// is used against its direction when its source side does not allow the source.
QOR_INTERFACE bool GTSetNTv2Table(TGeoTransHandle run, int country, int part, int table, int sourceEpsg,
                                      int targetEpsg);

// --- Pass points and six parameters --------------------------------------------------
// (tx, ty, mx, my, rx, ry): translations, the scales of the x and y axis, their
// rotations in degrees, counter-clockwise positive.
QOR_INTERFACE bool GTSetPassPPoints(TGeoTransHandle run, int count, const double* sourceX, const double* sourceY,
                                        const double* targetX, const double* targetY, char exponentCode);
QOR_INTERFACE bool GTGetPassPKlaff(TGeoTransHandle run, int count, double* residualX, double* residualY);
QOR_INTERFACE bool GTGetPassPParams(TGeoTransHandle run, double* tx, double* ty, double* mx, double* my,
                                        double* rx, double* ry);
QOR_INTERFACE bool GTSetTransP6Params(TGeoTransHandle run, double tx, double ty, double mx, double my, double rx,
                                          double ry);
QOR_INTERFACE bool GTGetTransP6Params(TGeoTransHandle run, double* tx, double* ty, double* mx, double* my,
                                          double* rx, double* ry);
// The local coordinate system of a run of system 0 (angles in radians).
QOR_INTERFACE bool GTSetLCrsParams(TGeoTransHandle run, int crsEpsg, double lat, double lon, double falseEasting,
                                       double falseNorthing, double height);

