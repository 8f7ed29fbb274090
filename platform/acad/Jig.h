// The host's drag loop (AcEdJig): the host asks the jig's sampler for each
// cursor position; after a sample that changed something it calls update and
// draws the drag entity. The drag ends with a click, a keyword, an empty
// answer or a cancel, and answers its status.
//
// Scripted answers of acquirePoint: "move x,y[,z]" a cursor sample, "x,y[,z]"
// a click (both reach the input-point filter, whose point is taken), a word of
// the keyword list (kKW1 for the first), none (kNull), cancel (kCancel). A
// sample at the point of the sample before answers kNoChange. A click ends
// the drag with kNormal even when the sampler answered kNoChange for it; a
// "CANCELCMD" posted from the sampler or update ends it with kCancel.
// Each drawing is recorded through a world draw (GiWorldDraw.h).
#pragma once

#include <string>
#include <vector>

#include "platform/acad/Geometry.h"
#include "platform/acad/GiWorldDraw.h"

namespace acad {

class AcDbEntity;

class AcEdJig {
 public:
  enum DragStatus {
    kModeless = -17,
    kNoChange = -6,
    kCancel = -4,
    kOther = -3,
    kNull = -1,
    kNormal = 0,
    kKW1 = 1,
    kKW2,
    kKW3,
    kKW4,
    kKW5,
    kKW6,
    kKW7,
    kKW8,
    kKW9,
  };
  enum UserInputControls : int {
    kGovernedByOrthoMode = 0x1,
    kNullResponseAccepted = 0x2,
    kDontEchoCancelForCtrlC = 0x4,
    kDontUpdateLastPoint = 0x8,
    kNoDwgLimitsChecking = 0x10,
    kNoZeroResponseAccepted = 0x20,
    kNoNegativeResponseAccepted = 0x40,
    kAccept3dCoordinates = 0x80,
    kAcceptMouseUpAsPoint = 0x100,
    kAnyBlankTerminatesInput = 0x200,
    kInitialBlankTerminatesInput = 0x400,
    kAcceptOtherInputString = 0x800,
  };
  enum CursorType {
    kNoSpecialCursor = -1,
    kCrosshair = 0,
    kRectCursor,
    kRubberBand,
    kNotRotated,
    kTargetBox,
    kRotatedCrosshair,
    kCrosshairNoRotate,
    kInvisible,
    kEntitySelect,
  };

  AcEdJig() = default;
  virtual ~AcEdJig() = default;
  AcEdJig(const AcEdJig&) = delete;
  AcEdJig& operator=(const AcEdJig&) = delete;

  DragStatus drag();
  virtual DragStatus sampler() { return kNormal; }
  virtual bool update() { return true; }
  // The entity drawn after each update; none by default.
  virtual AcDbEntity* entity() const { return nullptr; }

  // From within the sampler: the cursor's point (with a rubber band from the
  // base point on the host).
  DragStatus acquirePoint(AcGePoint3d& point);
  DragStatus acquirePoint(AcGePoint3d& point, const AcGePoint3d& basePoint);

  // The prompt shown when the drag starts (swprintf conventions).
  void setDispPrompt(const wchar_t* format, ...);
  const wchar_t* dispPrompt() const { return prompt_.c_str(); }
  // The host's keyword syntax: local words, "_", global words.
  void setKeywordList(const wchar_t* keywords) { keywords_ = keywords ? keywords : L""; }
  const wchar_t* keywordList() const { return keywords_.c_str(); }
  void setUserInputControls(UserInputControls controls) { controls_ = controls; }
  UserInputControls userInputControls() const { return controls_; }
  void setSpecialCursorType(CursorType type) { cursor_ = type; }
  CursorType specialCursorType() const { return cursor_; }

  // The drawings of the last drag of any jig, one per drawn step.
  static const std::vector<std::vector<AcGiDrawnEntity>>& lastDragDrawings();
  // The extents of the drag entity at each drawn step (getGeomExtents), by
  // which the host knows the area to refresh; empty extents where it gave none.
  static const std::vector<AcDbExtents>& lastDragExtents();

 private:
  // What the sampler's acquirePoint took in the current step.
  enum class Input { kNothing, kMove, kClick, kEnd };
  Input acquired_ = Input::kNothing;
  bool sampled_ = false;
  AcGePoint3d lastSample_;
  std::wstring prompt_, keywords_;
  UserInputControls controls_ = UserInputControls(0);
  CursorType cursor_ = kCrosshair;
};

}  // namespace acad
