// Texts placed, created and transformed. A text's placement is four world
// vectors: its reference point P, its reading direction D (for aligned and
// fitted single-line texts and justified multi-line texts as long as the
// width between its two defining points), its plane's normal N and an offset O
// from P at which the text stands. The kernel keeps P, D and O in the text's
// extended data, one entry per text scale; where that entry exists it is the
// authority, since the host's own reference point moves with the attachment.
#pragma once

#include "records/InterfaceRecords.h"
#include "elements/TextParams.h"
#include "foundation/qorModulCodes.h"
#include "foundation/qorString.h"
#include "platform/acad/DbObjectId.h"
#include "platform/acad/ge/GeMatrix3d.h"
#include "platform/acad/ge/GePoint3d.h"

namespace acad {
class AcApDocument;
class AcDbDatabase;
class AcDbEntity;
class AcDbMText;
class AcDbObject;
}  // namespace acad

// 1, or the factor of the drawing's current annotation scale when the text is
// annotative and carries that scale.
double GetTextScale(acad::AcDbObject* object);

bool _ObjectGetTextPos(acad::AcApDocument* document, acad::AcDbObjectId id, acad::AcGePoint3d& position,
                       acad::AcGeVector3d& direction, acad::AcGeVector3d& normal, acad::AcGeVector3d& offset);
bool _ObjectGetTextPosEnt(acad::AcDbEntity* entity, acad::AcGePoint3d& position, acad::AcGeVector3d& direction,
                          acad::AcGeVector3d& normal, acad::AcGeVector3d& offset);
bool _ObjectSetTextPos(acad::AcApDocument* document, acad::AcDbObjectId id, const acad::AcGePoint3d& position,
                       const acad::AcGeVector3d& direction, const acad::AcGeVector3d& normal,
                       const acad::AcGeVector3d& offset);
// The host is touched only where its placement differs from the target; the
// position entry is written whenever the text carries the kernel's data (and,
// unless fromTransformation, whenever it is in no database yet).
bool _ObjectSetTextPosEnt(acad::AcDbEntity* entity, acad::AcGePoint3d position, const acad::AcGeVector3d& direction,
                          const acad::AcGeVector3d& normal, const acad::AcGeVector3d& offset,
                          bool fromTransformation);

// The text's box: a multi-line text's bottom-left corner, its vector along the
// text and its upward vector; a single-line text's lowest corner and its
// height as the first vector (the second is left alone).
bool _ObjectGetTextRect(acad::AcDbDatabase* database, acad::AcDbObjectId id, acad::AcGePoint3d& base,
                        acad::AcGeVector3d& along, acad::AcGeVector3d& up);
bool _ObjectGetTextRectEnt(const acad::AcDbEntity* entity, acad::AcGePoint3d& base, acad::AcGeVector3d& along,
                           acad::AcGeVector3d& up);

// A complete multi-line text in no database, which the caller owns.
acad::AcDbMText* _ObjectCreateText(acad::AcApDocument* document, qorString text, const acad::AcGePoint3d& position,
                                   const acad::AcGeVector3d& direction, const acad::AcGeVector3d& normal,
                                   const acad::AcGeVector3d& offset, const TTextParams& textParams,
                                   const TObjectParams* params);
// The text appended to model space; the null id when that cannot be done.
acad::AcDbObjectId _ObjectStoText(TqorModul owner, acad::AcApDocument* document, qorString text,
                                  const acad::AcGePoint3d& position, const acad::AcGeVector3d& direction,
                                  const acad::AcGeVector3d& normal, const acad::AcGeVector3d& offset,
                                  const TTextParams& textParams, const TObjectParams* params);

// Texts the host will not scale non-uniformly are moved by the kernel: their
// reference and second point follow the matrix, normal and offset stay, the
// height takes the matrix's scale.
bool _ObjectTransformText(acad::AcDbDatabase* database, acad::AcDbObjectId id, const acad::AcGeMatrix3d& matrix);
bool _ObjectTransformTextEnt(acad::AcDbEntity* entity, const acad::AcGeMatrix3d& matrix);
