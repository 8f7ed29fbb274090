// What the kernel's commands and status text ask of a document's cadastral
// controller. Each answers its neutral value (false, empty, nothing) when the
// document, its data or its controller is missing.
#pragma once

#include "foundation/qorArray.h"
#include "foundation/qorString.h"

namespace acad {
class AcApDocument;
}

class TNas;

// The document's controller, or null.
TNas* _NasOf(acad::AcApDocument* document);

bool _NasIsActive(acad::AcApDocument* document);
bool _NasIsUsable(acad::AcApDocument* document);
bool _NasIsStatic(acad::AcApDocument* document);
bool _NasReapplyParams(acad::AcApDocument* document, bool isStatic);
// The database name when the controller is active, else empty.
qorString _NasGetDatabaseName(acad::AcApDocument* document);
qorString _NasGetActiveStyle(acad::AcApDocument* document);
// The current filter level's index, with " (<size> m)" for a level with a
// size threshold; empty for an inactive map.
qorString _NasGetFilterLevelText(acad::AcApDocument* document);
// The bounding box of a NAS file, or of every NAS file of a folder, in drawing
// coordinates; false without controller or without a box.
bool _NasGetFileExtents(acad::AcApDocument* document, const qorString& file, double& xMin, double& xMax,
                        double& yMin, double& yMax);
bool _NasGetDirectoryExtents(acad::AcApDocument* document, const qorString& folder, double& xMin, double& xMax,
                             double& yMin, double& yMax);
// Empties the list first.
void _NasGetAllParcelIds(acad::AcApDocument* document, qorArray<qorString>& ids);
bool _NasPrepareDatabase(acad::AcApDocument* document, bool lookupTable, bool minMax);
// The catalogues of the parcels into the file, replacing what it held; nothing
// without a usable controller.
void _NasCreateSelectedParcelCatalogue(acad::AcApDocument* document, const qorString& fileName,
                                       const qorArray<qorString>& ids);
void _NasCreateSelectedOwnerCatalogue(acad::AcApDocument* document, const qorString& fileName,
                                      const qorArray<qorString>& ids);
