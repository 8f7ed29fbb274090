// Layer filters: the tree the host keeps per drawing and shows in its layer
// manager, beside the kernel's own layer hierarchy. The kernel reaches two
// levels of it, the top filters (nested directly in the root) and the filters
// nested in a top filter, and matches filter names exactly, case-sensitive.
// Expressions are the host's filter syntax, handed over unchanged.
//
// Every function answers false when the drawing has no filter manager; the
// callers hold the document lock.
#pragma once

#include "foundation/qorString.h"

namespace acad {
class AcDbDatabase;
}

// With an empty parent: a top filter has the name; otherwise the first top
// filter named like the parent holds a filter of that name directly.
bool _LayerFilterExist(acad::AcDbDatabase* database, qorString name, qorString parentName);
// A new filter under the first top filter named like the parent, or at the top
// (also for a parent that no top filter names). A name the host refuses adds
// nothing; an expression it refuses is reported and the filter added without.
bool _LayerFilterCreate(acad::AcDbDatabase* database, qorString name, qorString expression, qorString parentName);
// Renames a top filter (empty parent) or one nested in the named top filter and
// sets its expression when one is given; the tree is stored only when the
// rename succeeded, so to change the expression alone pass the old name as new
// name. False for a filter the host does not let be renamed.
bool _LayerFilterRename(acad::AcDbDatabase* database, qorString oldName, qorString newName, qorString expression,
                        qorString parentName);
