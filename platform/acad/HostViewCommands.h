// Running a host command to its end from a module (acedCommandS), and the
// host's own view commands the system runs that way:
//   "ZOOM" with "_e": the live view shows the extents of model space (the
//     limits when it is empty), in its direction and shape; EXTMIN and
//     EXTMAX take those extents.
//   "-VISUALSTYLES" with "_c" and a style option ("_2" 2D wireframe, "_w",
//     "_h", "_r", "_c", "_s", "_g" shades of gray): the style becomes the
//     current viewport's.
//   "-VIEW" with a standard view ("_top", "_bottom", "_left", "_right",
//     "_front", "_back", "_swiso", "_seiso", "_neiso", "_nwiso"): the live
//     view looks from that side, twist 0, and shows the extents.
// Each changes "*Active" with the live view. An option they do not know
// cancels them ("Invalid option keyword.").
#pragma once

namespace acad {

class AcEdCommandStack;

// The command and its answers as pairs of type and value, ended by RTNONE:
// RTSTR (const wchar_t*), RTREAL (double), RTSHORT (int), RTPOINT and
// RT3DPOINT (const double*). The first value names the command; the others
// answer its prompts in order, before any scripted answer. RTNORM when the
// command ran, RTERROR for an unknown command or a call without one.
int acedCommandS(int rtype, ...);

namespace detail {
// Puts the host's commands into the command stack, at its bottom.
void addHostViewCommands(AcEdCommandStack& stack);
}  // namespace detail

}  // namespace acad
