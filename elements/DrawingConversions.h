// The drawing's elements adapted after a drawing setting changed: polygons to
// the polygon type, text leaders to the leader system and to the attachment
// points of the text box. Each answers the number of elements adapted.
#pragma once

namespace acad {
class AcApDocument;
}

int _ConvertPoly2D3D(acad::AcApDocument* document, bool to2D);
int _ConvertLeaderType(acad::AcApDocument* document, bool toSystem);
// The second argument is not used: every leader is evaluated anew.
int _ConvertLeaderPos(acad::AcApDocument* document, bool corners);
