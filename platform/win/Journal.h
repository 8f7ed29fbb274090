// The stand-in's journal: the calls with which modules change the host's state
// (modules loaded, classes, services, commands, reactors, overrules, COM, menu
// groups, what reaches the command line), one text per call in the order they
// were made, so that tests can compare a module's start-up and unload with the
// order it must keep. Every part of the stand-in writes into this one journal;
// it lives in the base library that all of them share.
//
// The journal is a window: it keeps the newest entries up to a size
// (kDefaultWindow characters, each entry counting kEntryCost more for what
// holds it; the newest entry always), so that a process that runs long or
// prints much keeps its memory flat. Positions count every entry ever noted,
// so that a position taken before a step still names the step's first entry
// when older ones have left; a test that needs more of the past says so with
// a Window.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace win {

class Journal {
 public:
  static constexpr size_t kDefaultWindow = size_t{1} << 20;
  static constexpr size_t kEntryCost = 32;

  static void note(std::wstring entry);
  // The entries the window holds, oldest first.
  static const std::deque<std::wstring>& entries();
  // The position of the next entry: how many were ever noted.
  static size_t position();
  // The entries from the position on; throws std::out_of_range when the
  // window no longer holds all of them.
  static std::vector<std::wstring> since(size_t position);
  static void clear();

  // Widens (or narrows) the window for its lifetime; the old size returns
  // with its end.
  class Window {
   public:
    explicit Window(size_t characters);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

   private:
    size_t previous_;
  };
};

}  // namespace win
