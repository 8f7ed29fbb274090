/*
 * Reads and writes drawing-wide settings through host variables and walks the entities of model
 * space. The scale functions convert between CANNOSCALEVALUE and a scale denominator; the
 * description functions share one lookup that asks the catalogue first and the drawing's
 * geographic location second. Counting, bounds and iteration go through walkModelSpace, which
 * opens and closes the block record around a visitor whose answer decides whether the walk goes
 * on. ScaleSetIter has the signature of a walk callback and passes scale changes on to texts and
 * their leaders.
 */
#include "elements/ModelFunctions.h"

#include <cmath>
#include <memory>

#include "shell/HostVariables.h"
#include "crs/catalogue/CrsDef.h"
#include "dbopen/AcadOpenObj.h"
#include "dbopen/AcadTypedOpen.h"
#include "datamodel/ObjectKind.h"
#include "elements/Geolocation.h"
#include "elements/ObjectAnnotative.h"
#include "elements/ObjectContent.h"
#include "elements/TextParams.h"
#include "elements/Views.h"
#include "elements/XData.h"
#include "foundation/qorMessage.h"
#include "platform/acad/DbEntity.h"
#include "platform/acad/DbLimits.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Documents.h"

using acad::AcApDocument;
using acad::AcDbDatabase;

namespace {

// Serves scale factors and coordinates alike: a factor below it is not divided by, and an extent
// coordinate below it counts as lying on an axis.
constexpr double kTolerance = 1e-8;
const wchar_t kAnnotationScale[] = L"CANNOSCALEVALUE";
const wchar_t kCrs[] = L"QORCRS";
const wchar_t kCountry[] = L"QORCCOUNTRY";
const wchar_t kRegion[] = L"QORCREGION";
const wchar_t kGridFile[] = L"QORCGRIDFILE";
const wchar_t kLocalCrs[] = L"QORLCRS";
const wchar_t kUnknown[] = L"unbekannt";

bool isZero(double value) { return std::fabs(value) < kTolerance; }

void reportUndefined(const wchar_t* functionName, std::int32_t code) {
  qorString message;
  message.Format(L"%s: undefined type %d", functionName, static_cast<int>(code));
  _PrintMessage(message);
}

// One of the four descriptions of a code: the catalogue's, then the key name of
// the drawing's geographic location when its code matches, otherwise reported
// and the fall-back.
template <class Describe>
qorString describe(AcDbDatabase* database, const wchar_t* functionName, std::int32_t code, const wchar_t* fallBack,
                   bool report, Describe text) {
  // Code 0 stands for no system, so it gets the fall-back before the catalogue is built and is not
  // reported.
  if (code == 0) return fallBack;
  const CRS::CrsDefs catalogue;
  // The definition comes from the local catalogue, so the text has to be built here, before the
  // catalogue goes out of scope.
  if (const CRS::CrsDef* definition = catalogue.get(code)) return text(*definition);
  if (database) {
    // The key name is returned whichever of the four descriptions was asked for, the two WKT forms
    // included.
    const qorString keyName = _GetCoordinateSystemValue(database, code);
    if (!keyName.IsEmpty()) return keyName;
  }
  if (report) reportUndefined(functionName, code);
  return fallBack;
}

}  // namespace

// In each branch this is a thousandth of what _ModelGetScale answers: a CANNOSCALEVALUE of 2 gives
// 0.5 here and 500 there, a zero factor 1 and 1000, no database 0.001 and 1. Change the fall-backs
// of both together.
double _GetAnnoScaleFactor(AcDbDatabase* database) {
  if (!database) return 0.001;
  const double factor = acadGetVarAsDouble(database, kAnnotationScale);
  return isZero(factor) ? 1.0 : 1.0 / factor;
}

double _ModelGetScale(AcDbDatabase* database) {
  if (!database) return 1;
  const double factor = acadGetVarAsDouble(database, kAnnotationScale);
  return isZero(factor) ? 1000 : 1000 / factor;
}

// Inverse of _ModelGetScale: a denominator of 500 stores 1000 / 500 = 2, which reads back as 500.
// Zero is refused because it would be the divisor.
bool _ModelSetScale(AcDbDatabase* database, double scale) {
  if (!database || isZero(scale)) return false;
  return acadSetVarAsDouble(database, kAnnotationScale, 1000 / scale);
}

std::int32_t _ModelGetCoordSystem(AcDbDatabase* database) {
  if (!database) return 0;
  std::int32_t code = qorGetVarAsInt(database, kCrs, 0);
  // Without a code of its own, the drawing's geographic location answers (0 when none).
  if (code == 0) _GetCoordinateSystemId(database, code);
  return code;
}

// Works without a database too, but then only the catalogue can confirm a positive code. Negative
// codes are turned away before either lookup.
bool _ModelIsKnownCoordSystem(AcDbDatabase* database, std::int32_t code) {
  if (code == 0) return true;
  if (code < 0) return false;
  const CRS::CrsDefs catalogue;
  return catalogue.get(code) || (database && !_GetCoordinateSystemValue(database, code).IsEmpty());
}

qorString _ModelGetCoordSystemDesc(AcDbDatabase* database, std::int32_t code, bool report) {
  return describe(database, L"_ModelGetCoordSystemDesc", code, kUnknown, report,
                  [](const CRS::CrsDef& definition) { return definition.getDesc(); });
}

qorString _ModelGetCoordSystemOGCWkt(AcDbDatabase* database, std::int32_t code, bool report) {
  return describe(database, L"_ModelGetCoordSystemOGCWkt", code, L"", report,
                  [](const CRS::CrsDef& definition) { return definition.toOGCWkt(qorString()); });
}

qorString _ModelGetCoordSystemESRIWkt(AcDbDatabase* database, std::int32_t code, bool report) {
  return describe(database, L"_ModelGetCoordSystemESRIWkt", code, L"", report,
                  [](const CRS::CrsDef& definition) { return definition.toESRIWkt(qorString()); });
}

qorString _ModelGetCoordSystemADVDesc(AcDbDatabase* database, std::int32_t code, bool report) {
  return describe(database, L"_ModelGetCoordSystemADVDesc", code, kUnknown, report,
                  [](const CRS::CrsDef& definition) { return definition.toAdvString(); });
}

qorString _ModelGetCoordCountry(AcDbDatabase* database) { return qorGetVarAsString(database, kCountry, L""); }
qorString _ModelGetCoordRegion(AcDbDatabase* database) { return qorGetVarAsString(database, kRegion, L""); }
qorString _ModelGetCoordGridFile(AcDbDatabase* database) { return qorGetVarAsString(database, kGridFile, L""); }

bool _ModelSetCoordCountry(AcDbDatabase* database, qorString value) {
  return qorSetVarAsString(database, kCountry, std::move(value));
}
bool _ModelSetCoordRegion(AcDbDatabase* database, qorString value) {
  return qorSetVarAsString(database, kRegion, std::move(value));
}
bool _ModelSetCoordGridFile(AcDbDatabase* database, qorString value) {
  return qorSetVarAsString(database, kGridFile, std::move(value));
}

// Only the value 1 means local; an unset variable or a different number reads as false.
bool _ModelIsLocalCrs(AcDbDatabase* database) { return qorGetVarAsInt(database, kLocalCrs, 0) == 1; }

void _ModelSetLocalCrs(AcDbDatabase* database, bool local) { qorSetVarAsInt(database, kLocalCrs, local ? 1 : 0); }

namespace {

// Walks the entities of model space, erased ones skipped, until the visitor
// answers false; false when model space cannot be opened.
template <class Visit>
bool walkModelSpace(AcDbDatabase* database, const qorString& caller, Visit visit, bool& stopped) {
  // Set before the early return, so the caller can read it even when model space could not be
  // opened.
  stopped = false;
  TAcadOpenObj* modelSpace = database ? _OpenModelSpace(database, acad::kForRead) : nullptr;
  acad::AcDbBlockTableRecord* block = modelSpace ? modelSpace->GetBlockRecord() : nullptr;
  if (!block) {
    // The wrapper can be there without a block record; it still has to be closed on this path.
    if (modelSpace) _CloseAcDbObject(&modelSpace, false, caller);
    return false;
  }
  // The iterator lives only as long as the loop, so it is destroyed before the record it walks is
  // closed.
  for (const std::unique_ptr<acad::AcDbBlockTableRecordIterator> it = block->newIterator(); !it->done(); it->step()) {
    // Leaving by break rather than return keeps the close below on the path. The result is still
    // true, and stopped alone tells an ended walk from a complete one.
    if (!visit(it->getEntityId())) {
      stopped = true;
      break;
    }
  }
  _CloseAcDbObject(&modelSpace, false, caller);
  return true;
}

}  // namespace

std::int32_t _ModelObjCount(AcDbDatabase* database) {
  std::int32_t count = 0;
  bool stopped = false;
  // The comma expression counts and then answers true, so the walk runs to its end; if it cannot
  // start, the count stays 0.
  walkModelSpace(
      database, L"_ModelObjCount", [&](acad::AcDbObjectId) { return ++count, true; }, stopped);
  return count;
}

bool _ModelCalcBounds(AcApDocument* document, double minimum[3], double maximum[3]) {
  AcDbDatabase* database = document ? document->database() : nullptr;
  const acad::AcGePoint2d lower = acad::acdbLimmin(database), upper = acad::acdbLimmax(database);
  // The limits are written first, so the caller has usable values even when the walk fails or no
  // entity counts.
  minimum[0] = lower.x, minimum[1] = lower.y, minimum[2] = 0;
  maximum[0] = upper.x, maximum[1] = upper.y, maximum[2] = 1.0;
  bool first = true;
  bool stopped = false;
  const qorString caller = L"_ModelCalcBounds";
  return walkModelSpace(
      database, caller,
      [&](acad::AcDbObjectId id) {
        TAcadOpenObj* record = _OpenAcDbObject(database, id, acad::kForRead, caller);
        const auto* entity = record ? acad::AcRxObject::cast<acad::AcDbEntity>(record->Object) : nullptr;
        acad::AcDbExtents extents;
        // The order matters: a null entity fails _ObjectHasContent, and the && then keeps
        // getGeomExtents from being called on it.
        const bool counts =
            _ObjectHasContent(entity) && entity->getGeomExtents(extents) == acad::eOk && !extents.isEmpty();
        // Closed ahead of the returns below; from here on only the local extents are used.
        if (record) _CloseAcDbObject(&record, false, caller);
        if (!counts) return true;
        // Only x and y are tested against the axes, so flat entities at z = 0 still count.
        const acad::AcGePoint3d low = extents.minPoint(), high = extents.maxPoint();
        // Extents on an axis are what an entity without a real position reports.
        if (isZero(low.x) || isZero(low.y) || isZero(high.x) || isZero(high.y)) return true;
        const double lows[3] = {low.x, low.y, low.z}, highs[3] = {high.x, high.y, high.z};
        for (int axis = 0; axis < 3; ++axis) {
          // The first counted entity replaces the limits instead of being merged with them. With
          // limits from 0 to 420 and one entity from 100 to 200, the result is 100 to 200.
          minimum[axis] = first ? lows[axis] : std::fmin(minimum[axis], lows[axis]);
          maximum[axis] = first ? highs[axis] : std::fmax(maximum[axis], highs[axis]);
        }
        first = false;
        return true;
      },
      stopped);
}

// Turns the two corners of the limits into origin and size: (10, 20) and (110, 70) give x 10, y
// 20, width 100, height 50. Limits have no z, hence the fixed z and depth.
void _ModelWind(AcApDocument* document, double& x, double& y, double& z, double& width, double& height, double& depth,
                double& view1, double& view2, double& view3) {
  AcDbDatabase* database = document ? document->database() : nullptr;
  const acad::AcGePoint2d lower = acad::acdbLimmin(database), upper = acad::acdbLimmax(database);
  x = lower.x, y = lower.y, z = 0;
  width = upper.x - lower.x, height = upper.y - lower.y, depth = 1.0;
  view1 = view2 = view3 = 0;
}

void _ModelSetWind(AcApDocument* document, double x, double y, double z, double width, double height, double depth,
                   double view1, double view2, double view3) {
  AcDbDatabase* database = document ? document->database() : nullptr;
  // Each format passed in needs two %s, the function name first and the status text second.
  const auto report = [](const wchar_t* format, acad::ErrorStatus status) {
    if (status == acad::eOk) return;
    qorString message;
    message.Format(format, L"_ModelSetWind", acad::acadErrorStatusText(status));
    _PrintMessage(message);
  };
  // Both corners are stored at z 0; the caller's z and depth reach only the view call at the end.
  report(L"%s: unable to setExtmin (%s)", acad::acdbSetExtmin(database, acad::AcGePoint3d(x, y, 0)));
  report(L"%s: unable to setExtmax (%s)", acad::acdbSetExtmax(database, acad::AcGePoint3d(x + width, y + height, 0)));
  report(L"%s: unable to setLimmin (%s)", acad::acdbSetLimmin(database, acad::AcGePoint2d(x, y)));
  report(L"%s: unable to setLimmax (%s)", acad::acdbSetLimmax(database, acad::AcGePoint2d(x + width, y + height)));
  acad::AcDbObjectId active;
  _ViewCurrent(active, database);
  // Without a current view only the extents and limits are changed.
  if (!active.isNull())
    _ViewSetWind(database, active, acad::AcGePoint3d(x, y, z), acad::AcGePoint3d(x + width, y + height, z + depth),
                 view1, view2, view3);
}

qorString _GetDocumentName(AcApDocument* document) {
  return document ? qorString(document->fileName().c_str()) : qorString();
}

std::int32_t _ModelGetCount() { return static_cast<std::int32_t>(acad::acDocManagerPtr()->documents().size()); }

AcApDocument* _ModelGetByIndex(std::int32_t index) {
  // Bounds check and access use the same copy of the list, so the index tested is the index read.
  const std::vector<AcApDocument*> documents = acad::acDocManagerPtr()->documents();
  return index >= 0 && index < static_cast<std::int32_t>(documents.size()) ? documents[index] : nullptr;
}

bool _ModelIterate(AcApDocument* document, TModelIterateCallback callback, void* userData) {
  if (!callback) return false;
  AcDbDatabase* database = document ? document->database() : nullptr;
  bool stopped = false;
  // A null document leaves the database null, which walkModelSpace answers with false without
  // calling back.
  const bool walked = walkModelSpace(
      database, L"_ModelIterate",
      [&](acad::AcDbObjectId id) {
        if (id.isNull()) return true;
        // The callback runs while model space is still open for reading, since the walk closes it
        // only after the loop.
        return callback(document, id, _ObjectGetKind(database, id), userData);
      },
      stopped);
  return walked && !stopped;
}

bool ScaleSetIter(AcApDocument* document, acad::AcDbObjectId id, TCADObjectKind kind, void* context) {
  constexpr TCADObjectKind kText = 11;
  const auto* lists = static_cast<const TScaleSetContext*>(context);
  AcDbDatabase* database = document ? document->database() : nullptr;
  if (kind != kText || !lists || !database) return true;
  const qorString label = L"ScaleSetIter";
  // Reading is enough here, because _ObjectSetScales upgrades the open itself when it has
  // something to write.
  TAcadOpenObj* text = _OpenAcDbObject(database, id, acad::kForRead, label);
  if (!text) return true;
  bool changed = false;
  // The new list is the one to add, the previous one the one to remove. Going from "1:500;1:1000"
  // to "1:1000;1:200" adds 1:200, removes 1:500 and leaves 1:1000 alone, as it is in both.
  if (HasqorXDataEnt(text->Object) && _ObjectSetScales(text->Object, lists->newScales, lists->previousScales)) {
    changed = true;
    // The leader follows only when the text itself changed; a text that already had the right
    // scales leaves its leader untouched.
    const acad::AcDbObjectId leader = _TextGetLeader(text->Object);
    if (!leader.isNull()) _ObjectSetScalesById(document, leader, lists->newScales, lists->previousScales);
  }
  _CloseAcDbObject(&text, changed, label);
  return true;
}
