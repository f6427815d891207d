#include "peaks/peak_least_squares.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "calib/dense_solve.h"

namespace pellum {
namespace {

// A step that lowers the sum of squares by g moves each parameter by at most
// sqrt(g / variance) of its su, the variance a point's (sum / freedom): the fit has converged
// once a step gains a thousandth of the variance, each parameter then moving by less than
// a thirtieth of its su. Much sooner would move the centres by a visible share of their su;
// later only lengthens the fits that creep along a shallow valley (a doublet fitted to a
// K-alpha1 profile, a flank taken for a wide neighbour, the noise of a profile without peaks).
// Along such a valley a damped step gains little while the minimum is still some way off:
// there the heights and widths a blend trades for one another stop short of it (on the
// example film's 2 2 0 the height lies 7 % above the minimum's), the centre within a tenth
// of its su. Running such fits on to the minimum made the search twice as slow.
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

// A peak's terms for one parameter vector, worked out once per pass over the points: the
// reciprocal width (three divisions a point become one a pass) and, with doublets, where
// Bragg's law puts K-alpha2 and how fast it moves with K-alpha1.
struct PeakTerms {
  double height = 0.0;
  double share = 0.0;
  double centre = 0.0;
  double inverseWidth = 0.0;
  double kAlpha2At = 0.0;
  double kAlpha2Slope = 0.0;
};

// The model for one parameter vector: the background's level and slope, and each peak's
// terms.
struct Model {
  double level = 0.0;
  double slope = 0.0;
  std::vector<PeakTerms> peaks;
};

// The model of p into model (its peaks resized, so a fit's passes reuse them).
void ModelOf(const std::vector<double>& p, const PeakProblem& problem, Model& model) {
  model.level = p[0];
  model.slope = p[1];
  std::vector<PeakTerms>& terms = model.peaks;
  terms.resize(PeakCount(p));
  for (std::size_t k = 0; k < terms.size(); ++k) {
    const std::size_t at = kBackgroundParameters + k * kShapeParameters;
    PeakTerms& t = terms[k];
    t.height = p[at];
    t.share = p[at + 1];
    t.centre = p[at + 2];
    t.inverseWidth = 1.0 / p[at + 3];
    if (problem.kAlpha2) {
      t.kAlpha2At = KAlpha2TwoTheta(t.centre, problem.kAlpha2Ratio);
      t.kAlpha2Slope = KAlpha2Slope(t.centre, problem.kAlpha2Ratio);
    }
  }
}

// Beyond this many squared half-widths (in the Gaussian's exponent) the Gaussian is below
// 1e-304 of its height: nothing a count can show, and exp's slowest road.
constexpr double kGaussianReach = 700.0;

// One line of height and shape at x from its centre: its value, and its derivatives by the
// height, share, centre and width (times centreSlope for the centre, and height scaling the
// first) in gradient[0..3] when gradient is not null: set there for a peak's K-alpha1,
// added for its K-alpha2. Set, not cleared and added to: clearing the derivatives point by
// point took a library call each, which the fuzzer's memory checks made dear.
double AddLine(const PeakTerms& t, double height, double scale, double from, double centreSlope,
               double* gradient, bool add) {
  const double z = from * t.inverseWidth;
  const double exponent = PeakShape::kGaussianFactor * z * z;
  const double g = exponent < kGaussianReach ? std::exp(-exponent) : 0.0;
  const double l = 1.0 / (1.0 + 4.0 * z * z);
  const double shape = (1.0 - t.share) * g + t.share * l;
  if (gradient != nullptr) {
    const double byZ = height * ((1.0 - t.share) * (-2.0 * PeakShape::kGaussianFactor * z * g) +
                                 t.share * (-8.0 * z * l * l));
    const double byHeight = scale * shape;
    const double byShare = height * (l - g);
    const double byCentre = -byZ * t.inverseWidth * centreSlope;
    const double byWidth = -byZ * z * t.inverseWidth;
    if (add) {
      gradient[0] += byHeight;
      gradient[1] += byShare;
      gradient[2] += byCentre;
      gradient[3] += byWidth;
    } else {
      gradient[0] = byHeight;
      gradient[1] = byShare;
      gradient[2] = byCentre;
      gradient[3] = byWidth;
    }
  }
  return height * shape;
}

// The model at x, and its derivatives by each parameter when gradient is not null.
double Evaluate(const Model& model, const PeakProblem& problem, double x, double* gradient) {
  const std::vector<PeakTerms>& terms = model.peaks;
  const double u = (x - problem.origin) / problem.halfRange;
  double f = model.level + model.slope * u;
  if (gradient != nullptr) {
    gradient[0] = 1.0;
    gradient[1] = u;
  }
  for (std::size_t k = 0; k < terms.size(); ++k) {
    const PeakTerms& t = terms[k];
    double* g =
        gradient != nullptr ? gradient + kBackgroundParameters + k * kShapeParameters : nullptr;
    f += AddLine(t, t.height, 1.0, x - t.centre, 1.0, g, false);
    if (problem.kAlpha2) {
      f += AddLine(t, kKAlpha2HeightShare * t.height, kKAlpha2HeightShare, x - t.kAlpha2At,
                   t.kAlpha2Slope, g, true);
    }
  }
  return f;
}

double SquaredResiduals(const std::vector<double>& p, const PeakProblem& problem, Model& model) {
  ModelOf(p, problem, model);
  double sum = 0.0;
  for (const ProfilePoint& point : problem.points) {
    const double r = point.intensity - Evaluate(model, problem, point.twoTheta, nullptr);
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

// One allocation for a fit's arrays: a fit of a few dozen points would spend as much on
// allocating them one by one as on its sums.
class Scratch {
 public:
  explicit Scratch(std::size_t size) : buffer_(size, 0.0) {}
  std::span<double> Take(std::size_t count) {
    const std::span<double> part = std::span<double>(buffer_).subspan(used_, count);
    used_ += count;
    return part;
  }

 private:
  std::vector<double> buffer_;
  std::size_t used_ = 0;
};

}  // namespace

// The heights and the background for the shares, centres and widths in p, by linear
// least squares: where Levenberg-Marquardt starts.
bool SolveHeights(std::vector<double>& p, const PeakProblem& problem) {
  const std::size_t peaks = PeakCount(p);
  const std::size_t n = kBackgroundParameters + peaks;
  Scratch scratch(n * n + 4 * n + p.size());
  const std::span<double> normal = scratch.Take(n * n);
  const std::span<double> right = scratch.Take(n);
  const std::span<double> row = scratch.Take(n);
  const std::span<double> solution = scratch.Take(n);
  const std::span<double> scales = scratch.Take(n);
  const std::span<double> gradient = scratch.Take(p.size());
  Model model;
  ModelOf(p, problem, model);
  for (const ProfilePoint& point : problem.points) {
    Evaluate(model, problem, point.twoTheta, gradient.data());
    row[0] = gradient[0];
    row[1] = gradient[1];
    for (std::size_t k = 0; k < peaks; ++k) {
      row[kBackgroundParameters + k] = gradient[kBackgroundParameters + k * kShapeParameters];
    }
    for (std::size_t i = 0; i < n; ++i) {
      right[i] += row[i] * point.intensity;
      for (std::size_t j = 0; j <= i; ++j) {
        normal[i * n + j] += row[i] * row[j];
      }
    }
  }
  if (!SolveSymmetricInPlace(normal, right, solution, scales)) {
    return false;
  }
  p[0] = solution[0];
  p[1] = solution[1];
  for (std::size_t k = 0; k < peaks; ++k) {
    p[kBackgroundParameters + k * kShapeParameters] = solution[kBackgroundParameters + k];
  }
  return true;
}

namespace {

// Marks the shares that stand at 0 or 1 while the residuals' pull on them (right, the
// gradient's descent direction) points out of the range.
void HoldSharesAtBounds(const std::vector<double>& p, std::span<const double> right,
                        std::vector<bool>& held) {
  std::fill(held.begin(), held.end(), false);
  for (std::size_t k = 0; k < PeakCount(p); ++k) {
    const std::size_t at = kBackgroundParameters + k * kShapeParameters + 1;
    held[at] = (p[at] <= 0.0 && right[at] < 0.0) || (p[at] >= 1.0 && right[at] > 0.0);
  }
}

// A step's arrays, kept from step to step.
struct StepWork {
  StepWork(std::size_t n, Scratch& scratch)
      : damped(scratch.Take(n * n)),
        right(scratch.Take(n)),
        step(scratch.Take(n)),
        scales(scratch.Take(n)) {}
  std::span<double> damped;
  std::span<double> right;
  std::span<double> step;
  std::span<double> scales;
  Model model;
};

// The Levenberg-Marquardt step for the damping into work.step, the held parameters kept
// where they are. The damped normal equations are symmetric and positive definite.
bool DampedStep(std::span<const double> normal, std::span<const double> right, double damping,
                const std::vector<bool>& held, StepWork& work) {
  const std::size_t n = right.size();
  std::copy(normal.begin(), normal.end(), work.damped.begin());
  std::copy(right.begin(), right.end(), work.right.begin());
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
  return SolveSymmetricInPlace(work.damped, work.right, work.step, work.scales);
}

// The normal equations at p: normal = J^T J (its lower triangle) and right = J^T r over the
// points.
void NormalEquations(const std::vector<double>& p, const PeakProblem& problem, Model& model,
                     std::span<double> gradient, std::span<double> normal,
                     std::span<double> right) {
  const std::size_t n = p.size();
  std::fill(normal.begin(), normal.end(), 0.0);
  std::fill(right.begin(), right.end(), 0.0);
  ModelOf(p, problem, model);
  for (const ProfilePoint& point : problem.points) {
    const double r = point.intensity - Evaluate(model, problem, point.twoTheta, gradient.data());
    for (std::size_t i = 0; i < n; ++i) {
      right[i] += gradient[i] * r;
      for (std::size_t j = 0; j <= i; ++j) {
        normal[i * n + j] += gradient[i] * gradient[j];
      }
    }
  }
}

}  // namespace

// Levenberg-Marquardt from p, with Marquardt's scaling of the damping by the curvature.
// Returns the sum of squared residuals at the end.
double MinimiseSquares(std::vector<double>& p, const PeakProblem& problem) {
  const std::size_t n = p.size();
  Scratch scratch(2 * n * n + 5 * n);
  const std::span<double> normal = scratch.Take(n * n);
  const std::span<double> right = scratch.Take(n);
  const std::span<double> gradient = scratch.Take(n);
  StepWork work(n, scratch);
  std::vector<double> next(n);
  std::vector<bool> held(n);
  double squares = SquaredResiduals(p, problem, work.model);
  double damping = 1e-3;
  const int iterations = problem.kAlpha2 ? kDoubletIterations : kIterations;
  const double freedom =
      std::max(1.0, static_cast<double>(problem.points.size()) - static_cast<double>(n));
  for (int iteration = 0; iteration < iterations; ++iteration) {
    NormalEquations(p, problem, work.model, gradient, normal, right);
    // A share at its bound that the residuals push beyond it is held there for this step:
    // a step that moved it and was clamped back would be a poor step for the others, and
    // the fit would creep along the bound instead of converging.
    HoldSharesAtBounds(p, right, held);
    bool improved = false;
    while (!improved && damping < 1e12) {
      if (DampedStep(normal, right, damping, held, work)) {
        const std::span<const double> step = work.step;
        next = p;
        for (std::size_t i = 0; i < n; ++i) {
          next[i] += step[i];
        }
        // A share beyond 0 or 1 is held at the bound, and the rest of the step is kept.
        for (std::size_t k = 0; k < PeakCount(next); ++k) {
          double& share = next[kBackgroundParameters + k * kShapeParameters + 1];
          share = std::clamp(share, 0.0, 1.0);
        }
        const double nextSquares = Admissible(next, problem)
                                       ? SquaredResiduals(next, problem, work.model)
                                       : squares * 2.0 + 1.0;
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
  Scratch scratch(n * n + 4 * n);
  const std::span<double> normal = scratch.Take(n * n);
  const std::span<double> gradient = scratch.Take(n);
  const std::span<double> unit = scratch.Take(n);
  const std::span<double> v = scratch.Take(n);
  const std::span<double> scales = scratch.Take(n);
  double perModel = 0.0;
  double squares = 0.0;
  bool positive = true;
  Model terms;
  ModelOf(p, problem, terms);
  for (const ProfilePoint& point : problem.points) {
    const double model = Evaluate(terms, problem, point.twoTheta, gradient.data());
    const double r = point.intensity - model;
    squares += r * r;
    positive = positive && model > 0.0;
    perModel += model > 0.0 ? r * r / model : 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t j = 0; j <= i; ++j) {
        normal[i * n + j] += gradient[i] * gradient[j];
      }
    }
  }
  const double freedom = static_cast<double>(problem.points.size() - n);
  unit[kBackgroundParameters + 2] = 1.0;
  if (!SolveSymmetricInPlace(normal, unit, v, scales) || !(freedom > 0.0)) {
    return 0.0;
  }
  double variance = 0.0;
  for (const ProfilePoint& point : problem.points) {
    const double model = Evaluate(terms, problem, point.twoTheta, gradient.data());
    double jv = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      jv += gradient[i] * v[i];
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
