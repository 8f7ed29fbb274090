/*
 * Converts plane coordinates for one run and answers the captions, CRS ids and report counts that
 * follow from the run's state. The constructor makes only the engines of the chosen system. A
 * point then passes through stepWithOffsets, which shifts it, step, which rejects exceptions and
 * non-finite numbers, and engineStep, which picks the engine call; TransformForward and
 * TransformInverse enter at step and so skip the offsets. Vectors and angles are derived from two
 * transformed points. A failure travels up as false, with its text left in lastError. The NTv2
 * selection and its direction are read anew at each call, so changing them between points changes
 * the engine or its direction.
 */
#include "geotrans/GeoTrans.h"

#include <cmath>
#include <new>

#include "crs/ldp/CrsLdp.h"
#include "crs/ntv2/CrsNTv2R.h"
#include "crs/ntv2/CrsTguRp.h"
#include "crs/plane/CrsLtkSa.h"
#include "crs/plane/Trans2D6P.h"
#include "crs/plane/TransPP2D6P.h"
#include "crs/projection/CrsProjConv.h"
#include "elements/GeometryMath.h"
#include "elements/ModelFunctions.h"
#include "foundation/qorPaths.h"
#include "platform/acad/CommandLine.h"
#include "platform/acad/DbObject.h"
#include "platform/acad/Documents.h"
#include "platform/acad/ge/GeCurve2d.h"

namespace {

constexpr double kPi = 3.141592653589793;

// An engine that cannot be allocated leaves its member null; the run then
// fails every step instead of ending the host.
template <class Engine>
Engine* makeEngine() {
  return new (std::nothrow) Engine();
}

// Deleting null does nothing, so the destructor can pass every engine member without asking which
// ones the system made. The engine's full class must be included here, since the run's header only
// declares it.
template <class Engine>
void deleteEngine(Engine*& engine) {
  delete engine;
  engine = nullptr;
}

// The engines answer a result array; two values are a point, fewer a failure.
bool takeResult(const CRS::DoubleArray& result, double& x, double& y) {
  // Values beyond the second are ignored, and with fewer than two the outputs stay as they were.
  if (result.GetCount() < 2) return false;
  x = result[0];
  y = result[1];
  return true;
}

}  // namespace

bool moduleTransformExport = false;

// Only the low byte of the system number counts: 256 becomes 0 and makes a local system run, while
// -1 becomes 255 and makes a run without engine.
TGeoTrans::TGeoTrans(acad::AcApDocument* document, int system, const qorString& folder)
    : document(document), system(static_cast<TGeoTransSystem>(system & 0xFF)) {
  ResetCounters();
  lastError = qorString();
  // An empty folder stays empty instead of becoming a lone separator.
  ntv2Folder = folder.IsEmpty() ? folder : _AddBackslash(folder);
  // The parameter hides the member of the same name; this-> picks the masked byte, the value that
  // engineStep later switches on.
  switch (this->system) {
    case gtLocalCrs:
      localCrsEngine = makeEngine<CRS::CrsLdp>();
      break;
    case gtLtkSa:
      ltkSaEngine = makeEngine<CRS::CrsLtkSa>();
      break;
    case gtNTv2:
      // Both engines are made because the catalogue's country and part, which decide between them,
      // are still unset here and can change during the run.
      ntv2Engine = makeEngine<CRS::CrsNTv2R>();
      stateGridEngine = makeEngine<CRS::CrsTguRp>();
      break;
    case gtPassPoints:
      passPointEngine = makeEngine<CRS::TransPP2D6P>();
      break;
    case gtSixParams:
      sixParamEngine = makeEngine<CRS::Trans2D6P>();
      break;
    case gtProjConv:
      projConvEngine = makeEngine<CRS::CrsProjConv>();
      break;
    default:
      break;
  }
}

// The run owns its engines but not the document, whose pointer is only dropped. Copying a run is
// deleted in the class, so no second run can hold the same engines.
TGeoTrans::~TGeoTrans() {
  handledIds.RemoveAll();
  document = nullptr;
  deleteEngine(ntv2Engine);
  deleteEngine(stateGridEngine);
  deleteEngine(localCrsEngine);
  deleteEngine(ltkSaEngine);
  deleteEngine(passPointEngine);
  deleteEngine(sixParamEngine);
  deleteEngine(projConvEngine);
}

TGeoTrans* CreateGeoTrans(acad::AcApDocument* document, int system, const qorString& folder) {
  return new (std::nothrow) TGeoTrans(document, system, folder);
}

void DeleteGeoTrans(TGeoTrans** run) {
  if (!run || !*run) return;
  delete *run;
  *run = nullptr;
}

// --- Coordinates --------------------------------------------------------------

namespace {

// The point path's layers, each taken in whole by the point forms below, so
// that a point costs one call into the engine and nothing else.

// The engine of the run's system alone; the outputs may be written on failure.
[[gnu::always_inline]] inline bool engineStep(TGeoTrans& run, double x, double y, double& outX, double& outY,
                                              bool inverse) {
  // Stays false for a missing engine and for an unknown system, so both end as a failed step.
  // Engines that answer an array go through takeResult; the Point forms write the outputs
  // themselves.
  bool done = false;
  switch (run.system) {
    case gtLocalCrs:
      if (run.localCrsEngine)
        done =
            takeResult(inverse ? run.localCrsEngine->doTransInv(x, y) : run.localCrsEngine->doTrans(x, y), outX, outY);
      break;
    case gtLtkSa:
      if (run.ltkSaEngine)
        done = takeResult(inverse ? run.ltkSaEngine->doTransInv(x, y) : run.ltkSaEngine->doTrans(x, y), outX, outY);
      break;
    case gtNTv2:
      // A grid used against its own direction swaps its two steps.
      if (run.IsNTv2StateGrid()) {
        // A missing state grid engine fails the step; it does not fall back to the general grid
        // engine.
        if (run.stateGridEngine)
          done = takeResult(
              inverse != run.ntv2Reverse ? run.stateGridEngine->doTransInv(x, y) : run.stateGridEngine->doTrans(x, y),
              outX, outY);
      } else if (run.ntv2Engine) {
        // The comparison works as an exclusive or: a forward step on a reversed grid calls the
        // inverse, and an inverse step on a reversed grid calls the forward form.
        done = inverse != run.ntv2Reverse ? run.ntv2Engine->doTransInvPoint(x, y, outX, outY)
                                          : run.ntv2Engine->doTransPoint(x, y, outX, outY);
      }
      break;
    case gtPassPoints:
      if (run.passPointEngine) {
        // Looked up for each point, so a changed passExponent takes effect from the next point on.
        const double exponent = run.GetDistributionExponent();
        done = takeResult(
            inverse ? run.passPointEngine->transInv(x, y, exponent) : run.passPointEngine->trans(x, y, exponent), outX,
            outY);
      }
      break;
    case gtSixParams:
      if (run.sixParamEngine)
        done = inverse ? run.sixParamEngine->transInvPoint(x, y, outX, outY)
                       : run.sixParamEngine->transPoint(x, y, outX, outY);
      break;
    case gtProjConv:
      if (run.projConvEngine)
        done = inverse ? run.projConvEngine->doTransInvPoint(x, y, outX, outY)
                       : run.projConvEngine->doTransPoint(x, y, outX, outY);
      break;
    default:
      break;
  }
  return done;
}

// A coordinate that is not finite, going in or coming out, is a failed step:
// the engines' math throws on some of them and answers NaN on others, and
// neither may become a drawing's coordinate or leave the run as an exception.
[[gnu::always_inline]] inline bool step(TGeoTrans& run, double x, double y, double& outX, double& outY, bool inverse) {
  // The engine writes into locals because it may leave values behind on failure; the caller's
  // outputs are touched only after all checks have passed.
  double resultX = 0.0, resultY = 0.0;
  bool done = false;
  if (std::isfinite(x) && std::isfinite(y)) {
    try {
      done = engineStep(run, x, y, resultX, resultY, inverse) && std::isfinite(resultX) && std::isfinite(resultY);
    } catch (...) {
      done = false;
    }
  }
  if (!done) {
    // A later success does not clear this text, so the return value, not lastError, tells whether
    // a given step worked.
    run.lastError = kNotTransformed;
    return false;
  }
  outX = resultX;
  outY = resultY;
  return true;
}

// The offsets go the same way in both directions: added before the engine,
// subtracted after it.
[[gnu::always_inline]] inline bool stepWithOffsets(TGeoTrans& run, double& x, double& y, bool inverse) {
  // Works on copies, so that a failed step leaves the caller's point without a half-applied
  // offset.
  double a = x, b = y;
  if (run.useOffsets) {
    a += run.offsetInX;
    b += run.offsetInY;
  }
  // Using a and b as input and output at once is sound because step takes its inputs by value.
  if (!step(run, a, b, a, b, inverse)) return false;
  // With input offsets (100, 200) and output offsets (10, 20), the point (5, 5) enters the engine
  // as (105, 205), and an engine result (u, v) leaves as (u - 10, v - 20).
  if (run.useOffsets) {
    a -= run.offsetOutX;
    b -= run.offsetOutY;
  }
  x = a;
  y = b;
  return true;
}

}  // namespace

bool TGeoTrans::TransformForward(double x, double y, double& outX, double& outY) {
  return step(*this, x, y, outX, outY, false);
}

bool TGeoTrans::TransformInverse(double x, double y, double& outX, double& outY) {
  return step(*this, x, y, outX, outY, true);
}

bool TGeoTrans::TransformPoint(double& x, double& y, bool inverse) { return stepWithOffsets(*this, x, y, inverse); }

bool TGeoTrans::TransformPoint(acad::AcGePoint3d& point, bool inverse) {
  return stepWithOffsets(*this, point.x, point.y, inverse);
}

// The image of a vector is the image of its tip minus the image of its base. Output offsets cancel
// in the difference, but input offsets still decide where the engine is evaluated. As the
// transformation need not be linear, the result can depend on the vector's length and not only on
// its direction. dx and dy are written after both steps have succeeded.
bool TGeoTrans::TransformDelta(double x, double y, double& dx, double& dy, bool inverse) {
  double px = x, py = y;
  if (!stepWithOffsets(*this, px, py, inverse)) return false;
  double ex = x + dx, ey = y + dy;
  if (!stepWithOffsets(*this, ex, ey, inverse)) return false;
  dx = ex - px;
  dy = ey - py;
  return true;
}

bool TGeoTrans::TransformVector(const acad::AcGePoint3d& p, acad::AcGeVector3d& v, bool inverse) {
  return TransformDelta(p.x, p.y, v.x, v.y, inverse);
}

// An empty array answers true.
bool TGeoTrans::TransformPoints(qorArray<acad::AcGePoint2d>& points, bool inverse) {
  for (acad::AcGePoint2d& point : points)
    if (!stepWithOffsets(*this, point.x, point.y, inverse)) return false;
  return true;
}

bool TGeoTrans::TransformPoints(qorArray<acad::AcGePoint3d>& points, bool inverse) {
  for (acad::AcGePoint3d& point : points)
    if (!stepWithOffsets(*this, point.x, point.y, inverse)) return false;
  return true;
}

// Turns the angle into a vector one unit long, transforms that at the point and measures its image
// against the x axis. The scale of the transformation changes the image's length, which does not
// matter for the angle.
bool TGeoTrans::TransformAngle(const acad::AcGePoint3d& point, double& angle, bool inverse) {
  const double radians = angle * kPi / 180.0;
  acad::AcGeVector3d direction(std::cos(radians), std::sin(radians), 0.0);
  if (!TransformVector(point, direction, inverse)) return false;
  const double sweep = _SweepAngle3(acad::AcGeVector3d(1.0, 0.0, 0.0), direction);
  // The sign comes from the y component: an image pointing below the x axis gets the negated
  // sweep. The sweep is stored without conversion, so _SweepAngle3 has to answer in degrees, like
  // the angle passed in.
  angle = direction.y > 0.0 ? sweep : -sweep;
  return true;
}

// Measures how far the x axis turns at the point, with the sign rule of TransformAngle, and adds
// it to z. Repeated calls therefore accumulate, and a failed step adds nothing.
bool TGeoTrans::AddRotation(const acad::AcGePoint3d& point, acad::AcGeVector3d& rotation, bool inverse) {
  acad::AcGeVector3d direction(1.0, 0.0, 0.0);
  if (!TransformVector(point, direction, inverse)) return false;
  const double sweep = _SweepAngle3(acad::AcGeVector3d(1.0, 0.0, 0.0), direction);
  rotation.z += direction.y > 0.0 ? sweep : -sweep;
  return true;
}

// On a null run or a failed step the output still holds the untransformed input, so a caller must
// check the result before using it.
bool ExportCoord(TGeoTrans* run, const TCADVec2& input, TCADVec2& output) {
  output = input;
  return run && run->TransformPoint(output.x, output.y, false);
}

bool ImportCoord(TGeoTrans* run, const TCADVec2& input, TCADVec2& output) {
  output = input;
  return run && run->TransformPoint(output.x, output.y, true);
}

// --- System and parameters ------------------------------------------------------

// Asked for every point of a grid run: the part, which rules out every other grid
// of the country, is compared first.
bool TGeoTrans::IsNTv2StateGrid() const {
  // Both indexes start at -1 and the arrays may be empty; the range tests must stand before the
  // element accesses, which the short circuit then skips.
  return countryIndex >= 0 && countryIndex < countries.GetCount() && partIndex >= 0 && partIndex < parts.GetCount() &&
         parts[partIndex] == "07_RP" && countries[countryIndex] == "DE";
}

// Both ids stay -1 for six parameters and for a system without engine. Unlike Caption, this does
// not look at ntv2Reverse: the grid's source and target are answered in its own direction.
void TGeoTrans::GetCrsIds(int& source, int& target) const {
  source = -1;
  target = -1;
  switch (system) {
    case gtLocalCrs:
      source = localProjectEpsg;
      target = 3;
      break;
    case gtLtkSa:
      source = localProjectEpsg;
      target = 6;
      break;
    case gtNTv2:
      if (IsNTv2StateGrid()) {
        source = 1;
        target = 2;
      } else {
        source = gridSourceEpsg;
        target = gridTargetEpsg;
      }
      break;
    case gtPassPoints:
      source = 4;
      target = 5;
      break;
    case gtProjConv:
      source = projConvSourceEpsg;
      target = projConvTargetEpsg;
      break;
    default:
      break;
  }
}

double TGeoTrans::GetDistributionExponent() const {
  static constexpr double kExponents[] = {1.0, 1.5, 2.0, 3.0, 4.0, 5.0};
  // The code is a position counted from 1: the default 3 gives 2.0 and 2 gives 1.5. Code 0 and
  // codes above 6 give 0.0 instead of reading outside the table.
  return passExponent >= 1 && passExponent <= 6 ? kExponents[passExponent - 1] : 0.0;
}

// Texts keep their height unless an affine system knows its scales: a
// pass-point run before its fit and a run without engine answer 1.
double TGeoTrans::GetMeanScale() const {
  const CRS::AbstractTrans2D* engine = nullptr;
  if (system == gtPassPoints && paramsValid) engine = passPointEngine;
  if (system == gtSixParams) engine = sixParamEngine;
  if (!engine) return 1.0;
  // Half the sum times 100 is the mean scale in percent, rounded there and scaled back. Scales
  // 1.02 and 1.04 give 103 and so 1.03; 1.0004 and 1.0008 give 100.06, rounded to 100, so such
  // small distortions leave text heights alone.
  return _RoundHalfEven((engine->getM1() + engine->getM2()) * 50.0) * 0.01;
}

void TGeoTrans::GetParams(std::uint8_t& circles, std::uint8_t& ellipses, std::uint8_t& symbols) const {
  circles = circleMode;
  ellipses = ellipseMode;
  symbols = symbolMode;
}

// Each value is cut to its low byte and stored without a range check.
void TGeoTrans::SetParams(int circles, int ellipses, int symbols) {
  circleMode = static_cast<TTransParCircles>(circles & 0xFF);
  ellipseMode = static_cast<TTransParEllis>(ellipses & 0xFF);
  symbolMode = static_cast<std::uint8_t>(symbols & 0xFF);
}

void TGeoTrans::SetOffsets(double inX, double inY, double outX, double outY) {
  offsetInX = inX;
  offsetInY = inY;
  offsetOutX = outX;
  offsetOutY = outY;
  useOffsets = true;
}

// Leaves useOffsets set: the steps go on adding and subtracting, now zeros, which does not move a
// point.
void TGeoTrans::ResetOffsets() { SetOffsets(0.0, 0.0, 0.0, 0.0); }

// --- Texts ------------------------------------------------------------------------

qorString TGeoTrans::GetSystemName() const {
  switch (system) {
    case gtLocalCrs:
      return "Transformation lokales System";
    case gtLtkSa:
      return "Transformation lokales System Sachsen-Anhalt";
    case gtNTv2:
      return IsNTv2StateGrid() ? "bundeslandspezifische Transformation Rheinland-Pfalz"
                               : "NTv2-basierte Transformation";
    case gtPassPoints:
      return "Passpunkt-Transformation";
    case gtSixParams:
      return "6-Parameter Transformation";
    case gtProjConv:
      return "Projektionsumformung";
    default:
      return "unbekannt";
  }
}

// A plus sign joins two texts with nothing between them; CRS names come from
// the catalogue. Against its own direction a grid swaps its two sides.
qorString TGeoTrans::Caption(bool target) const {
  switch (system) {
    case gtLocalCrs:
      if (target) return qorString("Local CRS") + " (lokal)";
      // The drawing's project CRS as the module host describes it; a run
      // without drawing names none.
      if (acad::AcDbDatabase* database = document ? document->database() : nullptr)
        return _ModelGetCoordSystemDesc(database, _ModelGetCoordSystem(database));
      return qorString();
    case gtLtkSa:
      return target ? qorString("LtkSA") + " (lokal)"
                    : qorString("Transformation lokales System Sachsen-Anhalt") + " (Quelle)";
    case gtNTv2: {
      if (IsNTv2StateGrid()) {
        // The target side is UTM for a grid used in its own direction and GK for a reversed one;
        // the source side is the other of the two.
        const bool utm = target != ntv2Reverse;
        return qorString("Rheinland-Pfalz") + (target ? " Ziel" : " Quelle") + (utm ? " (UTM)" : " (GK)");
      }
      // Comes before the EPSG lookup, so a run without grid engine has an empty caption even when
      // the codes are set.
      if (!ntv2Engine) return qorString();
      const bool gridTarget = target != ntv2Reverse;
      const int epsg = gridTarget ? gridTargetEpsg : gridSourceEpsg;
      // A code of -1 means none was chosen; the name then comes from the loaded grid itself.
      if (epsg != -1) return GetCrsName(epsg);
      return gridTarget ? ntv2Engine->getNameOfSystemT() : ntv2Engine->getNameOfSystemF();
    }
    case gtPassPoints:
      return qorString("Passpunkt-Transformation") + (target ? " (Ziel)" : " (Quelle)");
    case gtSixParams:
      return qorString("6-Parameter Transformation") + (target ? " (Ziel)" : " (Quelle)");
    case gtProjConv: {
      const int epsg = target ? projConvTargetEpsg : projConvSourceEpsg;
      return epsg == -1 ? qorString("Projektionsumformung") + (target ? " (Ziel)" : " (Quelle)") : GetCrsName(epsg);
    }
    default:
      return qorString();
  }
}

qorString TGeoTrans::GetSourceCaption() const { return Caption(false); }

qorString TGeoTrans::GetTargetCaption() const { return Caption(true); }

qorString GetCaption(const TGeoTrans* run, bool target) {
  if (!run) return qorString();
  return target ? run->GetTargetCaption() : run->GetSourceCaption();
}

qorString TGeoTrans::GetLastError() {
  // Copied before the member is emptied, so each text is handed out once and a second read gives
  // an empty one.
  qorString text = lastError;
  lastError.Empty();
  return text;
}

// --- Counters ---------------------------------------------------------------------

void TGeoTrans::ResetCounters() {
  // Clears the figures of the report only; handledIds, walkedBlocks and modulesHanded keep their
  // contents.
  unhandledClasses.clear();
  faultyClasses.clear();
  faultyCount = 0;
  elementCount = 0;
  lockedCount = 0;
  stayedCount = 0;
  stayedModules.clear();
}

// The total and the count by class rise together, so the class counts add up to faultyCount. A
// null object is counted under the empty name.
void TGeoTrans::MarkFaulty(const acad::AcDbObject* object) {
  ++faultyCount;
  ++faultyClasses[object ? qorString(object->isA()->name().c_str()) : qorString()];
}

void TGeoTrans::MarkFaultyCurve(const acad::AcGeCurve2d*) {}

int TGeoTrans::GetUnhandledCount() const {
  int sum = 0;
  for (const auto& [name, count] : unhandledClasses) sum += count;
  return sum;
}

// What stayed with a module is no more transformed than what failed.
int TGeoTrans::GetCount() const { return elementCount - faultyCount - GetUnhandledCount() - stayedCount; }

// Elements that stayed with their module are not failures, so this and GetCount need not add up to
// elementCount. Of 10 elements with 2 faulty, 1 unhandled and 3 stayed, GetCount gives 4 and this
// gives 3.
int TGeoTrans::GetFailedCount() const { return GetUnhandledCount() + faultyCount; }

// --- Smaller operations -----------------------------------------------------------

bool TGeoTrans::DoTransNothing(acad::AcApDocument*, acad::AcDbEntity*, bool) { return true; }

bool TGeoTrans::IsModuleTransformKind(int kind) { return kind == 4 || kind == 10 || kind == 13; }

// Without exact, the width is raised to the next power of ten before halving: 0 to 250 gives 1000
// / 2 = 500, where exact gives 125. A width that is itself a power of ten also moves up, so 100
// gives 500 too. This branch needs b greater than a, because the logarithm has no finite value
// otherwise.
double TGeoTrans::GetHalfExtent(double a, double b, bool exact) {
  if (exact) return (b - a) / 2.0;
  return std::pow(10.0, std::floor(std::log10(b - a)) + 1.0) / 2.0;
}

void TGeoTrans::PrintCurve2d(const acad::AcGeCurve2d* curve, int kind) {
  // Indexed by kind - 1, so the order here and the range test below belong together. Each format
  // must take exactly the four doubles passed to Format.
  static const wchar_t* const kFormats[] = {L"\nkLine: Start: %f; %f - End: %f; %f",
                                            L"\nkCirArc: Start: %f; %f - End: %f; %f",
                                            L"\nkEllArc: Start: %f; %f - End: %f; %f"};
  if (!curve || kind < 1 || kind > 3) return;
  acad::AcGePoint2d start, end;
  curve->hasStartPoint(start);
  curve->hasEndPoint(end);
  qorString text;
  text.Format(kFormats[kind - 1], start.x, start.y, end.x, end.y);
  acad::CommandLine::instance().print(text.GetWideText());
}
