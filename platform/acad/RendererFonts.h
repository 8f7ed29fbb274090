// Inside the host only: the font a text style's glyphs are drawn in by the
// software renderer (SoftwareRenderer.h). The style names a typeface or a
// font file; the renderer draws with the installed font of that name, or
// with DejaVu Sans, the stand-in's own font, when none is installed (the
// host's shape fonts, "txt" among them, never are).
#pragma once

#include <string>

namespace acad::detail {

inline constexpr const char* kStandInFontFamily = "DejaVu Sans";

// The installed family of the typeface (or, without one, of the font file's
// name without its folder and extension), compared without case; the
// stand-in's family when fontconfig knows no font of that name.
std::string renderFontFamily(const std::wstring& fileName, const std::wstring& typeface);

// cairo's and fontconfig's font caches live as long as the process; released
// at its exit (once asked), so that leak checkers see what the host leaves.
void releaseFontCachesAtExit();

}  // namespace acad::detail
