// A check of outside data run in a helper process first, for readers that
// trust their input: OpenCASCADE's shape reader dereferences what a damaged
// text fails to give it and can crash or run without end. Internal to the
// stand-in.
#pragma once

#include <string>

namespace acad::detail {

// The check answers whether the text is good; it runs in the helper.
using TextCheck = bool (*)(const std::string& text);

// Whether the check accepts the text without the helper crashing, running out
// of memory or taking longer than a few seconds. The helper is a fork of this
// process, made at the first call and kept for the next ones (one per check;
// a helper that died is made anew). False also when no helper can be made.
bool checkedInIsolation(TextCheck check, const std::string& text);

}  // namespace acad::detail
