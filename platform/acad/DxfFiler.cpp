/*
 * Writes values as DXF text and reads such text back, both as pairs of lines: a group code, then
 * its value. The write methods append their pairs to text_ and hand back status_. For reading,
 * splitDxfGroups first cuts the text into raw groups; DxfObjectReader then moves at_ through a
 * range of them and converts each by the kind that dxfValueKind gives its code. Once status_ is
 * not eOk, readItem and readAny return it without moving on, so one bad value ends the reading.
 */
#include "platform/acad/DxfFiler.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/acad/CommandLine.h"
#include "platform/acad/DbDatabase.h"

namespace acad::detail {

// The ranges do not overlap, so the order of the tests is free. A code that none of them names,
// such as 0, 100 or 1000, falls through to text.
DxfValueKind dxfValueKind(int code) {
  if (code == 5 || code == 105 || (code >= 320 && code <= 369) || (code >= 390 && code <= 399) ||
      (code >= 480 && code <= 481) || code == 1005)
    return DxfValueKind::kHandle;
  if ((code >= 310 && code <= 319) || code == 1004) return DxfValueKind::kBinary;
  if ((code >= 10 && code <= 59) || (code >= 110 && code <= 149) || (code >= 210 && code <= 239) ||
      (code >= 460 && code <= 469) || (code >= 1010 && code <= 1059))
    return DxfValueKind::kReal;
  if ((code >= 60 && code <= 99) || (code >= 160 && code <= 179) || (code >= 270 && code <= 299) ||
      (code >= 370 && code <= 389) || (code >= 400 && code <= 409) || (code >= 420 && code <= 459) ||
      (code >= 1060 && code <= 1071))
    return DxfValueKind::kInteger;
  return DxfValueKind::kText;
}

// True only for the code of an x; its y and z follow at +10 and +20. A code such as 20 met on its
// own is therefore read as a plain real.
bool isDxfPointCode(int code) {
  return (code >= 10 && code <= 18) || (code >= 110 && code <= 112) || code == 210 || (code >= 1010 && code <= 1013);
}

// Writer

void DxfTextWriter::code(int code) {
  char buffer[16];
  // Pads to three places, so 5 becomes "  5" while 1071 keeps its four digits.
  const int n = std::snprintf(buffer, sizeof buffer, "%3d\n", code);
  text_.append(buffer, static_cast<size_t>(n));
}

// The value goes out unescaped, so it must hold no line feed: that would split it and shift every
// pair after it.
void DxfTextWriter::writeRaw(int groupCode, std::string_view value) {
  code(groupCode);
  text_.append(value);
  text_ += '\n';
}

ErrorStatus DxfTextWriter::writeString(int groupCode, const std::wstring& text) {
  code(groupCode);
  for (char c : toUtf8(text)) {
    // Without the cast, the bytes of a UTF-8 sequence would be negative where char is signed and
    // pass for control characters.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20) {
      text_ += '^';
      // A line feed, 0x0A, becomes "^J" (0x4A) and so cannot end the value line; dxfText turns the
      // pair back.
      text_ += static_cast<char>(byte + 0x40);
    } else {
      text_ += c;
    }
  }
  text_ += '\n';
  return status_;
}

void DxfTextWriter::writeInt64(int groupCode, int64_t value) {
  char buffer[24];
  // The longest int64_t takes 20 characters with its sign, so the buffer always suffices and ec
  // needs no check.
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  writeRaw(groupCode, std::string_view(buffer, static_cast<size_t>(end - buffer)));
}

ErrorStatus DxfTextWriter::writeInt16(int groupCode, int16_t value) {
  writeInt64(groupCode, value);
  return status_;
}

ErrorStatus DxfTextWriter::writeInt32(int groupCode, int32_t value) {
  writeInt64(groupCode, value);
  return status_;
}

// Widening to 64 bits keeps values above 2147483647 positive.
ErrorStatus DxfTextWriter::writeUInt32(int groupCode, uint32_t value) {
  writeInt64(groupCode, value);
  return status_;
}

// The shortest text that reads back as the same double, with a decimal point
// for readers that tell reals by it.
ErrorStatus DxfTextWriter::writeDouble(int groupCode, double value) {
  if (!std::isfinite(value)) {
    // No reader takes "nan" or "inf"; the object cannot be written.
    setFilerStatus(eInvalidInput);
    // A zero is still written, so the code keeps its value line and the groups after it stay in
    // step.
    value = 0;
  }
  char buffer[40];
  // Two characters are held back for the ".0" that may follow.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer - 2, value);
  std::string_view digits(buffer, static_cast<size_t>(end - buffer));
  // 5 comes out as "5" and becomes "5.0"; "0.25" and "1e+300" stay as they are.
  if (digits.find_first_of(".e") == std::string_view::npos) {
    *end++ = '.';
    *end++ = '0';
  }
  writeRaw(groupCode, std::string_view(buffer, static_cast<size_t>(end - buffer)));
  return status_;
}

// Group 10 gives 10, 20 and 30, the sequence that convert gathers back into one point.
ErrorStatus DxfTextWriter::writePoint3d(int groupCode, const AcGePoint3d& point) {
  writeDouble(groupCode, point.x);
  writeDouble(groupCode + 10, point.y);
  return writeDouble(groupCode + 20, point.z);
}

ErrorStatus DxfTextWriter::writePoint2d(int groupCode, const AcGePoint2d& point) {
  writeDouble(groupCode, point.x);
  return writeDouble(groupCode + 10, point.y);
}

void DxfTextWriter::writeHandle(int groupCode, uint64_t handle) {
  char buffer[20];
  const int n = std::snprintf(buffer, sizeof buffer, "%llX", static_cast<unsigned long long>(handle));
  writeRaw(groupCode, std::string_view(buffer, static_cast<size_t>(n)));
}

// An id that holds() turns down is written as handle 0, for which the reader looks up no object.
ErrorStatus DxfTextWriter::writeObjectId(int groupCode, const AcDbObjectId& id) {
  writeHandle(groupCode, holds(id) ? id.handle().value() : 0);
  return status_;
}

ErrorStatus DxfTextWriter::writeBytes(int groupCode, const std::vector<uint8_t>& bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // Each group takes up to 127 bytes, or 254 hex digits, all under the same code: 300 bytes give
  // groups of 127, 127 and 46. An empty vector writes no group at all.
  for (size_t at = 0; at < bytes.size(); at += 127) {
    std::string chunk;
    for (size_t i = at; i < std::min(bytes.size(), at + 127); ++i) {
      chunk += kHex[bytes[i] >> 4];
      chunk += kHex[bytes[i] & 15];
    }
    writeRaw(groupCode, chunk);
  }
  return status_;
}

// Splitting

namespace {

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The next line without its end ("\n" or "\r\n"); false at the end of the text.
bool nextLine(std::string_view text, size_t& at, std::string_view& line) {
  if (at >= text.size()) return false;
  // The line is a view into text and lives no longer than it does.
  size_t end = text.find('\n', at);
  if (end == std::string_view::npos) end = text.size();
  line = text.substr(at, end - at);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  // May land one past the size when the last line has no line feed; the test at the top allows for
  // that.
  at = end + 1;
  return true;
}

}  // namespace

// On failure, why names the line, counted from 1, and groups keeps what was split before it.
bool splitDxfGroups(std::string_view text, std::vector<DxfRawGroup>& groups, std::wstring& why) {
  // A line of the format holds at most 2049 characters; more is no DXF.
  constexpr size_t kMaxLine = 4096;
  groups.clear();
  size_t at = 0, line = 0;
  std::string_view codeLine, valueLine;
  while (nextLine(text, at, codeLine)) {
    ++line;
    // from_chars skips no blanks, so the padding of the code must go first.
    const std::string_view digits = trimmed(codeLine);
    if (digits.empty() && at >= text.size()) break;  // a last empty line
    int code = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), code);
    // The whole line must be the number: "10x" is refused although from_chars would read 10 from
    // it.
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || code < 0 || code > 1071) {
      why = L"line " + std::to_wstring(line) + L": no group code";
      return false;
    }
    if (!nextLine(text, at, valueLine)) {
      why = L"line " + std::to_wstring(line) + L": group " + std::to_wstring(code) + L" without a value";
      return false;
    }
    ++line;
    if (valueLine.size() > kMaxLine) {
      why = L"line " + std::to_wstring(line) + L": value too long";
      return false;
    }
    // line already counts the value, so line - 1 is where the code stood.
    if (code != 999) groups.push_back({code, valueLine, line - 1});  // 999: a comment
  }
  return true;
}

std::wstring dxfText(std::string_view value) {
  std::string bytes;
  bytes.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    // Only a caret followed by 0x40 to 0x5F is a pair; any other caret, also one at the very end,
    // stays as it is.
    if (c == '^' && i + 1 < value.size() && value[i + 1] >= 0x40 && value[i + 1] <= 0x5F) {
      bytes += static_cast<char>(value[++i] - 0x40);
    } else {
      bytes += c;
    }
  }
  return fromUtf8(bytes);
}

// Reader

bool DxfObjectReader::atSubclassData(const wchar_t* className) {
  // Looks ahead of at_ first and only then from the start, so sections may be asked for in any
  // order. If the marker is missing, the position stays unchanged.
  const std::string marker = toUtf8(className);
  auto find = [&](const DxfRawGroup* from) -> const DxfRawGroup* {
    for (const DxfRawGroup* g = from; g < end_; ++g)
      if (g->code == 100 && trimmed(g->value) == marker) return g;
    return nullptr;
  };
  const DxfRawGroup* found = find(at_);
  if (!found) found = find(begin_);
  if (!found) return false;
  at_ = found + 1;
  // An item read before the jump can no longer be pushed back.
  last_ = nullptr;
  return true;
}

// The caller must have checked that at_ is before end_. Takes one raw group, or up to three for a
// point.
ErrorStatus DxfObjectReader::convert(DxfGroup& group) {
  const DxfRawGroup& raw = *at_++;
  group = DxfGroup();
  group.code = raw.code;
  const std::string_view value = trimmed(raw.value);
  switch (dxfValueKind(raw.code)) {
    case DxfValueKind::kText:
    case DxfValueKind::kBinary:
      // Leading blanks belong to a text; only the line end is not part of it.
      group.text = dxfText(raw.value);
      break;
    case DxfValueKind::kInteger: {
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), group.integer);
      if (value.empty() || ec != std::errc() || end != value.data() + value.size()) setFilerStatus(eInvalidDxfCode);
      group.real = static_cast<double>(group.integer);
      break;
    }
    case DxfValueKind::kReal: {
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), group.real);
      if (value.empty() || ec != std::errc() || end != value.data() + value.size() || !std::isfinite(group.real))
        setFilerStatus(eInvalidDxfCode);
      if (isDxfPointCode(raw.code)) {
        group.point.x = group.real;
        // The y and z follow under their codes; a point of two has no z.
        for (int axis = 1; axis <= 2 && at_ < end_ && at_->code == raw.code + 10 * axis; ++axis) {
          const std::string_view coordinate = trimmed(at_->value);
          double v = 0;
          const auto [cend, cec] = std::from_chars(coordinate.data(), coordinate.data() + coordinate.size(), v);
          if (coordinate.empty() || cec != std::errc() || cend != coordinate.data() + coordinate.size() ||
              !std::isfinite(v))
            setFilerStatus(eInvalidDxfCode);
          (axis == 1 ? group.point.y : group.point.z) = v;
          ++at_;
        }
      }
      break;
    }
    case DxfValueKind::kHandle: {
      uint64_t handle = 0;
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), handle, 16);
      if (value.empty() || ec != std::errc() || end != value.data() + value.size()) setFilerStatus(eInvalidDxfCode);
      group.text = fromUtf8(value);
      group.integer = static_cast<int64_t>(handle);
      // Handle 0 or a reader without a database leaves group.id as it was initialised; text and
      // integer are filled in either way.
      if (handle && database_) database_->getAcDbObjectId(group.id, false, AcDbHandle(handle));
      break;
    }
  }
  return status_;
}

// Stops in front of the next subclass marker, group 100, without consuming it, so a loop over one
// section ends there.
ErrorStatus DxfObjectReader::readItem(DxfGroup& group) {
  if (status_ != eOk) return status_;
  if (at_ >= end_ || at_->code == 100) return eEndOfFile;
  last_ = at_;
  return convert(group);
}

// Unlike readItem, passes through the markers and returns them as text groups.
ErrorStatus DxfObjectReader::readAny(DxfGroup& group) {
  if (status_ != eOk) return status_;
  if (at_ >= end_) return eEndOfFile;
  last_ = at_;
  return convert(group);
}

// Goes back one item only, and over all the groups of a point, since last_ marks its first. A
// second call in a row does nothing.
void DxfObjectReader::pushBackItem() {
  if (last_) at_ = last_;
  last_ = nullptr;
}

}  // namespace acad::detail
