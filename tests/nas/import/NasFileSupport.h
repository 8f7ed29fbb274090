// What the tests of the reading pass and its NDT files share: files written in
// place and the messages and traces printed since the last look.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/acad/CommandLine.h"

namespace nastest {

inline void writeFile(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Everything printed on the command line since the last call.
inline std::wstring takeTranscript() {
  std::wstring transcript = acad::CommandLine::instance().transcript();
  acad::CommandLine::instance().clearTranscript();
  return transcript;
}

inline bool contains(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

}  // namespace nastest
