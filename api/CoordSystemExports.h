// What the units exports share with the coordinate-system exports.
#pragma once

#include <cstdint>

namespace acad {
class AcApDocument;
}

// Stores the new code (a grid-file choice that does not fit it is cleared) and
// tells every running module of the drawing with event 1050; false, and no
// module told, when the code could not be stored.
bool _ChangeDrawingCoordSystem(acad::AcApDocument* document, std::int32_t code);
