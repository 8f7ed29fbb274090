/*
 * Reads, writes, creates and transforms text placements, translating between the host's own fields
 * and an entry in the text's extended data. The calls taking an id open the object and pass it to
 * the matching Ent call, where the work is done. Reading starts from the host values and lets the
 * entry for the current text scale replace them; writing stores the entry first and then moves the
 * host only where it differs. Creation builds on the same setter, and a transformation falls back
 * on reading, mapping and setting when the host refuses a non-uniform scale.
 */
#include "elements/Text.h"

#include <cmath>
#include <memory>

#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "elements/ElementFrame.h"
#include "elements/GeometryMath.h"
#include "elements/ObjectAnnotative.h"
#include "elements/ObjectProperties.h"
#include "elements/TextLeader.h"
#include "elements/XData.h"
#include "foundation/qorMessage.h"
#include "platform/acad/AnnotationScale.h"
#include "platform/acad/DbAttributes.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbMText.h"
#include "platform/acad/HostApplicationServices.h"

using namespace acad;

namespace {

const wchar_t kGetTextPos[] = L"_ObjectGetTextPos";
const wchar_t kSetTextPos[] = L"_ObjectSetTextPos";
const wchar_t kGetTextRect[] = L"_ObjectGetTextRect";
const wchar_t kStoText[] = L"_ObjectStoText";
const wchar_t kTransformText[] = L"_ObjectTransformText";

// Joins both parts into one message, such as "_ObjectSetTextPos: unable to setNormal", and passes
// the host's status along.
void report(const wchar_t* function, const wchar_t* what, ErrorStatus status) {
  _PrintAcadError(qorString(function) + L": " + what, nullptr, status);
}

// The single-line alignments whose host position is the text's first point.
bool positionIsFirstPoint(const AcDbText& text) {
  const TextHorzMode mode = text.horizontalMode();
  return text.verticalMode() == kTextBase && (mode == kTextLeft || mode == kTextAlign || mode == kTextFit);
}
// Those whose alignment point is their second point, at the end of the width.
bool alignmentIsSecondPoint(const AcDbText& text) {
  const TextHorzMode mode = text.horizontalMode();
  return text.verticalMode() == kTextBase && (mode == kTextAlign || mode == kTextFit);
}

// The extended data entry carries the offset as a point, so it is converted on the way in and out.
AcGeVector3d offsetOf(const AcGePoint3d& entry) { return entry.asVector(); }
AcGePoint3d entryOf(const AcGeVector3d& offset) { return AcGePoint3d(offset.x, offset.y, offset.z); }

// True means failure, already reported; callers negate it to build their own success flag.
bool setFailed(ErrorStatus status, const wchar_t* what) {
  if (status == eOk) return false;
  report(kSetTextPos, what, status);
  return true;
}

// The shift from the kernel's reference point of a multi-line text, which
// sits on the first line's base line, to the host's attachment point.
double attachmentShift(const AcDbMText& text, double scale) {
  // Ascent and descent are divided by the text scale while the height is taken as it is; a zero
  // scale skips the division. With scale 1, ascent 3, descent 0.5 and height 2.5, a top attachment
  // gives 0.5, a middle one 0 and a bottom one -0.5.
  const double h = text.textHeight();
  double a = text.ascent(), d = text.descent();
  if (!_ValIsZero(scale)) {
    a /= scale;
    d /= scale;
  }
  switch (text.attachment()) {
    case AcDbMText::kTopLeft:
    case AcDbMText::kTopCenter:
    case AcDbMText::kTopRight: return a - h;
    case AcDbMText::kMiddleLeft:
    case AcDbMText::kMiddleCenter:
    case AcDbMText::kMiddleRight: return (a - h - d) / 2;
    default: return -d;
  }
}

bool setMultiLine(AcDbMText& text, AcGePoint3d position, const AcGeVector3d& direction, const AcGeVector3d& normal,
                  const AcGeVector3d& offset, bool entry) {
  // The entry records the position as the caller gave it, so it must be written before the
  // attachment shift is added to the local copy. At a scale other than 1, an entry for scale 1 is
  // added as well if there is none yet; an existing one is kept. The shift runs along normal x
  // direction, the text's upward side: normal (0,0,1) and direction (1,0,0) give (0,1,0).
  if (entry) {
    const double scale = GetTextScale(&text);
    AcGePoint3d p;
    AcGeVector3d d;
    AcGePoint3d o;
    if (!_ValIsEqual(scale, 1) && !GetXDataTextPos(&text, 1, p, d, o))
      SetXDataTextPos(&text, 1, position, direction, entryOf(offset));
    SetXDataTextPos(&text, scale, position, direction, entryOf(offset));
    const double shift = attachmentShift(text, scale);
    if (!_ValIsZero(shift)) position += normal.crossProduct(direction).normal() * shift;
  }
  const AcGePoint3d target = position + offset;
  // The host keeps the direction as a unit vector.
  const AcGeVector3d unit = direction.isZeroLength() ? direction : direction.normal();
  // Compared with the unit vector, because a direction as long as the text's width would never
  // match what the host returns. Returning here also skips the leader, which need not follow a
  // text that did not move.
  if (text.location().isEqualTo(target) && text.normal().isEqualTo(normal) && text.direction().isEqualTo(unit))
    return true;
  // Each setter is called before the && ok, so one refusal is remembered without keeping the later
  // setters from running.
  bool ok = !setFailed(text.setLocation(target), L"unable to setLocation");
  ok = !setFailed(text.setNormal(normal), L"unable to setNormal") && ok;
  ok = !setFailed(text.setDirection(direction), L"unable to setDirection") && ok;
  _EvaluateTextLeader(&text);
  return ok;
}

bool setSingleLine(AcDbText& text, const AcGePoint3d& position, const AcGeVector3d& direction,
                   const AcGeVector3d& normal, const AcGeVector3d& offset, bool entry) {
  AcGePoint3d p0;
  AcGeVector3d d0, n0, o0;
  // The old placement must be read before the entry is written. The getter prefers the entry, so
  // in the other order it would return the new values, the test below would find no difference and
  // the host would stay where it was.
  _ObjectGetTextPosEnt(&text, p0, d0, n0, o0);
  if (entry) SetXDataTextPos(&text, GetTextScale(&text), position, direction, entryOf(offset));
  const AcGePoint3d target = position + offset;
  // Position and offset are compared as a sum, so shifting length from one to the other changes
  // the entry but not the host.
  if ((p0 + o0).isEqualTo(target) && n0.isEqualTo(normal) && d0.isEqualTo(direction)) return true;
  bool ok = true;
  // Both points are taken before anything is set, since the position is later moved by the same
  // step as the alignment point. Position (0,0), alignment (5,0) and target (7,1) give the new
  // position (2,1).
  const AcGePoint3d hostPosition = text.position(), alignment = text.alignmentPoint();
  if (positionIsFirstPoint(text)) {
    ok = !setFailed(text.setPosition(target), L"unable to setPosition") && ok;
  } else {
    ok = !setFailed(text.setAlignmentPoint(target), L"unable to setAlignmentPoint") && ok;
    text.setPosition(hostPosition + (target - alignment));
  }
  ok = !setFailed(text.setNormal(normal), L"unable to setNormal") && ok;
  // Aligned and fitted texts get their direction through a second point; the others keep an angle,
  // so the length of the direction is lost: (0,2) becomes a quarter turn.
  if (alignmentIsSecondPoint(text))
    ok = !setFailed(text.setAlignmentPoint(position + direction), L"unable to setAlignmentPoint") && ok;
  else
    ok = !setFailed(text.setRotation(std::atan2(direction.y, direction.x)), L"unable to setRotation") && ok;
  return ok;
}

}  // namespace

double GetTextScale(AcDbObject* object) {
  if (!_ObjectIsScaled(object)) return 1;
  // A text in no database yet is measured by the working database's annotation scale. The scale
  // object is owned here and freed on return; a missing one is reported as a null pointer and the
  // factor falls back to 1.
  AcDbDatabase* database = object->database() ? object->database() : acdbHostApplicationServices()->workingDatabase();
  const std::unique_ptr<AcDbAnnotationScale> current(database ? database->cannoscale() : nullptr);
  double scale = 1;
  const ErrorStatus status = current ? current->getScale(scale) : eNullObjectPointer;
  if (status != eOk) {
    report(L"GetTextScale", L"unable to getAnnoScale", status);
    return 1;
  }
  return scale;
}

bool _ObjectGetTextPos(AcApDocument* document, AcDbObjectId id, AcGePoint3d& position, AcGeVector3d& direction,
                       AcGeVector3d& normal, AcGeVector3d& offset) {
  return ElementFrame::ReadById(document, id, kGetTextPos, [&](AcDbEntity* entity) {
    return _ObjectGetTextPosEnt(entity, position, direction, normal, offset);
  });
}

bool _ObjectGetTextPosEnt(AcDbEntity* entity, AcGePoint3d& position, AcGeVector3d& direction, AcGeVector3d& normal,
                          AcGeVector3d& offset) {
  // Host values go into locals first, so an entity that is no text leaves the caller's arguments
  // untouched.
  AcGePoint3d p;
  AcGeVector3d d;
  if (const AcDbMText* text = AcDbMText::cast(entity)) {
    p = text->location();
    d = text->direction();
    normal = text->normal();
  } else if (const AcDbText* text = AcDbText::cast(entity)) {
    p = positionIsFirstPoint(*text) ? text->position() : text->alignmentPoint();
    // For texts with a second point the direction spans both points and its length is the width;
    // otherwise it is a unit vector, (0,1,0) for a rotation of a quarter turn.
    d = alignmentIsSecondPoint(*text) ? text->alignmentPoint() - text->position()
                                      : AcGeVector3d(std::cos(text->rotation()), std::sin(text->rotation()), 0);
    normal = text->normal();
  } else {
    return false;
  }
  // The locals serve as defaults that the entry for the current scale may replace; the normal
  // comes from the host in either case. Without an entry the offset reads zero, and an offset
  // given earlier to the setter is then part of the position.
  AcGePoint3d o;
  GetXDataTextPos(entity, GetTextScale(entity), p, d, o);
  position = p;
  direction = d;
  offset = offsetOf(o);
  return true;
}

bool _ObjectSetTextPos(AcApDocument* document, AcDbObjectId id, const AcGePoint3d& position,
                       const AcGeVector3d& direction, const AcGeVector3d& normal, const AcGeVector3d& offset) {
  return ElementFrame::ChangeById(document, id, kSetTextPos, {}, [&](AcDbEntity* entity) {
    return _ObjectSetTextPosEnt(entity, position, direction, normal, offset, false);
  });
}

bool _ObjectSetTextPosEnt(AcDbEntity* entity, AcGePoint3d position, const AcGeVector3d& direction,
                          const AcGeVector3d& normal, const AcGeVector3d& offset, bool fromTransformation) {
  AcDbMText* multi = AcDbMText::cast(entity);
  AcDbText* single = AcDbText::cast(entity);
  if (!multi && !single) return false;
  // Only a database-resident object that is not yet open for writing is upgraded, and only that
  // upgrade is undone below, so the caller gets the object back in the mode it was passed in.
  const bool upgrade = entity->database() && !entity->isWriteEnabled();
  if (upgrade && !_UpgradeOpen(entity, kSetTextPos)) return false;
  const bool entry = HasqorXDataEnt(entity) || (!fromTransformation && !entity->database());
  const bool set = multi ? setMultiLine(*multi, position, direction, normal, offset, entry)
                         : setSingleLine(*single, position, direction, normal, offset, entry);
  if (upgrade) _DowngradeOpen(entity, kSetTextPos);
  return set;
}

bool _ObjectGetTextRect(AcDbDatabase* database, AcDbObjectId id, AcGePoint3d& base, AcGeVector3d& along,
                        AcGeVector3d& up) {
  TAcadOpenObj* record = _OpenAcDbObject(database, id, kForRead, kGetTextRect);
  if (!record) return false;
  const bool read = _ObjectGetTextRectEnt(AcDbEntity::cast(record->Object), base, along, up);
  _CloseAcDbObject(&record, false, kGetTextRect);
  return read;
}

bool _ObjectGetTextRectEnt(const AcDbEntity* entity, AcGePoint3d& base, AcGeVector3d& along, AcGeVector3d& up) {
  if (const AcDbMText* text = AcRxObject::cast<AcDbMText>(entity)) {
    AcGePoint3dArray corners;  // top-left, top-right, bottom-left, bottom-right
    // Three corners are enough, as the fourth is not used. Corners (0,3), (10,3) and (0,0) give
    // base (0,0), along (10,0) and up (0,3).
    if (text->getBoundingPoints(corners) != eOk || corners.length() < 3) return false;
    base = corners[2];
    along = corners[1] - corners[0];
    up = corners[0] - corners[2];
    return true;
  }
  if (const AcDbText* text = AcRxObject::cast<AcDbText>(entity)) {
    // Starts as an inverted, empty box. A result from (2,1) to (8,4) gives base (2,1) and along
    // (0,3,0).
    AcDbExtents extents(AcGePoint3d(1e20, 1e20, 1e20), AcGePoint3d(-1e20, -1e20, -1e20));
    if (text->getGeomExtents(extents) != eOk) return false;
    base = extents.minPoint();
    along = AcGeVector3d(0, extents.maxPoint().y - extents.minPoint().y, 0);
    return true;
  }
  return false;
}

AcDbMText* _ObjectCreateText(AcApDocument* document, qorString text, const AcGePoint3d& position,
                             const AcGeVector3d& direction, const AcGeVector3d& normal, const AcGeVector3d& offset,
                             const TTextParams& textParams, const TObjectParams* params) {
  AcDbDatabase* database = ElementFrame::DatabaseOf(document);
  auto* mtext = new AcDbMText;
  if (database) mtext->setLinetypeScale(database->celtscale());
  _ObjectSetParamsEnt(mtext, params, database);
  _ObjectSetTextTextEnt(mtext, text);
  // The new text is in no database, so this call also writes its position entry.
  _ObjectSetTextPosEnt(mtext, position, direction, normal, offset, false);
  _ObjectSetTextParaEnt(mtext, textParams, params && params->Scaleable, true);
  // The document's data is asked, not made.
  if (CDocData* data = qorDataManager::HasDocData(document) ? qorDataManager::GetDocData(document) : nullptr) {
    qorString scales;
    data->GetScaleList(scales);
    if (!scales.IsEmpty()) _ObjectSetScales(mtext, scales, qorString());
  }
  return mtext;
}

acad::AcDbObjectId _ObjectStoText(TqorModul owner, AcApDocument* document, qorString text,
                                  const AcGePoint3d& position, const AcGeVector3d& direction,
                                  const AcGeVector3d& normal, const AcGeVector3d& offset,
                                  const TTextParams& textParams, const TObjectParams* params) {
  AcDbObjectId id;
  AcDbDatabase* database = ElementFrame::DatabaseOf(document);
  TAcadOpenObj* modelSpace = database ? _OpenModelSpace(database, kForWrite) : nullptr;
  // Model space is opened before the text is created, so there is nothing to free when that fails.
  if (!modelSpace) return id;
  AcDbMText* mtext = _ObjectCreateText(document, text, position, direction, normal, offset, textParams, params);
  if (_AppendEntity(modelSpace, id, mtext) == eOk) {
    _ObjectSetScaleable(mtext, params && params->Scaleable);
    _ObjectOccupyOwnerNewEnt(mtext, owner);
    _CloseNewlyAcDbObject(database, &mtext, L"");
    _ObjectRedraw(document, id);
  } else {
    // A text that was not appended still belongs to this function; the id is reset so that the
    // caller sees the null id.
    delete mtext;
    id = AcDbObjectId();
  }
  _CloseAcDbObject(&modelSpace, true, kStoText);
  return id;
}

namespace {

// The height of the text times the factor, as its kind keeps it.
void scaleHeight(AcDbEntity* entity, double factor) {
  ErrorStatus status = eOk;
  if (auto* multi = AcDbMText::cast(entity)) {
    status = multi->setTextHeight(multi->textHeight() * factor);
  } else if (auto* attribute = AcDbAttribute::cast(entity); attribute && attribute->isMTextAttribute()) {
    const std::unique_ptr<AcDbMText> part(attribute->getMTextAttribute());
    status = part ? part->setTextHeight(part->textHeight() * factor) : eNullObjectPointer;
    if (status == eOk) status = attribute->setMTextAttribute(part.get());
  } else if (auto* single = AcDbText::cast(entity)) {
    status = single->setHeight(single->height() * factor);
  }
  if (status != eOk) report(kTransformText, L"error setHeight", status);
}

// The kernel's own move of a text the host will not scale non-uniformly.
bool moveText(AcDbEntity* entity, const AcGeMatrix3d& matrix) {
  AcGePoint3d position, banner;
  AcGeVector3d direction, normal, offset;
  bool shown = false;
  _ObjectGetTextPosEnt(entity, position, direction, normal, offset);
  _ObjectGetTextBannerPosEnt(entity, banner, shown);
  // Both ends of the direction are mapped and then subtracted, so a translation drops out: moving
  // by (10,0) takes position (1,0) and direction (2,0) to ends (11,0) and (13,0), and the
  // direction stays (2,0).
  const AcGePoint3d first = matrix * position, second = matrix * (position + direction);
  if (!_ObjectSetTextPosEnt(entity, first, second - first, normal, offset, false)) return false;
  if (!_ValIsZero(banner.x) && !_ValIsZero(banner.y)) _ObjectSetTextBannerPosEnt(entity, matrix * banner, shown);
  TTextParams params{};
  const double scale = matrix.scale();
  // The height is changed only after the new placement was accepted, and not for a factor of 1.
  if (!_ValIsEqual(scale, 1) && _ObjectGetTextParaEnt(entity, params)) scaleHeight(entity, scale);
  return true;
}

}  // namespace

bool _ObjectTransformTextEnt(AcDbEntity* entity, const AcGeMatrix3d& matrix) {
  // Tested before the null check, so an identity matrix succeeds even without an entity.
  if (matrix.isIdentity()) return true;
  if (!entity) return false;
  const bool upgrade = entity->database() && !entity->isWriteEnabled();
  if (upgrade && !_UpgradeOpen(entity, kTransformText)) return false;
  ErrorStatus status = entity->transformBy(matrix);
  bool done = status == eOk;
  // Only this refusal is answered by the fallback; other errors fail at once. The status is kept,
  // so if the fallback fails too, the host's original reason is reported.
  if (status == eCannotScaleNonUniformly) done = moveText(entity, matrix);
  // Downgraded before the result is examined, so that a failure also leaves the object in its
  // former mode.
  if (upgrade) _DowngradeOpen(entity, kTransformText);
  if (!done) {
    _PrintAcadError(qorString(kTransformText) + L" unable to transform", nullptr, status);
    return false;
  }
  return true;
}

bool _ObjectTransformText(AcDbDatabase* database, AcDbObjectId id, const AcGeMatrix3d& matrix) {
  // Nothing is opened for an identity matrix, so the id is not checked in that case.
  if (matrix.isIdentity()) return true;
  TAcadOpenObj* record = _OpenAcDbObject(database, id, kForRead, kTransformText);
  if (!record) return false;
  const bool done = _ObjectTransformTextEnt(AcDbEntity::cast(record->Object), matrix);
  _CloseAcDbObject(&record, done, kTransformText);
  return done;
}
