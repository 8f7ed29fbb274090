// The drawing's coordinate reference system as a whole: setting it asks the
// grid-file catalogue whether the drawing's grid table still fits, so it sits
// with the geo-transformation, beside the read functions of
// elements/ModelFunctions.h.
#pragma once

#include <cstdint>

namespace acad {
class AcApDocument;
}

// Writes "QORCRS"; the grid variables stay only while the stored grid table
// transforms from or to the new code. True when the code was written; a code
// that is not known ("%s: undefined type %d") is refused and changes nothing.
bool _ModelSetCoordSystem(acad::AcApDocument* document, std::int32_t code);
