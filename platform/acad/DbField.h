// The host's fields: a field code evaluated into a text. A text field holds
// the text of an object's property with every "%<...>%" in it taken out as a
// child field and "%<\_FldIdx n>%" in its place; its evaluated text is its
// code with each child's evaluated text put in. Fields hang in the object's
// extension dictionary, "ACAD_FIELD" with the property's name ("TEXT" for
// the text of multi-line texts, attributes and attribute definitions); a
// field owns its children. Evaluating a text field's child brings the new
// text into the text field and into the text of the object it belongs to.
//
// Evaluators: "\AcVar CustomDP." + the name of a custom property of the
// drawing's summary info, optionally followed by " \f" and a format in quotes
// ("%tc1" upper case, "%tc2" lower case, "%tc3" first letter capital, "%tc4"
// every word capitalised); a property that is not there gives "####" and
// eKeyNotFound. Fields of other evaluators keep their text.
#pragma once

#include <string>
#include <vector>

#include "platform/acad/AcString.h"
#include "platform/acad/DbObject.h"

namespace acad {

class AcDbField : public AcDbObject {
 public:
  ACAD_DECLARE_MEMBERS(AcDbField)
  enum FieldCodeFlag {
    kFieldCode = 0x1,
    kEvaluatedText = 0x2,
    kEvaluatedChildren = 0x4,
    kObjectReference = 0x8,
    kAddMarkers = 0x10,
    kEscapeBackslash = 0x20,
    kStripOptions = 0x40,
    kPreserveFields = 0x80,
    kTextField = 0x100,
  };
  enum EvalContext {
    kOpen = 0x1,
    kSave = 0x2,
    kPlot = 0x4,
    kEtransmit = 0x8,
    kRegen = 0x10,
    kDemand = 0x20,
    kPreview = 0x40,
    kPlotPreview = 0x80,
  };

  AcDbField() = default;
  explicit AcDbField(const wchar_t* code, bool textField = false);
  ~AcDbField() override;

  // A new code (not for a resident field: eInvalidInput); a text field takes
  // its children out of it. The evaluated text is "----" until evaluated.
  ErrorStatus setFieldCode(const wchar_t* code, bool textField = false);
  // kFieldCode: the code (a child's own, a text field's with its
  // placeholders), with "%<" and ">%" around it for kAddMarkers; a text
  // field with kEvaluatedChildren: its code with the children's codes in
  // place. kEvaluatedText: the evaluated text.
  AcString getFieldCode(int flags) const;
  ErrorStatus getFieldCode(AcString& code, int flags) const;
  bool isTextField() const;
  const wchar_t* evaluatorId() const;
  int childCount() const;
  ErrorStatus getChild(int index, AcDbField*& child, OpenMode mode) const;
  // Evaluates in a context of EvalContext (eInvalidInput for none); a text
  // field evaluates its children first. A "\AcVar CustomDP." field needs the
  // drawing: without a database it fails with eNoDatabase unless a test made
  // the host take the field's own (acadScriptFieldEvaluationWithoutDatabase).
  // The first failure is the answer; the counts tell the fields found and
  // evaluated.
  ErrorStatus evaluate(int context, AcDbDatabase* database = nullptr, int* found = nullptr,
                       int* evaluated = nullptr);

  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  // FIELD: evaluator (1), code (2, beyond 250 characters the rest in 3),
  // children (90, 360), the evaluation's flags, the cached value under
  // "ACFD_FIELD_VALUE" (7) as a string (90 4, 1) and the format (301, 98).
  ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 protected:
  void becameResident() override;

 private:
  ErrorStatus evaluateOwn(AcDbDatabase* database);
  // A text field's evaluated text from its children's.
  std::wstring composed() const;
  // After this field's text changed: the text field above it and the object
  // the text field belongs to follow.
  void passTextUp() const;

  std::wstring code_, evaluator_, value_ = L"----", format_;
  bool textField_ = false;
  int evaluationStatus_ = 1;  // 1 not yet, 2 evaluated, 4 failed
  std::vector<AcDbField*> newChildren_;  // until the field is resident
  std::vector<AcDbObjectId> children_;
};

// The fields of an object's properties, the host's AcDbObject::setField,
// getField, removeField, getFieldDictionary and hasFields as functions of
// the object: kept under the property's name in "ACAD_FIELD" of the
// extension dictionary. Setting needs the object open for write and in a
// database; it makes the field resident (replacing one of that name), open
// for write for the caller, and hands out its id.
ErrorStatus acdbSetField(AcDbObject* object, const wchar_t* propertyName, AcDbField* field, AcDbObjectId& fieldId);
ErrorStatus acdbGetField(const AcDbObject* object, const wchar_t* propertyName, AcDbObjectId& fieldId);
ErrorStatus acdbRemoveField(AcDbObject* object, const wchar_t* propertyName);
AcDbObjectId acdbGetFieldDictionary(const AcDbObject* object);
bool acdbHasFields(const AcDbObject* object);

// For tests: whether the host evaluates a "\AcVar CustomDP." field without a
// database against the field's own drawing (false, the default: eNoDatabase).
void acadScriptFieldEvaluationWithoutDatabase(bool evaluates);

}  // namespace acad
