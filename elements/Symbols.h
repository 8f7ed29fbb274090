// Symbols: block definitions named [category]name, and the block references
// that place them in model space. A bare name belongs to the category
// "System". A reference crosses the interface as its insertion point, its
// three scale factors, a rotation vector whose z is the angle in degrees, and
// its definition's id.
#pragma once

#include "records/InterfaceRecords.h"
#include "datamodel/ObjectKind.h"
#include "foundation/qorModulCodes.h"
#include "foundation/qorString.h"
#include "platform/acad/AcArray.h"
#include "platform/acad/DbObjectId.h"
#include "platform/acad/Geometry.h"
#include "platform/acad/ge/GeArrays.h"
#include "platform/acad/ge/GePoint3d.h"

namespace acad {
class AcApDocument;
class AcDbBlockReference;
class AcDbDatabase;
class AcDbEntity;
class AcDbObject;
}  // namespace acad

// The characters block names do not take, cleaned out of a composed name
// before it is looked up or given to a new definition.
qorString _SybMakeValidName(qorString name);

// The definition [category]name (cleaned); for the category "System" the
// bare name, as given, when that is not found. The null id when none.
void _SybGetSymbolByName(acad::AcDbObjectId& id, acad::AcApDocument* document, qorString kategorie, qorString name);
// The name part and the category part of the definition's name; empty when
// it cannot be opened.
qorString _SybGetName(acad::AcDbDatabase* database, acad::AcDbObjectId block);
qorString _SybGetKategorie(acad::AcDbDatabase* database, acad::AcDbObjectId block);

// The definition's BlockScaling: 0 any scaling, 1 uniform only; 0 when it
// cannot be opened. The setter is true only when the scaling changed.
int _SybGetScaleUniformly(acad::AcDbDatabase* database, acad::AcDbObjectId block);
bool _SybSetScaleUniformly(acad::AcDbDatabase* database, acad::AcDbObjectId block, int scaling);

// The listed definitions: not "*" names, not external references, of the
// document's own database; in block-table order.
int _SybGetSymbolDefCount(acad::AcApDocument* document);
// The null id for an index beyond the last listed definition.
void _SybGetSymbolDef(acad::AcDbObjectId& id, acad::AcApDocument* document, int index);
// References to the definition, nested ones included; 0 when it cannot be
// opened.
int _SybGetRefCount(acad::AcDbDatabase* database, acad::AcDbObjectId block);
// The entities of the definition that are not erased.
int _SymbolDefObjCount(acad::AcDbDatabase* database, acad::AcDbObjectId block);

// Called for each entity of a definition; false stops the walk.
using TSybIterateCallback = bool (*)(acad::AcApDocument* document, acad::AcDbObjectId entity, TCADObjectKind kind,
                                     void* userData);
// Walk the definition of a reference, or the definition given. Both answer
// false whatever the walk met.
bool _SybIterate(acad::AcApDocument* document, acad::AcDbObjectId id, TSybIterateCallback callback, void* userData);
bool _SybIterateEnt(acad::AcDbObject* object, TSybIterateCallback callback, void* userData);

// A reference to the definition, in no database, which the caller owns; null
// for the null id. A non-uniform scale first allows any scaling on the
// definition.
acad::AcDbBlockReference* _ObjectCreateSymbol(acad::AcApDocument* document, acad::AcDbObjectId block,
                                              const acad::AcGePoint3d& position, const acad::AcGeScale3d& scale,
                                              const acad::AcGeVector3d& rotation, const TObjectParams* params);
void _ObjectStoSymbol(acad::AcDbObjectId& id, TqorModul owner, acad::AcApDocument* document, acad::AcDbObjectId block,
                      const acad::AcGePoint3d& position, const acad::AcGeScale3d& scale,
                      const acad::AcGeVector3d& rotation, const TObjectParams* params);

// An annotative reference at the current annotation scale reads its factors
// divided by the annotation factor; a factor of 0 reads 1.
bool _ObjectGetSymbol(acad::AcApDocument* document, acad::AcDbObjectId id, acad::AcGePoint3d& position,
                      acad::AcGeScale3d& scale, acad::AcGeVector3d& rotation, acad::AcDbObjectId& block);
bool _ObjectGetSymbolEnt(const acad::AcDbEntity* entity, acad::AcGePoint3d& position, acad::AcGeScale3d& scale,
                         acad::AcGeVector3d& rotation, acad::AcDbObjectId& block);
// Each of position, scale (stored as given) and rotation is set on its own;
// true when one of them took.
bool _ObjectSetSymbol(acad::AcApDocument* document, acad::AcDbObjectId id, const acad::AcGePoint3d& position,
                      const acad::AcGeScale3d& scale, const acad::AcGeVector3d& rotation);
bool _ObjectSetSymbolEnt(acad::AcDbEntity* entity, const acad::AcGePoint3d& position, const acad::AcGeScale3d& scale,
                         const acad::AcGeVector3d& rotation);
// False for the definition the reference uses already.
bool _ObjectSetSybID(acad::AcApDocument* document, acad::AcDbObjectId id, acad::AcDbObjectId block);
bool _ObjectSetSybIDEnt(acad::AcDbEntity* entity, acad::AcDbObjectId block);

// The attributes of a reference, appended; true when one was.
bool _ObjectGetSymbolAttributs(acad::AcApDocument* document, acad::AcDbObjectId id, acad::AcDbObjectIdArray& ids);
bool _ObjectGetSymbolAttributsEnt(const acad::AcDbEntity* entity, acad::AcDbObjectIdArray& ids);

// The spatial clip of a reference ("ACAD_FILTER" / "SPATIAL" of its
// extension dictionary).
bool _SymbolGetClipEnt(const acad::AcDbEntity* entity, acad::AcGePoint2dArray& boundary, acad::AcGeVector3d& normal,
                       double& elevation, double& frontClip, double& backClip, bool& enabled);
// Boundary, normal, elevation, clip distances and enabled flag written into
// the reference's existing filter; false without one or when it refuses.
bool _ObjectSetSymbolClip(const acad::AcDbEntity* entity, const acad::AcGePoint2dArray& boundary,
                          const acad::AcGeVector3d& normal, double elevation, double frontClip, double backClip,
                          bool enabled);
bool _SymbolRemoveClipEnt(const acad::AcDbEntity* entity);
