// Point input of the host's editor and the transformation between its
// coordinate systems.
#pragma once

#include "platform/acad/AdsResult.h"
#include "platform/acad/AdsTypes.h"
#include "platform/acad/ResBuf.h"

namespace acad {

// Asks for a point, from the base point when one is given (a rubber band on
// the host). Scripted answers: "x,y" or "x,y,z" is a click, "move x,y[,z]" a
// cursor move without a click (the prompt goes on), a keyword of acedInitGet
// gives RTKWORD, none RTNONE (asked again with RSG_NONULL). Each point reaches
// the current input-point filter (InputPoints.h), whose point is the answer.
int acedGetPoint(const ads_point base, const wchar_t* prompt, ads_point result);

// Coordinate systems of acedTrans, as RTSHORT items.
enum CoordinateSystem : short { kWorld = 0, kUserCs = 1, kDisplay = 2 };
// Transforms a point (or, with displacement, a vector) between the world, the
// user and the display coordinate systems. The stand-in's user coordinate
// system is the world's and its view the plan view without zoom, so all three
// are one; RTERROR for any other system (an entity's or an extrusion's).
int acedTrans(const ads_point point, const resbuf* from, const resbuf* to, int displacement, ads_point result);

}  // namespace acad
