// The stand-in's journal: the calls with which modules change the host's state
// (modules loaded, classes, services, commands, reactors, overrules, COM, menu
// groups, what reaches the command line), one text per call in the order they
// were made, so that tests can compare a module's start-up and unload with the
// order it must keep. Every part of the stand-in writes into this one journal;
// it lives in the base library that all of them share.
#pragma once

#include <string>
#include <vector>

namespace win {

class Journal {
 public:
  static void note(std::wstring entry);
  static const std::vector<std::wstring>& entries();
  static void clear();
};

}  // namespace win
