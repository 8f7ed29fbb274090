#include "platform/acad/RendererFonts.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <filesystem>

#include "platform/win/CodePage.h"

namespace acad::detail {

namespace {

// Whether fontconfig's best match for the family carries that family's name:
// it answers its default font for a name it does not know.
bool installed(const std::string& family) {
  if (family.empty()) return false;
  releaseFontCachesAtExit();
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  bool found = false;
  FcChar8* name = nullptr;
  for (int i = 0; match && !found && FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
    found = FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family.c_str())) == 0;
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return found;
}

}  // namespace

std::string renderFontFamily(const std::wstring& fileName, const std::wstring& typeface) {
  std::wstring name = typeface;
  if (name.empty()) {
    std::wstring file = fileName;
    for (wchar_t& c : file)
      if (c == L'\\') c = L'/';
    name = std::filesystem::path(file).stem().wstring();
  }
  const std::string family = win::Utf8FromWide(name);
  return installed(family) ? family : kStandInFontFamily;
}

void releaseFontCachesAtExit() {
  static const bool registered = [] {
    // No cairo object outlives a drawing, so none is left at the exit.
    return std::atexit([] {
      cairo_debug_reset_static_data();
      FcFini();
    }) == 0;
  }();
  (void)registered;
}

}  // namespace acad::detail
