// The names of layers. The host keeps layers in one flat table; the kernel shows
// them as a tree by writing each layer's parent into its name:
//
//   [xref prefix "|"] ["[" parent path "]-"] short name
//
// The parent path is the parent's complete name without its xref prefix, so
// nesting nests brackets: A, [A]-B, [[A]-B]-C; the xref layer X|A has the child
// X|[A]-B. A complete name is the stored name with every "*" removed; a stored
// "*" goes with the hidden state. "Default" is the table itself, the root, and
// is never split. All tests are case-sensitive.
#pragma once

#include "foundation/qorString.h"
#include "platform/acad/DbObjectId.h"
#include "platform/acad/ErrorStatus.h"

namespace acad {
class AcDbDatabase;
class AcDbLayerTableRecord;
}  // namespace acad

inline constexpr const wchar_t* cLayerRootName = L"Default";

// The prefix before the first "|" (empty without one) and the rest after it,
// one leading "*" of the rest dropped.
void _LayerSplitXrefName(qorString name, qorString& prefix, qorString& rest);
qorString _LayerJoinXrefName(qorString rest, qorString prefix);
qorString _LayerGetXrefPrefix(qorString name);
// False for an empty name. The parent part is recognised by its shape: the rest
// after the prefix begins with "[" and its last "]-" lies after position 0.
bool _LayerSplitNameComplete(qorString name, qorString& prefix, qorString& parentPath, qorString& shortName);
// The looser test of renaming children: "[" at position 0 or right after the
// first "|".
qorString _LayerGetParentPart(qorString name);
// After the last "]-" (at a position above 0), else the whole name.
qorString _LayerGetShortName(qorString name);
// What the complete names of the layer's children begin with; empty for the root.
qorString _LayerGetChildPrefix(qorString name);
// The characters a layer name may not hold replaced ("\<>|=`§$" by "_",
// "/" by "-", "?\":;*," by ".").
qorString _LayerMakeValidName(qorString name);

// Reads the record's name (the host's status is the result). A record of an
// external reference whose name has no xref prefix is renamed to "XREF|" + its
// name without "*" (hidden when the old name began with "*"), traced as
// "Name XREF-Layer geändert: %s".
acad::ErrorStatus _LayergetName(acad::AcDbLayerTableRecord* record, qorString& name);
qorString _LayerGetRecordName(acad::AcDbLayerTableRecord* record);

// The layer record of the name (made valid) under the parent, given by its
// complete name (empty: none; the root adds nothing), and the xref prefix; the
// form with a leading "*" is tried second. Without a prefix an xref-dependent
// record is never the answer. The null id when there is none.
acad::AcDbObjectId& _GetLayerIdByName(acad::AcDbObjectId& id, acad::AcDbDatabase* database, qorString prefix,
                                      qorString name, qorString parentName = qorString());
