/* The Nas exports, as application modules call them: the cadastral controller
 * of the model's drawing (its parameters, import, property tables, lookups by
 * gml id, catalogues and parcel information).
 *
 * A handle that names no drawing, a drawing without controller, or (where a
 * function says "usable") a controller without an active cadastral database
 * changes nothing and gives the value named after the function. Texts are
 * narrow, in the ANSI code page. A function with a char* buffer as its last
 * argument answers the text's length plus one and copies the text with its
 * terminator only when given a buffer: ask for the size first, then fetch.
 * Shortstring results hold at most 255 characters. The parameter text is a
 * list of Key=Value lines separated by CR LF ("DataTarget", "Database",
 * "Server", "Port", "User_Name", "Password", "style"). */
#pragma once

#include <stdint.h>

#include "records/InterfaceRecords.h"
#include "records/UserDataInterface.h"

/* A drawing object: the host's 64-bit object id carried in the pointer. */
typedef void* TObjectHandle;

/* Import progress: step 0 with 0 at the start, step 1 with whole percents,
 * step 2 with 100 at the end. */
typedef void (*TNasImportCallback)(ModelHandle model, int step, int value, int64_t userData);
/* One gml id of a property table; false ends the iteration. */
typedef bool (*TNasTableIterateCallback)(ModelHandle model, const shortstring* table, const shortstring* gmlId,
                                         int64_t userData);

/* --- Import (each locks the drawing) ---------------------------------------- */
/* 1 data read, 0 failure or nothing read, -1 the operator kept the stored data. 0. */
QOR_INTERFACE int NasImportFile(ModelHandle model, const char* file, bool showAll, TNasImportCallback callback,
                                int64_t userData);
/* The envelope in drawing coordinates; with any of the four values 0 the whole file. 0. */
QOR_INTERFACE int NasImportFileWithEnvelope(ModelHandle model, const char* file, double x1, double x2, double y1,
                                            double y2, bool showAll, TNasImportCallback callback, int64_t userData);
QOR_INTERFACE int NasImportDirectory(ModelHandle model, const char* folder, bool showAll, TNasImportCallback callback,
                                     int64_t userData);
QOR_INTERFACE int NasImportDirectoryWithEnvelope(ModelHandle model, const char* folder, double x1, double x2,
                                                 double y1, double y2, bool showAll, TNasImportCallback callback,
                                                 int64_t userData);

/* --- Parameters and style ------------------------------------------------------ */
/* The parameter text; both flags are written whenever the controller exists and
 * must not be null. -1. */
QOR_INTERFACE int NasGetParams(ModelHandle model, char* dst, bool* active, bool* isStatic);
/* The complete settings (null text = empty). false. */
QOR_INTERFACE bool NasSetParams(ModelHandle model, const char* params, bool active, bool isStatic);
/* The style names joined with CR LF. 1 without drawing, 0 after an error. */
QOR_INTERFACE int NasGetStyles(ModelHandle model, bool refresh, char* dst);
/* Empty. */
QOR_INTERFACE shortstring NasGetActiveStyle(ModelHandle model);
/* Usable. */
QOR_INTERFACE void NasSetActiveStyle(ModelHandle model, const char* style);
/* Activates the cadastral map and, when usable, shows all of it. Locks. */
QOR_INTERFACE void NasShowAll(ModelHandle model);

/* --- Property tables ------------------------------------------------------------- */
/* -1. */
QOR_INTERFACE int NasGetTablesCount(ModelHandle model);
QOR_INTERFACE shortstring NasGetTablesItem(ModelHandle model, int index);
/* -1, also for a table that does not exist. */
QOR_INTERFACE int NasTableAttrCount(ModelHandle model, shortstring table);
/* false when the description is "dummy" (no such table or column). */
QOR_INTERFACE bool NasTableAttrItem(ModelHandle model, shortstring table, int index, TCADUsrAttrDesc* out);
QOR_INTERFACE shortstring NasTableByGmlId(ModelHandle model, shortstring gmlId);
/* 0; -1 for a table that does not exist. */
QOR_INTERFACE int NasTableRecCount(ModelHandle model, shortstring table);
QOR_INTERFACE bool NasTableIterate(ModelHandle model, shortstring table, TNasTableIterateCallback callback,
                                   int64_t userData);
/* "k.A." for an empty value. Empty. */
QOR_INTERFACE shortstring NasTableGetRecData(ModelHandle model, shortstring table, shortstring gmlId,
                                             const char* attribute, double factor, int width, int decimals);
/* The referenced gml ids appended to the list; their number. 0. */
QOR_INTERFACE int NasTableGetRefList(ModelHandle model, shortstring table, shortstring gmlId,
                                     shortstring referencedTable, TListHandle list);

/* --- Lookups --------------------------------------------------------------------- */
/* One location a line, each followed by CR LF; the last answer is kept for the
 * same three texts. 0 after an error. */
QOR_INTERFACE int NasFindLocations(ModelHandle model, const char* municipality, const char* street,
                                   const char* houseNumber, char* dst);
QOR_INTERFACE shortstring NasPickParcel(ModelHandle model, double x, double y);
QOR_INTERFACE int NasStreetnameByParcel(ModelHandle model, const char* gmlId, char* dst);
/* 0 without drawing or controller; 0x1FFFFFFF after an error. */
QOR_INTERFACE int NasGetObjectSeparateDrawColor(ModelHandle model, shortstring gmlId);
QOR_INTERFACE bool NasSetObjectSeparateDrawColor(ModelHandle model, shortstring gmlId, int color);
QOR_INTERFACE bool NasGetObjectsExtents(ModelHandle model, shortstring gmlId, double* xMin, double* xMax,
                                        double* yMin, double* yMax);
/* The last answer is kept for the same three texts. */
QOR_INTERFACE int NasGetDictionaryEntry(ModelHandle model, const char* table, const char* column, const char* value,
                                        char* dst);
/* Usable. */
QOR_INTERFACE shortstring NasGetGmlIdFromCadObject(ModelHandle model, TObjectHandle object);
/* The number of objects; copied into out when it is not null. Locks; usable. */
QOR_INTERFACE int NasGetCadObjectsFromGmlId(ModelHandle model, shortstring gmlId, TObjectHandle* out);
/* 0 at once for an empty id. Usable. */
QOR_INTERFACE int NasGetParcelInfo(ModelHandle model, shortstring gmlId, char* dst);
/* 1 without drawing, 0 after an error; empty while the map is inactive. */
QOR_INTERFACE int NasGetDatabaseName(ModelHandle model, char* dst);
/* 0 at once for an empty id. Usable. */
QOR_INTERFACE int NasGetGeometryData(ModelHandle model, shortstring gmlId, char* dst);

/* --- Map sheets and catalogues (usable) ---------------------------------------------- */
QOR_INTERFACE void NasCreateAtlas(ModelHandle model, const char* pathPrefix);
QOR_INTERFACE void NasCreateSelectedParcelCatalogue(ModelHandle model, const char* file, int count,
                                                    const shortstring* ids);
QOR_INTERFACE void NasCreateSelectedOwnerCatalogue(ModelHandle model, const char* file, int count,
                                                   const shortstring* ids);
