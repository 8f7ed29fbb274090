// The selection jig: one input pass of a module's input event while the
// document's jig mode is on. The host drags the document's dynamic objects, so
// the module's previews follow the cursor; the jig reports each cursor point,
// takes a point (point mode) or a selection (single pick, window, polygon,
// circle, or what was selected before the command) and sends the results to
// the module as module events. Its input-point filter tells it what lies under
// the cursor, which it highlights in single-pick mode.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "foundation/qorArray.h"
#include "foundation/qorString.h"
#include "platform/acad/AcArray.h"
#include "platform/acad/AdsTypes.h"
#include "platform/acad/DbObjectId.h"
#include "platform/acad/Geometry.h"
#include "platform/acad/InputPoints.h"
#include "platform/acad/Jig.h"

namespace acad {
class AcApDocument;
class AcDbEntity;
struct resbuf;
}  // namespace acad

class qorDbEntityList;

// How deeply drags of the selection jig are nested now; above 0 while one runs.
int _JigGetDragDepth();

// Records the entities under the cursor's aperture each time the host has
// computed a point; the point itself is never changed.
class qorJigInputPointSelectFilter : public acad::AcEdInputPointFilter {
 public:
  acad::ErrorStatus processInputPoint(const acad::AcEdInputPoint& input,
                                      acad::AcEdInputPointFilterResult& output) override;
  const acad::AcDbObjectIdArray& pickedIds() const { return picked_; }

 private:
  acad::AcDbObjectIdArray picked_;
};

// The prompts of a pass: the event's prompt and keywords, and per area mode
// the prompt for each point given so far.
class TJigPrompts {
 public:
  TJigPrompts();
  ~TJigPrompts();
  TJigPrompts(const TJigPrompts&) = delete;
  TJigPrompts& operator=(const TJigPrompts&) = delete;

  // In an area mode the prompt for the point index; past the row the row's
  // last prompt again, so every further polygon point is asked for alike.
  // Otherwise the prompt with the keywords as " [a/b/c]".
  qorString getPrompt(std::uint8_t mode, std::uint8_t areaMode, int index) const;
  // The keyword text; in selection mode with the area keywords behind it.
  qorString getKeywords(std::uint8_t mode) const;
  // The host's form: the words, " _ ", the same words again.
  qorString getKeywordList(std::uint8_t mode) const;

  qorString prompt;
  // Words separated by blanks.
  qorString keywords;

 private:
  struct TAreaPrompts {
    std::uint8_t areaMode = 0;
    qorArray<qorString> prompts;
  };
  acad::AcArray<TAreaPrompts*> areas_;
};

// The words a blank, tab or line end separates.
qorArray<qorString> _JigSplitWords(const qorString& text);

// What the input event hands a pass; the callables lead back into the event.
struct TEventJigParams {
  std::function<acad::resbuf*(const wchar_t* keyword)> keywordCallback;
  std::function<acad::resbuf*()> filterBuilder;
  std::function<bool(acad::AcDbObjectId& id, bool report)> objectTest;
  std::function<void()> terminate;
  std::function<qorArray<qorString>()> classNames;
  qorString prompt;
  // The host's keyword list (local words, "_", global words).
  qorString keywordList;
  // The keywords as shown, separated by blanks.
  qorString displayList;
  // 0 point input, 1 selection.
  std::uint8_t selectionMode = 0;
  acad::AcApDocument* document = nullptr;
  std::uint8_t modulKind = 0;
  std::int64_t userValue = 0;
  // The rubber band's base when x and y are both not 0.
  acad::AcGePoint3d point;
};

class qorDynObjsJig : public acad::AcEdJig {
 public:
  enum : std::uint8_t { kAreaPick = 0, kAreaWindow = 1, kAreaPolygon = 2, kAreaCircle = 3, kAreaPickFirst = 4 };

  qorDynObjsJig();
  ~qorDynObjsJig() override;

  DragStatus sampler() override;
  bool update() override;
  acad::AcDbEntity* entity() const override;

  void setEntityList(qorDbEntityList* list) { entityList_ = list; }
  void setParams(const TEventJigParams& params);
  // Point input (0) or selection (1); a running drag ends and the loop starts
  // a new one in the new mode.
  void setMode(std::uint8_t mode);
  // The running drag ends as cancelled, and every later pass at once.
  void requestBreak() { breakRequested_ = true; }
  // 5100 when a point or a selection was sent, -5002 when cancelled, -5001
  // otherwise.
  int dynGet();

  // The input-point filter on the document's manager.
  void installFilter();
  void removeFilter();
  bool isFilterInstalled() const { return pointManager_ != nullptr; }
  // The ids under the cursor.
  void getPickedIds(acad::AcDbObjectIdArray& ids) const;

  // The selection of the current area mode, sent to the module as event 1007.
  int getSelection();
  // The ids of a host selection that the object test accepts.
  void getSelectedObjects(const acad::ads_name set, acad::AcDbObjectIdArray& ids);
  void selectionHighlight();
  void setHighlight(acad::AcDbObjectId id, bool on);
  // Whether the drawing's "PREVIEWFILTER" lets the object be highlighted.
  static bool isPreviewAllowed(acad::AcDbObjectId id);

  // What tests and the input event read.
  std::uint8_t mode() const { return mode_; }
  std::uint8_t areaMode() const { return areaMode_; }
  int pointCount() const { return pointCount_; }
  bool keywordsOn() const { return keywordsOn_; }
  acad::AcDbEntity* rubberBand() const { return rubberBand_; }
  acad::AcDbObjectId highlighted() const { return highlighted_; }
  const TJigPrompts& prompts() const { return prompts_; }

 private:
  void saveMode(const wchar_t* name);
  void restoreMode(const wchar_t* name);
  void dropRubberBand();
  void startArea(std::uint8_t areaMode);
  // The event option the module left; 1 without document data.
  std::uint8_t eventOption() const;
  void sendPoint();

  qorDbEntityList* entityList_ = nullptr;
  TJigPrompts prompts_;
  bool keywordsOn_ = false;
  std::uint8_t mode_ = 0;
  std::uint8_t areaMode_ = kAreaPick;
  int pointCount_ = 0;
  acad::AcDbEntity* rubberBand_ = nullptr;
  std::map<qorString, std::int16_t> savedValues_;
  std::map<qorString, bool> savedFlags_;
  acad::AcGePoint3d* currentPoint_ = nullptr;
  acad::AcGePoint3d firstCorner_;
  acad::AcGePoint3d secondCorner_;
  acad::ads_name selectionSet_{0, 0};
  acad::AcEdInputPointManager* pointManager_ = nullptr;
  acad::AcEdInputPointFilter* previousFilter_ = nullptr;
  qorJigInputPointSelectFilter* filter_ = nullptr;
  acad::AcDbObjectId highlighted_;
  acad::AcGePoint3d basePoint_;
  std::function<acad::resbuf*(const wchar_t*)> keywordCallback_;
  std::function<acad::resbuf*()> filterBuilder_;
  std::function<bool(acad::AcDbObjectId&, bool)> objectTest_;
  std::function<void()> terminate_;
  std::function<qorArray<qorString>()> classNames_;
  acad::AcApDocument* document_ = nullptr;
  std::uint8_t modulKind_ = 0;
  std::int64_t userValue_ = 0;
  bool breakRequested_ = false;
  bool restart_ = false;
  acad::AcDbObjectIdArray sentIds_;
};

// Gives the jig the document's list of dynamic objects as its drag entity.
void _JigSetDocumentList(acad::AcApDocument* document, qorDynObjsJig* jig);
