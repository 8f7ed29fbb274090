// The kernel's list of the hatch patterns it knows, and the pattern files it
// writes. Modules select patterns by index: an entry's position counted from
// 1, 0 for no pattern. The list is process-wide, loaded once on first use from
// the kernel's "gemeinsame Dateien" (category "System") and the host's support
// folders, and afterwards only grows, so an index once handed out stays valid
// while the kernel is loaded.
//
// Host main thread only.
#pragma once

#include <cstdint>

#include "shell/Models.h"
#include "foundation/qorString.h"

namespace acad {
class AcApDocument;
class AcGeVector3d;
}  // namespace acad

// The form in which the list holds keys and the kernel names pattern files:
// "," made "_", then "/" and "\" made "-", then "%" made "Proz". No folder
// separator survives, so a file named by it stays in its folder.
qorString _HatchKeyToFileName(qorString key);
// The file of that name (without extension) in the first support folder, or
// in the current folder when the support path is empty.
qorString _HatchGetPatternFilePath(const qorString& fileName);

// The index of the key of category and name (in file-name form), compared
// without regard to case; 0 when absent, unless add is set: then the key is
// appended and its new index returned.
int _HatchFindPattern(qorString category, qorString name, bool add);
int _HatchGetHatchByName(const qorString& category, const qorString& name);
int _HatchGetHatchDefCount();
// position + 1, whatever the position.
int _HatchGetHatchDef(int position);
// "SOLID" outside the list.
qorString _HatchGetName(int index);
// "System" for the entries the kernel's own folder gave, "vordefiniert"
// outside the list.
qorString _HatchGetKategorie(int index);
// The index of system style 1 to 6 ("Diagonal negativ geneigt" ...
// "Diagonal gekreuzt"); 0 for another number or a missing pattern.
int _HatchStyleGetDefault(std::uint8_t style);
// The style number of the index; 10 when it is no system style.
std::uint8_t _HatchGetSysStyle(int index);
// The host's pattern palette; the chosen pattern registered, 0 on cancel.
int _HatchSelectHatch();
// Empties the list at the kernel's unload; the next list function loads it
// afresh from the folders of that time.
void _HatchPatternsFree();

// Reads the headers of every .pat file of the folder into the list: the host's
// own files under "vordefiniert", "Freistellen" under "System", the others
// under the folder's category or, for none, the category of their key.
void _HatchReadPatternFolder(const qorString& folder, const qorString& category);

// Writes the pattern of two line families drawn with two line styles, unless
// its file exists already, and registers it. Crossing lines (the second family
// turned by -90 degrees) or, with parallel set, double lines s2 apart repeating
// every s1 + s2.
int _HatchCreateWithLineStyle(acad::AcApDocument* document, TLineStyleHandle style1, double spacing1, double angle,
                              double unused1, TLineStyleHandle style2, double spacing2, double unused2, double unused3,
                              bool parallel, const qorString& name, const qorString& category);
// The masking pattern "Freistellen": no visible lines, the background colour
// hides what lies below.
int _HatchCreateFreistellen();
// Register the pattern only; the symbol or image and its placement are the
// host's business.
int _HatchCreateWithSyb(void* symbol, const acad::AcGeVector3d& unused1, const acad::AcGeVector3d& unused2,
                        double unused3, double unused4, const qorString& name, const qorString& category);
int _HatchCreateWithImage(void* image, double unused1, double unused2, double unused3, double unused4,
                          const qorString& name, const qorString& category);
