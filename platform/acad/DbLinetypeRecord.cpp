// Line-type records: the description and the dash pattern with its text and
// shape elements, filed and written to DXF.
#include <cmath>

#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDxfFiler.h"
#include "platform/acad/DbFiler.h"
#include "platform/acad/DbObjectAccess.h"
#include "platform/acad/DbSymbolTables.h"

namespace acad {

namespace {

// The element flags of a dash (DXF group 74).
constexpr int16_t kAbsoluteRotation = 1, kTextElement = 2, kShapeElement = 4, kUpright = 8;

// The filed layout beyond the name: records of older drawings end after it.
constexpr uint8_t kLinetypeFieldsVersion = 1;

// NaN and both infinities fail. The test is needed beside the range checks, because a comparison
// such as NaN < 0 is false and would let NaN through.
bool isFinite(double value) { return std::isfinite(value); }

}  // namespace

// Derives the kind of element from the contents, so it is not stored: text wins over a shape
// number, and with neither the result is 0 even when absolute or upright is set. Text with
// absolute gives 2 | 1 = 3; shape 132 with upright gives 4 | 8 = 12.
int16_t AcDbLinetypeTableRecord::Dash::elementFlags() const {
  int16_t flags = !text.empty() ? kTextElement : shapeNumber != 0 ? kShapeElement : 0;
  if (flags == 0) return 0;
  if (absolute) flags |= kAbsoluteRotation;
  if (upright) flags |= kUpright;
  return flags;
}

ErrorStatus AcDbLinetypeTableRecord::comments(std::wstring& text) const {
  text = comments_;
  return eOk;
}

// An empty string is accepted and clears the description; a null pointer is refused before
// anything changes.
ErrorStatus AcDbLinetypeTableRecord::setComments(const wchar_t* text) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  if (!text) return eNullObjectPointer;
  assertWriteEnabled();
  comments_ = text;
  return eOk;
}

// The length is stored as given and is not compared with the sum of the dash lengths, so a caller
// who edits the dashes has to set it as well.
ErrorStatus AcDbLinetypeTableRecord::setPatternLength(double length) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  if (!isFinite(length) || length < 0) return eInvalidInput;
  assertWriteEnabled();
  patternLength_ = length;
  return eOk;
}

// Going from 4 to 2 drops the last two dashes, going from 2 to 4 appends two default ones, and 0
// empties the pattern. A pointer obtained from dashAt must not be kept across this call, as the
// resize may move the elements.
ErrorStatus AcDbLinetypeTableRecord::setNumDashes(int count) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  if (count < 0 || count > kMaxDashes) return eInvalidInput;
  assertWriteEnabled();
  dashes_.resize(static_cast<size_t>(count));
  return eOk;
}

// The one range check behind the getters below. A negative index has to be caught before the cast
// to size_t, which would turn -1 into a huge position.
const AcDbLinetypeTableRecord::Dash* AcDbLinetypeTableRecord::dashAt(int index) const {
  return index >= 0 && index < numDashes() ? &dashes_[static_cast<size_t>(index)] : nullptr;
}

// Common body of the dash setters: the pointer to member picks the field to assign. Both refusals
// come before assertWriteEnabled, so a call with a bad index leaves the record untouched. It
// cannot add a dash; setNumDashes has to make room first.
template <typename T>
ErrorStatus AcDbLinetypeTableRecord::setDash(int index, T Dash::*field, T value) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  if (index < 0 || index >= numDashes()) return eInvalidIndex;
  assertWriteEnabled();
  dashes_[static_cast<size_t>(index)].*field = value;
  return eOk;
}

// Answers 0 for an index out of range, which a dash may also hold as its real length; compare the
// index with numDashes to tell them apart.
double AcDbLinetypeTableRecord::dashLengthAt(int index) const {
  const Dash* dash = dashAt(index);
  return dash ? dash->length : 0;
}

// The stored id is checked at each call, because reading a drawing stores it without looking at
// its target and the style may be erased later. Anything but a live text style is answered as
// null, while the stored id stays as it is.
AcDbObjectId AcDbLinetypeTableRecord::shapeStyleAt(int index) const {
  const Dash* dash = dashAt(index);
  return dash && !dash->style.isErased() && AcDbTextStyleTableRecord::cast(detail::objectOf(dash->style))
             ? dash->style
             : AcDbObjectId::kNull;
}

uint16_t AcDbLinetypeTableRecord::shapeNumberAt(int index) const {
  const Dash* dash = dashAt(index);
  return dash ? dash->shapeNumber : 0;
}

AcGeVector2d AcDbLinetypeTableRecord::shapeOffsetAt(int index) const {
  const Dash* dash = dashAt(index);
  return dash ? dash->offset : AcGeVector2d();
}

double AcDbLinetypeTableRecord::shapeScaleAt(int index) const {
  const Dash* dash = dashAt(index);
  return dash ? dash->scale : 0;
}

double AcDbLinetypeTableRecord::shapeRotationAt(int index) const {
  const Dash* dash = dashAt(index);
  return dash ? dash->rotation : 0;
}

bool AcDbLinetypeTableRecord::shapeIsUcsOrientedAt(int index) const {
  const Dash* dash = dashAt(index);
  return dash && dash->absolute;
}

bool AcDbLinetypeTableRecord::shapeIsUprightAt(int index) const {
  const Dash* dash = dashAt(index);
  return dash && dash->upright;
}

// The output is cleared first, so it is empty after either failure. eInvalidIndex means there is
// no such dash, eKeyNotFound a dash without text.
ErrorStatus AcDbLinetypeTableRecord::textAt(int index, std::wstring& text) const {
  text.clear();
  const Dash* dash = dashAt(index);
  if (!dash) return eInvalidIndex;
  if (dash->text.empty()) return eKeyNotFound;
  text = dash->text;
  return eOk;
}

// Each setter checks its value before it changes anything.
ErrorStatus AcDbLinetypeTableRecord::setDashLengthAt(int index, double length) {
  return isFinite(length) ? setDash(index, &Dash::length, length) : eInvalidInput;
}

// A null id passes and takes the style away. Another id must name a text style that is not erased
// and, once this record belongs to a database, one of the same database; a record still outside a
// database skips that last test.
ErrorStatus AcDbLinetypeTableRecord::setShapeStyleAt(int index, AcDbObjectId style) {
  if (!style.isNull() && (!AcDbTextStyleTableRecord::cast(detail::objectOf(style)) || style.isErased() ||
                          (database() && style.database() != database())))
    return eInvalidInput;
  return setDash(index, &Dash::style, style);
}

ErrorStatus AcDbLinetypeTableRecord::setShapeNumberAt(int index, uint16_t number) {
  return setDash(index, &Dash::shapeNumber, number);
}

ErrorStatus AcDbLinetypeTableRecord::setShapeOffsetAt(int index, const AcGeVector2d& offset) {
  return isFinite(offset.x) && isFinite(offset.y) ? setDash(index, &Dash::offset, offset) : eInvalidInput;
}

ErrorStatus AcDbLinetypeTableRecord::setShapeScaleAt(int index, double scale) {
  return isFinite(scale) ? setDash(index, &Dash::scale, scale) : eInvalidInput;
}

ErrorStatus AcDbLinetypeTableRecord::setShapeRotationAt(int index, double rotation) {
  return isFinite(rotation) ? setDash(index, &Dash::rotation, rotation) : eInvalidInput;
}

ErrorStatus AcDbLinetypeTableRecord::setShapeIsUcsOrientedAt(int index, bool absolute) {
  return setDash(index, &Dash::absolute, absolute);
}

ErrorStatus AcDbLinetypeTableRecord::setShapeIsUprightAt(int index, bool upright) {
  return setDash(index, &Dash::upright, upright);
}

// The string is built here so that both arguments give the template the same type, std::wstring.
// An empty string turns the dash back into a shape or plain dash, as elementFlags goes by the
// text.
ErrorStatus AcDbLinetypeTableRecord::setTextAt(int index, const wchar_t* text) {
  return text ? setDash(index, &Dash::text, std::wstring(text)) : eNullObjectPointer;
}

// The order and width of these writes are the layout that dwgInFields reads back one for one; a
// change to either needs a new version number and a matching change there.
ErrorStatus AcDbLinetypeTableRecord::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbSymbolTableRecord::dwgOutFields(filer);
  if (status != eOk) return status;
  filer->writeUInt8(kLinetypeFieldsVersion);
  filer->writeString(comments_);
  filer->writeDouble(patternLength_);
  // One byte is enough for the count, since each place that grows the pattern stops at kMaxDashes.
  filer->writeUInt8(static_cast<uint8_t>(dashes_.size()));
  for (const Dash& dash : dashes_) {
    filer->writeDouble(dash.length);
    filer->writeHardPointerId(dash.style);
    // The unsigned number travels as the same 16 bits: 40000 is filed as -25536, and the cast in
    // dwgInFields turns it back into 40000.
    filer->writeInt16(static_cast<int16_t>(dash.shapeNumber));
    filer->writeDouble(dash.offset.x);
    filer->writeDouble(dash.offset.y);
    filer->writeDouble(dash.scale);
    filer->writeDouble(dash.rotation);
    filer->writeBool(dash.absolute);
    filer->writeBool(dash.upright);
    filer->writeString(dash.text);
  }
  return filer->filerStatus();
}

// The members are reset before the first read, so a record that ends after its name comes out with
// no description, length 0 and no dashes, whatever the object held before.
ErrorStatus AcDbLinetypeTableRecord::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbSymbolTableRecord::dwgInFields(filer);
  if (status != eOk) return status;
  comments_.clear();
  patternLength_ = 0;
  dashes_.clear();
  // The end of the data is looked for only in a MemoryFiler; with another filer the version byte
  // is expected to follow.
  if (auto* memory = dynamic_cast<MemoryFiler*>(filer); memory && memory->atEnd()) return filer->filerStatus();
  uint8_t version = 0, count = 0;
  filer->readUInt8(&version);
  if (filer->filerStatus() != eOk) return filer->filerStatus();
  // A newer layout is turned away before any more is read, because its fields cannot be
  // interpreted here. Version 0 passes this test and is refused below as invalid.
  if (version > kLinetypeFieldsVersion) return eMakeMeProxy;
  filer->readString(&comments_);
  filer->readDouble(&patternLength_);
  filer->readUInt8(&count);
  if (filer->filerStatus() != eOk) return filer->filerStatus();
  // The count is checked before the resize, and the length by the same rule as in
  // setPatternLength.
  if (version != kLinetypeFieldsVersion || count > kMaxDashes || !isFinite(patternLength_) || patternLength_ < 0)
    return eInvalidDwgFile;
  dashes_.resize(count);
  for (Dash& dash : dashes_) {
    int16_t number = 0;
    filer->readDouble(&dash.length);
    filer->readHardPointerId(&dash.style);
    filer->readInt16(&number);
    filer->readDouble(&dash.offset.x);
    filer->readDouble(&dash.offset.y);
    filer->readDouble(&dash.scale);
    filer->readDouble(&dash.rotation);
    filer->readBool(&dash.absolute);
    filer->readBool(&dash.upright);
    filer->readString(&dash.text);
    // The status is tested once per dash, before its values are judged, so a read failure is
    // reported as the filer's own error and not as an invalid drawing.
    if (filer->filerStatus() != eOk) return filer->filerStatus();
    dash.shapeNumber = static_cast<uint16_t>(number);
    if (!isFinite(dash.length) || !isFinite(dash.offset.x) || !isFinite(dash.offset.y) || !isFinite(dash.scale) ||
        !isFinite(dash.rotation))
      return eInvalidDwgFile;
  }
  return filer->filerStatus();
}

ErrorStatus AcDbLinetypeTableRecord::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbSymbolTableRecord::dxfOutFields(filer);
  if (status != eOk) return status;
  filer->writeString(3, comments_);
  filer->writeInt16(72, 65);  // alignment 'A', the only one there is
  filer->writeInt16(73, static_cast<int16_t>(dashes_.size()));
  filer->writeDouble(40, patternLength_);
  // Each dash starts with its group 49, which is what lets dxfInFields tell where the next one
  // begins.
  for (const Dash& dash : dashes_) {
    filer->writeDouble(49, dash.length);
    const int16_t flags = dash.elementFlags();
    filer->writeInt16(74, flags);
    // A plain dash ends with its group 74 of 0; style, scale, rotation and offset are written just
    // for text and shape elements.
    if (flags == 0) continue;
    // A text element writes 0 here even if the dash also has a shape number, in keeping with the
    // precedence in elementFlags.
    filer->writeInt16(75, (flags & kTextElement) ? 0 : static_cast<int16_t>(dash.shapeNumber));
    filer->writeObjectId(340, dash.style);
    filer->writeDouble(46, dash.scale);
    filer->writeDouble(50, dash.rotation);  // radians, unlike most angles of the format
    filer->writeDouble(44, dash.offset.x);
    filer->writeDouble(45, dash.offset.y);
    if (flags & kTextElement) filer->writeString(9, dash.text);
  }
  return filer->filerStatus();
}

// A dash begins at its group 49; the groups of its element follow it.
ErrorStatus AcDbLinetypeTableRecord::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = AcDbSymbolTableRecord::dxfInFields(filer);
  if (status != eOk || !filer->atSubclassData(L"AcDbLinetypeTableRecord")) return filer->filerStatus();
  comments_.clear();
  patternLength_ = 0;
  dashes_.clear();
  DxfGroup item;
  // Points at the dash being filled. Adding to the vector may move its elements, but the pointer
  // is set anew at each group 49 and so never refers to an old place.
  Dash* dash = nullptr;
  while (filer->readItem(item) == eOk) {
    if (item.code == 3) comments_ = item.text;
    // A negative or non-finite length is passed over, which leaves the 0 set above.
    if (item.code == 40 && isFinite(item.real) && item.real >= 0) patternLength_ = item.real;
    if (item.code == 49) {
      // A file with more dashes than a pattern holds keeps the first twelve.
      dash = dashes_.size() < kMaxDashes ? &dashes_.emplace_back() : nullptr;
      if (dash && isFinite(item.real)) dash->length = item.real;
    }
    // Skips element groups that come before the first dash or belong to one beyond the limit, so
    // they cannot overwrite the last dash kept. Description and pattern length are handled above
    // this line because they need no dash.
    if (!dash) continue;
    // Just the two orientation bits are taken. The text and shape bits are not needed, as
    // elementFlags works them out again from groups 9 and 75.
    if (item.code == 74) {
      dash->absolute = (item.integer & kAbsoluteRotation) != 0;
      dash->upright = (item.integer & kUpright) != 0;
    }
    if (item.code == 75 && item.integer >= 0 && item.integer <= 0xFFFF)
      dash->shapeNumber = static_cast<uint16_t>(item.integer);
    // The style may stand later in the file; shapeStyleAt answers only styles.
    if (item.code == 340) dash->style = item.id;
    if (item.code == 46 && isFinite(item.real)) dash->scale = item.real;
    if (item.code == 50 && isFinite(item.real)) dash->rotation = item.real;
    if (item.code == 44 && isFinite(item.real)) dash->offset.x = item.real;
    if (item.code == 45 && isFinite(item.real)) dash->offset.y = item.real;
    if (item.code == 9) dash->text = item.text;
  }
  return filer->filerStatus();
}

}  // namespace acad
