#include "support/RunProgram.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace qortest {

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

std::string makeTempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "qortest.XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

}  // namespace

TempFile::TempFile(const std::string& name, const std::string& content) : folder_(makeTempFolder()) {
  path_ = folder_ + "/" + name;
  std::ofstream(path_, std::ios::binary) << content;
}

TempFile::~TempFile() {
  std::error_code error;
  std::filesystem::remove_all(folder_, error);
}

ProgramResult runProgram(const std::string& command, const std::string& input) {
  TempFile in("stdin", input);
  const std::string outPath = in.path() + ".out", errPath = in.path() + ".err";
  const std::string line = command + " < '" + in.path() + "' > '" + outPath + "' 2> '" + errPath + "'";
  const int status = std::system(line.c_str());
  ProgramResult result;
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.output = readFile(outPath);
  result.errors = readFile(errPath);
  return result;
}

}  // namespace qortest
