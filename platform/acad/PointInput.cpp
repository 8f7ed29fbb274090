#include <string>

#include "platform/acad/CommandLine.h"
#include "platform/acad/Documents.h"
#include "platform/acad/EditorInput.h"
#include "platform/acad/InputPoints.h"
#include "platform/acad/Prompt.h"

namespace acad {

AcGePoint3d detail::filteredPoint(const AcGePoint3d& point) {
  AcApDocument* document = AcApDocManager::instance().curDocument();
  if (!document) return point;
  AcEdInputPointManager* manager = document->inputPointManager();
  manager->moveCursor(point);
  return manager->cursor();
}

namespace {

bool knownSystem(const resbuf* system) {
  return system && system->restype == RTSHORT && system->resval.rint >= kWorld && system->resval.rint <= kDisplay;
}

}  // namespace

int acedGetPoint(const ads_point /*base*/, const wchar_t* prompt, ads_point result) {
  if (!result) return RTERROR;
  AcGePoint3d clicked;
  const int status = detail::askPrompt(prompt, [&](const std::wstring& answer, const detail::PromptOptions&) {
    const bool move = answer.rfind(L"move ", 0) == 0;
    AcGePoint3d point;
    if (!detail::parsePoint(move ? answer.substr(5) : answer, point)) {
      CommandLine::instance().print(L"\nInvalid point.");
      return static_cast<int>(RTREJ);
    }
    point = detail::filteredPoint(point);
    if (move) return detail::kPromptWait;
    clicked = point;
    return static_cast<int>(RTNORM);
  });
  if (status == RTNORM) {
    result[0] = clicked.x;
    result[1] = clicked.y;
    result[2] = clicked.z;
  }
  return status;
}

int acedTrans(const ads_point point, const resbuf* from, const resbuf* to, int /*displacement*/, ads_point result) {
  if (!point || !result || !knownSystem(from) || !knownSystem(to)) return RTERROR;
  for (int i = 0; i < 3; ++i) result[i] = point[i];
  return RTNORM;
}

}  // namespace acad
