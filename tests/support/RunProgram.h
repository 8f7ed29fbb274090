// Runs a program with a script on its standard input and collects what it prints.
#pragma once

#include <string>

namespace qortest {

struct ProgramResult {
  int exitCode = -1;
  std::string output;  // standard output
  std::string errors;  // standard error
};

// Runs "command" through the shell with "input" on standard input.
ProgramResult runProgram(const std::string& command, const std::string& input = {});

// A file in a fresh temporary folder, removed with the object.
class TempFile {
 public:
  TempFile(const std::string& name, const std::string& content);
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string folder_;
  std::string path_;
};

}  // namespace qortest
