// Inside the host only: the folders of the host's support path, where the
// host looks for the files a drawing names without a folder (hatch
// patterns, line-type and shape files).
#pragma once

#include <string>
#include <vector>

namespace acad::detail {

// The entries of the support path, ";" apart, empty ones left out.
std::vector<std::wstring> supportFolders();

}  // namespace acad::detail
