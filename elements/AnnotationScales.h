// The drawing's annotation scales: the scale objects of its scale list, read
// through their entity-data lists, and the host's annotation-scale contexts,
// found by factor or made. Where several scales share a factor, the one the
// drawing's project scale list names wins. Callers hold the document lock.
#pragma once

#include "foundation/qorString.h"
#include "platform/acad/AcArray.h"
#include "platform/acad/DbObjectId.h"

namespace acad {
class AcDbDatabase;
class AcDbAnnotationScale;
}  // namespace acad

// The scale ids of the list in dictionary order; nameless scales never,
// xref-dependent ones (names holding "XREF") only on request.
acad::AcDbObjectIdArray _ScaleGetList(acad::AcDbDatabase* database, bool includeXrefScales);
// Group 300 of the scale; empty when it cannot be read.
qorString _ScaleGetName(acad::AcDbDatabase* database, acad::AcDbObjectId scale);
// Groups 141 and 140 of the scale, each 1.0 when missing; true when either
// was there. Both stay as they were when the scale cannot be read.
bool _ScaleGetPara(acad::AcDbDatabase* database, acad::AcDbObjectId scale, double& drawingUnits,
                   double& paperUnits);
// Paper units / drawing units; 1 for drawing units of zero.
double _ScaleGetCustomScale(double drawingUnits, double paperUnits);
// The first listed scale of that name (case-sensitive); null when none.
acad::AcDbObjectId _ScaleFindScaleByName(acad::AcDbDatabase* database, const qorString& name);
// A listed scale of that factor (within 1e-8): the first the project scale
// list names, else the first; null when none.
acad::AcDbObjectId _ScaleFindScaleByCustomScale(acad::AcDbDatabase* database, double factor);
// The module's search by factor: a scale without unit data counts with the
// factor 1, and among several of the factor the last the project scale list
// names wins (else the first). Null when none.
acad::AcDbObjectId _ScaleByCustomScale(acad::AcDbDatabase* database, double factor);
// An annotation scale of that factor, chosen as above, or made as
// "1:<1000 / factor> (m)" with paper units 1; null on failure and for the
// factor 0. The caller deletes it.
acad::AcDbAnnotationScale* _GetAnnotationScaleByCustomScale(acad::AcDbDatabase* database, double factor);
