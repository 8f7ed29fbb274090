// Small host calls with scripted answers or recorded effects: help bindings of
// commands, display updates, redraws and regenerations, layer changes applied, the current display colours,
// the hatch-pattern palette and the function code of an invoked subroutine.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/acad/AdsTypes.h"
#include "platform/acad/DbObjectId.h"
#include "platform/acad/ErrorStatus.h"

namespace acad {

// Binds help to a command or function name: the help file, the topic and the
// command of the help call (RTNORM; RTERROR without a name). A later binding
// of the name replaces the earlier one.
int acedSetFunHelp(const wchar_t* name, const wchar_t* helpFile, const wchar_t* topic, int command);

struct HelpBinding {
  std::wstring file, topic;
  int command = 0;
};

class FunctionHelp {
 public:
  // The bindings by name, in name order (for tests).
  static const std::map<std::wstring, HelpBinding>& bindings();
  static void clear();
};

void acedUpdateDisplay();
int ads_regen();

// Redraws an entity (mode 1 redraw, 2 undraw, 3 highlight, 4 unhighlight), or
// the current view for a null name (both words 0). RTERROR for another mode or
// a name of no entity; recorded (DisplayRecord::redraws).
int acedRedraw(const ads_name entity, int mode);

// Applies the layer table changes of the current drawing to its display:
// recorded (DisplayRecord::layerChangesApplied); answers what a test scripted
// (acadScriptLayerChangesStatus), eOk by default.
ErrorStatus acedApplyCurDwgLayerTableChanges();
void acadScriptLayerChangesStatus(ErrorStatus status);

struct RedrawCall {
  AcDbHandle entity;  // null: the current view
  int mode = 0;
};

// How often the display was updated and the drawing regenerated (for tests).
class DisplayRecord {
 public:
  static int updates();
  static int regens();
  static const std::vector<RedrawCall>& redraws();
  static int layerChangesApplied();
  static void clear();
};

// The display colours as COLORREF values (red in the low byte).
struct AcColorSettings {
  std::uint32_t dwGfxModelBkColor = 0;  // the model-space background
  std::uint32_t dwGfxLayoutBkColor = 0x00FFFFFF;
  std::uint32_t dwParallelBkColor = 0;
  std::uint32_t dwModelCrossHairColor = 0x00FFFFFF;
  std::uint32_t dwLayoutCrossHairColor = 0;
};

// False for a null pointer.
bool acedGetCurrentColors(AcColorSettings* settings);
// The host's parts and tests set the colours.
void acadSetCurrentColors(const AcColorSettings& settings);

// The hatch-pattern palette: the next scripted answer (ScriptedInput) is the
// pattern chosen; none or a cancel close it without a choice (false). The
// chosen name comes as a new text the caller frees with acutDelString.
bool acedHatchPalletteDialog(const wchar_t* currentPattern, bool showCustom, wchar_t*& newPattern);
void acutDelString(wchar_t*& text);

// What the palette was opened with last (for tests).
struct HatchPaletteCall {
  std::wstring currentPattern;
  bool showCustom = false;
  int calls = 0;
};
const HatchPaletteCall& acadLastHatchPaletteCall();

// The function code of the subroutine the host invokes (the invoke-subroutine
// message, DynamicLinker::invokeSubroutine); -1 outside one.
int acedGetFunCode();
// For the dynamic linker: the code while the message runs.
void acadSetFunCode(int code);

}  // namespace acad
