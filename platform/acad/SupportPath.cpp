#include "platform/acad/SupportPath.h"

#include <sstream>

#include "platform/com/HostApplication.h"

namespace acad {

std::vector<std::wstring> detail::supportFolders() {
  std::vector<std::wstring> folders;
  std::wstringstream path(com::HostApplication::instance().preferences().supportPath);
  std::wstring folder;
  while (std::getline(path, folder, L';'))
    if (!folder.empty()) folders.push_back(folder);
  return folders;
}

}  // namespace acad
