// The host's option that shows or hides the drawing status bars of all
// documents at once (the bars themselves: StatusBar.h).
#pragma once

namespace acad {

// Whether the drawing status bars are shown; true when the host starts.
bool acedDrawingStatusBarsVisible();
// Shows or hides the bar of every open document and keeps the option for
// documents opened later; true.
bool acedShowDrawingStatusBars(bool show = true);

}  // namespace acad
