// The object kind of the module interface: which of the thirty kinds a drawing
// object is, by its host class, and the German display name of each kind.
#pragma once

#include <cstdint>

#include "foundation/qorString.h"
#include "platform/acad/DbObjectId.h"

namespace acad {
class AcDbDatabase;
class AcDbObject;
}  // namespace acad

using TCADObjectKind = std::uint8_t;

// The kind of the kernel's user objects.
inline constexpr TCADObjectKind kUserObjectKind = 15;
// Single-line and multi-line texts.
inline constexpr TCADObjectKind kTextObjectKind = 11;

// 0 for null.
TCADObjectKind _GetAcDbObjectKind(const acad::AcDbObject* object);
// 0 for the null id and an object that cannot be opened.
TCADObjectKind _ObjectGetKind(acad::AcDbDatabase* database, acad::AcDbObjectId object);
// "unbekannt" for the codes without objects and any code outside the table.
qorString _ObjectGetKindDesc(TCADObjectKind kind);
