#include "peaks/peak_least_squares.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "calib/dense_solve.h"

namespace pellum {
namespace {

// A step that lowers the sum of squares by g moves each parameter by at most
// sqrt(g / variance) of its su, the variance a point's (sum / freedom): the fit has converged
// once a step gains a thousandth of the variance, each parameter then moving by less than
// a thirtieth of its su. Much sooner would move the centres by a visible share of their su;
// later only lengthens the fits that creep along a shallow valley (a doublet fitted to a
// K-alpha1 profile, a flank taken for a wide neighbour, the noise of a profile without peaks).
constexpr double kStopGain = 1e-3;
constexpr int kIterations = 100;
// A doublet fit whose K-alpha2 the profile does not show crawls along a bound of the shares
// for all its iterations; a K-alpha doublet fit stops sooner.
constexpr int kDoubletIterations = 25;

}  // namespace

std::size_t PeakCount(const std::vector<double>& p) {
  return (p.size() - kBackgroundParameters) / kShapeParameters;
}

namespace {

// The K-alpha2 line of the peak whose parameters start at p[at]: its value at x, its
// derivatives added to gradient when that is not null.
double AddKAlpha2(const std::vector<double>& p, std::size_t at, double x, double* gradient,
                  PeakProblem::KAlpha2Place& place, double ratio) {
  if (place.centre != p[at + 2]) {
    place = {p[at + 2], KAlpha2TwoTheta(p[at + 2], ratio), KAlpha2Slope(p[at + 2], ratio)};
  }
  const double height = kKAlpha2HeightShare * p[at];
  const double share = p[at + 1];
  const double width = p[at + 3];
  const double z = (x - place.at) / width;
  const double g = std::exp(-PeakShape::kGaussianFactor * z * z);
  const double l = 1.0 / (1.0 + 4.0 * z * z);
  const double shape = (1.0 - share) * g + share * l;
  if (gradient != nullptr) {
    const double byZ = height * ((1.0 - share) * (-2.0 * PeakShape::kGaussianFactor * z * g) +
                                 share * (-8.0 * z * l * l));
    gradient[at] += kKAlpha2HeightShare * shape;
    gradient[at + 1] += height * (l - g);
    gradient[at + 2] += -byZ / width * place.slope;
    gradient[at + 3] += -byZ * z / width;
  }
  return height * shape;
}

// The model at x, and its derivatives by each parameter when gradient is not null.
double Evaluate(const std::vector<double>& p, const PeakProblem& problem, double x,
                double* gradient) {
  const double u = (x - problem.origin) / problem.halfRange;
  double f = p[0] + p[1] * u;
  if (gradient != nullptr) {
    gradient[0] = 1.0;
    gradient[1] = u;
  }
  for (std::size_t k = 0; k < PeakCount(p); ++k) {
    const std::size_t at = kBackgroundParameters + k * kShapeParameters;
    const double height = p[at];
    const double share = p[at + 1];
    const double width = p[at + 3];
    const double z = (x - p[at + 2]) / width;
    const double g = std::exp(-PeakShape::kGaussianFactor * z * z);
    const double l = 1.0 / (1.0 + 4.0 * z * z);
    const double shape = (1.0 - share) * g + share * l;
    f += height * shape;
    if (gradient != nullptr) {
      const double byZ = height * ((1.0 - share) * (-2.0 * PeakShape::kGaussianFactor * z * g) +
                                   share * (-8.0 * z * l * l));
      gradient[at] = shape;
      gradient[at + 1] = height * (l - g);
      gradient[at + 2] = -byZ / width;
      gradient[at + 3] = -byZ * z / width;
    }
    if (problem.kAlpha2) {
      if (problem.kAlpha2Places.size() <= k) {
        problem.kAlpha2Places.resize(k + 1);
      }
      f += AddKAlpha2(p, at, x, gradient, problem.kAlpha2Places[k], problem.kAlpha2Ratio);
    }
  }
  return f;
}

double SquaredResiduals(const std::vector<double>& p, const PeakProblem& problem) {
  double sum = 0.0;
  for (const ProfilePoint& point : problem.points) {
    const double r = point.intensity - Evaluate(p, problem, point.twoTheta, nullptr);
    sum += r * r;
  }
  return sum;
}

bool Admissible(const std::vector<double>& p, const PeakProblem& problem) {
  for (std::size_t k = 0; k < PeakCount(p); ++k) {
    const std::size_t at = kBackgroundParameters + k * kShapeParameters;
    const double centre = p[at + 2];
    const double width = p[at + 3];
    if (!(centre >= problem.centres[k].low && centre <= problem.centres[k].high) ||
        !(width >= problem.widths.low && width <= problem.widths.high)) {
      return false;
    }
  }
  return true;
}

}  // namespace

// The heights and the background for the shares, centres and widths in p, by linear
// least squares: where Levenberg-Marquardt starts.
bool SolveHeights(std::vector<double>& p, const PeakProblem& problem) {
  const std::size_t peaks = PeakCount(p);
  const std::size_t n = kBackgroundParameters + peaks;
  std::vector<double> normal(n * n, 0.0);
  std::vector<double> right(n, 0.0);
  std::vector<double> gradient(p.size());
  std::vector<double> row(n);
  for (const ProfilePoint& point : problem.points) {
    Evaluate(p, problem, point.twoTheta, gradient.data());
    row[0] = gradient[0];
    row[1] = gradient[1];
    for (std::size_t k = 0; k < peaks; ++k) {
      row[kBackgroundParameters + k] = gradient[kBackgroundParameters + k * kShapeParameters];
    }
    for (std::size_t i = 0; i < n; ++i) {
      right[i] += row[i] * point.intensity;
      for (std::size_t j = 0; j < n; ++j) {
        normal[i * n + j] += row[i] * row[j];
      }
    }
  }
  const std::optional<std::vector<double>> solution = SolveDense(normal, right);
  if (!solution) {
    return false;
  }
  p[0] = (*solution)[0];
  p[1] = (*solution)[1];
  for (std::size_t k = 0; k < peaks; ++k) {
    p[kBackgroundParameters + k * kShapeParameters] = (*solution)[kBackgroundParameters + k];
  }
  return true;
}

namespace {

// Marks the shares that stand at 0 or 1 while the residuals' pull on them (right, the
// gradient's descent direction) points out of the range.
void HoldSharesAtBounds(const std::vector<double>& p, const std::vector<double>& right,
                        std::vector<bool>& held) {
  std::fill(held.begin(), held.end(), false);
  for (std::size_t k = 0; k < PeakCount(p); ++k) {
    const std::size_t at = kBackgroundParameters + k * kShapeParameters + 1;
    held[at] = (p[at] <= 0.0 && right[at] < 0.0) || (p[at] >= 1.0 && right[at] > 0.0);
  }
}

// Kept from step to step: a fit of a few dozen points would spend as much on allocating.
struct StepWork {
  explicit StepWork(std::size_t n) : damped(n * n), right(n), step(n), columns(n) {}
  std::vector<double> damped;
  std::vector<double> right;
  std::vector<double> step;
  std::vector<double> columns;
};

// The Levenberg-Marquardt step for the damping into work.step, the held parameters kept
// where they are.
bool DampedStep(const std::vector<double>& normal, const std::vector<double>& right, double damping,
                const std::vector<bool>& held, StepWork& work) {
  const std::size_t n = right.size();
  work.damped = normal;
  work.right = right;
  for (std::size_t i = 0; i < n; ++i) {
    work.damped[i * n + i] += damping * std::max(normal[i * n + i], 1e-300);
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (held[i]) {
      for (std::size_t j = 0; j < n; ++j) {
        work.damped[i * n + j] = 0.0;
        work.damped[j * n + i] = 0.0;
      }
      work.damped[i * n + i] = 1.0;
      work.right[i] = 0.0;
    }
  }
  return SolveDenseInPlace(work.damped, work.right, work.step, work.columns);
}

}  // namespace

// Levenberg-Marquardt from p, with Marquardt's scaling of the damping by the curvature.
// Returns the sum of squared residuals at the end.
double MinimiseSquares(std::vector<double>& p, const PeakProblem& problem) {
  const std::size_t n = p.size();
  double squares = SquaredResiduals(p, problem);
  double damping = 1e-3;
  std::vector<double> gradient(n);
  const int iterations = problem.kAlpha2 ? kDoubletIterations : kIterations;
  const double freedom =
      std::max(1.0, static_cast<double>(problem.points.size()) - static_cast<double>(n));
  std::vector<double> normal(n * n);
  std::vector<double> right(n);
  std::vector<double> next(n);
  std::vector<bool> held(n);
  StepWork work(n);
  for (int iteration = 0; iteration < iterations; ++iteration) {
    std::fill(normal.begin(), normal.end(), 0.0);
    std::fill(right.begin(), right.end(), 0.0);
    for (const ProfilePoint& point : problem.points) {
      const double r = point.intensity - Evaluate(p, problem, point.twoTheta, gradient.data());
      for (std::size_t i = 0; i < n; ++i) {
        right[i] += gradient[i] * r;
        for (std::size_t j = 0; j <= i; ++j) {
          normal[i * n + j] += gradient[i] * gradient[j];
        }
      }
    }
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t j = 0; j < i; ++j) {
        normal[j * n + i] = normal[i * n + j];
      }
    }
    // A share at its bound that the residuals push beyond it is held there for this step:
    // a step that moved it and was clamped back would be a poor step for the others, and
    // the fit would creep along the bound instead of converging.
    HoldSharesAtBounds(p, right, held);
    bool improved = false;
    while (!improved && damping < 1e12) {
      if (DampedStep(normal, right, damping, held, work)) {
        const std::vector<double>& step = work.step;
        next = p;
        for (std::size_t i = 0; i < n; ++i) {
          next[i] += step[i];
        }
        // A share beyond 0 or 1 is held at the bound, and the rest of the step is kept.
        for (std::size_t k = 0; k < PeakCount(next); ++k) {
          double& share = next[kBackgroundParameters + k * kShapeParameters + 1];
          share = std::clamp(share, 0.0, 1.0);
        }
        const double nextSquares =
            Admissible(next, problem) ? SquaredResiduals(next, problem) : squares * 2.0 + 1.0;
        if (nextSquares < squares) {
          const double gain = squares - nextSquares;
          std::swap(p, next);
          squares = nextSquares;
          damping = std::max(damping * 0.1, 1e-12);
          improved = true;
          // Converged: no parameter moved by more than about a thirtieth of its su.
          if (gain <= kStopGain * squares / freedom) {
            return squares;
          }
          continue;
        }
      }
      damping *= 10.0;
    }
    if (!improved) {
      break;  // no step lowers the sum: a minimum
    }
  }
  return squares;
}

// The standard uncertainty of the first peak's centre. The covariance of the parameters is
// A^-1 M A^-1, A = sum of J J^T over the points and M = sum of J J^T var; the variance of a
// point is taken in proportion to the model there, as counting statistics make it, with
// the proportion from the residuals (1 for counts, less for counts per second): a fit that
// leaves more than the counts explain gets a larger su. Where the model is not positive
// (a background subtracted), every point gets the mean squared residual instead.
// 0 when A is singular.
double CentreUncertainty(const std::vector<double>& p, const PeakProblem& problem) {
  const std::size_t n = p.size();
  std::vector<double> normal(n * n, 0.0);
  std::vector<double> gradient(n);
  double perModel = 0.0;
  double squares = 0.0;
  bool positive = true;
  for (const ProfilePoint& point : problem.points) {
    const double model = Evaluate(p, problem, point.twoTheta, gradient.data());
    const double r = point.intensity - model;
    squares += r * r;
    positive = positive && model > 0.0;
    perModel += model > 0.0 ? r * r / model : 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t j = 0; j < n; ++j) {
        normal[i * n + j] += gradient[i] * gradient[j];
      }
    }
  }
  const double freedom = static_cast<double>(problem.points.size() - n);
  std::vector<double> unit(n, 0.0);
  unit[kBackgroundParameters + 2] = 1.0;
  const std::optional<std::vector<double>> v = SolveDense(normal, unit);
  if (!v || !(freedom > 0.0)) {
    return 0.0;
  }
  double variance = 0.0;
  for (const ProfilePoint& point : problem.points) {
    const double model = Evaluate(p, problem, point.twoTheta, gradient.data());
    double jv = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      jv += gradient[i] * (*v)[i];
    }
    const double pointVariance = positive ? perModel / freedom * model : squares / freedom;
    variance += jv * jv * pointVariance;
  }
  return std::sqrt(variance);
}

PeakShape PeakShapeAt(const std::vector<double>& p, std::size_t k) {
  const std::size_t at = kBackgroundParameters + k * kShapeParameters;
  return {p[at + 2], p[at + 3], p[at] * (1.0 - p[at + 1]), p[at] * p[at + 1]};
}

}  // namespace pellum
