// A module with host commands for the cadhost tests of the editor's input:
// TESTSSGET selects with the prompt the kernel's input events use and prints
// the number of objects it got; TESTPICK asks for a point and selects what
// lies under the aperture there; TESTJIG drags a line from the origin to the
// cursor and prints every sample, every update and the drag's status;
// TESTWINDOWS prints the state of the main window.
#include <cwchar>
#include <string>

#include "platform/acad/AppMessages.h"
#include "platform/acad/CommandStack.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DynamicLinker.h"
#include "platform/acad/Editor.h"
#include "platform/acad/EditorInput.h"
#include "platform/acad/HostWindows.h"
#include "platform/acad/Jig.h"
#include "platform/acad/SelectionSets.h"
#include "platform/win/Window.h"

namespace {

using namespace acad;

resbuf* onKeyword(const wchar_t* keyword) {
  return acutBuildList(RTSTR, (std::wstring(L"\nSchlüsselwort ") + keyword).c_str(), 0);
}

void testSsget() {
  const wchar_t* prompts[] = {L"\nObjekte wählen [Fenster]: ", L"\nObjekte entfernen: "};
  SelectionKeywordCallback before = nullptr;
  acedSSGetKwordCallbackPtr(&before);
  acedSSSetKwordCallbackPtr(onKeyword);
  ads_name set = {0, 0};
  const int status = acedSSGet(L"_+.+W:S:E:$:K", prompts, L"Fenster _ Fenster", nullptr, set);
  acedSSSetKwordCallbackPtr(before);
  int32_t length = 0;
  if (status == RTNORM && acedSSLength(set, &length) == RTNORM) acutPrintf(L"\n%d Objekte", length);
  else acutPrintf(L"\nAuswahl %d", status);
  if (status == RTNORM) acedSSFree(set);
}

void testPick() {
  ads_point point;
  if (acedGetPoint(nullptr, L"\nPunkt: ", point) != RTNORM) return;
  ads_name set = {0, 0};
  const int status = acedSSGet(L":E", point, nullptr, nullptr, set);
  int32_t length = 0;
  if (status == RTNORM) acedSSLength(set, &length);
  acutPrintf(L"\npick %d %d", status, length);
  if (status == RTNORM) acedSSFree(set);
}

void testWindows() {
  const win::HWND main = AcUiMainWindow()->m_hWnd;
  acutPrintf(L"\nmain enabled %ls foreground %ls", win::IsWindowEnabled(main) ? L"yes" : L"no",
             win::WindowStation::name(win::GetForegroundWindow()).c_str());
}

class LineJig : public AcEdJig {
 public:
  LineJig() : line_({0, 0, 0}, {0, 0, 0}) {}
  DragStatus sampler() override {
    AcGePoint3d point;
    const DragStatus status = acquirePoint(point, {0, 0, 0});
    acutPrintf(L"\nsample %g,%g status %d", point.x, point.y, static_cast<int>(status));
    if (status == kNormal) end_ = point;
    return status;
  }
  bool update() override {
    line_.setEndPoint(end_);
    acutPrintf(L"\nupdate");
    return true;
  }
  AcDbEntity* entity() const override { return const_cast<AcDbLine*>(&line_); }

 private:
  AcDbLine line_;
  AcGePoint3d end_;
};

void testJig() {
  LineJig jig;
  jig.setDispPrompt(L"\nEndpunkt [Ende]: ");
  jig.setKeywordList(L"Ende _ Ende");
  acutPrintf(L"\ndrag %d", static_cast<int>(jig.drag()));
}

}  // namespace

QOR_MODULE_ENTRY int acrxEntryPoint(int message, void* packet) {
  switch (message) {
    case kInitAppMsg:
      DynamicLinker::instance().unlockApplication(packet);
      acedRegCmds()->addCommand(L"TESTINPUT", L"TESTSSGET", L"TESTSSGET", ACRX_CMD_MODAL, testSsget);
      acedRegCmds()->addCommand(L"TESTINPUT", L"TESTJIG", L"TESTJIG", ACRX_CMD_MODAL, testJig);
      acedRegCmds()->addCommand(L"TESTINPUT", L"TESTPICK", L"TESTPICK", ACRX_CMD_MODAL, testPick);
      acedRegCmds()->addCommand(L"TESTINPUT", L"TESTWINDOWS", L"TESTWINDOWS", ACRX_CMD_MODAL, testWindows);
      return kRetOK;
    case kUnloadAppMsg:
      acedRegCmds()->removeGroup(L"TESTINPUT");
      return kRetOK;
    default:
      return kRetOK;
  }
}

QOR_MODULE_ENTRY int acrxGetApiVersion() { return kApiVersion; }
