// The drawing's project settings: the project folders by key and the project
// note of the record "QORPROJSETVARS" in the dictionary "qorProjSetVars", and
// the drawing-dependent folders of the modules built on them.
#pragma once

#include "foundation/qorModulCodes.h"
#include "foundation/qorString.h"

namespace acad {
class AcDbDatabase;
}

// The getters never make the dictionary, but make a missing record inside an
// existing one; the setters make both. Failures give the empty text or false.
qorString _GetProjTempDir(acad::AcDbDatabase* database, const qorString& key);
bool _SetProjTempDir(acad::AcDbDatabase* database, const qorString& key, const qorString& folder);
qorString _GetProjNote(acad::AcDbDatabase* database);
bool _SetProjNote(acad::AcDbDatabase* database, const qorString& note);

// The project folder ("PatternPath", else the template folder) with the
// module's folder: "qor" + code, or "gemeinsame Dateien" for kinds 0 and 19.
qorString _GetProjectModulDir(acad::AcDbDatabase* database, TqorModul kind);
// The same with "bin/", which kinds 0 and 19 do not have.
qorString _GetProjectModulBinDir(acad::AcDbDatabase* database, TqorModul kind);
