// Text-style records: font file or TrueType face, big-font file, text size,
// width factor, obliquing angle and flags, filed and written to DXF.
#include <cmath>

#include "platform/acad/DbDxfFiler.h"
#include "platform/acad/DbFiler.h"
#include "platform/acad/DbSymbolTables.h"

namespace acad {

namespace {

// The filed layout beyond the name: records of older drawings end after it.
constexpr uint8_t kTextStyleFieldsVersion = 1;

// The steepest slant the host draws.
const double kMaxObliquing = 85 * AcGe::kPi / 180;

// Zero passes, so a size may be left unset; NaN and both infinities fail at isfinite.
bool validSize(double value) { return std::isfinite(value) && value >= 0; }
// Zero is refused here, unlike in validSize, since a factor of 0 would flatten the text to
// nothing.
bool validFactor(double value) { return std::isfinite(value) && value > 0; }
// The slant may lean either way. The 1e-12 margin lets an angle of 85 degrees that was rounded on
// its way through radians still pass.
bool validObliquing(double value) { return std::isfinite(value) && std::abs(value) <= kMaxObliquing + 1e-12; }
// The family must be a multiple of 16 from 0 to 80: 32 passes, while 34 leaves a remainder of 2
// and fails.
bool validFont(int charset, int pitch, int family) {
  return charset >= 0 && charset <= 255 && pitch >= 0 && pitch <= 15 && family >= 0 && family <= 80 &&
         family % 16 == 0;
}

// Sets a field of a record open for write when the value passes its check.
template <typename T, typename Valid>
ErrorStatus setChecked(AcDbTextStyleTableRecord* record, T& field, T value, Valid valid) {
  // Write access is tested before the value, so a record that is not open reports eNotOpenForWrite
  // even for a bad value. Either refusal leaves the field as it was, and assertWriteEnabled is
  // reached only when the assignment is certain to follow.
  if (!record->isWriteEnabled()) return eNotOpenForWrite;
  if (!valid(value)) return eInvalidInput;
  record->assertWriteEnabled();
  field = value;
  return eOk;
}

}  // namespace

ErrorStatus AcDbTextStyleTableRecord::fileName(std::wstring& name) const {
  name = fileName_;
  return eOk;
}

// Null is refused before the open check. An empty name is accepted and matters later: dxfOutFields
// then writes the typeface in its place.
ErrorStatus AcDbTextStyleTableRecord::setFileName(const wchar_t* name) {
  if (!name) return eNullObjectPointer;
  return setChecked(this, fileName_, std::wstring(name), [](const std::wstring&) { return true; });
}

ErrorStatus AcDbTextStyleTableRecord::bigFontFileName(std::wstring& name) const {
  name = bigFontFileName_;
  return eOk;
}

ErrorStatus AcDbTextStyleTableRecord::setBigFontFileName(const wchar_t* name) {
  if (!name) return eNullObjectPointer;
  return setChecked(this, bigFontFileName_, std::wstring(name), [](const std::wstring&) { return true; });
}

ErrorStatus AcDbTextStyleTableRecord::font(std::wstring& typeface, bool& bold, bool& italic, int& charset, int& pitch,
                                           int& family) const {
  typeface = typeface_;
  bold = bold_;
  italic = italic_;
  charset = charset_;
  pitch = pitch_;
  family = family_;
  return eOk;
}

// All or nothing: every check comes before the first assignment, so a bad pitch cannot leave a new
// typeface beside the old flags. An empty typeface is refused here. The file name is not cleared,
// and while it is set it takes precedence in DXF output.
ErrorStatus AcDbTextStyleTableRecord::setFont(const wchar_t* typeface, bool bold, bool italic, int charset, int pitch,
                                              int family) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  if (!typeface) return eNullObjectPointer;
  if (!*typeface || !validFont(charset, pitch, family)) return eInvalidInput;
  assertWriteEnabled();
  typeface_ = typeface;
  bold_ = bold;
  italic_ = italic;
  charset_ = charset;
  pitch_ = pitch;
  family_ = family;
  return eOk;
}

ErrorStatus AcDbTextStyleTableRecord::setTextSize(double size) { return setChecked(this, textSize_, size, validSize); }
ErrorStatus AcDbTextStyleTableRecord::setXScale(double factor) { return setChecked(this, xScale_, factor, validFactor); }
ErrorStatus AcDbTextStyleTableRecord::setObliquingAngle(double angle) {
  return setChecked(this, obliquing_, angle, validObliquing);
}
ErrorStatus AcDbTextStyleTableRecord::setPriorSize(double size) { return setChecked(this, priorSize_, size, validSize); }
ErrorStatus AcDbTextStyleTableRecord::setFlagBits(uint8_t bits) {
  // The mask leaves room for bits 2 and 4 alone: 0, 2, 4 and 6 pass, while 1 or 8 gives
  // eInvalidInput. Both readers apply the same mask.
  return setChecked(this, flagBits_, bits, [](uint8_t value) { return (value & ~6) == 0; });
}
ErrorStatus AcDbTextStyleTableRecord::setIsShapeFile(bool shapeFile) {
  return setChecked(this, shapeFile_, shapeFile, [](bool) { return true; });
}
ErrorStatus AcDbTextStyleTableRecord::setIsVertical(bool vertical) {
  return setChecked(this, vertical_, vertical, [](bool) { return true; });
}

// The order and widths of these writes are the file format; dwgInFields reads them back one for
// one. A new field needs a higher kTextStyleFieldsVersion and a matching branch in the reader.
ErrorStatus AcDbTextStyleTableRecord::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbSymbolTableRecord::dwgOutFields(filer);
  if (status != eOk) return status;
  filer->writeUInt8(kTextStyleFieldsVersion);
  filer->writeString(fileName_);
  filer->writeString(bigFontFileName_);
  filer->writeString(typeface_);
  filer->writeBool(bold_);
  filer->writeBool(italic_);
  // The three font numbers are int in memory; validFont holds them to 255, 15 and 80, so the
  // narrowing to 16 bits loses nothing.
  filer->writeInt16(static_cast<int16_t>(charset_));
  filer->writeInt16(static_cast<int16_t>(pitch_));
  filer->writeInt16(static_cast<int16_t>(family_));
  filer->writeDouble(textSize_);
  filer->writeDouble(xScale_);
  filer->writeDouble(obliquing_);
  filer->writeDouble(priorSize_);
  filer->writeUInt8(flagBits_);
  filer->writeBool(shapeFile_);
  filer->writeBool(vertical_);
  return filer->filerStatus();
}

ErrorStatus AcDbTextStyleTableRecord::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbSymbolTableRecord::dwgInFields(filer);
  if (status != eOk) return status;
  // A record that ends after its name is an older one: it is accepted and the fields keep their
  // present values. The test works for a MemoryFiler alone; with another filer the version byte is
  // read at once.
  if (auto* memory = dynamic_cast<MemoryFiler*>(filer); memory && memory->atEnd()) return filer->filerStatus();
  uint8_t version = 0;
  filer->readUInt8(&version);
  if (filer->filerStatus() != eOk) return filer->filerStatus();
  // A later layout cannot be understood, so it is given up before any field is read.
  if (version > kTextStyleFieldsVersion) return eMakeMeProxy;
  // The font numbers are read into 16-bit locals and reach the int members only after the checks
  // below. The other fields are read straight into the record, so after eInvalidDwgFile they hold
  // what the file said.
  int16_t charset = 0, pitch = 0, family = 0;
  filer->readString(&fileName_);
  filer->readString(&bigFontFileName_);
  filer->readString(&typeface_);
  filer->readBool(&bold_);
  filer->readBool(&italic_);
  filer->readInt16(&charset);
  filer->readInt16(&pitch);
  filer->readInt16(&family);
  filer->readDouble(&textSize_);
  filer->readDouble(&xScale_);
  filer->readDouble(&obliquing_);
  filer->readDouble(&priorSize_);
  filer->readUInt8(&flagBits_);
  filer->readBool(&shapeFile_);
  filer->readBool(&vertical_);
  if (filer->filerStatus() != eOk) return filer->filerStatus();
  // Later versions have already returned, so the version test here catches 0. The ranges are those
  // of the setters, which keeps a file from bringing in a value that setTextSize or setXScale
  // would refuse.
  if (version != kTextStyleFieldsVersion || !validFont(charset, pitch, family) || !validSize(textSize_) ||
      !validFactor(xScale_) || !validObliquing(obliquing_) || !validSize(priorSize_) || (flagBits_ & ~6) != 0)
    return eInvalidDwgFile;
  charset_ = charset;
  pitch_ = pitch;
  family_ = family;
  return eOk;
}

ErrorStatus AcDbTextStyleTableRecord::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbSymbolTableRecord::dxfOutFields(filer);
  if (status != eOk) return status;
  filer->writeDouble(40, textSize_);
  filer->writeDouble(41, xScale_);
  filer->writeAngle(50, obliquing_);
  filer->writeInt16(71, flagBits_);
  filer->writeDouble(42, priorSize_);
  // Group 3 carries one name: the font file if there is one, otherwise the typeface. The reader
  // puts group 3 into fileName_, so a style that had a typeface alone comes back with that name as
  // its file name.
  filer->writeString(3, fileName_.empty() ? typeface_ : fileName_);
  filer->writeString(4, bigFontFileName_);
  return filer->filerStatus();
}

// Values outside their ranges keep the defaults.
ErrorStatus AcDbTextStyleTableRecord::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = AcDbSymbolTableRecord::dxfInFields(filer);
  if (status != eOk || !filer->atSubclassData(L"AcDbTextStyleTableRecord")) return filer->filerStatus();
  DxfGroup item;
  while (filer->readItem(item) == eOk) {
    // Bit 1 is the shape-file flag and bit 4 vertical text, so 5 sets both and 0 clears both.
    if (item.code == 70) {
      shapeFile_ = (item.integer & 1) != 0;
      vertical_ = (item.integer & 4) != 0;
    }
    if (item.code == 40 && validSize(item.real)) textSize_ = item.real;
    if (item.code == 41 && validFactor(item.real)) xScale_ = item.real;
    // The range is tested on the result of dxfAngle, the same form that is stored, and not on the
    // raw group value.
    if (item.code == 50 && validObliquing(dxfAngle(item))) obliquing_ = dxfAngle(item);
    // The mask is applied before the cast to a byte. A value of 258 still has bit 256 and is
    // refused; cast first, it would become 2 and pass.
    if (item.code == 71 && (item.integer & ~6) == 0) flagBits_ = static_cast<uint8_t>(item.integer);
    if (item.code == 42 && validSize(item.real)) priorSize_ = item.real;
    if (item.code == 3) fileName_ = item.text;
    if (item.code == 4) bigFontFileName_ = item.text;
  }
  return filer->filerStatus();
}

}  // namespace acad
