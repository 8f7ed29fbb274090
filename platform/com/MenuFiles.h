// The menu files the host loads menu groups from: only the group's name and
// the names of its pop-up menus are read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace com::detail {

struct MenuFileContents {
  std::wstring groupName;
  std::vector<std::wstring> popupNames;
  std::vector<std::wstring> ribbonTabs;
};

// By content, whatever the extension: a zip (".cuix") holding the
// customisation XML ("MenuGroup.cui", else the first ".cui" entry); the XML
// itself (".cui": the MenuGroup element's Name, each PopMenu's first Name
// below PopMenuRoot, each RibbonTabSource's Text); or the menu source in text form ("***MENUGROUP=", the
// first bracketed label of each "***POP<n>" section). The group is named
// after the file (up to its first ".") when the file names none. Only a
// regular file of at most 64 MiB is read (a FIFO is not waited on); false,
// with contents empty and the reason ("menu file <name> is empty"), for one
// that is none, is empty, cannot be read, or is a zip that is damaged or
// holds no customisation XML within the limit. Nothing is thrown.
bool readMenuFile(const std::wstring& fileName, MenuFileContents& contents, std::wstring& reason);

// The XML form, for tests.
void readMenuXml(std::string_view xml, MenuFileContents& contents);

}  // namespace com::detail
