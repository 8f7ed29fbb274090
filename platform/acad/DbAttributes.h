// Attribute definitions of blocks and the attributes of insertions: texts with
// a tag and flags, optionally with a multi-line part (an MText of their own,
// filed with them).
#pragma once

#include <memory>
#include <string>

#include "platform/acad/DbEntities.h"
#include "platform/acad/DbMText.h"

namespace acad {

namespace detail {
// What attributes and their definitions share: the tag, the flags and the
// multi-line part.
struct AttributeData {
  std::wstring tag;
  bool invisible = false, constant = false, verifiable = false, preset = false;
  int16_t fieldLength = 0;
  std::unique_ptr<AcDbMText> multiline;

  int16_t flags() const;
  void setFlags(int16_t flags);
  void copyFrom(const AttributeData& other);
  void dwgOut(AcDbDwgFiler* filer) const;
  ErrorStatus dwgIn(AcDbDwgFiler* filer);
  // The groups after the tag (flags, field length, vertical mode, lock) and the
  // embedded multi-line part.
  void dxfOutTail(AcDbDxfFiler* filer, int16_t verticalMode) const;
  // Reads a class's subclass groups; the prompt goes to prompt when given.
  void dxfIn(AcDbDxfFiler* filer, int16_t& verticalMode, std::wstring* prompt);
  // A copy of the multi-line part for the caller, or null.
  AcDbMText* multilineCopy() const;
  ErrorStatus setMultiline(const AcDbMText* text);
};
}  // namespace detail

class AcDbAttributeDefinition : public AcDbText {
 public:
  ACAD_DECLARE_MEMBERS(AcDbAttributeDefinition)
  AcDbAttributeDefinition() = default;
  AcDbAttributeDefinition(const AcGePoint3d& position, const wchar_t* text, const wchar_t* tag,
                          const wchar_t* prompt, double height = 2.5);

  const std::wstring& tag() const;
  ErrorStatus setTag(const wchar_t* tag);
  const std::wstring& prompt() const;
  ErrorStatus setPrompt(const wchar_t* prompt);
  bool isInvisible() const;
  ErrorStatus setInvisible(bool invisible);
  bool isConstant() const;
  ErrorStatus setConstant(bool constant);
  bool isVerifiable() const;
  ErrorStatus setVerifiable(bool verifiable);
  bool isPreset() const;
  ErrorStatus setPreset(bool preset);
  int16_t fieldLength() const;
  ErrorStatus setFieldLength(int16_t length);

  bool isMTextAttributeDefinition() const;
  // A copy of the multi-line part that the caller owns, or null.
  AcDbMText* getMTextAttributeDefinition() const;
  // Takes a copy of the text as the multi-line part.
  ErrorStatus setMTextAttributeDefinition(const AcDbMText* text);
  // Makes the multi-line part from the single-line one, or drops it.
  ErrorStatus convertIntoMTextAttributeDefinition(bool multiline = true);

  ErrorStatus subTransformBy(const AcGeMatrix3d& transform) override;
  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 private:
  detail::AttributeData data_;
  std::wstring prompt_;
};

class AcDbAttribute : public AcDbText {
 public:
  ACAD_DECLARE_MEMBERS(AcDbAttribute)
  AcDbAttribute() = default;
  AcDbAttribute(const AcGePoint3d& position, const wchar_t* text, const wchar_t* tag, double height = 2.5);

  const std::wstring& tag() const;
  ErrorStatus setTag(const wchar_t* tag);
  bool isInvisible() const;
  ErrorStatus setInvisible(bool invisible);
  bool isConstant() const;
  bool isVerifiable() const;
  bool isPreset() const;
  int16_t fieldLength() const;

  bool isMTextAttribute() const;
  AcDbMText* getMTextAttribute() const;
  ErrorStatus setMTextAttribute(const AcDbMText* text);
  ErrorStatus convertIntoMTextAttribute(bool multiline = true);
  // Takes text, tag, flags, placement and the multi-line part of the
  // definition, carried into world coordinates by the insertion's transform.
  ErrorStatus setAttributeFromBlock(const AcDbAttributeDefinition* definition, const AcGeMatrix3d& blockTransform);

  ErrorStatus subTransformBy(const AcGeMatrix3d& transform) override;
  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 private:
  detail::AttributeData data_;
};

}  // namespace acad
