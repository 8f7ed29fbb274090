/*
 * Gets a menu group's name, its pop-up menus and its ribbon tabs out of a menu file in one of
 * three forms. readMenuFile calls readContents, which takes the bytes from fileBytes and chooses
 * by how they begin: a zip goes through xmlInZip to readMenuXml, XML goes straight to readMenuXml,
 * and other text goes to readMenuSource. The helpers give the reason for a failure as the end of a
 * sentence, such as "is empty", and readMenuFile puts the file's name before it. After a failure
 * the contents are empty.
 */
#include "platform/com/MenuFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <sstream>

#include "platform/win/CodePage.h"
#include "platform/win/Files.h"

namespace com::detail {

namespace {

// A menu file, and a packed file's XML, beyond this is not read: the menu
// names stand at its start, and a damaged size or a device that never ends
// must not take the memory.
constexpr size_t kMaxMenuBytes = 64u << 20;
// The wording of kMaxMenuBytes for messages; the two must be changed together.
constexpr const wchar_t* kMaxMenuText = L"64 MiB";

std::wstring trimmed(std::wstring_view text) {
  const size_t first = text.find_first_not_of(L" \t\r\n");
  if (first == std::wstring_view::npos) return {};
  const size_t last = text.find_last_not_of(L" \t\r\n");
  return std::wstring(text.substr(first, last - first + 1));
}

// Reads the text form line by line. A "***POP" line opens a pop-up section, whose first label in
// brackets names the menu; the remaining lines are passed over until the next section.
void readMenuSource(const std::string& bytes, MenuFileContents& contents) {
  std::istringstream file(bytes);
  std::string raw;
  bool inPopup = false;
  while (std::getline(file, raw)) {
    const std::wstring line = trimmed(win::WideFromAnsi(raw));
    if (line.rfind(L"***MENUGROUP=", 0) == 0) {
      // The prefix "***MENUGROUP=" is 13 characters long. This test has to come before the one for
      // "***", which would match the line as well.
      contents.groupName = trimmed(line.substr(13));
    } else if (line.rfind(L"***", 0) == 0) {
      // "***POP1" switches the search for a label on; another section, such as "***TOOLBARS",
      // switches it off, even if no label was found.
      inPopup = line.rfind(L"***POP", 0) == 0;
    } else if (inPopup && line.rfind(L"**", 0) != 0 && line.rfind(L"//", 0) != 0) {
      // In "ID_Draw [&Draw]" the brackets stand at 8 and 14, so 5 characters from 9 on give
      // "&Draw". Without "[" the second search starts at npos and finds nothing either.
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
  // Collected as UTF-8 and converted once at the end, so a character of several bytes is never
  // converted in pieces. Decoded text is not scanned again: "&amp;lt;" gives "&lt;" and not "<".
  std::string text;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '&') {
      text += raw[i];
      continue;
    }
    const size_t end = raw.find(';', i);
    // An "&" with no ";" after it is no reference; the rest of the text is taken as it stands.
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
      // The digits must be used up to their end and give a code from 1 to 0x10FFFF. "&#x41;" has
      // the digits "41", read in base 16 as 65, the letter A; "&#65;" gives the same.
      if (!digits.empty() && stop && *stop == '\0' && code > 0 && code < 0x110000) decoded = std::wstring(1, static_cast<wchar_t>(code));
    }
    // An unknown or malformed reference is kept literally, with its "&" and ";".
    if (decoded.empty()) {
      text += raw.substr(i, end - i + 1);
    } else {
      text += win::Utf8FromWide(decoded);
    }
    i = end;
  }
  return win::WideFromUtf8(text);
}

// Returns the raw value of an attribute, with references still unresolved; a missing attribute and
// an empty one both give an empty string. A hit counts only after white space and before "=", so
// in DisplayName="x" Name="ACAD" a search for "Name" passes over the end of DisplayName and
// returns ACAD.
std::string attribute(std::string_view tag, std::string_view name) {
  for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
    const bool starts = at > 0 && (tag[at - 1] == ' ' || tag[at - 1] == '\t' || tag[at - 1] == '\n' || tag[at - 1] == '\r');
    size_t i = at + name.size();
    while (i < tag.size() && (tag[i] == ' ' || tag[i] == '\t')) ++i;
    if (!starts || i >= tag.size() || tag[i] != '=') continue;
    ++i;
    while (i < tag.size() && (tag[i] == ' ' || tag[i] == '\t')) ++i;
    if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
    // The value ends at the same kind of quote that opened it, so the other kind may stand inside.
    const size_t close = tag.find(tag[i], i + 1);
    if (close == std::string_view::npos) return {};
    return std::string(tag.substr(i + 1, close - i - 1));
  }
  return {};
}

// Cuts the tag at the first white space, "/" or ">". The caller takes a leading "/" off before, or
// the name of an end tag would come out empty.
std::string_view elementName(std::string_view tag) {
  size_t end = 0;
  while (end < tag.size() && tag[end] != ' ' && tag[end] != '\t' && tag[end] != '\r' && tag[end] != '\n' &&
         tag[end] != '/' && tag[end] != '>')
    ++end;
  return tag.substr(0, end);
}

}  // namespace

// Adds what it finds to the contents and reports no error: XML that breaks off ends the walk, and
// what was found before stays. The group's name is set only while it is empty, so the first
// MenuGroup that has one decides.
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
      // A comment is jumped over as a whole, since tags inside it must not count.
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
      // An end tag or a self-closed root leaves inRoot false, so pop-up elements outside an open
      // root are ignored.
      inRoot = !ending && !empty;
      depth = 0;
    } else if (inRoot && (name == "PopMenu" || name == "PopMenuItem")) {
      if (ending) {
        --depth;
      } else if (!empty) {
        // Self-closed elements are not counted, because no end tag would bring the depth down
        // again.
        ++depth;
        // A top PopMenu brings the depth to 1 and asks for a name; an item inside it brings it to
        // 2 and clears the wish, so the item's own Name is not taken.
        wantName = depth == 1 && name == "PopMenu";
      }
    } else if (inRoot && wantName && depth == 1 && name == "Name" && !ending && !empty) {
      const size_t end = xml.find("</Name", close);
      if (end == std::string_view::npos) return;
      // In "<Name>File</Name>" close is 5 and end is 10, so the 4 characters from 6 on are taken.
      contents.popupNames.push_back(trimmed(xmlText(xml.substr(close + 1, end - close - 1))));
      wantName = false;
      at = end;
      continue;
    }
    at = close;
  }
}

namespace {

std::wstring systemText(int error) { return L"cannot be read (" + win::WideFromUtf8(std::strerror(error)) + L")"; }

// The bytes of a regular file of at most kMaxMenuBytes; false with the reason
// otherwise. Opened without waiting, so that a FIFO is refused instead of
// blocking the host until someone writes to it.
bool fileBytes(const std::string& path, std::string& bytes, std::wstring& reason) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    reason = systemText(errno);
    return false;
  }
  struct stat info {};
  bool read = false;
  if (::fstat(fd, &info) != 0) {
    reason = systemText(errno);
  } else if (S_ISDIR(info.st_mode)) {
    reason = L"is a folder";
  } else if (!S_ISREG(info.st_mode)) {
    reason = L"is no regular file";
  } else if (static_cast<unsigned long long>(info.st_size) > kMaxMenuBytes) {
    reason = std::wstring(L"is larger than ") + kMaxMenuText;
  } else {
    // The file may grow while it is read: at most one byte beyond the limit
    // tells that it did.
    bytes.resize(static_cast<size_t>(info.st_size) + 1);
    // The buffer is one byte larger than the file. For 100 bytes it holds 101: the first read may
    // bring 100, the next brings 0 and ends the loop. Only a file that has grown fills the buffer
    // and has it doubled, up to one byte beyond the limit.
    size_t got = 0;
    read = true;
    while (got < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
      // A signal interrupted the read before any data came, which is no error; the read is tried
      // again.
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        reason = systemText(errno);
        read = false;
        break;
      }
      if (n == 0) break;
      got += static_cast<size_t>(n);
      if (got == bytes.size() && bytes.size() <= kMaxMenuBytes)
        bytes.resize(std::min(bytes.size() * 2, kMaxMenuBytes + 1));
    }
    // Cuts the buffer to the bytes really read, which also covers a file that became shorter
    // meanwhile.
    bytes.resize(got);
    if (read && got > kMaxMenuBytes) {
      reason = std::wstring(L"is larger than ") + kMaxMenuText;
      read = false;
    }
  }
  ::close(fd);
  return read;
}

// The customisation XML inside a zip held in memory; false with the reason
// when the archive is damaged or holds none within the limit.
bool xmlInZip(const std::string& bytes, std::string& xml, std::wstring& reason) {
  zip_error_t error;
  zip_error_init(&error);
  // The 0 tells libzip not to free the buffer. The archive reads from the caller's bytes, so they
  // must stay unchanged until it is discarded.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
  if (!archive) {
    reason = L"is a damaged zip (" + win::WideFromUtf8(zip_error_strerror(&error)) + L")";
    zip_error_fini(&error);
    // Only a successful open takes over the source; after a failed one it still has to be freed
    // here.
    if (source) zip_source_free(source);
    return false;
  }
  zip_error_fini(&error);
  // Looks for the usual name first, without case and in whatever folder of the archive. If that
  // gives -1, the loop takes the first entry that ends in ".cui" in lower case.
  zip_int64_t chosen = zip_name_locate(archive, "MenuGroup.cui", ZIP_FL_NOCASE | ZIP_FL_NODIR);
  const zip_int64_t entries = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; chosen < 0 && i < entries; ++i) {
    // zip_get_name may return null, from which a std::string must not be made; the empty name then
    // fails the length test.
    const std::string name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0) ?: "";
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".cui") == 0) chosen = i;
  }
  bool read = false;
  zip_stat_t info;
  if (chosen < 0) {
    reason = L"holds no customisation file";
  } else if (zip_stat_index(archive, static_cast<zip_uint64_t>(chosen), 0, &info) != 0 ||
             !(info.valid & ZIP_STAT_SIZE)) {
    reason = L"is a damaged zip (" + win::WideFromUtf8(zip_strerror(archive)) + L")";
  } else if (info.size > kMaxMenuBytes) {
    reason = std::wstring(L"holds a customisation file larger than ") + kMaxMenuText;
  } else if (zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(chosen), 0)) {
    // The size comes from the archive's own record and was held against the limit above, before
    // this memory is taken.
    xml.resize(static_cast<size_t>(info.size));
    const zip_int64_t got = zip_fread(file, xml.data(), info.size);
    // One byte more must not come: the entry is as long as it says.
    char beyond;
    read = got == static_cast<zip_int64_t>(info.size) && zip_fread(file, &beyond, 1) == 0;
    if (!read) reason = L"is a damaged zip (" + win::WideFromUtf8(zip_file_strerror(file)) + L")";
    zip_fclose(file);
  } else {
    reason = L"is a damaged zip (" + win::WideFromUtf8(zip_strerror(archive)) + L")";
  }
  // Closes the archive without writing anything and releases the source with it.
  zip_discard(archive);
  return read;
}

bool readContents(const std::wstring& fileName, MenuFileContents& contents, std::wstring& reason) {
  std::string bytes;
  if (!fileBytes(win::linuxPath(fileName), bytes, reason)) return false;
  // A UTF-8 byte order mark is passed over when looking for the first character, so that XML
  // behind it is still known by its "<".
  const size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  const size_t first = bytes.find_first_not_of(" \t\r\n", start);
  if (first == std::string::npos) {
    reason = L"is empty";
    return false;
  }
  // A zip must begin with "PK" at the very first byte, so this test does not skip a mark or
  // blanks.
  if (bytes.compare(0, 2, "PK") == 0) {
    std::string xml;
    if (!xmlInZip(bytes, xml, reason)) return false;
    readMenuXml(xml, contents);
  } else if (bytes[first] == '<') {
    readMenuXml(std::string_view(bytes).substr(first), contents);
  } else {
    readMenuSource(bytes, contents);
  }
  if (contents.groupName.empty()) {
    const size_t slash = fileName.find_last_of(L"/\\");
    const std::wstring base = fileName.substr(slash == std::wstring::npos ? 0 : slash + 1);
    // The name is cut at the first dot: "C:\menus\tools.v2.cuix" gives "tools". A file name
    // without a dot is taken whole.
    contents.groupName = base.substr(0, base.find(L'.'));
  }
  return true;
}

}  // namespace

bool readMenuFile(const std::wstring& fileName, MenuFileContents& contents, std::wstring& reason) {
  // Cleared first, because the readers only add to the contents and readMenuXml keeps a group name
  // that is already there.
  contents = {};
  reason.clear();
  try {
    if (readContents(fileName, contents, reason)) return true;
  } catch (const std::exception& exception) {
    reason = L"cannot be read (" + win::WideFromUtf8(exception.what()) + L")";
  }
  // Drops what was read before the failure, so that no half-filled group reaches the caller.
  contents = {};
  reason = L"menu file " + fileName + L" " + reason;
  return false;
}

}  // namespace com::detail
