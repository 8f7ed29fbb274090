// Numerical helpers shared by the curves: arc length, nearest parameter and
// spline evaluation. Each iteration has its limit and tolerance beside it.
#pragma once

#include <cmath>
#include <vector>

namespace acad::detail {

// Length of the curve p(t) between a and b: adaptive halving of chords with
// Richardson extrapolation (a chord sum converges with h², so (4·L2 − L1) / 3
// is the better estimate). Stops when the estimate changes by less than the
// tolerance relative to the length, or at depth 24.
template <class Eval>
double arcLength(double a, double b, double tolerance, Eval p) {
  if (a == b) return 0;
  struct Step {
    static double run(Eval& p, double a, double b, decltype(p(a)) pa, decltype(p(a)) pb, double whole,
                      double tolerance, int depth) {
      const double m = 0.5 * (a + b);
      const auto pm = p(m);
      const double left = (pm - pa).length(), right = (pb - pm).length();
      const double halves = left + right;
      if (depth >= 24 || std::fabs(halves - whole) <= tolerance * (halves > 1 ? halves : 1) / 16)
        return halves + (halves - whole) / 3;
      return run(p, a, m, pa, pm, left, tolerance, depth + 1) + run(p, m, b, pm, pb, right, tolerance, depth + 1);
    }
  };
  // A first split into 16 pieces keeps closed and strongly curved pieces from
  // looking straight to the first chord.
  constexpr int kPieces = 16;
  double total = 0;
  auto previous = p(a);
  for (int i = 1; i <= kPieces; ++i) {
    const double t0 = a + (b - a) * (i - 1) / kPieces, t1 = i == kPieces ? b : a + (b - a) * i / kPieces;
    const auto next = p(t1);
    total += Step::run(p, t0, t1, previous, next, (next - previous).length(), tolerance, 0);
    previous = next;
  }
  return std::fabs(total) * (b < a ? -1 : 1);
}

// The parameter in [a, b] whose distance d(t) is least: 256 samples, then a
// golden-section search around the best one (at most 100 steps, down to 1e-15
// of the interval).
template <class Distance>
double closestParameter(double a, double b, Distance d) {
  constexpr int kSamples = 256;
  double best = a, bestDistance = d(a);
  for (int i = 1; i <= kSamples; ++i) {
    const double t = a + (b - a) * i / kSamples;
    const double distance = d(t);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = t;
    }
  }
  const double step = (b - a) / kSamples;
  double lo = best - step, hi = best + step;
  if (lo < a) lo = a;
  if (hi > b) hi = b;
  const double phi = 0.5 * (std::sqrt(5.0) - 1);
  double x1 = hi - phi * (hi - lo), x2 = lo + phi * (hi - lo);
  double f1 = d(x1), f2 = d(x2);
  for (int i = 0; i < 100 && hi - lo > 1e-15 * (std::fabs(b - a) + 1); ++i) {
    if (f1 < f2) {
      hi = x2;
      x2 = x1;
      f2 = f1;
      x1 = hi - phi * (hi - lo);
      f1 = d(x1);
    } else {
      lo = x1;
      x1 = x2;
      f1 = f2;
      x2 = lo + phi * (hi - lo);
      f2 = d(x2);
    }
  }
  const double t = 0.5 * (lo + hi);
  return d(t) <= bestDistance ? t : best;
}

// The point of a B-spline of the degree at t (de Boor), rational when weights
// are given (one per control point). Points need +, - and * by a double.
template <class Point, class Vector>
Point deBoor(int degree, const std::vector<double>& knots, const std::vector<Point>& points,
             const std::vector<double>& weights, double t) {
  const int n = static_cast<int>(points.size());
  if (n == 0) return Point();
  if (degree < 1 || static_cast<int>(knots.size()) < n + degree + 1) return points.front();
  const double low = knots[degree], high = knots[n];
  if (t < low) t = low;
  if (t > high) t = high;
  // The span k with knots[k] <= t < knots[k + 1]; the last non-empty span at the end.
  int k = degree;
  while (k < n - 1 && knots[k + 1] <= t) ++k;
  const bool rational = static_cast<int>(weights.size()) == n;
  std::vector<Vector> d(degree + 1);
  std::vector<double> w(degree + 1);
  for (int j = 0; j <= degree; ++j) {
    const int i = k - degree + j;
    w[j] = rational ? weights[i] : 1.0;
    d[j] = (points[i] - Point()) * w[j];
  }
  for (int r = 1; r <= degree; ++r)
    for (int j = degree; j >= r; --j) {
      const int i = k - degree + j;
      const double denominator = knots[i + degree - r + 1] - knots[i];
      const double alpha = denominator > 0 ? (t - knots[i]) / denominator : 0;
      d[j] = d[j - 1] * (1 - alpha) + d[j] * alpha;
      w[j] = w[j - 1] * (1 - alpha) + w[j] * alpha;
    }
  return Point() + d[degree] / (w[degree] != 0 ? w[degree] : 1);
}

}  // namespace acad::detail
