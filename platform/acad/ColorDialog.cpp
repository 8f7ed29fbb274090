/*
 * Plays the colour dialog from one scripted answer and sets the caller's colour only once the
 * whole text has passed. Each call first records its arguments, then takes the answer, so a
 * cancelled call is recorded too.
 */
#include "platform/acad/ColorDialog.h"

#include <cwctype>
#include <sstream>
#include <string>

#include "platform/acad/Editor.h"

namespace acad {

namespace {

// Holds the colour as it was before the call could change it.
ColorDialogCall lastCall;

std::wstring lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

// The numbers of the answer, separated by commas; false when it holds anything else.
bool numbers(const std::wstring& text, int values[3], int& count) {
  std::wistringstream in(text);
  count = 0;
  for (;;) {
    // Reached with three numbers only after a further comma, so "1,2,3," fails here, while "1,2,"
    // fails at the missing number.
    if (count == 3) return false;
    if (!(in >> values[count])) return false;
    ++count;
    wchar_t separator = 0;
    if (!(in >> separator)) return true;
    if (separator != L',') return false;
  }
}

}  // namespace

int acedSetColorDialogTrueColor(AcCmColor& color, bool allowMetaColor, const AcCmColor& curLayerColor, int tabs) {
  lastCall = ColorDialogCall{color, allowMetaColor, curLayerColor, tabs};
  const ScriptedInput::Answer answer = ScriptedInput::instance().take();
  if (answer.kind != ScriptedInput::Kind::kValue) return 0;
  const std::wstring text = lower(answer.text);
  if (allowMetaColor && (text == L"bylayer" || text == L"byblock")) {
    text == L"bylayer" ? color.setByLayer() : color.setByBlock();
    return 1;
  }
  int values[3] = {};
  int count = 0;
  if (!numbers(text, values, count)) return 0;
  for (int i = 0; i < count; ++i)
    if (values[i] < 0 || values[i] > 255) return 0;
  // The tabs decide which form counts: "255,0,0" needs the true colour tab, "7" the index tab. Two
  // numbers, or a lone 0, fall through to 0.
  if (count == 3 && (tabs & kTrueColorTab))
    return color.setRGB(values[0], values[1], values[2]) == eOk ? 1 : 0;
  if (count == 1 && (tabs & kACITab) && values[0] >= 1)
    return color.setColorIndex(static_cast<uint16_t>(values[0])) == eOk ? 1 : 0;
  return 0;
}

const ColorDialogCall& acadLastColorDialogCall() { return lastCall; }

}  // namespace acad
