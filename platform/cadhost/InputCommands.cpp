#include "platform/cadhost/InputCommands.h"

#include <cwchar>
#include <map>
#include <string>
#include <vector>

#include "platform/acad/CommandLine.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/Documents.h"
#include "platform/acad/HostEditCommands.h"
#include "platform/acad/HostWindows.h"
#include "platform/acad/Jig.h"
#include "platform/acad/SelectionSets.h"
#include "platform/cadhost/ScriptRunner.h"
#include "platform/mfc/Dialog.h"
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

bool whole(const std::string& text, int& value) {
  try {
    size_t used = 0;
    value = std::stoi(text, &used);
    return used == text.size();
  } catch (...) {
    return false;
  }
}

// One step of "dialog"; false when the arguments do not make one.
bool dialogStep(const ScriptRunner::Arguments& args, mfc::DialogStep& step) {
  using Kind = mfc::DialogStep::Kind;
  struct Form {
    Kind kind;
    size_t count;  // arguments after the step word
    bool id, text, pair;
  };
  static const std::map<std::string, Form> forms{
      {"choose", {Kind::kChoose, 2, true, true, false}},     {"tab", {Kind::kTab, 2, true, false, false}},
      {"type", {Kind::kType, 2, true, true, false}},         {"leave", {Kind::kLeave, 1, true, false, false}},
      {"click", {Kind::kClick, 1, true, false, false}},      {"show", {Kind::kShow, 1, true, false, false}},
      {"close", {Kind::kClose, 0, false, false, false}},     {"minimize", {Kind::kMinimize, 0, false, false, false}},
      {"restore", {Kind::kRestore, 0, false, false, false}}, {"move", {Kind::kMove, 2, false, false, true}},
      {"size", {Kind::kSize, 2, false, false, true}}};
  if (args.size() < 2) return false;
  const auto form = forms.find(args[1]);
  if (form == forms.end() || args.size() != form->second.count + 2) return false;
  step.kind = form->second.kind;
  if (form->second.pair) return whole(args[2], step.x) && whole(args[3], step.y);
  if (form->second.id && !whole(args[2], step.id)) return false;
  if (step.kind == Kind::kTab) return whole(args[3], step.x);
  if (form->second.text) step.text = acad::fromUtf8(args[3]);
  return true;
}

// The live object of the handle in the document.
bool objectOfHandle(AcApDocument* document, const std::string& text, acad::AcDbObjectId& id) {
  const acad::AcDbHandle handle(acad::fromUtf8(text).c_str());
  return !handle.isNull() && document->database()->getAcDbObjectId(id, false, handle) == acad::eOk && !id.isErased();
}

}  // namespace

void addInputCommands(ScriptRunner& runner) {
  // aperture reject on|off: the host refuses selections under the aperture.
  runner.addDirective("aperture", "aperture reject on|off",
                      [](ScriptRunner& runner, const ScriptRunner::Arguments& args) {
                        bool on = false;
                        if (args.size() < 2 || args[1] != "reject" || !onOff(args, 2, on)) {
                          return runner.usage("aperture");
                        }
                        acad::acadSetApertureReject(on);
                        return true;
                      });
  // select H1 H2 ...: the pick-first set of the current document.
  runner.addDirective("select", "select <handle> ...", [](ScriptRunner& runner, const ScriptRunner::Arguments& args) {
    AcApDocument* document = AcApDocManager::instance().curDocument();
    if (!document) {
      runner.error("select: no drawing is open");
      return false;
    }
    std::vector<acad::AcDbObjectId> members;
    for (size_t i = 1; i < args.size(); ++i) {
      acad::AcDbObjectId id;
      if (!objectOfHandle(document, args[i], id)) {
        runner.error("select: no object has the handle " + args[i]);
        return false;
      }
      members.push_back(id);
    }
    acad::detail::setPickFirst(document, members);
    return true;
  });
  runner.addDirective("pickfirst", "pickfirst", [](ScriptRunner& runner, const ScriptRunner::Arguments&) {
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
  // grips [move <handle> <index> <x> <y> [<z>]]: the grips the host shows for
  // the pick-first set, one line per entity, or one grip dragged to a point.
  runner.addDirective(
      "grips", "grips [move <handle> <index> <x> <y> [<z>]]",
      [](ScriptRunner& runner, const ScriptRunner::Arguments& args) {
        AcApDocument* document = AcApDocManager::instance().curDocument();
        if (!document) {
          runner.error("grips: no drawing is open");
          return false;
        }
        if (args.size() == 1) {
          for (const acad::AcadGrips& grips : acad::acadPickFirstGrips(document)) {
            std::wstring text = L"\ngrips " + grips.entity.handle().getIntoAsciiBuffer() + L":";
            for (const acad::AcGePoint3d& point : grips.points) text += L" " + coordinates(point);
            if (grips.points.empty()) text += L" none";
            acad::CommandLine::instance().print(text);
          }
          return true;
        }
        double xyz[3] = {0, 0, 0};
        int index = 0;
        bool valid = (args.size() == 6 || args.size() == 7) && args[1] == "move" && whole(args[3], index);
        for (size_t i = 4; valid && i < args.size(); ++i) valid = ScriptRunner::number(args[i], xyz[i - 4]);
        if (!valid) return runner.usage("grips");
        acad::AcDbObjectId id;
        if (!objectOfHandle(document, args[2], id)) {
          runner.error("grips: no object has the handle " + args[2]);
          return false;
        }
        const acad::ErrorStatus status = acad::acadMoveGrip(id, index, {xyz[0], xyz[1], xyz[2]});
        if (status != acad::eOk) {
          runner.error("grips: the grip does not move (" + acad::toUtf8(acad::acadErrorStatusText(status)) + ")");
          return false;
        }
        return true;
      });
  // drawn: what the last drag drew, step by step.
  runner.addDirective("drawn", "drawn", [](ScriptRunner&, const ScriptRunner::Arguments&) {
    const auto& steps = acad::AcEdJig::lastDragDrawings();
    for (size_t step = 0; step < steps.size(); ++step)
      for (const acad::AcGiDrawnEntity& entity : steps[step]) {
        std::wstring text = L"\ndrawn " + std::to_wstring(step + 1) + L" " + entity.className;
        for (const acad::AcGePoint3d& point : entity.points) text += L" " + coordinates(point);
        acad::CommandLine::instance().print(text);
      }
    return true;
  });
  // dialog <step>: the operator's next step in the next modal dialog the
  // kernel shows (queued; a dialog that runs out of steps is closed):
  //   choose <id> <item text> | tab <id> <index> | type <id> <text> |
  //   leave <id> | click <id> | close | move <x> <y> | size <cx> <cy> |
  //   minimize | restore | show <id>
  // "show" prints each control of the id as
  // "dialog <kind> <id>: '<text>' enabled|disabled visible|hidden [readonly]".
  mfc::DialogScript::setOutput([](const std::wstring& line) { acad::CommandLine::instance().print(L"\n" + line); });
  runner.addDirective(
      "dialog",
      "dialog choose <id> <text> | tab <id> <index> | type <id> <text> | leave <id> | click <id> | close | "
      "move <x> <y> | size <cx> <cy> | minimize | restore | show <id>",
      [](ScriptRunner& runner, const ScriptRunner::Arguments& args) {
        mfc::DialogStep step{};
        if (!dialogStep(args, step)) {
          return runner.usage("dialog");
        }
        mfc::DialogScript::push(std::move(step));
        return true;
      });
  // modal on|off: a module's modal dialog comes up in front and disables the
  // main window, or goes and gives the main window back.
  runner.addDirective("modal", "modal on|off", [](ScriptRunner& runner, const ScriptRunner::Arguments& args) {
    bool on = false;
    if (!onOff(args, 1, on)) {
      return runner.usage("modal");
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
