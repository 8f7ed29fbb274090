#include "platform/cadhost/InputCommands.h"

#include <cwchar>
#include <string>
#include <vector>

#include "platform/acad/CommandLine.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/Documents.h"
#include "platform/acad/HostWindows.h"
#include "platform/acad/Jig.h"
#include "platform/acad/SelectionSets.h"
#include "platform/cadhost/ScriptRunner.h"
#include "platform/win/Window.h"

namespace cadhost {

namespace {

using acad::AcApDocManager;
using acad::AcApDocument;

bool onOff(const ScriptRunner::Arguments& args, size_t at, bool& on) {
  if (args.size() != at + 1 || (args[at] != "on" && args[at] != "off")) return false;
  on = args[at] == "on";
  return true;
}

std::wstring coordinates(const acad::AcGePoint3d& point) {
  wchar_t text[96];
  std::swprintf(text, sizeof text / sizeof *text, L"%g,%g,%g", point.x, point.y, point.z);
  return text;
}

// The window of a module's modal dialog while "modal on" holds.
win::HWND dialog = nullptr;

}  // namespace

void addInputCommands(ScriptRunner& runner) {
  // aperture reject on|off: the host refuses selections under the aperture.
  runner.addDirective("aperture", [](ScriptRunner& runner, const ScriptRunner::Arguments& args) {
    bool on = false;
    if (args.size() < 2 || args[1] != "reject" || !onOff(args, 2, on)) {
      runner.error("usage: aperture reject on|off");
      return false;
    }
    acad::acadSetApertureReject(on);
    return true;
  });
  // select H1 H2 ...: the pick-first set of the current document.
  runner.addDirective("select", [](ScriptRunner& runner, const ScriptRunner::Arguments& args) {
    AcApDocument* document = AcApDocManager::instance().curDocument();
    if (!document) {
      runner.error("select: no drawing is open");
      return false;
    }
    std::vector<acad::AcDbObjectId> members;
    for (size_t i = 1; i < args.size(); ++i) {
      acad::AcDbObjectId id;
      const acad::AcDbHandle handle(acad::fromUtf8(args[i]).c_str());
      if (handle.isNull() || document->database()->getAcDbObjectId(id, false, handle) != acad::eOk ||
          id.isErased()) {
        runner.error("select: no object has the handle " + args[i]);
        return false;
      }
      members.push_back(id);
    }
    acad::detail::setPickFirst(document, members);
    return true;
  });
  runner.addDirective("pickfirst", [](ScriptRunner& runner, const ScriptRunner::Arguments&) {
    AcApDocument* document = AcApDocManager::instance().curDocument();
    if (!document) {
      runner.error("pickfirst: no drawing is open");
      return false;
    }
    std::wstring text = L"\npick-first:";
    for (const acad::AcDbObjectId& id : document->pickFirst()) text += L" " + id.handle().getIntoAsciiBuffer();
    if (document->pickFirst().empty()) text += L" none";
    acad::CommandLine::instance().print(text);
    return true;
  });
  // drawn: what the last drag drew, step by step.
  runner.addDirective("drawn", [](ScriptRunner&, const ScriptRunner::Arguments&) {
    const auto& steps = acad::AcEdJig::lastDragDrawings();
    for (size_t step = 0; step < steps.size(); ++step)
      for (const acad::AcGiDrawnEntity& entity : steps[step]) {
        std::wstring text = L"\ndrawn " + std::to_wstring(step + 1) + L" " + entity.className;
        for (const acad::AcGePoint3d& point : entity.points) text += L" " + coordinates(point);
        acad::CommandLine::instance().print(text);
      }
    return true;
  });
  // modal on|off: a module's modal dialog comes up in front and disables the
  // main window, or goes and gives the main window back.
  runner.addDirective("modal", [](ScriptRunner& runner, const ScriptRunner::Arguments& args) {
    bool on = false;
    if (!onOff(args, 1, on)) {
      runner.error("usage: modal on|off");
      return false;
    }
    const win::HWND main = acad::AcUiMainWindow()->m_hWnd;
    if (on && !dialog) {
      dialog = win::WindowStation::create(L"module dialog");
      win::SetForegroundWindow(dialog);
      win::SetFocus(dialog);
      win::EnableWindow(main, win::FALSE);
    } else if (!on && dialog) {
      win::EnableWindow(main, win::TRUE);
      win::WindowStation::destroy(dialog);
      dialog = nullptr;
      win::SetForegroundWindow(main);
      win::SetFocus(main);
    }
    return true;
  });
}

}  // namespace cadhost
