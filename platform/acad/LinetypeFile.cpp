// The host's line-type files (.lin): 8-bit text of the ANSI code page (UTF-8
// behind a byte-order mark), one entry per two lines:
//
//   ;; a comment                     lines starting with ";" and blank lines
//   *NAME,description                the header: "*", the name, the description
//   A,dash,dash,...                  the pattern: alignment "A", then up to 12
//                                    dash lengths (> 0 drawn, < 0 gap, 0 dot)
//
// A dash may be followed by one element in brackets, which it then carries:
//
//   ["text",style,S=scale,R=rotation,X=offset,Y=offset]   a text in a text style
//   [shape,file.shx,S=...,R=...,X=...,Y=...]              a shape of a shape file
//
// R= turns the element relative to the line, A= absolutely (UCS-oriented),
// U= relatively and kept upright; angles are degrees unless they end in "r"
// (radians) or "g" (grads). Keys are case-blind; an omitted scale is 1.
//
// The statuses of loadLineTypeFile, per entry:
//   eOk                     loaded ("*": every entry loaded or was there)
//   eNullObjectPointer      no name or no file name
//   eInvalidInput           an empty name
//   eFileNotFound           no such file (a name without a folder is looked
//                           for on the support path too)
//   eFileAccessErr          the file cannot be read
//   eUndefinedLineType      the file has no entry of that name
//   eDuplicateKey           the drawing has a line type of that name already
//                           ("*" leaves such line types as they are)
//   eBadLinetypeDefinition  the entry's lines are malformed: no pattern line,
//                           another alignment, a value that is no number, more
//                           than 12 dashes, an element before any dash or a
//                           second one on a dash, an unclosed bracket or quote,
//                           an unknown key
//   eKeyNotFound            the text style of a text element is not in the
//                           drawing, or the shape is not in its shape file
//   eMissingShapeFile       the shape file is neither given with its folder nor
//                           found on the support path
// With "*" every entry that can load does; the status is the first failure.
#include "platform/acad/LinetypeFile.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <cwctype>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/acad/CommandLine.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbObjectAccess.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/DrawingFiles.h"
#include "platform/acad/HostText.h"
#include "platform/acad/SupportPath.h"
#include "platform/win/CodePage.h"

namespace acad {

namespace {

struct Element {
  bool isText = false;
  std::wstring textOrShape;  // the text, or the shape's name
  std::wstring styleOrFile;  // the text style's name, or the shape file
  double scale = 1, rotation = 0, x = 0, y = 0;
  bool absolute = false, upright = false;
};

struct Dash {
  double length = 0;
  std::optional<Element> element;
};

struct Entry {
  std::wstring name, description;
  std::vector<Dash> dashes;
  size_t line = 0;  // of the header
  ErrorStatus status = eOk;
  std::wstring why;
};

std::wstring trimmed(std::wstring_view text) {
  const size_t first = text.find_first_not_of(L" \t\r");
  if (first == std::wstring_view::npos) return {};
  return std::wstring(text.substr(first, text.find_last_not_of(L" \t\r") - first + 1));
}

// A whole token as a finite number, in the C locale whatever the process's.
std::optional<double> numberOf(std::wstring_view token) {
  std::string ascii;
  for (wchar_t c : token) {
    if (c > 0x7F) return std::nullopt;
    ascii.push_back(static_cast<char>(c));
  }
  const char* begin = ascii.data();
  const char* end = begin + ascii.size();
  if (begin < end && *begin == '+') ++begin;
  double value = 0;
  const auto [stop, error] = std::from_chars(begin, end, value);
  if (begin == end || error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

// An angle in degrees, or in radians or grads by its suffix, as radians.
std::optional<double> angleOf(std::wstring_view token) {
  double toRadians = AcGe::kPi / 180;
  if (!token.empty()) {
    const wchar_t unit = static_cast<wchar_t>(std::towlower(token.back()));
    if (unit == L'd' || unit == L'r' || unit == L'g') {
      toRadians = unit == L'r' ? 1 : unit == L'g' ? AcGe::kPi / 200 : toRadians;
      token.remove_suffix(1);
    }
  }
  const std::optional<double> value = numberOf(token);
  return value ? std::optional<double>(*value * toRadians) : std::nullopt;
}

// The fields of a text between commas, commas inside quotes kept; false for
// an unclosed quote.
bool splitFields(std::wstring_view text, std::vector<std::wstring>& fields) {
  fields.clear();
  std::wstring field;
  bool quoted = false;
  for (wchar_t c : text) {
    if (c == L'"') quoted = !quoted;
    if (c == L',' && !quoted) {
      fields.push_back(trimmed(field));
      field.clear();
      continue;
    }
    field.push_back(c);
  }
  fields.push_back(trimmed(field));
  return !quoted;
}

// The inside of one bracket: an element, or the reason it is none.
std::optional<Element> elementOf(std::wstring_view inside, std::wstring& why) {
  std::vector<std::wstring> fields;
  if (!splitFields(inside, fields)) {
    why = L"unclosed quote";
    return std::nullopt;
  }
  Element element;
  if (fields.size() < 2 || fields[0].empty() || fields[1].empty()) {
    why = L"an element needs a text or shape and a style or shape file";
    return std::nullopt;
  }
  const std::wstring& first = fields[0];
  if (first.front() == L'"') {
    if (first.size() < 3 || first.back() != L'"') {
      why = L"the text of an element stands in quotes and is not empty";
      return std::nullopt;
    }
    element.isText = true;
    element.textOrShape = first.substr(1, first.size() - 2);
  } else {
    if (first.find(L'"') != std::wstring::npos) {
      why = L"a shape name holds no quote";
      return std::nullopt;
    }
    element.textOrShape = first;
  }
  element.styleOrFile = fields[1];
  for (size_t i = 2; i < fields.size(); ++i) {
    const size_t equals = fields[i].find(L'=');
    if (equals == std::wstring::npos || equals != 1) {
      why = L"\"" + fields[i] + L"\" is no transform";
      return std::nullopt;
    }
    const wchar_t key = static_cast<wchar_t>(std::towupper(fields[i][0]));
    const std::wstring value = trimmed(std::wstring_view(fields[i]).substr(2));
    const bool angle = key == L'R' || key == L'A' || key == L'U';
    const std::optional<double> number = angle ? angleOf(value) : numberOf(value);
    if (!number || (key != L'S' && key != L'X' && key != L'Y' && !angle)) {
      why = L"\"" + fields[i] + L"\" is no transform";
      return std::nullopt;
    }
    if (key == L'S') element.scale = *number;
    if (key == L'X') element.x = *number;
    if (key == L'Y') element.y = *number;
    if (angle) {
      element.rotation = *number;
      element.absolute = key == L'A';
      element.upright = key == L'U';
    }
  }
  return element;
}

// The pattern line "A,..." into the entry's dashes; false (with why) for a
// malformed one.
bool parsePattern(std::wstring_view line, Entry& entry, std::wstring& why) {
  const std::wstring afterAlignment = line.empty() ? std::wstring() : trimmed(line.substr(1));
  if ((line[0] != L'A' && line[0] != L'a') || afterAlignment.empty() || afterAlignment.front() != L',') {
    why = L"the pattern does not begin with \"A,\"";
    return false;
  }
  std::wstring_view rest = line.substr(line.find(L',') + 1);
  while (true) {
    const size_t start = rest.find_first_not_of(L" \t");
    rest = start == std::wstring_view::npos ? std::wstring_view() : rest.substr(start);
    if (!rest.empty() && rest.front() == L'[') {
      // The closing bracket outside quotes.
      size_t close = std::wstring_view::npos;
      bool quoted = false;
      for (size_t i = 1; i < rest.size() && close == std::wstring_view::npos; ++i) {
        if (rest[i] == L'"') quoted = !quoted;
        if (rest[i] == L']' && !quoted) close = i;
      }
      if (close == std::wstring_view::npos) {
        why = L"unclosed element";
        return false;
      }
      if (entry.dashes.empty() || entry.dashes.back().element) {
        why = L"an element follows no dash of its own";
        return false;
      }
      std::optional<Element> element = elementOf(rest.substr(1, close - 1), why);
      if (!element) return false;
      entry.dashes.back().element = std::move(element);
      rest = rest.substr(close + 1);
      const size_t next = rest.find_first_not_of(L" \t");
      if (next == std::wstring_view::npos) return true;
      if (rest[next] != L',') {
        why = L"text after an element";
        return false;
      }
      rest = rest.substr(next + 1);
      continue;
    }
    const size_t comma = rest.find(L',');
    const std::wstring token = trimmed(rest.substr(0, comma));
    const std::optional<double> length = numberOf(token);
    if (!length) {
      why = L"\"" + token + L"\" is no dash length";
      return false;
    }
    if (entry.dashes.size() == AcDbLinetypeTableRecord::kMaxDashes) {
      why = L"more than 12 dashes";
      return false;
    }
    entry.dashes.push_back(Dash{*length, std::nullopt});
    if (comma == std::wstring_view::npos) return true;
    rest = rest.substr(comma + 1);
  }
}

std::wstring decoded(std::string_view bytes) {
  if (bytes.size() >= 3 && std::memcmp(bytes.data(), "\xEF\xBB\xBF", 3) == 0) return fromUtf8(bytes.substr(3));
  return win::WideFromAnsi(bytes);
}

// Every entry of the file in order, each with its pattern or its fault.
std::vector<Entry> parseEntries(std::string_view bytes) {
  std::vector<Entry> entries;
  std::wistringstream lines(decoded(bytes));
  std::wstring raw;
  size_t number = 0;
  std::optional<size_t> open;  // a header still waiting for its pattern
  while (std::getline(lines, raw)) {
    ++number;
    const std::wstring line = trimmed(raw);
    if (line.empty() || line.front() == L';') continue;
    if (line.front() == L'*') {
      if (open) {
        entries[*open].status = eBadLinetypeDefinition;
        entries[*open].why = L"line " + std::to_wstring(entries[*open].line) + L": no pattern line";
      }
      open = entries.size();
      Entry& entry = entries.emplace_back();
      const size_t comma = line.find(L',');
      entry.name = trimmed(std::wstring_view(line).substr(1, comma == std::wstring::npos ? std::wstring::npos : comma - 1));
      entry.description = comma == std::wstring::npos ? std::wstring() : trimmed(std::wstring_view(line).substr(comma + 1));
      entry.line = number;
      if (entry.name.empty()) {
        entry.status = eBadLinetypeDefinition;
        entry.why = L"a header without a name";
      }
      continue;
    }
    // A pattern line that belongs to no header is a fault of its own.
    if (!open) {
      Entry& stray = entries.emplace_back();
      stray.line = number;
      stray.status = eBadLinetypeDefinition;
      stray.why = L"line " + std::to_wstring(number) + L": a pattern line without a header";
      continue;
    }
    Entry* entry = &entries[*open];
    open.reset();
    std::wstring why;
    if (entry->status == eOk && !parsePattern(line, *entry, why)) {
      entry->status = eBadLinetypeDefinition;
      entry->why = L"line " + std::to_wstring(number) + L": " + why;
    }
  }
  if (open) {
    entries[*open].status = eBadLinetypeDefinition;
    entries[*open].why = L"line " + std::to_wstring(entries[*open].line) + L": no pattern line (truncated)";
  }
  return entries;
}

bool hasFolder(const std::wstring& name) { return name.find_first_of(L"/\\") != std::wstring::npos; }

// A file by its own path, or by its name in a folder of the support path.
std::optional<std::wstring> findOnSupportPath(const std::wstring& name, std::vector<uint8_t>& bytes) {
  std::wstring why;
  if (detail::readFileBytes(name, bytes, why) == eOk) return name;
  if (hasFolder(name)) return std::nullopt;
  for (std::wstring folder : detail::supportFolders()) {
    if (folder.back() != L'/' && folder.back() != L'\\') folder += L'/';
    if (detail::readFileBytes(folder + name, bytes, why) == eOk) return folder + name;
  }
  return std::nullopt;
}

// The number of the shape of that name in a compiled shape file: a header
// line naming it a file of shapes, ended by 0x1A; the first and last number
// and the count (16 bits each, little-endian); per shape its number and the
// length of its definition; then the definitions, each beginning with the
// shape's name and a 0 byte. Nothing for a file that is none or lacks it.
std::optional<uint16_t> shapeNumberIn(const std::vector<uint8_t>& file, const std::wstring& shapeName) {
  const size_t marker = std::string_view(reinterpret_cast<const char*>(file.data()), file.size()).find('\x1A');
  if (marker == std::string_view::npos || marker > 128) return std::nullopt;
  if (std::string_view(reinterpret_cast<const char*>(file.data()), marker).find("shapes") == std::string_view::npos)
    return std::nullopt;
  size_t at = marker + 1;
  auto word = [&](uint16_t& value) {
    if (at + 2 > file.size()) return false;
    value = static_cast<uint16_t>(file[at] | file[at + 1] << 8);
    at += 2;
    return true;
  };
  uint16_t first = 0, last = 0, count = 0;
  if (!word(first) || !word(last) || !word(count)) return std::nullopt;
  std::vector<std::pair<uint16_t, uint16_t>> index(count);
  for (auto& [number, length] : index)
    if (!word(number) || !word(length)) return std::nullopt;
  for (const auto& [number, length] : index) {
    if (at + length > file.size()) return std::nullopt;
    const auto* definition = reinterpret_cast<const char*>(file.data() + at);
    const size_t nameLength = strnlen(definition, length);
    if (nameLength < length &&
        hostCompareNoCase(win::WideFromAnsi(std::string_view(definition, nameLength)), shapeName) == 0)
      return number;
    at += length;
  }
  return std::nullopt;
}

// The style of a shape file: the drawing's nameless style on it, or a new one.
ErrorStatus shapeStyleFor(AcDbDatabase& db, const std::wstring& file, AcDbObjectId& style) {
  AcDbTextStyleTable* table = nullptr;
  ErrorStatus status = acdbOpenObject(table, db.textStyleTableId(), kForWrite);
  if (status != eOk) return status;
  for (auto it = table->newIterator(); !it->done(); it->step()) {
    auto* record = AcDbTextStyleTableRecord::cast(detail::objectOf(it->getRecordId()));
    if (!record || !record->isShapeFile() || !record->name().empty()) continue;
    std::wstring name;
    record->fileName(name);
    if (hostCompareNoCase(name, file) == 0) {
      style = it->getRecordId();
      table->close();
      return eOk;
    }
  }
  auto* record = new AcDbTextStyleTableRecord;
  record->setIsShapeFile(true);
  record->setFileName(file.c_str());
  status = table->add(style, record);
  if (status == eOk)
    record->close();
  else
    delete record;
  table->close();
  return status;
}

// The record of one parsed entry; nothing is added unless all its elements
// resolve.
ErrorStatus addEntry(AcDbDatabase& db, const Entry& entry, std::wstring& why) {
  struct Resolved {
    AcDbObjectId style;
    uint16_t shapeNumber = 0;
    std::wstring shapeFile;
  };
  std::vector<Resolved> resolved(entry.dashes.size());
  for (size_t i = 0; i < entry.dashes.size(); ++i) {
    const std::optional<Element>& element = entry.dashes[i].element;
    if (!element) continue;
    if (element->isText) {
      resolved[i].style = detail::findRecord(db.textStyleTableId(), element->styleOrFile);
      if (resolved[i].style.isNull()) {
        why = entry.name + L": no text style " + element->styleOrFile;
        return eKeyNotFound;
      }
      continue;
    }
    std::wstring file = element->styleOrFile;
    if (file.find(L'.', file.find_last_of(L"/\\") == std::wstring::npos ? 0 : file.find_last_of(L"/\\")) ==
        std::wstring::npos)
      file += L".shx";
    std::vector<uint8_t> bytes;
    if (!findOnSupportPath(file, bytes)) {
      why = entry.name + L": shape file " + file + L" not found";
      return eMissingShapeFile;
    }
    const std::optional<uint16_t> number = shapeNumberIn(bytes, element->textOrShape);
    if (!number || *number == 0) {
      why = entry.name + L": no shape " + element->textOrShape + L" in " + file;
      return eKeyNotFound;
    }
    resolved[i].shapeNumber = *number;
    resolved[i].shapeFile = file;
  }

  // Everything resolves: the shape files' styles may be made now, while the
  // table that takes the record is held.
  AcDbLinetypeTable* table = nullptr;
  ErrorStatus status = acdbOpenObject(table, db.linetypeTableId(), kForWrite);
  for (size_t i = 0; i < resolved.size() && status == eOk; ++i)
    if (!resolved[i].shapeFile.empty()) status = shapeStyleFor(db, resolved[i].shapeFile, resolved[i].style);
  if (status != eOk) {
    if (table) table->close();
    why = entry.name + L": " + acadErrorStatusText(status);
    return status;
  }

  auto* record = new AcDbLinetypeTableRecord;
  record->setName(entry.name.c_str());
  record->setComments(entry.description.c_str());
  double length = 0;
  for (const Dash& dash : entry.dashes) length += std::abs(dash.length);
  record->setPatternLength(length);
  record->setNumDashes(static_cast<int>(entry.dashes.size()));
  for (size_t i = 0; i < entry.dashes.size(); ++i) {
    const int at = static_cast<int>(i);
    record->setDashLengthAt(at, entry.dashes[i].length);
    const std::optional<Element>& element = entry.dashes[i].element;
    if (!element) continue;
    record->setShapeStyleAt(at, resolved[i].style);
    record->setShapeNumberAt(at, resolved[i].shapeNumber);
    if (element->isText) record->setTextAt(at, element->textOrShape.c_str());
    record->setShapeScaleAt(at, element->scale);
    record->setShapeRotationAt(at, element->rotation);
    record->setShapeOffsetAt(at, {element->x, element->y});
    record->setShapeIsUcsOrientedAt(at, element->absolute);
    record->setShapeIsUprightAt(at, element->upright);
  }
  status = table->add(record);
  table->close();
  if (status == eOk)
    record->close();
  else
    delete record;
  if (status != eOk) why = entry.name + L": " + acadErrorStatusText(status);
  return status;
}

}  // namespace

ErrorStatus detail::loadLinetypes(AcDbDatabase& db, std::string_view text, std::wstring_view name, std::wstring& why) {
  why.clear();
  const bool all = name == L"*";
  ErrorStatus result = all ? eOk : eUndefinedLineType;
  auto note = [&](ErrorStatus status, const std::wstring& reason) {
    if (result == eOk || result == eUndefinedLineType) {
      result = status;
      why = reason;
    }
  };
  for (const Entry& entry : parseEntries(text)) {
    if (!all && hostCompareNoCase(entry.name, name) != 0) continue;
    if (entry.status != eOk) {
      note(entry.status, entry.why);
      if (all) continue;
      return result;
    }
    if (!detail::findRecord(db.linetypeTableId(), entry.name).isNull()) {
      if (all) continue;
      why = entry.name + L": the drawing has it already";
      return eDuplicateKey;
    }
    std::wstring reason;
    const ErrorStatus status = addEntry(db, entry, reason);
    if (!all) {
      why = reason;
      return status;
    }
    if (status != eOk) note(status, reason);
  }
  if (result == eUndefinedLineType) why = L"no line type " + std::wstring(name);
  return result;
}

ErrorStatus AcDbDatabase::loadLineTypeFile(const wchar_t* linetypeName, const wchar_t* fileName) {
  if (!linetypeName || !fileName) return fail(eNullObjectPointer, L"no line type or no file");
  if (!*linetypeName || !*fileName) return fail(eInvalidInput, L"an empty line type or file name");
  std::vector<uint8_t> bytes;
  const std::optional<std::wstring> found = findOnSupportPath(fileName, bytes);
  if (!found) {
    std::wstring why;
    const ErrorStatus status = detail::readFileBytes(fileName, bytes, why);
    return fail(status == eFileNotFound ? eFileNotFound : eFileAccessErr, why);
  }
  std::wstring why;
  const ErrorStatus status = detail::loadLinetypes(
      *this, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), linetypeName, why);
  if (status != eOk) return fail(status, *found + L": " + why);
  lastError_.clear();
  return eOk;
}

}  // namespace acad
