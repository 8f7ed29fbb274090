// The concrete DXF filers: groups written as ASCII DXF text, and one object's
// groups read back from such text. The database's DXF file (DxfFile.cpp) puts
// the sections around them.
//
// ASCII DXF: each group is two lines, the code (right-aligned in three
// columns) and the value. From R2007 on the text is UTF-8. A value cannot hold
// a line end, so control characters are written as a caret and the character
// 64 places up ("^J" for a line feed), as the format does; "^" before any
// other character stands for itself.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/acad/DbDxfFiler.h"

namespace acad::detail {

// What a group's code says its value is.
enum class DxfValueKind { kText, kReal, kInteger, kHandle, kBinary };
DxfValueKind dxfValueKind(int code);
// The x codes of points, whose y and z follow under the code + 10 and + 20.
bool isDxfPointCode(int code);

class DxfTextWriter : public AcDbDxfFiler {
 public:
  // Handles of objects the writer does not write become "0": written is asked
  // for each non-null id.
  DxfTextWriter(AcDbDatabase* database, std::function<bool(const AcDbObjectId&)> written)
      : database_(database), written_(std::move(written)) {}

  AcDbDatabase* database() const override { return database_; }
  ErrorStatus filerStatus() const override { return status_; }
  void setFilerStatus(ErrorStatus status) override {
    if (status_ == eOk) status_ = status;
  }

  ErrorStatus writeString(int code, const std::wstring& text) override;
  ErrorStatus writeInt16(int code, int16_t value) override;
  ErrorStatus writeInt32(int code, int32_t value) override;
  ErrorStatus writeUInt32(int code, uint32_t value) override;
  ErrorStatus writeDouble(int code, double value) override;
  ErrorStatus writePoint3d(int code, const AcGePoint3d& point) override;
  ErrorStatus writePoint2d(int code, const AcGePoint2d& point) override;
  ErrorStatus writeObjectId(int code, const AcDbObjectId& id) override;
  ErrorStatus writeBytes(int code, const std::vector<uint8_t>& bytes) override;
  bool holds(const AcDbObjectId& id) const override {
    return !id.isNull() && id.database() == database_ && written_(id);
  }

  // A group of the file's own: a handle the writer made, a raw value.
  void writeHandle(int code, uint64_t handle);
  void writeRaw(int code, std::string_view value);
  void writeInt64(int code, int64_t value);

  // Reading is not the writer's.
  bool atSubclassData(const wchar_t*) override { return false; }
  ErrorStatus readItem(DxfGroup&) override { return eEndOfFile; }
  void pushBackItem() override {}

  const std::string& text() const { return text_; }
  std::string takeText() { return std::move(text_); }

 private:
  void code(int code);

  AcDbDatabase* database_;
  std::function<bool(const AcDbObjectId&)> written_;
  ErrorStatus status_ = eOk;
  std::string text_;
};

// One group as it stands in the text: the code and the value's characters.
struct DxfRawGroup {
  int code = 0;
  std::string_view value;
  size_t line = 0;  // of the code, from 1
};

// Splits DXF text into groups. A code that is no number, a code without its
// value line or a value line that is too long is damage: false, with why.
bool splitDxfGroups(std::string_view text, std::vector<DxfRawGroup>& groups, std::wstring& why);

// The text of a group's value: UTF-8 decoded, carets undone.
std::wstring dxfText(std::string_view value);

// Reads the groups of one object (those after its group 0). Handles are
// resolved through the database's ids; one the database lacks reads as the
// null id. A value that does not fit its code's kind stops the reading with
// eInvalidDxfCode.
class DxfObjectReader : public AcDbDxfFiler {
 public:
  DxfObjectReader(AcDbDatabase* database, const DxfRawGroup* begin, const DxfRawGroup* end)
      : database_(database), begin_(begin), end_(end), at_(begin) {}

  AcDbDatabase* database() const override { return database_; }
  ErrorStatus filerStatus() const override { return status_; }
  void setFilerStatus(ErrorStatus status) override {
    if (status_ == eOk) status_ = status;
  }

  // Writing is not the reader's.
  ErrorStatus writeString(int, const std::wstring&) override { return eNotApplicable; }
  ErrorStatus writeInt16(int, int16_t) override { return eNotApplicable; }
  ErrorStatus writeInt32(int, int32_t) override { return eNotApplicable; }
  ErrorStatus writeUInt32(int, uint32_t) override { return eNotApplicable; }
  ErrorStatus writeDouble(int, double) override { return eNotApplicable; }
  ErrorStatus writePoint3d(int, const AcGePoint3d&) override { return eNotApplicable; }
  ErrorStatus writePoint2d(int, const AcGePoint2d&) override { return eNotApplicable; }
  ErrorStatus writeObjectId(int, const AcDbObjectId&) override { return eNotApplicable; }
  ErrorStatus writeBytes(int, const std::vector<uint8_t>&) override { return eNotApplicable; }

  // Looks for the marker from the place reached on (a class with two markers
  // of one name, as a text's, finds the second), then from the start (a class
  // reading the groups of its base's marker again).
  bool atSubclassData(const wchar_t* className) override;
  ErrorStatus readItem(DxfGroup& group) override;
  void pushBackItem() override;

  // Every group of the object from its start, subclass markers included: for
  // the parts of the file that are no class's fields (extended data, tables).
  ErrorStatus readAny(DxfGroup& group);
  void rewind() { at_ = begin_; }
  // The groups from the place reached on, as they stand in the text.
  std::pair<const DxfRawGroup*, const DxfRawGroup*> unread() const { return {at_, end_}; }

 private:
  ErrorStatus convert(DxfGroup& group);

  AcDbDatabase* database_;
  const DxfRawGroup* begin_;
  const DxfRawGroup* end_;
  const DxfRawGroup* at_;
  const DxfRawGroup* last_ = nullptr;
  ErrorStatus status_ = eOk;
};

}  // namespace acad::detail
