// Line widths in millimetres, as modules give them, and the host's line weights:
// the standard weights in hundredths of a millimetre, by layer (-1) and by
// block (-2).
#pragma once

// 0.0 for 0, the symbolic weights and any weight that is not a standard one.
double _LineWeightToMM(int lineWeight);
// The standard weight nearest to the width brought to hundredths; exactly half
// way goes to the heavier one; 0 up to 0, 211 from half way between 2.00 and
// 2.11 on.
int _LineWeightFromMM(double width);
