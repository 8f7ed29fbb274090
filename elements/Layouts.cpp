/*
 * Reads and changes paper-space layouts, mostly through one viewport per layout: the second
 * viewport entity in the layout's block, since the first one belongs to the sheet itself. Callers
 * pass either a layout id or an already opened layout; both paths end in a viewport opened for
 * read, which is raised to write only around a change and then closed. Setting the model centre
 * switches the host's current layout for a while and switches it back. Setting the scale also
 * carries the new value into the annotation scale and into the scale bar labels on the same sheet.
 * Failed host calls are in many places reported as messages, while the result follows the one step
 * that matters.
 */
#include "elements/Layouts.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "dbopen/AcadOpenObj.h"
#include "dbopen/AcadTypedOpen.h"
#include "dbopen/Dictionaries.h"
#include "datamodel/ObjectBox.h"
#include "datamodel/ObjectKind.h"
#include "elements/AnnotationScales.h"
#include "elements/GeometryMath.h"
#include "elements/ObjectParams.h"
#include "elements/Polygon.h"
#include "elements/TitleBlockFields.h"
#include "foundation/qorMessage.h"
#include "platform/acad/AnnotationScale.h"
#include "platform/acad/DbAttributes.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbLayout.h"
#include "platform/acad/DbLimits.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/DbViewport.h"
#include "platform/acad/Documents.h"
#include "platform/acad/ErrorStatus.h"
#include "platform/acad/HostApplicationServices.h"

using acad::AcDbDatabase;
using acad::AcDbLayout;
using acad::AcDbObjectId;
using acad::AcDbObjectIdArray;
using acad::AcDbViewport;
using acad::AcGePoint2d;
using acad::AcGePoint3d;

namespace {

constexpr double kPi = 3.141592653589793;
constexpr TCADObjectKind kPolygonKind = 18;
// These names go into the open, upgrade, downgrade and close calls as well as the messages, so
// that one operation appears under one name throughout.
const wchar_t kGetRightViewport[] = L"_GetRightViewport";
const wchar_t kSetModelCenter[] = L"_ViewportSetModelCenter";
const wchar_t kSetScale[] = L"_LayoutSetScale";
// Name of the block definition whose references count as scale bars; relabelScaleBars compares it
// without regard to case.
const wchar_t kScaleBar[] = L"Massstabsleiste";

// The manager belongs to the host, not to a drawing. Setting the current layout therefore passes
// only a layout id, while asking for the active name has to pass the database.
acad::AcDbLayoutManager* layoutManager() { return acad::acdbHostApplicationServices()->layoutManager(); }

void report(const wchar_t* format, const wchar_t* function, acad::ErrorStatus status) {
  qorString message;
  message.Format(format, function, acad::acadErrorStatusText(status));
  _PrintMessage(message);
}

// The layout's first floating viewport opened for read; null when there is
// none or it is no viewport.
TAcadOpenObj* openRightViewportOf(AcDbDatabase* database, const AcDbLayout* layout, const wchar_t* caller) {
  // A null layout gives the null id here, so callers may hand over the result of a failed cast
  // without testing it.
  const AcDbObjectId viewportId = layout ? _GetRightViewport(database, layout) : AcDbObjectId();
  if (viewportId.isNull()) return nullptr;
  TAcadOpenObj* viewport = _OpenAcDbObject(database, viewportId, acad::kForRead, caller);
  // The close gets the pointer's address and resets it, which is why the return below yields null
  // for an object that is no viewport.
  if (viewport && !AcDbViewport::cast(viewport->Object)) _CloseAcDbObject(&viewport, false, caller);
  return viewport;
}

// The layout is needed only to find the viewport and is closed before returning, so the caller has
// a single object left to release.
TAcadOpenObj* openRightViewport(AcDbDatabase* database, AcDbObjectId layoutId, const wchar_t* caller) {
  TAcadOpenObj* layout = _OpenAcDbObject(database, layoutId, acad::kForRead, caller);
  if (!layout) return nullptr;
  TAcadOpenObj* viewport = openRightViewportOf(database, AcDbLayout::cast(layout->Object), caller);
  _CloseAcDbObject(&layout, false, caller);
  return viewport;
}

// Runs `act` on the opened object as a viewport (null when it is none) and
// releases it, as changed when `changes` and the act succeeded; false when
// nothing was opened.
template <class Act>
bool onViewport(TAcadOpenObj* opened, const wchar_t* caller, bool changes, Act act) {
  // Takes over the opened object: callers pass the result of an open straight in and must not
  // close it themselves. A failed open arrives as null and ends here.
  if (!opened) return false;
  const bool done = act(AcDbViewport::cast(opened->Object));
  // A failed act closes the object as unchanged even when `changes` is set, so the changed mark is
  // given only for a change that was made.
  _CloseAcDbObject(&opened, changes && done, caller);
  return done;
}

// The viewports of the layout's block in block order, deleted entities
// skipped; the walk stops once `enough` of them are found (0: all).
AcDbObjectIdArray viewportsOf(AcDbDatabase* database, const AcDbLayout* layout, int enough, const wchar_t* caller) {
  // Every failure returns the list as it stands, so a missing layout or a block that does not open
  // looks the same as a block without viewports.
  AcDbObjectIdArray viewports;
  if (!layout) return viewports;
  TAcadOpenObj* block = _OpenAcDbObject(database, layout->getBlockTableRecordId(), acad::kForRead, caller);
  if (!block) return viewports;
  if (acad::AcDbBlockTableRecord* record = block->GetBlockRecord()) {
    // The limit is tested before each step. With `enough` 2, a block holding a viewport, a line, a
    // viewport and 500 more entities is left after its third entity.
    for (auto it = record->newIterator(); !it->done() && (enough == 0 || viewports.length() < enough); it->step()) {
      TAcadOpenObj* entity = _OpenAcDbObject(database, it->getEntityId(), acad::kForRead, caller);
      if (!entity) continue;
      if (AcDbViewport::cast(entity->Object)) viewports.append(it->getEntityId());
      _CloseAcDbObject(&entity, false, caller);
    }
  }
  _CloseAcDbObject(&block, false, caller);
  return viewports;
}

// An empty string stands for a null layout as well as for a name the host does not give; unlike
// _LayoutGetName it reports nothing.
std::wstring layoutName(const AcDbLayout* layout) {
  acad::AcString name;
  return layout && layout->getLayoutName(name) == acad::eOk ? std::wstring(name.kwszPtr()) : std::wstring();
}

// The length of the scale bar: the larger side of the box of its block's
// entities (attribute definitions left out) carried by the reference's
// transform; 30 when the block cannot be walked. Tells whether the block
// has attribute definitions.
double scaleBarLength(AcDbDatabase* database, const acad::AcDbBlockReference* reference,
                      const acad::AcDbBlockTableRecord* definition, bool& hasAttributes) {
  // Set before the first return, so the caller can read it whichever way the function ends.
  hasAttributes = false;
  auto it = definition->newIterator();
  if (!it) return 30.0;
  acad::AcDbExtents box;
  bool any = false;
  for (; !it->done(); it->step()) {
    TAcadOpenObj* opened = _OpenAcDbObject(database, it->getEntityId(), acad::kForRead, L"SybBTR");
    if (!opened) continue;
    // Attribute definitions are entities too and have to be caught first; otherwise the label
    // texts would widen the box beyond the drawn bar.
    if (acad::AcDbAttributeDefinition::cast(opened->Object)) {
      hasAttributes = true;
    } else if (auto* entity = acad::AcDbEntity::cast(opened->Object)) {
      acad::AcDbExtents extents;
      // An entity without extents is left out of the box. If none has any, the box stays unset and
      // the length is 0 instead of a difference of unset corners.
      if (entity->getGeomExtents(extents) == acad::eOk) {
        box.addExt(extents);
        any = true;
      }
    }
    _CloseAcDbObject(&opened, false, L"SybBTR");
  }
  if (!any) return 0;
  const double side = std::max(box.maxPoint().x - box.minPoint().x, box.maxPoint().y - box.minPoint().y);
  // The vector takes up the reference's scale but not its insertion point, and a rotation leaves
  // its length alone. A side of 50 in a reference scaled by 2 gives 100. The side is laid along x,
  // so the x factor applies even when the height was the larger side.
  return (acad::AcGeVector3d(side, 0, 0).transformBy(reference->blockTransform())).length();
}

// Writes 0, the half and the whole length of the bar on paper as model units
// into the bar's labels.
void labelScaleBar(AcDbDatabase* database, const acad::AcDbBlockReference* reference, double length, double scale) {
  // The labels are the attributes of this reference, not the definitions in the block, so each
  // inserted bar keeps texts of its own.
  for (auto it = reference->attributeIterator(); !it->done(); it->step()) {
    TAcadOpenObj* opened = _OpenAcDbObject(database, it->objectId(), acad::kForRead, L"BlockAttr");
    if (!opened) continue;
    auto* attribute = acad::AcDbAttribute::cast(opened->Object);
    bool changed = false;
    // Only plain attributes are written; constant, invisible, preset and verifiable ones keep
    // their text even if the tag matches.
    if (attribute && !attribute->isConstant() && !attribute->isInvisible() && !attribute->isPreset() &&
        !attribute->isVerifiable()) {
      // Stays empty for a tag that is none of the three, and the test below then leaves the
      // attribute alone. The scale is paper length per model length: a bar of 100 at scale 0.5 is
      // labelled 0, 100 and 200. The format rounds to whole numbers.
      qorString text;
      if (attribute->tag() == L"Text Anfang")
        text = L"0";
      else if (attribute->tag() == L"Text Mitte")
        text.Format(L"%.0f", length / scale * 0.5);
      else if (attribute->tag() == L"Text Ende")
        text.Format(L"%.0f", length / scale);
      // The attribute is opened for read and raised only once there is a text for it, so
      // attributes with other tags are never opened for write.
      if (!text.IsEmpty() && _UpgradeOpen(attribute, L"BlockAttr")) {
        changed = attribute->setTextString(text) == acad::eOk;
        _DowngradeOpen(attribute, L"BlockAttr");
      }
    }
    _CloseAcDbObject(&opened, changed, L"BlockAttr");
  }
}

// Walks one sheet's block and relabels each scale bar in it. The scale comes from the caller, so
// with several viewports on the sheet every bar shows the scale that was set last.
void relabelScaleBars(AcDbDatabase* database, AcDbObjectId blockId, double scale) {
  TAcadOpenObj* block = _OpenAcDbObject(database, blockId, acad::kForRead, L"BTR");
  if (!block) return;
  if (acad::AcDbBlockTableRecord* record = block->GetBlockRecord()) {
    for (auto it = record->newIterator(); !it->done(); it->step()) {
      TAcadOpenObj* entity = _OpenAcDbObject(database, it->getEntityId(), acad::kForRead, L"Entity");
      if (!entity) continue;
      if (const auto* reference = acad::AcDbBlockReference::cast(entity->Object)) {
        // The name to compare is that of the block definition, so the definition has to be opened
        // for each block reference, and it stays open while its entities are measured.
        TAcadOpenObj* definition = _OpenAcDbObject(database, reference->blockTableRecord(), acad::kForRead, L"SybBTR");
        const auto* bar = definition ? acad::AcDbBlockTableRecord::cast(definition->Object) : nullptr;
        if (bar && qorString(bar->name().c_str()).CompareNoCase(kScaleBar) == 0) {
          bool hasAttributes = false;
          const double length = scaleBarLength(database, reference, bar, hasAttributes);
          // A definition without attribute definitions has no labels to fill, so its references
          // are passed over.
          if (hasAttributes) labelScaleBar(database, reference, length, scale);
        }
        if (definition) _CloseAcDbObject(&definition, false, L"SybBTR");
      }
      _CloseAcDbObject(&entity, false, L"Entity");
    }
  }
  _CloseAcDbObject(&block, false, L"BTR");
}

}  // namespace

// The layouts come in the order of the dictionary's iterator. The model layout is left out by its
// name, and so is any layout without a floating viewport, because the other functions would find
// nothing to work on. An empty list also stands for a null database or a dictionary that does not
// open.
AcDbObjectIdArray _LayoutGetLayoutList(AcDbDatabase* database) {
  AcDbObjectIdArray layouts;
  AcDbObjectId dictionaryId;
  if (!database || !_GetLayoutDict(database, dictionaryId)) return layouts;
  const wchar_t caller[] = L"Layouts";
  TAcadOpenObj* dictionary = _OpenDictionary(database, dictionaryId, acad::kForRead, caller);
  if (!dictionary) return layouts;
  if (acad::AcDbDictionary* entries = dictionary->GetDictionary()) {
    for (auto it = entries->newIterator(); !it->done(); it->next()) {
      TAcadOpenObj* entry = _OpenAcDbObject(database, it->objectId(), acad::kForRead, caller);
      if (!entry) continue;
      if (const auto* layout = AcDbLayout::cast(entry->Object)) {
        if (layoutName(layout) != L"Model" && !_GetRightViewport(database, layout).isNull())
          layouts.append(it->objectId());
      }
      _CloseAcDbObject(&entry, false, caller);
    }
  }
  _CloseAcDbObject(&dictionary, false, caller);
  return layouts;
}

// An id that does not open or is no layout gives an empty name; only a failing name query is
// reported here.
qorString _LayoutGetName(AcDbDatabase* database, AcDbObjectId layoutId) {
  const wchar_t caller[] = L"_LayoutGetName";
  TAcadOpenObj* opened = _OpenAcDbObject(database, layoutId, acad::kForRead, caller);
  if (!opened) return qorString();
  qorString name;
  if (const auto* layout = AcDbLayout::cast(opened->Object)) {
    acad::AcString text;
    const acad::ErrorStatus status = layout->getLayoutName(text);
    if (status == acad::eOk)
      name = text.kwszPtr();
    else
      report(L"%s: unable to getLayoutName (%s)", caller, status);
  }
  _CloseAcDbObject(&opened, false, caller);
  return name;
}

// Searches the filtered list, so "Model" and layouts without a floating viewport give the null id
// even though the drawing has them. Each comparison opens the layout again for its name.
AcDbObjectId _LayoutGetLayoutByName(AcDbDatabase* database, qorString name) {
  for (const AcDbObjectId& id : _LayoutGetLayoutList(database))
    if (_LayoutGetName(database, id).GetWideText() == name.GetWideText()) return id;
  return {};
}

// Goes from the host's active name back to an id through the filtered list, so the null id can
// also mean that the active layout has no floating viewport.
AcDbObjectId _LayoutGetCurrentLayout(AcDbDatabase* database) {
  acad::AcString active;
  if (!database || layoutManager()->getActiveLayoutName(active, false, database) != acad::eOk) return {};
  return _LayoutGetLayoutByName(database, qorString(active.kwszPtr()));
}

bool _LayoutSetCurrentLayout(AcDbDatabase*, AcDbObjectId layout) {
  return layoutManager()->setCurrentLayoutId(layout) == acad::eOk;
}

// Stopping at two viewports is enough: the first is the sheet's own, the second the wanted one.
// With fewer than two there is no floating viewport and the answer is the null id.
AcDbObjectId _GetRightViewport(AcDbDatabase* database, const AcDbLayout* layout) {
  const AcDbObjectIdArray viewports = viewportsOf(database, layout, 2, kGetRightViewport);
  return viewports.length() == 2 ? viewports[1] : AcDbObjectId();
}

AcDbObjectIdArray _GetViewportEntities(AcDbDatabase* database, const AcDbLayout* layout) {
  const AcDbObjectIdArray viewports = viewportsOf(database, layout, 0, L"_GetViewportEntities");
  AcDbObjectIdArray floating;
  // Starts at 1 to leave out the sheet's own viewport; an empty list or one with a single entry
  // gives an empty result.
  for (int at = 1; at < viewports.length(); ++at) floating.append(viewports[at]);
  return floating;
}

bool _LayoutGetViewportViews(AcDbDatabase* database, AcDbObjectId layoutId, AcDbObjectIdArray& ids) {
  // Emptied before anything can fail, so a false answer never leaves ids of an earlier call
  // behind.
  ids.setLogicalLength(0);
  const wchar_t caller[] = L"_LayoutGetViewportViews";
  TAcadOpenObj* layout = _OpenAcDbObject(database, layoutId, acad::kForRead, caller);
  if (!layout) return false;
  ids = _GetViewportEntities(database, AcDbLayout::cast(layout->Object));
  _CloseAcDbObject(&layout, false, caller);
  return !ids.isEmpty();
}

// Searches only the block the host names as paper space, which holds the active sheet. A viewport
// in the block of another sheet is not found there and gives the null id.
AcDbObjectId _getLayoutFromViewport(const AcDbViewport* viewport) {
  AcDbDatabase* database = viewport ? viewport->database() : nullptr;
  if (!database) return {};
  const wchar_t caller[] = L"_getLayoutFromViewport";
  TAcadOpenObj* paper = _OpenBlockTableRecord(database, acad::ACDB_PAPER_SPACE, acad::kForRead);
  if (!paper) return {};
  AcDbObjectId layout;
  if (acad::AcDbBlockTableRecord* record = paper->GetBlockRecord()) {
    auto it = record->newIterator();
    if (!it->done()) it->step();  // the sheet's own viewport
    for (; !it->done(); it->step()) {
      if (it->getEntityId() != viewport->objectId()) continue;
      layout = record->getLayoutId();
      break;
    }
  }
  _CloseAcDbObject(&paper, false, caller);
  return layout;
}

// Reads the whole geometry of the layout's floating viewport in one go: paper centre, model centre
// in world coordinates, scale, twist in degrees and the outline on paper. False only when there is
// no such viewport, and then no output is touched.
bool _LayoutGetPara(AcDbDatabase* database, AcDbObjectId layoutId, AcGePoint3d& paperCenter, AcGePoint2d& modelCenter,
                    double& scale, double& twist, acad::AcGePoint3dArray& outline, bool* clipped) {
  const wchar_t caller[] = L"_LayoutGetPara";
  TAcadOpenObj* opened = openRightViewport(database, layoutId, caller);
  if (!opened) return false;
  const auto* viewport = AcDbViewport::cast(opened->Object);
  paperCenter = viewport->centerPoint();
  // The host keeps the view centre in display coordinates, which depend on the viewport's target,
  // direction and twist; callers get world coordinates.
  _ViewportDcsToWcs(modelCenter, viewport, viewport->viewCenter());
  // A zero scale is replaced by 1, so that callers can divide by it.
  scale = _ValIsZero(viewport->customScale()) ? 1.0 : viewport->customScale();
  twist = viewport->twistAngle() * 180.0 / kPi;

  const AcDbObjectId clip = viewport->nonRectClipEntityId();
  // `clipped` is optional. It tells whether a clip entity is set, whatever becomes of its outline
  // below.
  if (clipped) *clipped = !clip.isNull();
  // A box's outline: its corners from the low one round.
  auto appendCorners = [&outline](const AcGePoint3d& low, const AcGePoint3d& high) {
    // For low (0,0) and high (10,5) this appends (0,0), (10,0), (10,5), (0,5). Points already in
    // the list stay in front of them.
    outline.append(low);
    outline.append(AcGePoint3d(high.x, low.y, low.z));
    outline.append(high);
    outline.append(AcGePoint3d(low.x, high.y, high.z));
  };
  // A polygon clip gives its own points and any other clip entity only its box, so a round clip
  // comes out as the rectangle around it. If that box cannot be had, no corners are appended and
  // the answer is still true.
  if (!clip.isNull() && _ObjectGetKind(database, clip) == kPolygonKind) {
    std::uint8_t type = 0;
    bool closed = false;
    _ObjectGetPolygon(database, clip, type, outline, closed);
  } else if (!clip.isNull()) {
    AcGePoint3d low, high;
    if (_ObjectGetBox(database, clip, low, high)) appendCorners(low, high);
  } else {
    // Without a clip entity the outline is the viewport's rectangle: centre (100,80), width 60 and
    // height 40 give corners from (70,60) to (130,100).
    const acad::AcGeVector3d half(viewport->width() / 2, viewport->height() / 2, 0);
    appendCorners(viewport->centerPoint() - half, viewport->centerPoint() + half);
  }
  _CloseAcDbObject(&opened, false, caller);
  return true;
}

// The act uses the viewport without a null test because openRightViewport hands on only objects
// that passed the viewport cast. False also stands for a layout without a floating viewport.
bool _LayoutIsLocked(AcDbDatabase* database, AcDbObjectId layout) {
  const wchar_t caller[] = L"_LayoutIsLocked";
  return onViewport(openRightViewport(database, layout, caller), caller, false,
                    [](AcDbViewport* viewport) { return viewport->isLocked(); });
}

bool _ViewportGetModelCenterEnt(const AcDbViewport* viewport, AcGePoint2d& center) {
  if (!viewport) return false;
  _ViewportDcsToWcs(center, viewport, viewport->viewCenter());
  return true;
}

// Takes any object id; one that is no viewport reaches the act as null and gives false with
// `center` untouched.
bool _ViewportGetModelCenter(AcDbDatabase* database, AcDbObjectId viewportId, AcGePoint2d& center) {
  const wchar_t caller[] = L"_ViewportGetModelCenter";
  return onViewport(_OpenAcDbObject(database, viewportId, acad::kForRead, caller), caller, false,
                    [&](AcDbViewport* viewport) { return _ViewportGetModelCenterEnt(viewport, center); });
}

// For a caller that has the layout open already: the drawing is taken from the layout and only the
// viewport is opened and closed.
bool _LayoutGetModelCenterEnt(const AcDbLayout* layout, AcGePoint2d& center) {
  const wchar_t caller[] = L"_LayoutGetModelCenter";
  return onViewport(openRightViewportOf(layout ? layout->database() : nullptr, layout, caller), caller, false,
                    [&](AcDbViewport* viewport) { return _ViewportGetModelCenterEnt(viewport, center); });
}

bool _LayoutGetModelCenter(AcDbDatabase* database, AcDbObjectId layoutId, AcGePoint2d& center) {
  const wchar_t caller[] = L"_LayoutGetModelCenter";
  return onViewport(openRightViewport(database, layoutId, caller), caller, false,
                    [&](AcDbViewport* viewport) { return _ViewportGetModelCenterEnt(viewport, center); });
}

// The viewport is opened for read although it will change, because _ViewportSetModelCenter raises
// and lowers the access itself.
bool _LayoutSetModelCenter(AcDbDatabase* database, AcDbObjectId layout, const AcGePoint2d& center) {
  const wchar_t caller[] = L"_LayoutSetModelCenter";
  return onViewport(openRightViewport(database, layout, caller), caller, true,
                    [&](AcDbViewport* viewport) { return _ViewportSetModelCenter(viewport, center); });
}

bool _LayoutSetModelCenterEnt(const AcDbLayout* layout, const AcGePoint2d& center) {
  const wchar_t caller[] = L"_LayoutSetModelCenter";
  return onViewport(openRightViewportOf(layout ? layout->database() : nullptr, layout, caller), caller, true,
                    [&](AcDbViewport* viewport) { return _ViewportSetModelCenter(viewport, center); });
}

// Reaches any viewport by its id, not just the first floating one of a layout.
bool _ViewportSetModelCenterById(AcDbDatabase* database, AcDbObjectId viewportId, const AcGePoint2d& center) {
  const wchar_t caller[] = L"_ViewportSetModelCenterById";
  return onViewport(_OpenAcDbObject(database, viewportId, acad::kForRead, caller), caller, true,
                    [&](AcDbViewport* viewport) { return _ViewportSetModelCenter(viewport, center); });
}

// Turns the view into a plan view from above and centres it on a world point. The viewport must be
// open for read, as the upgrade is done here; it is open for read again afterwards.
bool _ViewportSetModelCenter(AcDbViewport* viewport, const AcGePoint2d& center) {
  if (!viewport || !_UpgradeOpen(viewport, kSetModelCenter)) return false;
  AcDbDatabase* database = viewport->database();
  // Both are read before the switch below, since making a sheet current can change the active
  // layout and leave the model tab.
  const AcDbObjectId current = _LayoutGetCurrentLayout(database);
  const bool tilemode = acad::acdbTilemode(database);
  // The host's answer is of no use here: the view is written either way.
  layoutManager()->setCurrentLayoutId(_getLayoutFromViewport(viewport));

  // Target and direction come before the conversion: display coordinates depend on both, so a
  // centre converted under the old view would land elsewhere.
  acad::ErrorStatus status = viewport->setViewTarget(AcGePoint3d(0, 0, 0));
  if (status != acad::eOk) report(L"%s: unable to setViewTarget (%s)", kSetModelCenter, status);
  status = viewport->setViewDirection(acad::AcGeVector3d(0, 0, 1));
  if (status != acad::eOk) report(L"%s: unable to setViewDirection (%s)", kSetModelCenter, status);
  AcGePoint2d display;
  _ViewportWcsToDcs(display, viewport, center);
  // From here on `status` holds the answer of this call alone, and it decides the result. A failed
  // target or direction is reported but does not make the function return false.
  status = viewport->setViewCenter(display);
  if (status != acad::eOk) report(L"%s: unable to setViewCenter (%s)", kSetModelCenter, status);
  _DowngradeOpen(viewport, kSetModelCenter);

  // If the model tab was active, turning tilemode on returns to it; otherwise the sheet read at
  // the start is made current again.
  if (tilemode)
    acad::acdbSetTilemode(database, true);
  else
    _LayoutSetCurrentLayout(database, current);
  return status == acad::eOk;
}

// True only when the scale was really changed. A zero scale, a layout without a floating viewport
// and a viewport that has this scale already all give false, and in those cases the annotation
// scale and the scale bars stay as they are.
bool _LayoutSetScale(AcDbDatabase* database, AcDbObjectId layoutId, double scale) {
  if (_ValIsZero(scale)) return false;
  TAcadOpenObj* layout = _OpenAcDbObject(database, layoutId, acad::kForRead, kSetScale);
  if (!layout) return false;
  const auto* record = AcDbLayout::cast(layout->Object);
  // A layout without a floating viewport opens the null id, which the open
  // reports.
  TAcadOpenObj* opened = record ? _OpenAcDbObject(database, _GetRightViewport(database, record), acad::kForRead,
                                                  kSetScale)
                                : nullptr;
  _CloseAcDbObject(&layout, false, kSetScale);
  if (!opened) return false;
  auto* viewport = AcDbViewport::cast(opened->Object);
  if (!viewport || _ValIsEqual(viewport->customScale(), scale) || !_UpgradeOpen(viewport, kSetScale)) {
    _CloseAcDbObject(&opened, false, kSetScale);
    return false;
  }
  // The lock is lifted for the change and put back below on success and failure alike, so a locked
  // viewport ends up locked.
  const bool locked = viewport->isLocked();
  if (locked) viewport->setUnlocked();
  const acad::ErrorStatus status = viewport->setCustomScale(scale);
  if (status != acad::eOk) {
    report(L"%s: unable to setCustomScale (%s)", kSetScale, status);
  } else {
    // The annotation scale is handed over as an owned object and freed at the end of this block.
    // When there is none for the scale, the viewport keeps its old one; a failure to set it is
    // reported but does not change the result.
    const std::unique_ptr<acad::AcDbAnnotationScale> annotation(_GetAnnotationScaleByCustomScale(database, scale));
    acad::ErrorStatus annotationStatus = acad::eOk;
    if (annotation && (annotationStatus = viewport->setAnnotationScale(annotation.get())) != acad::eOk)
      report(L"%s: unable to setAnnoScale (%s)", kSetScale, annotationStatus);
    // The viewport's owner is the block of its sheet, so the bars on the same sheet are
    // relabelled, and only after the new scale was accepted.
    relabelScaleBars(database, viewport->ownerId(), scale);
  }
  if (locked) viewport->setLocked();
  _DowngradeOpen(viewport, kSetScale);
  _CloseAcDbObject(&opened, status == acad::eOk, kSetScale);
  return status == acad::eOk;
}

// When the layout cannot be made current, nothing else happens. A failing tilemode switch is only
// reported, and the fields are still updated if asked for.
void _LayoutShowLayout(AcDbDatabase* database, AcDbObjectId layout, bool updateFields) {
  if (layoutManager()->setCurrentLayoutId(layout) != acad::eOk) return;
  const acad::ErrorStatus status = acad::acdbSetTilemode(database, false);
  if (status != acad::eOk) report(L"%s: error set Tilemode (%s)", L"_LayoutShowLayout", status);
  if (updateFields) _LayoutUpdateField(database, layout);
}

// The line is new and nothing here adds it to a block, so the caller takes it over. Null comes
// back only without a document or its database.
acad::AcDbEntity* _ObjectCreateLine(acad::AcApDocument* document, const AcGePoint3d& start, const AcGePoint3d& end,
                                    const TObjectParams* params) {
  AcDbDatabase* database = document ? document->database() : nullptr;
  if (!database) return nullptr;
  auto* line = new acad::AcDbLine(start, end);
  // The drawing's current linetype scale is set first and the parameters are applied after it.
  line->setLinetypeScale(database->celtscale());
  _ObjectSetParamsEnt(line, params, database);
  return line;
}
