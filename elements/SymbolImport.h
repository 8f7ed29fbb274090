// Symbols brought into a drawing: every definition of a library drawing, one
// drawing file's model space as one new definition named after the file, or
// a definition made of elements that lie in the drawing already.
#pragma once

#include "foundation/qorString.h"
#include "platform/acad/AcArray.h"
#include "platform/acad/DbObjectId.h"
#include "platform/acad/ge/GePoint3d.h"

namespace acad {
class AcApDocument;
}  // namespace acad

// Copies every definition of the library but model and paper space; with
// replace a definition of the same name is replaced, else kept. True when the
// library's block table was walked; an unreadable library changes nothing.
bool _SybImportLibOpt(acad::AcApDocument* document, qorString libraryPath, bool replace);

// The definition named after the file ("/" and "\" separate folders, the
// extension after the last "." goes) made of the file's model space. An
// existing one is false without replace; with it, it is replaced only once the
// copy succeeded: a file that cannot be read or copied leaves it as it was.
bool _SybImportFile(acad::AcApDocument* document, qorString path, bool replace);

// The definition [category]name (cleaned) with the base point, explodable,
// any scaling, in metres, into which the elements move (groups by their
// members, each element once, children with them, invisible ones staying);
// their colour 0, line width 0 and missing line style become by block. A name
// that exists gives that definition unchanged. The null id on failure.
void _SybCreateSymbolDirectly(acad::AcDbObjectId& id, acad::AcApDocument* document, qorString kategorie, qorString name,
                              acad::AcDbObjectIdArray ids, const acad::AcGePoint3d& basePoint);

// The elements of ids, groups expanded, that can move into the target: open
// for write, of its drawing, entities owned by another block record; with
// their children, in order of first appearance.
acad::AcDbObjectIdArray _CollectAllChilds(acad::AcApDocument* document, acad::AcDbObjectId target,
                                          acad::AcDbObjectIdArray ids);

// The block name of a symbol file's path.
qorString _SybBlockNameOfPath(const qorString& path);
