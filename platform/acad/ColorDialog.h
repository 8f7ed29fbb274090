// The host's colour dialog. The stand-in shows nothing: it answers from the
// scripted input (Editor.h), one answer per call.
#pragma once

#include "platform/acad/DbEntity.h"

namespace acad {

// The dialog's tabs, to be or-ed.
enum ColorDialogTabs : int { kACITab = 1, kTrueColorTab = 2, kColorBookTab = 4 };

// Lets the operator edit the colour. An answer "r,g,b" (0..255 each) is a true
// colour, an answer of one number 1..255 an index colour; with meta colours
// allowed "ByLayer" and "ByBlock" (without case) are taken too. A cancel, no
// answer or an answer the dialog does not take leaves the colour as it is and
// gives 0; otherwise the colour is set and 1 is given.
int acedSetColorDialogTrueColor(AcCmColor& color, bool allowMetaColor, const AcCmColor& curLayerColor,
                                int tabs = kACITab | kTrueColorTab | kColorBookTab);

// What the last call was given (for tests).
struct ColorDialogCall {
  AcCmColor color;
  bool allowMetaColor = false;
  AcCmColor curLayerColor;
  int tabs = 0;
};
const ColorDialogCall& acadLastColorDialogCall();

}  // namespace acad
