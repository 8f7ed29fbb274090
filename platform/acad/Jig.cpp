#include "platform/acad/Jig.h"

#include <cstdarg>
#include <cwchar>

#include "platform/acad/CommandLine.h"
#include "platform/acad/DbEntity.h"
#include "platform/acad/Documents.h"
#include "platform/acad/Prompt.h"

namespace acad {

namespace {

std::vector<std::vector<AcGiDrawnEntity>>& drawings() {
  static std::vector<std::vector<AcGiDrawnEntity>> recorded;
  return recorded;
}

std::vector<AcDbExtents>& extentsOfSteps() {
  static std::vector<AcDbExtents> recorded;
  return recorded;
}

bool changes(AcEdJig::DragStatus status) { return status == AcEdJig::kNormal || status == AcEdJig::kNoChange; }

}  // namespace

const std::vector<std::vector<AcGiDrawnEntity>>& AcEdJig::lastDragDrawings() { return drawings(); }
const std::vector<AcDbExtents>& AcEdJig::lastDragExtents() { return extentsOfSteps(); }

void AcEdJig::setDispPrompt(const wchar_t* format, ...) {
  wchar_t text[1024] = {};
  if (format) {
    va_list args;
    va_start(args, format);
    if (std::vswprintf(text, sizeof text / sizeof *text, format, args) < 0) text[0] = L'\0';
    va_end(args);
  }
  prompt_ = text;
}

AcEdJig::DragStatus AcEdJig::drag() {
  const PromptInDocument waiting(AcApDocManager::instance().curDocument());
  drawings().clear();
  extentsOfSteps().clear();
  sampled_ = false;
  CommandLine::instance().print(prompt_);
  for (;;) {
    acquired_ = Input::kNothing;
    const DragStatus status = sampler();
    if (detail::takePostedCancel()) return kCancel;
    if (status == kNormal) {
      update();
      if (detail::takePostedCancel()) return kCancel;
      if (AcDbEntity* drawn = entity()) {
        AcGiWorldDraw draw;
        drawn->worldDraw(&draw);
        drawings().push_back(draw.drawn());
        AcDbExtents extents;
        if (drawn->getGeomExtents(extents) != eOk) extents = AcDbExtents();
        extentsOfSteps().push_back(extents);
      }
    }
    switch (acquired_) {
      case Input::kClick:
        return changes(status) ? kNormal : status;
      case Input::kEnd:
        return status;
      case Input::kMove:
        if (!changes(status)) return status;
        break;
      case Input::kNothing:
        if (!changes(status)) return status;
        // A sampler that asks for nothing lets the operator's input pass by.
        if (detail::takeAnswer().kind == ScriptedInput::Kind::kCancel) return kCancel;
        break;
    }
  }
}

AcEdJig::DragStatus AcEdJig::acquirePoint(AcGePoint3d& point, const AcGePoint3d& /*basePoint*/) {
  return acquirePoint(point);
}

AcEdJig::DragStatus AcEdJig::acquirePoint(AcGePoint3d& point) {
  CommandLine& commandLine = CommandLine::instance();
  for (;;) {
    const ScriptedInput::Answer answer = detail::takeAnswer();
    if (answer.kind == ScriptedInput::Kind::kCancel) {
      acquired_ = Input::kEnd;
      commandLine.print(L"*Cancel*");
      commandLine.endLine();
      return kCancel;
    }
    if (answer.kind == ScriptedInput::Kind::kNone || answer.text.empty()) {
      acquired_ = Input::kEnd;
      return kNull;
    }
    const bool move = answer.text.rfind(L"move ", 0) == 0;
    // Cursor moves are no typed input: only clicks and words are echoed.
    if (!move) {
      commandLine.print(answer.text);
      commandLine.endLine();
    }
    if (const int keyword = detail::KeywordList(keywords_.c_str()).find(answer.text); keyword >= 0) {
      acquired_ = Input::kEnd;
      return static_cast<DragStatus>(kKW1 + keyword);
    }
    AcGePoint3d sample;
    if (!detail::parsePoint(move ? answer.text.substr(5) : answer.text, sample)) {
      commandLine.print(L"\nInvalid point.");
      continue;
    }
    point = detail::filteredPoint(sample);
    acquired_ = move ? Input::kMove : Input::kClick;
    const bool repeated = sampled_ && point.isEqualTo(lastSample_);
    sampled_ = true;
    lastSample_ = point;
    return repeated ? kNoChange : kNormal;
  }
}

}  // namespace acad
