// The drawing's properties (the host's summary info): title, subject, author,
// keywords, comments, last saved by, revision number, hyperlink base and the
// custom properties, a list of key and value in the order of adding. They are
// filed with the drawing, together with the drawing's project name
// (PROJECTNAME).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/acad/AcString.h"
#include "platform/acad/ErrorStatus.h"

namespace acad {

class AcDbDatabase;

namespace detail {
struct DrawingProperties {
  std::wstring title, subject, author, keywords, comments, lastSavedBy, revisionNumber, hyperlinkBase;
  std::vector<std::pair<std::wstring, std::wstring>> custom;
  std::wstring projectName;
  bool operator==(const DrawingProperties&) const = default;
};
}  // namespace detail

// A copy of a drawing's properties (acdbGetSummaryInfo); changes reach the
// drawing through acdbPutSummaryInfo. Keys compare exactly.
class AcDbDatabaseSummaryInfo {
 public:
  ErrorStatus getTitle(AcString& text) const { return get(properties_.title, text); }
  ErrorStatus setTitle(const wchar_t* text) { return set(properties_.title, text); }
  ErrorStatus getSubject(AcString& text) const { return get(properties_.subject, text); }
  ErrorStatus setSubject(const wchar_t* text) { return set(properties_.subject, text); }
  ErrorStatus getAuthor(AcString& text) const { return get(properties_.author, text); }
  ErrorStatus setAuthor(const wchar_t* text) { return set(properties_.author, text); }
  ErrorStatus getKeywords(AcString& text) const { return get(properties_.keywords, text); }
  ErrorStatus setKeywords(const wchar_t* text) { return set(properties_.keywords, text); }
  ErrorStatus getComments(AcString& text) const { return get(properties_.comments, text); }
  ErrorStatus setComments(const wchar_t* text) { return set(properties_.comments, text); }
  ErrorStatus getLastSavedBy(AcString& text) const { return get(properties_.lastSavedBy, text); }
  ErrorStatus setLastSavedBy(const wchar_t* text) { return set(properties_.lastSavedBy, text); }
  ErrorStatus getRevisionNumber(AcString& text) const { return get(properties_.revisionNumber, text); }
  ErrorStatus setRevisionNumber(const wchar_t* text) { return set(properties_.revisionNumber, text); }
  ErrorStatus getHyperlinkBase(AcString& text) const { return get(properties_.hyperlinkBase, text); }
  ErrorStatus setHyperlinkBase(const wchar_t* text) { return set(properties_.hyperlinkBase, text); }

  int numCustomInfo() const { return static_cast<int>(properties_.custom.size()); }
  // Appends the property; eInvalidInput for an empty key, eDuplicateKey for a
  // key that is there.
  ErrorStatus addCustomSummaryInfo(const wchar_t* key, const wchar_t* value);
  // By position (eInvalidIndex outside 0 .. count - 1) or key (eKeyNotFound).
  ErrorStatus deleteCustomSummaryInfo(int index);
  ErrorStatus deleteCustomSummaryInfo(const wchar_t* key);
  ErrorStatus getCustomSummaryInfo(int index, AcString& key, AcString& value) const;
  ErrorStatus setCustomSummaryInfo(int index, const wchar_t* key, const wchar_t* value);
  // eKeyNotFound for a key that is not there; setting never adds one.
  ErrorStatus getCustomSummaryInfo(const wchar_t* key, AcString& value) const;
  ErrorStatus setCustomSummaryInfo(const wchar_t* key, const wchar_t* value);

  AcDbDatabase* database() const { return database_; }

 private:
  friend ErrorStatus acdbGetSummaryInfo(AcDbDatabase*, AcDbDatabaseSummaryInfo*&);
  friend ErrorStatus acdbPutSummaryInfo(const AcDbDatabaseSummaryInfo*, AcDbDatabase*);
  static ErrorStatus get(const std::wstring& field, AcString& text) {
    text = field.c_str();
    return eOk;
  }
  static ErrorStatus set(std::wstring& field, const wchar_t* text) {
    field = text ? text : L"";
    return eOk;
  }
  int indexOf(const wchar_t* key) const;

  detail::DrawingProperties properties_;
  AcDbDatabase* database_ = nullptr;
};

// A new copy of the drawing's properties that the caller deletes;
// eNullObjectPointer for no database.
ErrorStatus acdbGetSummaryInfo(AcDbDatabase* database, AcDbDatabaseSummaryInfo*& info);
// Stores the properties in the given database, or in the one they were read
// from; a change marks the drawing modified.
ErrorStatus acdbPutSummaryInfo(const AcDbDatabaseSummaryInfo* info, AcDbDatabase* database = nullptr);

}  // namespace acad
