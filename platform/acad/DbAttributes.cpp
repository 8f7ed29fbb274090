#include "platform/acad/DbAttributes.h"

#include "platform/acad/EntityFields.h"
#include "platform/acad/PlanarGeometry.h"

namespace acad {

ACAD_DEFINE_MEMBERS(AcDbAttributeDefinition, L"AcDbAttributeDefinition")
ACAD_DEFINE_MEMBERS(AcDbAttribute, L"AcDbAttribute")

using detail::readField;
using detail::setField;

namespace detail {

int16_t AttributeData::flags() const {
  return static_cast<int16_t>((invisible ? 1 : 0) | (constant ? 2 : 0) | (verifiable ? 4 : 0) | (preset ? 8 : 0));
}

void AttributeData::setFlags(int16_t value) {
  invisible = value & 1;
  constant = value & 2;
  verifiable = value & 4;
  preset = value & 8;
}

AcDbMText* AttributeData::multilineCopy() const {
  return multiline ? AcDbMText::cast(multiline->clone()) : nullptr;
}

ErrorStatus AttributeData::setMultiline(const AcDbMText* text) {
  if (!text) {
    multiline.reset();
    return eOk;
  }
  AcDbMText* copy = AcDbMText::cast(text->clone());
  if (!copy) return eInvalidInput;
  multiline.reset(copy);
  return eOk;
}

void AttributeData::copyFrom(const AttributeData& other) {
  tag = other.tag;
  setFlags(other.flags());
  fieldLength = other.fieldLength;
  setMultiline(other.multiline.get());
}

void AttributeData::dwgOut(AcDbDwgFiler* filer) const {
  filer->writeString(tag);
  filer->writeInt16(flags());
  filer->writeInt16(fieldLength);
  filer->writeBool(multiline != nullptr);
  if (multiline) multiline->dwgOutFields(filer);
}

ErrorStatus AttributeData::dwgIn(AcDbDwgFiler* filer) {
  filer->readString(&tag);
  setFlags(readShort(filer));
  fieldLength = readShort(filer);
  multiline.reset();
  if (readFlag(filer) && filer->filerStatus() == eOk) {
    multiline = std::make_unique<AcDbMText>();
    const ErrorStatus status = multiline->dwgInFields(filer);
    if (status != eOk) multiline.reset();
  }
  return filer->filerStatus();
}

void AttributeData::dxfOutTail(AcDbDxfFiler* filer, int16_t verticalMode) const {
  filer->writeInt16(70, flags());
  filer->writeInt16(73, fieldLength);
  if (verticalMode != 0) filer->writeInt16(74, verticalMode);
  filer->writeInt16(280, 0);
  if (multiline) {
    filer->writeString(101, L"Embedded Object");
    multiline->dxfOutEmbedded(filer);
  }
}

void AttributeData::dxfIn(AcDbDxfFiler* filer, int16_t& verticalMode, std::wstring* prompt) {
  DxfGroup item;
  while (filer->readItem(item) == eOk) {
    if (item.code == 2) tag = item.text;
    if (item.code == 3 && prompt) *prompt = item.text;
    if (item.code == 70) setFlags(static_cast<int16_t>(item.integer));
    if (item.code == 73) fieldLength = static_cast<int16_t>(item.integer);
    if (item.code == 74) verticalMode = static_cast<int16_t>(item.integer);
    if (item.code == 101) {
      multiline = std::make_unique<AcDbMText>();
      multiline->dxfInEmbedded(filer);
    }
  }
}

// A multi-line part made from the single-line text: the same words, height,
// plane and direction, on the text's base line.
std::unique_ptr<AcDbMText> multilineOf(const AcDbText& text) {
  auto multiline = std::make_unique<AcDbMText>();
  multiline->setNormal(text.normal());
  multiline->setLocation(text.position());
  multiline->setRotation(text.rotation());
  multiline->setTextHeight(text.height());
  multiline->setAttachment(AcDbMText::kBottomLeft);
  multiline->setContents(text.textString().c_str());
  return multiline;
}

}  // namespace detail

// AcDbAttributeDefinition

AcDbAttributeDefinition::AcDbAttributeDefinition(const AcGePoint3d& position, const wchar_t* text,
                                                 const wchar_t* tag, const wchar_t* prompt, double height)
    : AcDbText(position, text, height), prompt_(prompt ? prompt : L"") {
  data_.tag = tag ? tag : L"";
}

const std::wstring& AcDbAttributeDefinition::tag() const { return readField(this, data_.tag); }
ErrorStatus AcDbAttributeDefinition::setTag(const wchar_t* tag) {
  return setField(this, data_.tag, std::wstring(tag ? tag : L""));
}
const std::wstring& AcDbAttributeDefinition::prompt() const { return readField(this, prompt_); }
ErrorStatus AcDbAttributeDefinition::setPrompt(const wchar_t* prompt) {
  return setField(this, prompt_, std::wstring(prompt ? prompt : L""));
}
bool AcDbAttributeDefinition::isInvisible() const { return readField(this, data_.invisible); }
ErrorStatus AcDbAttributeDefinition::setInvisible(bool invisible) { return setField(this, data_.invisible, invisible); }
bool AcDbAttributeDefinition::isConstant() const { return readField(this, data_.constant); }
ErrorStatus AcDbAttributeDefinition::setConstant(bool constant) { return setField(this, data_.constant, constant); }
bool AcDbAttributeDefinition::isVerifiable() const { return readField(this, data_.verifiable); }
ErrorStatus AcDbAttributeDefinition::setVerifiable(bool verifiable) {
  return setField(this, data_.verifiable, verifiable);
}
bool AcDbAttributeDefinition::isPreset() const { return readField(this, data_.preset); }
ErrorStatus AcDbAttributeDefinition::setPreset(bool preset) { return setField(this, data_.preset, preset); }
int16_t AcDbAttributeDefinition::fieldLength() const { return readField(this, data_.fieldLength); }
ErrorStatus AcDbAttributeDefinition::setFieldLength(int16_t length) {
  return setField(this, data_.fieldLength, length);
}

bool AcDbAttributeDefinition::isMTextAttributeDefinition() const {
  assertReadEnabled();
  return data_.multiline != nullptr;
}
AcDbMText* AcDbAttributeDefinition::getMTextAttributeDefinition() const {
  assertReadEnabled();
  return data_.multilineCopy();
}
ErrorStatus AcDbAttributeDefinition::setMTextAttributeDefinition(const AcDbMText* text) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  assertWriteEnabled();
  return data_.setMultiline(text);
}
ErrorStatus AcDbAttributeDefinition::convertIntoMTextAttributeDefinition(bool multiline) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  assertWriteEnabled();
  if (!multiline)
    data_.multiline.reset();
  else if (!data_.multiline)
    data_.multiline = detail::multilineOf(*this);
  return eOk;
}

ErrorStatus AcDbAttributeDefinition::subTransformBy(const AcGeMatrix3d& transform) {
  const ErrorStatus status = AcDbText::subTransformBy(transform);
  if (status == eOk && data_.multiline) data_.multiline->transformBy(transform);
  return status;
}

ErrorStatus AcDbAttributeDefinition::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbText::dwgOutFields(filer);
  if (status != eOk) return status;
  filer->writeString(prompt_);
  data_.dwgOut(filer);
  return filer->filerStatus();
}

ErrorStatus AcDbAttributeDefinition::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbText::dwgInFields(filer);
  if (status != eOk) return status;
  filer->readString(&prompt_);
  return data_.dwgIn(filer);
}

ErrorStatus AcDbAttributeDefinition::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = dxfOutTextFields(filer);
  if (status != eOk) return status;
  filer->writeSubclassMarker(L"AcDbAttributeDefinition");
  filer->writeInt16(280, 0);
  filer->writeString(3, prompt_);
  filer->writeString(2, data_.tag);
  data_.dxfOutTail(filer, verticalMode());
  return filer->filerStatus();
}

ErrorStatus AcDbAttributeDefinition::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = dxfInTextFields(filer);
  if (status != eOk || !filer->atSubclassData(L"AcDbAttributeDefinition")) return filer->filerStatus();
  int16_t vertical = kTextBase;
  data_.dxfIn(filer, vertical, &prompt_);
  setVerticalModeRead(vertical);
  return filer->filerStatus();
}

// AcDbAttribute

AcDbAttribute::AcDbAttribute(const AcGePoint3d& position, const wchar_t* text, const wchar_t* tag, double height)
    : AcDbText(position, text, height) {
  data_.tag = tag ? tag : L"";
}

const std::wstring& AcDbAttribute::tag() const { return readField(this, data_.tag); }
ErrorStatus AcDbAttribute::setTag(const wchar_t* tag) { return setField(this, data_.tag, std::wstring(tag ? tag : L"")); }
bool AcDbAttribute::isInvisible() const { return readField(this, data_.invisible); }
ErrorStatus AcDbAttribute::setInvisible(bool invisible) { return setField(this, data_.invisible, invisible); }
bool AcDbAttribute::isConstant() const { return readField(this, data_.constant); }
bool AcDbAttribute::isVerifiable() const { return readField(this, data_.verifiable); }
bool AcDbAttribute::isPreset() const { return readField(this, data_.preset); }
int16_t AcDbAttribute::fieldLength() const { return readField(this, data_.fieldLength); }

bool AcDbAttribute::isMTextAttribute() const {
  assertReadEnabled();
  return data_.multiline != nullptr;
}
AcDbMText* AcDbAttribute::getMTextAttribute() const {
  assertReadEnabled();
  return data_.multilineCopy();
}
ErrorStatus AcDbAttribute::setMTextAttribute(const AcDbMText* text) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  assertWriteEnabled();
  return data_.setMultiline(text);
}
ErrorStatus AcDbAttribute::convertIntoMTextAttribute(bool multiline) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  assertWriteEnabled();
  if (!multiline)
    data_.multiline.reset();
  else if (!data_.multiline)
    data_.multiline = detail::multilineOf(*this);
  return eOk;
}

ErrorStatus AcDbAttribute::setAttributeFromBlock(const AcDbAttributeDefinition* definition,
                                                 const AcGeMatrix3d& blockTransform) {
  if (!definition) return eNullObjectPointer;
  if (!isWriteEnabled()) return eNotOpenForWrite;
  definition->assertReadEnabled();
  assertWriteEnabled();
  setTextString(definition->textString().c_str());
  setPosition(definition->position());
  setAlignmentPoint(definition->alignmentPoint());
  setHeight(definition->height());
  setRotation(definition->rotation());
  setOblique(definition->oblique());
  setWidthFactor(definition->widthFactor());
  setNormal(definition->normal());
  setTextStyle(definition->textStyle());
  setHorizontalMode(definition->horizontalMode());
  setVerticalMode(definition->verticalMode());
  data_.tag = definition->tag();
  data_.setFlags(static_cast<int16_t>((definition->isInvisible() ? 1 : 0) | (definition->isConstant() ? 2 : 0) |
                                      (definition->isVerifiable() ? 4 : 0) | (definition->isPreset() ? 8 : 0)));
  data_.fieldLength = definition->fieldLength();
  std::unique_ptr<AcDbMText> multiline(definition->getMTextAttributeDefinition());
  data_.multiline = std::move(multiline);
  // A definition in a non-uniformly scaled insertion keeps its size.
  const ErrorStatus status = transformBy(blockTransform);
  return status == eCannotScaleNonUniformly ? eOk : status;
}

ErrorStatus AcDbAttribute::subTransformBy(const AcGeMatrix3d& transform) {
  const ErrorStatus status = AcDbText::subTransformBy(transform);
  if (status == eOk && data_.multiline) data_.multiline->transformBy(transform);
  return status;
}

ErrorStatus AcDbAttribute::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbText::dwgOutFields(filer);
  if (status != eOk) return status;
  data_.dwgOut(filer);
  return filer->filerStatus();
}

ErrorStatus AcDbAttribute::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbText::dwgInFields(filer);
  if (status != eOk) return status;
  return data_.dwgIn(filer);
}

ErrorStatus AcDbAttribute::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = dxfOutTextFields(filer);
  if (status != eOk) return status;
  filer->writeSubclassMarker(L"AcDbAttribute");
  filer->writeInt16(280, 0);
  filer->writeString(2, data_.tag);
  data_.dxfOutTail(filer, verticalMode());
  return filer->filerStatus();
}

ErrorStatus AcDbAttribute::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = dxfInTextFields(filer);
  if (status != eOk || !filer->atSubclassData(L"AcDbAttribute")) return filer->filerStatus();
  int16_t vertical = kTextBase;
  data_.dxfIn(filer, vertical, nullptr);
  setVerticalModeRead(vertical);
  return filer->filerStatus();
}

}  // namespace acad
