#include "platform/acad/HostViewCommands.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cwctype>
#include <string>
#include <vector>

#include "platform/acad/CommandLine.h"
#include "platform/acad/CommandStack.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntity.h"
#include "platform/acad/DbLimits.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/DbViewTables.h"
#include "platform/acad/DbVisualStyle.h"
#include "platform/acad/Documents.h"
#include "platform/acad/Editor.h"
#include "platform/acad/HostText.h"
#include "platform/acad/ResBuf.h"

namespace acad {

int acedCommandS(int rtype, ...) {
  std::vector<std::wstring> values;
  va_list args;
  va_start(args, rtype);
  for (int type = rtype; type != RTNONE; type = va_arg(args, int)) {
    if (type == RTSTR) {
      const wchar_t* text = va_arg(args, const wchar_t*);
      values.emplace_back(text ? text : L"");
    } else if (type == RTREAL) {
      values.push_back(std::to_wstring(va_arg(args, double)));
    } else if (type == RTSHORT) {
      values.push_back(std::to_wstring(va_arg(args, int)));
    } else if (type == RTPOINT || type == RT3DPOINT) {
      const double* point = va_arg(args, const double*);
      std::wstring text;
      for (int i = 0; i < (type == RTPOINT ? 2 : 3); ++i) text += (i ? L"," : L"") + std::to_wstring(point[i]);
      values.push_back(text);
    } else {
      va_end(args);
      return RTERROR;
    }
  }
  va_end(args);
  if (values.empty()) return RTERROR;
  std::vector<ScriptedInput::Answer> answers;
  for (size_t i = 1; i < values.size(); ++i) answers.push_back({ScriptedInput::Kind::kValue, values[i]});
  ScriptedInput::instance().prepend(answers);
  if (acedRegCmds()->runCommand(values.front().c_str()) != eOk) {
    // The answers were the command's; an unknown command leaves none behind.
    for (size_t i = 0; i < answers.size(); ++i) ScriptedInput::instance().take();
    return RTERROR;
  }
  return RTNORM;
}

namespace {

// The next answer of the running command, without a leading "_" (the
// international form of an option) and in lower case.
bool option(const wchar_t* prompt, std::wstring& answer) {
  wchar_t text[133] = {};
  if (acedGetString(0, prompt, text, 133) != RTNORM) return false;
  answer = text;
  if (!answer.empty() && answer.front() == L'_') answer.erase(0, 1);
  std::transform(answer.begin(), answer.end(), answer.begin(), [](wchar_t c) { return std::towlower(c); });
  return true;
}

void invalid() { CommandLine::instance().print(L"\nInvalid option keyword."); }

AcDbDatabase* working() { return acdbHostApplicationServicesWorkingDatabase(); }

// The extents of model space; the limits when it shows nothing.
AcDbExtents modelExtents(AcDbDatabase* database) {
  AcDbExtents box = detail::modelSpaceExtents(database);
  if (box.isEmpty()) {
    const AcGePoint2d low = acdbLimmin(database), high = acdbLimmax(database);
    box = AcDbExtents({low.x, low.y, 0}, {high.x, high.y, 0});
  }
  return box;
}

// The live view shows the box whole, in its direction, twist and shape. A
// box too large for any view (its size beyond the largest number, as
// coordinates near ±1e308 give it) leaves the view as it was: a view that is
// no number could be neither shown nor saved. The extents' setters refuse
// what is not finite themselves.
void showExtents(AcDbDatabase* database) {
  const AcDbExtents box = modelExtents(database);
  acdbSetExtmin(database, box.minPoint());
  acdbSetExtmax(database, box.maxPoint());
  AcDbViewportTableRecord* live = detail::liveView(database);
  AcGeVector3d x, y;
  detail::screenAxes(live->viewDirection(), live->viewTwist(), x, y);
  const AcGePoint3d low = box.minPoint(), high = box.maxPoint();
  // Halved first, so that the middle of two large coordinates stays a number.
  const AcGePoint3d middle(low.x / 2 + high.x / 2, low.y / 2 + high.y / 2, low.z / 2 + high.z / 2);
  double xLow = 0, xHigh = 0, yLow = 0, yHigh = 0;
  for (int corner = 0; corner < 8; ++corner) {
    const AcGePoint3d p(corner & 1 ? high.x : low.x, corner & 2 ? high.y : low.y, corner & 4 ? high.z : low.z);
    const AcGeVector3d v = p - middle;
    xLow = std::min(xLow, v.dotProduct(x));
    xHigh = std::max(xHigh, v.dotProduct(x));
    yLow = std::min(yLow, v.dotProduct(y));
    yHigh = std::max(yHigh, v.dotProduct(y));
  }
  const double aspect = live->width() / live->height();
  const double width = std::max(xHigh - xLow, 1e-6), height = std::max(yHigh - yLow, 1e-6);
  const double viewHeight = width / height > aspect ? width / aspect : height;
  if (!std::isfinite(middle.x) || !std::isfinite(middle.y) || !std::isfinite(middle.z) ||
      !std::isfinite(viewHeight) || !std::isfinite(viewHeight * aspect))
    return;
  live->setTarget(middle);
  live->setCenterPoint({0, 0});
  live->setHeight(viewHeight);
  live->setWidth(viewHeight * aspect);
}

void finish() {
  acedVports2VportTableRecords();
  acedEditor()->viewChanged();
}

void zoom() {
  AcDbDatabase* database = working();
  std::wstring answer;
  if (!database || !option(L"\nSpecify corner of window, enter a scale factor (nX or nXP), or\n"
                           L"[All/Center/Dynamic/Extents/Previous/Scale/Window/Object] <real time>: ",
                           answer))
    return;
  if (answer != L"e" && answer != L"extents") return invalid();
  showExtents(database);
  finish();
}

void visualStyles() {
  AcDbDatabase* database = working();
  std::wstring answer;
  if (!database || !option(L"\nEnter an option [set Current/Saveas/Rename/Delete/?]: ", answer)) return;
  if (answer != L"c" && answer != L"current") return invalid();
  if (!option(L"\nEnter an option [2dwireframe/Wireframe/Hidden/Realistic/Conceptual/Shaded/shades of Gray] "
              L"<2dwireframe>: ",
              answer))
    return;
  static const std::pair<const wchar_t*, const wchar_t*> kOptions[] = {
      {L"2", L"2dWireframe"}, {L"w", L"Wireframe"}, {L"h", L"Hidden"},        {L"r", L"Realistic"},
      {L"c", L"Conceptual"},  {L"s", L"Shaded"},    {L"g", L"Shades of Gray"}};
  auto found = std::find_if(std::begin(kOptions), std::end(kOptions), [&](auto& o) { return answer == o.first; });
  if (found == std::end(kOptions)) return invalid();
  // 2D wireframe is the style of a record without one.
  const AcDbObjectId style = answer == L"2" ? AcDbObjectId::kNull : acdbVisualStyleId(database, found->second);
  if (detail::liveView(database)->setVisualStyle(style) != eOk) return invalid();
  finish();
}

void view() {
  AcDbDatabase* database = working();
  std::wstring answer;
  if (!database ||
      !option(L"\nEnter an option [?/Delete/Orthographic/Restore/Save/sEttings/Window/Top/Bottom/Left/Right/"
              L"Front/Back/SW iso/SE iso/NE iso/NW iso]: ",
              answer))
    return;
  struct Side {
    const wchar_t* option;
    AcGeVector3d direction;
  };
  static const Side kSides[] = {
      {L"top", {0, 0, 1}},     {L"bottom", {0, 0, -1}}, {L"left", {-1, 0, 0}},   {L"right", {1, 0, 0}},
      {L"front", {0, -1, 0}},  {L"back", {0, 1, 0}},    {L"swiso", {-1, -1, 1}}, {L"seiso", {1, -1, 1}},
      {L"neiso", {1, 1, 1}},   {L"nwiso", {-1, 1, 1}}};
  auto found = std::find_if(std::begin(kSides), std::end(kSides), [&](const Side& s) { return answer == s.option; });
  if (found == std::end(kSides)) return invalid();
  AcDbViewportTableRecord* live = detail::liveView(database);
  live->setViewDirection(found->direction);
  live->setViewTwist(0);
  showExtents(database);
  finish();
}

}  // namespace

void detail::addHostViewCommands(AcEdCommandStack& stack) {
  stack.addCommand(L"ACAD_MAIN", L"ZOOM", L"ZOOM", ACRX_CMD_TRANSPARENT, zoom);
  stack.addCommand(L"ACAD_MAIN", L"-VISUALSTYLES", L"-VISUALSTYLES", ACRX_CMD_MODAL, visualStyles);
  stack.addCommand(L"ACAD_MAIN", L"-VIEW", L"-VIEW", ACRX_CMD_MODAL, view);
}

}  // namespace acad
