#include "platform/win/Cursor.h"

#include <cstdint>

namespace win {

namespace {

// One value per system cursor; a cursor is its identifier's address.
struct SystemCursors {
  char arrow, wait;
};
SystemCursors systemCursors;

HCURSOR shown = reinterpret_cast<HCURSOR>(&systemCursors.arrow);

}  // namespace

HCURSOR LoadCursorW(HINSTANCE instance, const wchar_t* name) {
  if (instance) return nullptr;
  if (name == IDC_ARROW) return reinterpret_cast<HCURSOR>(&systemCursors.arrow);
  if (name == IDC_WAIT) return reinterpret_cast<HCURSOR>(&systemCursors.wait);
  return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR previous = shown;
  shown = cursor;
  return previous;
}

HCURSOR GetCursor() { return shown; }

}  // namespace win
