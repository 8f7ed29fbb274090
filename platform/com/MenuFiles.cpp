#include "platform/com/MenuFiles.h"

#include <zip.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/win/CodePage.h"
#include "platform/win/Files.h"

namespace com::detail {

namespace {

// A packed file's XML beyond this is not read: the menu names stand at its
// start, and a damaged size must not take the memory.
constexpr zip_uint64_t kMaxXmlBytes = 64u << 20;

std::wstring trimmed(std::wstring_view text) {
  const size_t first = text.find_first_not_of(L" \t\r\n");
  if (first == std::wstring_view::npos) return {};
  const size_t last = text.find_last_not_of(L" \t\r\n");
  return std::wstring(text.substr(first, last - first + 1));
}

void readMenuSource(const std::string& bytes, MenuFileContents& contents) {
  std::istringstream file(bytes);
  std::string raw;
  bool inPopup = false;
  while (std::getline(file, raw)) {
    const std::wstring line = trimmed(win::WideFromAnsi(raw));
    if (line.rfind(L"***MENUGROUP=", 0) == 0) {
      contents.groupName = trimmed(line.substr(13));
    } else if (line.rfind(L"***", 0) == 0) {
      inPopup = line.rfind(L"***POP", 0) == 0;
    } else if (inPopup && line.rfind(L"**", 0) != 0 && line.rfind(L"//", 0) != 0) {
      const size_t open = line.find(L'['), close = line.find(L']', open);
      if (open != std::wstring::npos && close != std::wstring::npos) {
        contents.popupNames.push_back(line.substr(open + 1, close - open - 1));
        inPopup = false;
      }
    }
  }
}

// Text of XML with its five named entities and character references resolved.
std::wstring xmlText(std::string_view raw) {
  std::string text;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '&') {
      text += raw[i];
      continue;
    }
    const size_t end = raw.find(';', i);
    if (end == std::string_view::npos) {
      text += raw.substr(i);
      break;
    }
    const std::string_view entity = raw.substr(i + 1, end - i - 1);
    std::wstring decoded;
    if (entity == "amp") decoded = L"&";
    else if (entity == "lt") decoded = L"<";
    else if (entity == "gt") decoded = L">";
    else if (entity == "quot") decoded = L"\"";
    else if (entity == "apos") decoded = L"'";
    else if (entity.size() > 1 && entity[0] == '#') {
      const bool hex = entity[1] == 'x' || entity[1] == 'X';
      const std::string digits(entity.substr(hex ? 2 : 1));
      char* stop = nullptr;
      const unsigned long code = std::strtoul(digits.c_str(), &stop, hex ? 16 : 10);
      if (!digits.empty() && stop && *stop == '\0' && code > 0 && code < 0x110000) decoded = std::wstring(1, static_cast<wchar_t>(code));
    }
    if (decoded.empty()) {
      text += raw.substr(i, end - i + 1);
    } else {
      text += win::Utf8FromWide(decoded);
    }
    i = end;
  }
  return win::WideFromUtf8(text);
}

std::string attribute(std::string_view tag, std::string_view name) {
  for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
    const bool starts = at > 0 && (tag[at - 1] == ' ' || tag[at - 1] == '\t' || tag[at - 1] == '\n' || tag[at - 1] == '\r');
    size_t i = at + name.size();
    while (i < tag.size() && (tag[i] == ' ' || tag[i] == '\t')) ++i;
    if (!starts || i >= tag.size() || tag[i] != '=') continue;
    ++i;
    while (i < tag.size() && (tag[i] == ' ' || tag[i] == '\t')) ++i;
    if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
    const size_t close = tag.find(tag[i], i + 1);
    if (close == std::string_view::npos) return {};
    return std::string(tag.substr(i + 1, close - i - 1));
  }
  return {};
}

std::string_view elementName(std::string_view tag) {
  size_t end = 0;
  while (end < tag.size() && tag[end] != ' ' && tag[end] != '\t' && tag[end] != '\r' && tag[end] != '\n' &&
         tag[end] != '/' && tag[end] != '>')
    ++end;
  return tag.substr(0, end);
}

}  // namespace

void readMenuXml(std::string_view xml, MenuFileContents& contents) {
  // The elements are walked as a stream of tags; depth counts PopMenu and
  // PopMenuItem elements below PopMenuRoot, so that only a top pop-up's own
  // first Name names it.
  bool inRoot = false, wantName = false;
  int depth = 0;
  for (size_t at = xml.find('<'); at != std::string_view::npos; at = xml.find('<', at + 1)) {
    if (xml.compare(at, 4, "<!--") == 0) {
      const size_t end = xml.find("-->", at);
      if (end == std::string_view::npos) return;
      at = end;
      continue;
    }
    const size_t close = xml.find('>', at);
    if (close == std::string_view::npos) return;
    const std::string_view tag = xml.substr(at + 1, close - at - 1);
    const bool ending = !tag.empty() && tag[0] == '/';
    const bool empty = !tag.empty() && tag.back() == '/';
    const std::string_view name = elementName(ending ? tag.substr(1) : tag);
    if (name == "MenuGroup" && !ending && contents.groupName.empty()) {
      contents.groupName = xmlText(attribute(tag, "Name"));
    } else if (name == "RibbonTabSource" && !ending) {
      if (std::wstring text = trimmed(xmlText(attribute(tag, "Text"))); !text.empty())
        contents.ribbonTabs.push_back(std::move(text));
    } else if (name == "PopMenuRoot") {
      inRoot = !ending && !empty;
      depth = 0;
    } else if (inRoot && (name == "PopMenu" || name == "PopMenuItem")) {
      if (ending) {
        --depth;
      } else if (!empty) {
        ++depth;
        wantName = depth == 1 && name == "PopMenu";
      }
    } else if (inRoot && wantName && depth == 1 && name == "Name" && !ending && !empty) {
      const size_t end = xml.find("</Name", close);
      if (end == std::string_view::npos) return;
      contents.popupNames.push_back(trimmed(xmlText(xml.substr(close + 1, end - close - 1))));
      wantName = false;
      at = end;
      continue;
    }
    at = close;
  }
}

namespace {

// The customisation XML inside a zip; empty when there is none.
std::string xmlInZip(const std::string& path) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
  if (!archive) return {};
  zip_int64_t chosen = zip_name_locate(archive, "MenuGroup.cui", ZIP_FL_NOCASE | ZIP_FL_NODIR);
  const zip_int64_t entries = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; chosen < 0 && i < entries; ++i) {
    const std::string name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0) ?: "";
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".cui") == 0) chosen = i;
  }
  std::string xml;
  zip_stat_t info;
  if (chosen >= 0 && zip_stat_index(archive, static_cast<zip_uint64_t>(chosen), 0, &info) == 0 &&
      (info.valid & ZIP_STAT_SIZE) && info.size <= kMaxXmlBytes) {
    if (zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(chosen), 0)) {
      xml.resize(static_cast<size_t>(info.size));
      const zip_int64_t got = zip_fread(file, xml.data(), info.size);
      xml.resize(got > 0 ? static_cast<size_t>(got) : 0);
      zip_fclose(file);
    }
  }
  zip_discard(archive);
  return xml;
}

}  // namespace

bool readMenuFile(const std::wstring& fileName, MenuFileContents& contents) {
  const std::string path = win::linuxPath(fileName);
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  contents = {};
  const size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  const size_t first = bytes.find_first_not_of(" \t\r\n", start);
  if (bytes.compare(0, 2, "PK") == 0) {
    readMenuXml(xmlInZip(path), contents);
  } else if (first != std::string::npos && bytes[first] == '<') {
    readMenuXml(std::string_view(bytes).substr(first), contents);
  } else {
    readMenuSource(bytes, contents);
  }
  if (contents.groupName.empty()) {
    const size_t slash = fileName.find_last_of(L"/\\");
    const std::wstring base = fileName.substr(slash == std::wstring::npos ? 0 : slash + 1);
    contents.groupName = base.substr(0, base.find(L'.'));
  }
  return true;
}

}  // namespace com::detail
