// The banner of a text: a straight leader with an arrowhead from the banner
// point, the point the text labels, to the nearest attachment point of the
// text's box. Two leader systems link it to its text (QORLEADERSYS): the
// kernel's own (1; the leader is a persistent reactor of the text and the
// kernel moves its last vertex) and the host's (0; the leader's annotation is
// the text and the host evaluates it). The text's extended data keeps the
// banner point and whether it is shown; every change writes that entry first.
#pragma once

#include "platform/acad/AcArray.h"
#include "platform/acad/ge/GeArrays.h"
#include "platform/acad/DbObjectId.h"
#include "platform/acad/ge/GePoint3d.h"

namespace acad {
class AcApDocument;
class AcDbEntity;
class AcDbLeader;
class AcDbObject;
}  // namespace acad

// False, outputs untouched, when the text does not open.
bool _ObjectGetTextBannerPos(acad::AcApDocument* document, acad::AcDbObjectId text, acad::AcGePoint3d& point,
                             bool& shown);
// The banner entry; else the leader's first vertex and visibility; else the
// text's placement point, not shown.
bool _ObjectGetTextBannerPosEnt(acad::AcDbObject* text, acad::AcGePoint3d& point, bool& shown);
// False when the text does not open.
bool _ObjectSetTextBannerPos(acad::AcApDocument* document, acad::AcDbObjectId text, const acad::AcGePoint3d& point,
                             bool show);
// Makes the leader the first time the banner is shown; hiding keeps it,
// invisible.
bool _ObjectSetTextBannerPosEnt(acad::AcDbObject* text, acad::AcGePoint3d point, bool show);
// The leader's first, middle (index 1 of more than two) and last vertex; the
// text's placement point three times without a leader.
bool _ObjectGetTextBannerLine(acad::AcApDocument* document, acad::AcDbObjectId text, acad::AcGePoint3d& first,
                              acad::AcGePoint3d& middle, acad::AcGePoint3d& last);

// The text's leader brought up to date; false without one.
bool _EvaluateTextLeader(acad::AcDbObject* text);
// A visible leader, open for write: a host leader evaluated by the host, a
// kernel leader's last vertex moved to the candidate nearest its first.
bool _EvaluateLeader(acad::AcDbObject* text, acad::AcDbLeader* leader);
// Vertex 0 in every annotation scale the leader carries, then in the current.
bool _LeaderSetFirstPoint(acad::AcDbLeader* leader, const acad::AcGePoint3d& point);
// Moves the whole leader so that its first vertex is the point.
void _ValidateCoordinateHoehe(const acad::AcGePoint3d& point, acad::AcDbLeader* leader);

// Appends the leader's vertices; returns the list's length.
int _ObjectGetLeaderPoints(const acad::AcDbEntity* leader, acad::AcGePoint3dArray& points, bool& visible);
// Vertex i becomes point i, surplus vertices go; the result is the host's
// answer to the visibility.
bool _ObjectSetLeader(acad::AcDbEntity* leader, acad::AcGePoint3dArray points, bool visible);

// For every multi-line text of model space that carries the kernel's data, the
// banner entry written from what the text shows; false only when model space
// does not open.
bool _SetTextShowBannerInXData(acad::AcApDocument* document);
