// The width, slant and decoration of a multi-line text, which the host's text
// does not keep as properties: the kernel writes them into the contents as the
// host's inline codes, in one brace group around the whole text:
//
//   "{" ["\W" width factor ";"] ["\Q" slant angle ";"] ["\L" | "\O" | "\K"] text "}"
//
// A text without any code stands without braces.
#pragma once

#include "elements/TextParams.h"
#include "foundation/qorString.h"

// The text, freed of an earlier prefix, with the prefix the record asks for:
// the width factor charWidth / (height x 0.667) unless it rounds to 1.00 (no
// width for height 0), the slant angle atan(slant) in degrees when italic is
// set, and decoration 1, 3 or 5 as underline, overline or strikethrough
// (2, the frame, is no code). Numbers as printf's "%g". No record: no codes.
qorString _TextFormatStacked(qorString text, const TTextParams* params);
// tan of the obliquing angle in degrees, clamped to -85..85.
double _TextObliqueToSlant(double angle);
