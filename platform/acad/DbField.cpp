/*
 * Keeps a field's code and last value, evaluates it and passes the result to the object that shows
 * it. A text field cuts each field out of its text into a child and leaves a numbered placeholder;
 * its value is that text with the children's values put back. Children are owned by pointer until
 * becameResident adds them to the database, and are reached by id from then on. Evaluation runs
 * upwards: children first, then the text field, then the MText or text whose extension dictionary
 * holds it. The functions at the end file and find fields by property name.
 */
#include "platform/acad/DbField.h"

#include <cwctype>

#include "platform/acad/DbAttributes.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbMText.h"
#include "platform/acad/EntityFields.h"
#include "platform/acad/HostOpen.h"
#include "platform/acad/HostText.h"
#include "platform/acad/SummaryInfo.h"

namespace acad {

ACAD_DEFINE_MEMBERS(AcDbField, L"AcDbField")

namespace {

constexpr const wchar_t* kFieldDictionaryKey = L"ACAD_FIELD";
constexpr const wchar_t* kTextProperty = L"TEXT";
constexpr std::wstring_view kCustomProperty = L"\\AcVar CustomDP.";
constexpr std::wstring_view kOpenMarker = L"%<", kCloseMarker = L">%";
constexpr std::wstring_view kFormatOption = L" \\f";
constexpr uint8_t kFieldVersion = 1;
constexpr size_t kDxfCodePiece = 250;
// These numbers go into drawings unchanged, in DWG and in DXF group 95, so renumbering them would
// change the meaning of stored fields.
constexpr int kNotEvaluated = 1, kEvaluated = 2, kFailed = 4;

// One switch for the whole process, created at its first use.
bool& evaluatesWithoutDatabase() {
  static bool evaluates = false;
  return evaluates;
}

// The end of the field that opens at "at" (the position of its "%<"), behind
// its ">%"; nested fields are skipped. npos when it does not close.
size_t fieldEnd(std::wstring_view code, size_t at) {
  // Counts open markers until the first one is closed: for "%<a %<b>% c>%" the result is 13,
  // behind the outer end, and not 9.
  int depth = 0;
  for (size_t i = at; i + 1 < code.size(); ++i) {
    if (code.substr(i, 2) == kOpenMarker) {
      ++depth;
      // Steps over the marker's second character so that it cannot start another marker: in ">%<"
      // the "%" belongs to the close alone.
      ++i;
    } else if (code.substr(i, 2) == kCloseMarker) {
      ++i;
      if (--depth == 0) return i + 1;
    }
  }
  return std::wstring_view::npos;
}

// The closing marker is part of the searched text, so placeholder 1 never matches the beginning of
// placeholder 10.
std::wstring placeholder(size_t index) { return L"%<\\_FldIdx " + std::to_wstring(index) + L">%"; }

// Takes the word behind the leading backslash: "\AcVar CustomDP.Title" gives "AcVar". Code without
// the backslash has no evaluator.
std::wstring evaluatorOf(std::wstring_view code) {
  if (code.empty() || code[0] != L'\\') return L"";
  const size_t end = code.find(L' ');
  return std::wstring(code.substr(1, end == std::wstring_view::npos ? std::wstring_view::npos : end - 1));
}

// Changes case only, and only for an exact format match; other formats leave the text alone.
// "hELLO wORLD" becomes "Hello world" with %tc3 and "Hello World" with %tc4.
std::wstring applyFormat(std::wstring text, const std::wstring& format) {
  bool wordStart = true;
  for (size_t i = 0; i < text.size(); ++i) {
    wchar_t& c = text[i];
    if (format == L"%tc1") c = static_cast<wchar_t>(std::towupper(c));
    if (format == L"%tc2") c = static_cast<wchar_t>(std::towlower(c));
    if (format == L"%tc3") c = static_cast<wchar_t>(i == 0 ? std::towupper(c) : std::towlower(c));
    if (format == L"%tc4") c = static_cast<wchar_t>(wordStart ? std::towupper(c) : std::towlower(c));
    wordStart = std::iswspace(c);
  }
  return text;
}

}  // namespace

void acadScriptFieldEvaluationWithoutDatabase(bool evaluates) { evaluatesWithoutDatabase() = evaluates; }

// Applies a change whatever state the object is in. Callers must work on the pointer passed to the
// callback, since the object may be opened anew for it.
void detail::hostChange(AcDbObject* object, const std::function<void(AcDbObject*)>& change) {
  // Already open for write: whoever opened it also closes it, so it is left open.
  if (object->writer_) {
    change(object);
    return;
  }
  AcDbObject* opened = nullptr;
  if (object->readers_ == 0 && object->notifiers_ == 0 &&
      acdbOpenAcDbObject(opened, object->objectId(), kForWrite) == eOk) {
    change(opened);
    opened->close();
    return;
  }
  // Open for read elsewhere (or refused for write, on a locked layer): the
  // host writes in place, as its own update does.
  const bool modified = object->modified_;
  // The flag lets the callback's write assertions pass while others hold the object. It is lowered
  // again afterwards, and modified_ returns to its earlier value, so those holders find the state
  // they had; the database is told of the change directly.
  object->writer_ = true;
  change(object);
  object->writer_ = false;
  object->modified_ = modified;
  if (AcDbDatabase* database = object->database()) database->notifyModified(object);
}

// AcDbField

AcDbField::AcDbField(const wchar_t* code, bool textField) { setFieldCode(code, textField); }

AcDbField::~AcDbField() {
  // Only children not yet handed to the database are left in this list, so none is deleted twice.
  for (AcDbField* child : newChildren_) delete child;
}

ErrorStatus AcDbField::setFieldCode(const wchar_t* code, bool textField) {
  // The code is fixed once the field is in a database, because its children are then objects of
  // their own that this method does not manage.
  if (!objectId().isNull()) return eInvalidInput;
  for (AcDbField* child : newChildren_) delete child;
  newChildren_.clear();
  std::wstring text = code ? code : L"";
  textField_ = textField;
  value_ = L"----";
  evaluationStatus_ = kNotEvaluated;
  if (!textField) {
    // Strips the outer markers only when the first field closes at the very end. "%<a>% %<b>%"
    // keeps its markers, because the first one ends at 5 of 11. The length test keeps the
    // subtraction from wrapping.
    if (text.size() >= 4 && std::wstring_view(text).substr(0, 2) == kOpenMarker &&
        fieldEnd(text, 0) == text.size())
      text = text.substr(2, text.size() - 4);
    code_ = text;
    evaluator_ = evaluatorOf(code_);
    const size_t option = text.find(kFormatOption);
    format_.clear();
    // Spaces and quotes around the format are trimmed because applyFormat compares exactly: \f
    // "%tc1" is kept as %tc1. The option also stays in code_.
    if (option != std::wstring::npos) {
      format_ = text.substr(option + kFormatOption.size());
      while (!format_.empty() && (std::iswspace(format_.front()) || format_.front() == L'"')) format_.erase(0, 1);
      while (!format_.empty() && (std::iswspace(format_.back()) || format_.back() == L'"')) format_.pop_back();
    }
    return eOk;
  }
  // A text field: each field in the text becomes a child.
  evaluator_ = L"_text";
  format_.clear();
  code_.clear();
  // "A %<x>% B" leaves "A %<\_FldIdx 0>% B" in code_ and creates child 0 with the code "x".
  for (size_t at = 0; at < text.size();) {
    const size_t open = text.find(kOpenMarker, at);
    const size_t end = open == std::wstring::npos ? open : fieldEnd(text, open);
    // Covers both no further marker and a marker that never closes; the rest is then kept as plain
    // text.
    if (end == std::wstring::npos) {
      code_ += text.substr(at);
      break;
    }
    code_ += text.substr(at, open - at) + placeholder(newChildren_.size());
    // The child receives its text with the markers and strips them itself.
    newChildren_.push_back(new AcDbField(text.substr(open, end - open).c_str()));
    at = end;
  }
  return eOk;
}

bool AcDbField::isTextField() const { return detail::readField(this, textField_); }

const wchar_t* AcDbField::evaluatorId() const { return detail::readField(this, evaluator_).c_str(); }

int AcDbField::childCount() const {
  assertReadEnabled();
  // Before the field has an id its children are in the pointer list, afterwards in the id list.
  return static_cast<int>(objectId().isNull() ? newChildren_.size() : children_.size());
}

ErrorStatus AcDbField::getChild(int index, AcDbField*& child, OpenMode mode) const {
  child = nullptr;
  assertReadEnabled();
  if (index < 0 || index >= childCount()) return eInvalidIndex;
  // A child that is not yet in a database is counted but has no id to open it by.
  if (objectId().isNull()) return eNotInDatabase;
  return acdbOpenObject(child, children_[static_cast<size_t>(index)], mode);
}

AcString AcDbField::getFieldCode(int flags) const {
  AcString code;
  getFieldCode(code, flags);
  return code;
}

ErrorStatus AcDbField::getFieldCode(AcString& code, int flags) const {
  assertReadEnabled();
  // Asking for the value overrides the other flags.
  if (flags & kEvaluatedText) {
    code = value_.c_str();
    return eOk;
  }
  std::wstring text = code_;
  if (textField_ && (flags & kEvaluatedChildren)) {
    text.clear();
    for (size_t at = 0; at < code_.size();) {
      size_t index = 0;
      // The children are in one list before the field is resident and in the other after it, so
      // the sum bounds whichever is in use. Running to the end means that no placeholder starts at
      // this position.
      for (; index < children_.size() + newChildren_.size(); ++index)
        if (code_.compare(at, placeholder(index).size(), placeholder(index)) == 0) break;
      const AcDbField* child = nullptr;
      if (index < newChildren_.size()) child = newChildren_[index];
      else if (index < children_.size()) child = AcDbField::cast(detail::objectOf(children_[index]));
      // Ordinary text is copied one character at a time. A placeholder whose child cannot be
      // reached passes the same way and stays readable in the result.
      if (!child) {
        text += code_[at++];
        continue;
      }
      text += std::wstring(kOpenMarker) + child->code_ + std::wstring(kCloseMarker);
      at += placeholder(index).size();
    }
  } else if (!textField_ && (flags & kAddMarkers)) {
    text = std::wstring(kOpenMarker) + text + std::wstring(kCloseMarker);
  }
  code = text.c_str();
  return eOk;
}

// Puts the children's values in place of their placeholders: "A %<\_FldIdx 0>% B" with the value
// "7" gives "A 7 B". A child that cannot be reached contributes nothing.
std::wstring AcDbField::composed() const {
  std::wstring text = code_;
  for (size_t index = 0; index < children_.size(); ++index) {
    const auto* child = AcDbField::cast(detail::objectOf(children_[index]));
    const std::wstring mark = placeholder(index);
    for (size_t at = text.find(mark); at != std::wstring::npos; at = text.find(mark, at))
      text.replace(at, mark.size(), child ? child->value_ : std::wstring());
  }
  return text;
}

ErrorStatus AcDbField::evaluateOwn(AcDbDatabase* database) {
  // Only custom drawing properties are computed here. Any other code reports eOk and keeps its
  // present value and status.
  if (code_.compare(0, kCustomProperty.size(), kCustomProperty) != 0) return eOk;
  // The caller's database comes first; the field's own one is used only when the process-wide
  // switch allows it. Without either, the old value stays.
  AcDbDatabase* source = database ? database : (evaluatesWithoutDatabase() ? this->database() : nullptr);
  if (!source) return eNoDatabase;
  // Leaves the bare property name: "\AcVar CustomDP.Title \f "%tc1"" looks up "Title".
  std::wstring name = code_.substr(kCustomProperty.size());
  const size_t option = name.find(kFormatOption);
  if (option != std::wstring::npos && option > 0) name.erase(option);
  assertWriteEnabled();
  for (const auto& [key, value] : source->drawingProperties().custom)
    if (key == name) {
      value_ = applyFormat(value, format_);
      evaluationStatus_ = kEvaluated;
      return eOk;
    }
  // The marks become the field's value, so a missing property shows up in the composed text.
  value_ = L"####";
  evaluationStatus_ = kFailed;
  return eKeyNotFound;
}

ErrorStatus AcDbField::evaluate(int context, AcDbDatabase* database, int* found, int* evaluated) {
  // At least one of the low eight bits of the context must be set.
  if (!(context & 0xFF)) return eInvalidInput;
  if (!isWriteEnabled()) return eNotOpenForWrite;
  int fieldsFound = 0, fieldsEvaluated = 0;
  ErrorStatus result = eOk;
  // Keeps the first error but goes on counting: three children with the second failing give 3
  // found, 2 evaluated and that child's error.
  auto count = [&](ErrorStatus status) {
    ++fieldsFound;
    if (status == eOk) ++fieldsEvaluated;
    else if (result == eOk) result = status;
  };
  if (textField_) {
    for (const AcDbObjectId& id : children_) {
      detail::HostOpen child(id, kForWrite);
      auto* field = child.as<AcDbField>();
      // Calls evaluateOwn and not evaluate, so the text is passed up once at the end and not after
      // each child.
      count(field ? field->evaluateOwn(database) : child.status());
    }
    assertWriteEnabled();
    // Must follow the loop, since it reads the values the children have just received.
    value_ = composed();
    evaluationStatus_ = result == eOk ? kEvaluated : kFailed;
  } else {
    count(evaluateOwn(database));
  }
  // Runs after a failure as well, so the object shows the failure marks instead of outdated text.
  passTextUp();
  if (found) *found = fieldsFound;
  if (evaluated) *evaluated = fieldsEvaluated;
  return result;
}

// Carries a new value towards the object on display. A child first refreshes its parent's text; a
// text field starts directly at the dictionary. A missing link on the way ends it quietly.
void AcDbField::passTextUp() const {
  const AcDbField* text = this;
  if (!textField_) {
    auto* parent = AcDbField::cast(detail::objectOf(ownerId()));
    if (!parent || !parent->textField_) return;
    // Composed before the parent is opened for the change; the callback only stores the finished
    // string.
    const std::wstring value = parent->composed();
    detail::hostChange(parent, [&value](AcDbObject* object) {
      object->assertWriteEnabled();
      static_cast<AcDbField*>(object)->value_ = value;
    });
    text = parent;
  }
  // The text field's entry "TEXT" in "ACAD_FIELD" of an object's extension
  // dictionary: the object shows the text.
  AcDbObjectId extension;
  {
    // The inner block ends the dictionary's use before the owner is changed below.
    detail::HostOpen dictionary(text->ownerId(), kForRead);
    auto* fields = dictionary.as<AcDbDictionary>();
    std::wstring key;
    if (!fields || fields->nameAt(text->objectId(), key) != eOk || hostCompareNoCase(key, kTextProperty) != 0) return;
    extension = fields->ownerId();
  }
  AcDbObject* holder = detail::objectOf(extension);
  AcDbObject* owner = holder ? detail::objectOf(holder->ownerId()) : nullptr;
  // The owner must name this same dictionary as its extension dictionary; one that merely sits
  // below some other object does not count.
  if (!owner || owner->extensionDictionary() != extension) return;
  const std::wstring value = text->value_;
  if (AcDbMText::cast(owner))
    detail::hostChange(owner, [&value](AcDbObject* object) { AcDbMText::cast(object)->setContents(value.c_str()); });
  else if (AcDbText::cast(owner))
    detail::hostChange(owner, [&value](AcDbObject* object) { AcDbText::cast(object)->setTextString(value.c_str()); });
}

// Turns the waiting children into database objects owned by this field. One that the database
// refuses is deleted, as nothing else would own it.
void AcDbField::becameResident() {
  AcDbDatabase* db = database();
  for (AcDbField* child : newChildren_) {
    AcDbObjectId id;
    if (!db || db->addAcDbObject(id, child) != eOk) {
      delete child;
      continue;
    }
    // The owner is set while the child is still open from being added; closing comes after that.
    child->setOwnerId(objectId());
    child->close();
    children_.push_back(id);
  }
  // The database owns the added children now, so the destructor must no longer see them.
  newChildren_.clear();
}

ErrorStatus AcDbField::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbObject::dwgOutFields(filer);
  if (status != eOk) return status;
  // The version leads the record so that a reader can judge it before touching the rest.
  filer->writeUInt8(kFieldVersion);
  filer->writeBool(textField_);
  filer->writeString(evaluator_);
  filer->writeString(code_);
  filer->writeString(value_);
  filer->writeString(format_);
  filer->writeInt32(evaluationStatus_);
  filer->writeUInt32(static_cast<uint32_t>(children_.size()));
  // Hard ownership ties the children's lifetime in the drawing to this field.
  for (const AcDbObjectId& child : children_) filer->writeHardOwnershipId(child);
  return filer->filerStatus();
}

ErrorStatus AcDbField::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbObject::dwgInFields(filer);
  if (status != eOk) return status;
  uint8_t version = 0;
  filer->readUInt8(&version);
  if (filer->filerStatus() != eOk) return filer->filerStatus();
  // A record from a newer layout is not interpreted; the object is left to become a proxy.
  if (version > kFieldVersion) return eMakeMeProxy;
  textField_ = detail::readFlag(filer);
  filer->readString(&evaluator_);
  filer->readString(&code_);
  filer->readString(&value_);
  filer->readString(&format_);
  evaluationStatus_ = detail::readLong(filer);
  uint32_t count = 0;
  filer->readUInt32(&count);
  children_.clear();
  // Testing the status on each pass ends the loop early when the count is larger than the data
  // behind it.
  for (uint32_t i = 0; i < count && filer->filerStatus() == eOk; ++i) {
    AcDbObjectId child;
    filer->readHardOwnershipId(&child);
    children_.push_back(child);
  }
  return filer->filerStatus();
}

ErrorStatus AcDbField::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbObject::dxfOutFields(filer);
  if (status != eOk) return status;
  filer->writeSubclassMarker(L"AcDbField");
  filer->writeString(1, evaluator_);
  // Long code is split: 600 characters give 250 under group 2, then 250 and 100 under group 3.
  filer->writeString(2, code_.substr(0, kDxfCodePiece));
  for (size_t at = kDxfCodePiece; at < code_.size(); at += kDxfCodePiece)
    filer->writeString(3, code_.substr(at, kDxfCodePiece));
  filer->writeInt32(90, static_cast<int32_t>(children_.size()));
  for (const AcDbObjectId& child : children_) filer->writeObjectId(360, child);
  filer->writeInt32(97, 0);
  filer->writeInt32(91, 63);  // evaluated whenever asked
  filer->writeInt32(92, 0);
  filer->writeInt32(94, 0);
  filer->writeInt32(95, evaluationStatus_);
  filer->writeInt32(96, 0);
  filer->writeString(300, L"");
  filer->writeInt32(93, 0);
  // Groups 90 and 1 occur on both sides of this name with different meanings, so it has to come
  // between them.
  filer->writeString(7, L"ACFD_FIELD_VALUE");
  filer->writeInt32(90, 4);  // a string
  filer->writeString(1, value_);
  filer->writeString(301, format_);
  filer->writeInt32(98, static_cast<int32_t>(format_.size()));
  return filer->filerStatus();
}

ErrorStatus AcDbField::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = AcDbObject::dxfInFields(filer);
  if (status != eOk || !filer->atSubclassData(L"AcDbField")) return filer->filerStatus();
  // The loop appends to both, so leftovers would end up in front of what is read.
  code_.clear();
  children_.clear();
  bool value = false;  // behind "ACFD_FIELD_VALUE"
  DxfGroup item;
  while (filer->readItem(item) == eOk) {
    if (item.code == 7) value = item.text == L"ACFD_FIELD_VALUE";
    // Group 1 is the evaluator before the value's name has been seen and the value after it.
    if (item.code == 1) (value ? value_ : evaluator_) = item.text;
    if (item.code == 2 || item.code == 3) code_ += item.text;
    // The children are collected from their own groups; the count in group 90 is not used.
    if (item.code == 360) children_.push_back(item.id);
    if (item.code == 95 && !value) evaluationStatus_ = static_cast<int>(item.integer);
    if (item.code == 301) format_ = item.text;
  }
  // DXF carries no flag for a text field, so it is derived from the evaluator.
  textField_ = evaluator_ == L"_text";
  return filer->filerStatus();
}

// The fields of an object's properties.

ErrorStatus acdbSetField(AcDbObject* object, const wchar_t* propertyName, AcDbField* field, AcDbObjectId& fieldId) {
  // Cleared first, so a refused call does not leave an old id with the caller.
  fieldId = AcDbObjectId::kNull;
  if (!object || !propertyName || !*propertyName || !field) return eInvalidInput;
  if (!object->isWriteEnabled()) return eNotOpenForWrite;
  if (!object->database()) return eNoDatabase;
  if (!field->objectId().isNull()) return eAlreadyInDb;
  AcDbObjectId dictionaryId;
  const ErrorStatus status = detail::extensionEntry(object->objectId(), kFieldDictionaryKey, true, dictionaryId);
  if (status != eOk) return status;
  detail::HostOpen dictionary(dictionaryId, kForWrite);
  auto* fields = dictionary.as<AcDbDictionary>();
  // Tells a dictionary that could not be opened from an entry of another class under that key.
  if (!fields) return dictionary.status() != eOk ? dictionary.status() : eNotThatKindOfClass;
  // The field is only filed here; its value is not computed until evaluate is called.
  return fields->setAt(propertyName, field, fieldId);
}

AcDbObjectId acdbGetFieldDictionary(const AcDbObject* object) {
  AcDbObjectId id;
  // The status is dropped: a null object and a failed lookup both come back as a null id.
  if (object) detail::extensionEntry(object->objectId(), kFieldDictionaryKey, false, id);
  return id;
}

ErrorStatus acdbGetField(const AcDbObject* object, const wchar_t* propertyName, AcDbObjectId& fieldId) {
  fieldId = AcDbObjectId::kNull;
  detail::HostOpen dictionary(acdbGetFieldDictionary(object), kForRead);
  auto* fields = dictionary.as<AcDbDictionary>();
  // An object without fields and a dictionary that cannot be opened give the same answer.
  if (!fields) return eKeyNotFound;
  return fields->getAt(propertyName ? propertyName : L"", fieldId);
}

ErrorStatus acdbRemoveField(AcDbObject* object, const wchar_t* propertyName) {
  AcDbObjectId id;
  const ErrorStatus status = acdbGetField(object, propertyName, id);
  if (status != eOk) return status;
  detail::HostOpen field(id, kForWrite);
  if (field.status() != eOk) return field.status();
  // Only the field is erased. The field dictionary and the text last passed to the object remain.
  return field.as<AcDbObject>()->erase();
}

bool acdbHasFields(const AcDbObject* object) {
  detail::HostOpen dictionary(acdbGetFieldDictionary(object), kForRead);
  auto* fields = dictionary.as<AcDbDictionary>();
  // A dictionary that has become empty counts as having no fields.
  return fields && fields->numEntries() > 0;
}

}  // namespace acad
