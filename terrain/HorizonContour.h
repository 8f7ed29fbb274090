// The contour lines of one level on a horizon of either kind.
#pragma once

#include "terrain/ContourLine.h"

namespace acad {
class AcApDocument;
}
class CADHorData;
class TVertex;

// The mesh's contour polylines of more than one point as parts with z = level;
// null without a horizon or mesh.
TContourLine* CAD_HorizonContourLine(acad::AcApDocument* document, CADHorData* horizon, double level);

// The level's piece in the triangle of the three corners, false for none: the
// level crossings of the corners; a triangle whose first corner lies on the
// level while the other two lie on either side of it gets the piece from that
// corner to the crossing of the opposite edge.
bool _ContourPieceOfTriangle(const TVertex& c1, const TVertex& c2, const TVertex& c3, double level,
                             TContourPiece& piece);
