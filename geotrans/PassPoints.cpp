// Systems 3 and 4: the affine plane transformation with six parameters, fitted
// to pass points or given. The interface passes (tx, ty, mx, my, rx, ry), the
// rotations in degrees, counter-clockwise positive:
//   x' = tx + mx·cos(rx)·x − my·sin(ry)·y,  y' = ty + mx·sin(rx)·x + my·cos(ry)·y.
// The pass-point engine reports its rotations in that sense; the six-parameter
// engine keeps them with the opposite sign.
#include "crs/plane/AbstractTrans2D.h"
#include "crs/plane/Trans2D6P.h"
#include "crs/plane/TransPP2D6P.h"
#include "geotrans/GeoTrans.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDegrees = 180.0 / kPi;
constexpr double kRadians = kPi / 180.0;

void readParams(const CRS::AbstractTrans2D& engine, double& tx, double& ty, double& mx, double& my, double& rx,
                double& ry) {
  tx = engine.getTranslat_r();
  ty = engine.getTranslat_h();
  mx = engine.getM2();
  my = engine.getM1();
  rx = engine.getRot_beta() * kDegrees;
  ry = engine.getRot_alpha() * kDegrees;
}

// The six values into the outputs the caller passed; a null output is skipped.
void writeParams(const double (&values)[6], double* tx, double* ty, double* mx, double* my, double* rx, double* ry) {
  double* outputs[6] = {tx, ty, mx, my, rx, ry};
  for (int i = 0; i < 6; ++i)
    if (outputs[i]) *outputs[i] = values[i];
}

// Source points that coincide or lie on one line leave the linear part of the
// fit open: the engine would answer an identity with a translation, which is
// no transformation of the caller's points. The centred second moments of the
// points have a determinant of zero then, relative to their spread.
bool determineFit(const CRS::DoubleArray& x, const CRS::DoubleArray& y) {
  const int n = x.GetCount();
  double meanX = 0, meanY = 0;
  for (int i = 0; i < n; ++i) {
    meanX += x[i];
    meanY += y[i];
  }
  meanX /= n;
  meanY /= n;
  double sxx = 0, syy = 0, sxy = 0;
  for (int i = 0; i < n; ++i) {
    const double dx = x[i] - meanX, dy = y[i] - meanY;
    sxx += dx * dx;
    syy += dy * dy;
    sxy += dx * dy;
  }
  const double spread = sxx + syy;
  return spread > 0 && sxx * syy - sxy * sxy > 1e-12 * spread * spread;
}

const wchar_t* const kUndetermined =
    L"Die Passpunkte bestimmen keine Transformation: sie fallen zusammen oder liegen auf einer Geraden.";

// The exports' computation: pass points that cannot determine the fit are
// refused with the reason, and the previous fit stays in force.
bool calcDetermined(TGeoTrans& run, CRS::DoubleArray& residualX, CRS::DoubleArray& residualY) {
  const int n = run.passSourceX.GetCount();
  if (n >= 3 && run.passSourceY.GetCount() == n && run.passPointEngine &&
      !determineFit(run.passSourceX, run.passSourceY)) {
    run.lastError = kUndetermined;
    return false;
  }
  return run.CalcPassPointParams(residualX, residualY);
}

}  // namespace

// The arrays keep their storage; the fit and the engine stay as they were until
// the next computation.
void TGeoTrans::SetPassPoints(CRS::DoubleArray sourceX, CRS::DoubleArray sourceY, CRS::DoubleArray targetX,
                              CRS::DoubleArray targetY, std::uint8_t exponentCode) {
  passSourceX.RemoveAll();
  passSourceY.RemoveAll();
  passTargetX.RemoveAll();
  passTargetY.RemoveAll();
  passSourceX.Append(sourceX);
  passSourceY.Append(sourceY);
  passTargetX.Append(targetX);
  passTargetY.Append(targetY);
  passExponent = exponentCode;
}

// A refused computation (fewer than three points, unequal counts) leaves the
// previous fit in force: the run goes on transforming with it.
bool TGeoTrans::CalcPassPointParams(CRS::DoubleArray& residualX, CRS::DoubleArray& residualY) {
  const int n = passSourceX.GetCount();
  if (!passPointEngine || passSourceY.GetCount() != n || passTargetX.GetCount() != n ||
      passTargetY.GetCount() != n || n < 3)
    return false;
  CRS::PointPairArray rows(n);
  for (int i = 0; i < n; ++i) {
    CRS::DoubleArray row(6);
    row.Add(passSourceX[i]).Add(passSourceY[i]).Add(passTargetX[i]).Add(passTargetY[i]).Add(0.0).Add(0.0);
    rows.Add(row);
  }
  if (!passPointEngine->calcParam(rows)) return false;
  // The engine spreads the corrections its rows carried when it was handed
  // them, and the rows came with zeros: handed over again with the residuals
  // of the fit (which the fit itself does not read), the run's steps carry
  // each pass point onto its target.
  if (!passPointEngine->calcParam(rows)) return false;
  paramsValid = true;
  residualX.RemoveAll();
  residualY.RemoveAll();
  for (int i = 0; i < n; ++i) {
    residualX.Add(rows[i][4]);
    residualY.Add(rows[i][5]);
  }
  return true;
}

bool TGeoTrans::GetPassPointParams(double& tx, double& ty, double& mx, double& my, double& rx, double& ry) const {
  if (!passPointEngine || !paramsValid) return false;
  readParams(*passPointEngine, tx, ty, mx, my, rx, ry);
  return true;
}

// Never set, the engine answers six zeros.
bool TGeoTrans::GetSixParams(double& tx, double& ty, double& mx, double& my, double& rx, double& ry) const {
  if (!sixParamEngine) return false;
  readParams(*sixParamEngine, tx, ty, mx, my, rx, ry);
  return true;
}

bool SetPassPointsAndCalc(TGeoTrans* run, CRS::DoubleArray sourceX, CRS::DoubleArray sourceY,
                          CRS::DoubleArray targetX, CRS::DoubleArray targetY, std::uint8_t exponentCode) {
  if (!run) return false;
  run->SetPassPoints(std::move(sourceX), std::move(sourceY), std::move(targetX), std::move(targetY), exponentCode);
  CRS::DoubleArray residualX, residualY;
  return calcDetermined(*run, residualX, residualY);
}

bool GetPassPointResiduals(TGeoTrans* run, CRS::DoubleArray& residualX, CRS::DoubleArray& residualY) {
  return run && calcDetermined(*run, residualX, residualY);
}

bool GetPassPointParams(TGeoTrans* run, double* tx, double* ty, double* mx, double* my, double* rx, double* ry) {
  double values[6];
  if (!run || !run->GetPassPointParams(values[0], values[1], values[2], values[3], values[4], values[5])) return false;
  writeParams(values, tx, ty, mx, my, rx, ry);
  return true;
}

// The engine refuses a singular matrix (a zero scale, or both axes turned onto
// one line); the run then transforms nothing until an accepted set, and says so.
bool SetSixParams(TGeoTrans* run, double tx, double ty, double mx, double my, double rx, double ry) {
  if (!run) return false;
  if (!run->sixParamEngine) return true;
  run->paramsValid = run->sixParamEngine->setParam(tx, ty, -ry * kRadians, -rx * kRadians, my, mx);
  return run->paramsValid;
}

bool GetSixParams(TGeoTrans* run, double* tx, double* ty, double* mx, double* my, double* rx, double* ry) {
  double values[6];
  if (!run || !run->GetSixParams(values[0], values[1], values[2], values[3], values[4], values[5])) return false;
  values[4] = -values[4];
  values[5] = -values[5];
  writeParams(values, tx, ty, mx, my, rx, ry);
  return true;
}
