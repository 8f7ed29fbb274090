#include "platform/acad/HostServices.h"

#include "platform/acad/AdsResult.h"
#include "platform/acad/Editor.h"
#include "platform/acad/ResBuf.h"
#include "platform/acad/SelectionSets.h"

namespace acad {

namespace {

struct State {
  std::map<std::wstring, HelpBinding> help;
  int updates = 0, regens = 0, layerChanges = 0;
  std::vector<RedrawCall> redraws;
  ErrorStatus layerChangesStatus = eOk;
  AcColorSettings colours;
  HatchPaletteCall palette;
  int functionCode = -1;
};

State& state() {
  static State value;
  return value;
}

const wchar_t* orEmpty(const wchar_t* text) { return text ? text : L""; }

}  // namespace

int acedSetFunHelp(const wchar_t* name, const wchar_t* helpFile, const wchar_t* topic, int command) {
  if (!name || !*name) return RTERROR;
  state().help[name] = HelpBinding{orEmpty(helpFile), orEmpty(topic), command};
  return RTNORM;
}

const std::map<std::wstring, HelpBinding>& FunctionHelp::bindings() { return state().help; }
void FunctionHelp::clear() { state().help.clear(); }

void acedUpdateDisplay() { ++state().updates; }

int ads_regen() {
  ++state().regens;
  return RTNORM;
}

int acedRedraw(const ads_name entity, int mode) {
  if (mode < 1 || mode > 4) return RTERROR;
  RedrawCall call{AcDbHandle(), mode};
  if (entity && (entity[0] || entity[1])) {
    AcDbObjectId id;
    if (acdbGetObjectId(id, entity) != eOk || id.isNull() || id.isErased()) return RTERROR;
    call.entity = id.handle();
  }
  state().redraws.push_back(call);
  return RTNORM;
}

ErrorStatus acedApplyCurDwgLayerTableChanges() {
  ++state().layerChanges;
  return state().layerChangesStatus;
}

void acadScriptLayerChangesStatus(ErrorStatus status) { state().layerChangesStatus = status; }

int DisplayRecord::updates() { return state().updates; }
int DisplayRecord::regens() { return state().regens; }
const std::vector<RedrawCall>& DisplayRecord::redraws() { return state().redraws; }
int DisplayRecord::layerChangesApplied() { return state().layerChanges; }
void DisplayRecord::clear() {
  state().updates = state().regens = state().layerChanges = 0;
  state().redraws.clear();
}

bool acedGetCurrentColors(AcColorSettings* settings) {
  if (!settings) return false;
  *settings = state().colours;
  return true;
}

void acadSetCurrentColors(const AcColorSettings& settings) { state().colours = settings; }

bool acedHatchPalletteDialog(const wchar_t* currentPattern, bool showCustom, wchar_t*& newPattern) {
  newPattern = nullptr;
  HatchPaletteCall& call = state().palette;
  call.currentPattern = orEmpty(currentPattern);
  call.showCustom = showCustom;
  ++call.calls;
  const ScriptedInput::Answer answer = ScriptedInput::instance().take();
  if (answer.kind != ScriptedInput::Kind::kValue || answer.text.empty()) return false;
  return acutNewString(answer.text.c_str(), newPattern);
}

void acutDelString(wchar_t*& text) {
  delete[] text;
  text = nullptr;
}

const HatchPaletteCall& acadLastHatchPaletteCall() { return state().palette; }

int acedGetFunCode() { return state().functionCode; }
void acadSetFunCode(int code) { state().functionCode = code; }

}  // namespace acad
