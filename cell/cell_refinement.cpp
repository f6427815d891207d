#include "cell/cell_refinement.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <tuple>

#include "calib/dense_solve.h"

namespace pellum {
namespace {

constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();
// Gauss-Newton steps before a refinement that keeps moving is refused, and the relative
// step below which it has settled.
constexpr int kMostSteps = 100;
constexpr double kSettled = 1e-12;

// The lines of one least-squares problem: observed two-theta, weight, reflection.
struct FitLines {
  std::vector<double> twoTheta, weight;
  std::vector<Hkl> hkls;
  std::size_t Count() const { return twoTheta.size(); }
};

double Calculated(const CellParameters& parameters, const std::vector<double>& free, const Hkl& hkl,
                  double wavelength) {
  return TwoThetaOfQ(InverseSpacingSquared(CellOf(parameters, free), hkl), wavelength);
}

// d(value)/d(free parameter) by central differences, for a function of the free parameters.
template <typename Value>
std::vector<double> Gradient(const std::vector<double>& free, Value value) {
  std::vector<double> gradient(free.size());
  for (std::size_t k = 0; k < free.size(); ++k) {
    const double step = 1e-6 * std::max(std::abs(free[k]), 1.0);
    std::vector<double> plus = free, minus = free;
    plus[k] += step;
    minus[k] -= step;
    gradient[k] = (value(plus) - value(minus)) / (plus[k] - minus[k]);
  }
  return gradient;
}

// J, n rows of p: the derivatives of each line's calculated two-theta.
std::vector<double> Jacobian(const CellParameters& parameters, const std::vector<double>& free,
                             const FitLines& lines, double wavelength) {
  std::vector<double> jacobian;
  for (const Hkl& hkl : lines.hkls) {
    const std::vector<double> row = Gradient(free, [&](const std::vector<double>& x) {
      return Calculated(parameters, x, hkl, wavelength);
    });
    jacobian.insert(jacobian.end(), row.begin(), row.end());
  }
  return jacobian;
}

// N = J^T W J, p by p.
std::vector<double> NormalMatrix(const std::vector<double>& jacobian, const FitLines& lines,
                                 std::size_t p) {
  std::vector<double> normal(p * p, 0.0);
  for (std::size_t i = 0; i < lines.Count(); ++i)
    for (std::size_t r = 0; r < p; ++r)
      for (std::size_t c = 0; c < p; ++c)
        normal[r * p + c] += jacobian[i * p + r] * lines.weight[i] * jacobian[i * p + c];
  return normal;
}

std::optional<std::vector<double>> Inverse(const std::vector<double>& matrix, std::size_t p) {
  std::vector<double> inverse(p * p);
  for (std::size_t c = 0; c < p; ++c) {
    std::vector<double> unit(p, 0.0);
    unit[c] = 1.0;
    const std::optional<std::vector<double>> column = SolveDense(matrix, unit);
    if (!column)
      return std::nullopt;
    for (std::size_t r = 0; r < p; ++r)
      inverse[r * p + c] = (*column)[r];
  }
  return inverse;
}

// Minimises S = sum w (2theta_obs - 2theta_calc)^2 over the free parameters, by Gauss-Newton
// steps from where free stands.
bool LeastSquares(const CellParameters& parameters, std::vector<double>& free,
                  const FitLines& lines, double wavelength, std::string& error) {
  const std::size_t p = free.size();
  for (int step = 0; step < kMostSteps; ++step) {
    const std::vector<double> jacobian = Jacobian(parameters, free, lines, wavelength);
    std::vector<double> right(p, 0.0);
    for (std::size_t i = 0; i < lines.Count(); ++i) {
      const double residual =
          lines.twoTheta[i] - Calculated(parameters, free, lines.hkls[i], wavelength);
      for (std::size_t r = 0; r < p; ++r)
        right[r] += jacobian[i * p + r] * lines.weight[i] * residual;
    }
    const std::optional<std::vector<double>> shift =
        SolveDense(NormalMatrix(jacobian, lines, p), right);
    if (!shift) {
      error = "the indexed lines do not fix every free parameter of the cell";
      return false;
    }
    bool settled = true;
    for (std::size_t k = 0; k < p; ++k) {
      free[k] += (*shift)[k];
      if (!std::isfinite(free[k]) || !std::isfinite(CellVolume(CellOf(parameters, free)))) {
        error = "the refinement leaves every cell: the trial cell is too far from the lines";
        return false;
      }
      settled = settled && std::abs((*shift)[k]) <= kSettled * std::max(std::abs(free[k]), 1.0);
    }
    if (settled)
      return true;
  }
  error = "the refinement does not settle";
  return false;
}

bool Measurable(const ObservedLine& line) {
  return line.twoTheta > 0.0 && line.twoTheta < 180.0;
}

bool SameLine(const UnitCell& cell, const Hkl& a, const Hkl& b) {
  const double qa = InverseSpacingSquared(cell, a), qb = InverseSpacingSquared(cell, b);
  return std::abs(qa - qb) <= kSameSpacing * std::max(qa, qb);
}

bool ExcludedByTwoTheta(const CellRequest& request, const ObservedLine& line) {
  for (double twoTheta : request.excludedTwoThetas)
    if (std::abs(twoTheta - line.twoTheta) <= 1e-6)
      return true;
  return false;
}

bool Excluded(const CellRequest& request, const UnitCell& cell, const ObservedLine& line,
              const LineAssignment& assignment) {
  if (ExcludedByTwoTheta(request, line))
    return true;
  for (const Hkl& hkl : request.excludedHkls)
    if (SameLine(cell, hkl, assignment.nearest.hkl))
      return true;
  return false;
}

// The lines' assignment under the cell, and which of them the refinement uses.
struct Assignment {
  std::vector<LineAssignment> lines;
  std::vector<bool> used;
};

// A reflection is one line of the film: where several lines index to it (a ghost or a
// satellite beside a strong line, an impurity's line near it), the nearest keeps it and the
// others are unindexed, so that neither the refinement nor the figures of merit count one
// reflection twice. A line the user leaves out by its two-theta claims nothing: excluding
// one of two such lines hands the reflection to the other.
void KeepNearestClaims(const CellRequest& request, std::vector<LineAssignment>& lines) {
  auto distance = [&](std::size_t i) {
    return std::abs(TwoThetaOfQ(lines[i].nearest.q, request.wavelength) -
                    request.lines[i].twoTheta);
  };
  std::map<std::tuple<int, int, int>, std::size_t> claimant;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].kind != LineIndexing::Indexed || ExcludedByTwoTheta(request, request.lines[i]))
      continue;
    const Hkl& hkl = lines[i].nearest.hkl;
    const auto [it, first] = claimant.try_emplace({hkl.h, hkl.k, hkl.l}, i);
    if (first)
      continue;
    // The earlier line keeps a tie.
    const std::size_t loser = distance(i) < distance(it->second) ? it->second : i;
    it->second = loser == i ? it->second : i;
    lines[loser] = LineAssignment{};
  }
}

Assignment AssignLines(const CellRequest& request, const UnitCell& cell,
                       const std::vector<AllowedLine>& allowed) {
  Assignment a;
  for (const ObservedLine& line : request.lines) {
    // A two-theta off the scale (a listing's field that held no number) indexes to nothing.
    a.lines.push_back(Measurable(line)
                          ? IndexLine(line.twoTheta, allowed, request.wavelength, request.tolerance)
                          : LineAssignment{});
  }
  KeepNearestClaims(request, a.lines);
  for (std::size_t i = 0; i < request.lines.size(); ++i)
    a.used.push_back(a.lines[i].kind == LineIndexing::Indexed &&
                     !Excluded(request, cell, request.lines[i], a.lines[i]));
  return a;
}

FitLines LinesOf(const CellRequest& request, const Assignment& assignment) {
  FitLines fit;
  for (std::size_t i = 0; i < request.lines.size(); ++i) {
    if (!assignment.used[i])
      continue;
    fit.twoTheta.push_back(request.lines[i].twoTheta);
    fit.weight.push_back(1.0 / (request.lines[i].su * request.lines[i].su));
    fit.hkls.push_back(assignment.lines[i].nearest.hkl);
  }
  return fit;
}

double HighestQ(const CellRequest& request) {
  double most = 0.0;
  for (const ObservedLine& line : request.lines)
    if (Measurable(line))
      most = std::max(most, QOfTwoTheta(std::min(line.twoTheta + request.tolerance, 180.0),
                                        request.wavelength));
  return most;
}

std::string Refusal(const CellRequest& request) {
  if (!(request.wavelength > 0.0) || !(request.tolerance > 0.0))
    return "the wavelength and the indexing tolerance must be positive";
  for (const ObservedLine& line : request.lines)
    if (!(line.su > 0.0) || !std::isfinite(line.su))
      return "a line's su must be a positive number of degrees";
  const CellSpaceGroup& g = request.group;
  const std::string shape = ShapeProblem(g.shape, g.uniqueAxis, request.trial);
  if (!shape.empty())
    return "the cell does not have the shape of " + g.name + ": it needs " + shape;
  return "";
}

// Covariance of the free parameters, p by p, and whether it is defined.
struct Covariances {
  std::vector<double> scatter, calibration;
  bool scatterDefined = false, calibrationDefined = false;
};

Covariances CovariancesOf(const CellRequest& request, const Assignment& assignment,
                          const FitLines& fit, const std::vector<double>& jacobian,
                          const std::vector<double>& inverse, double sum, std::size_t p) {
  Covariances c;
  const std::size_t n = fit.Count();
  if (n > p) {
    c.scatterDefined = true;
    for (double v : inverse)
      c.scatter.push_back(v * sum / static_cast<double>(n - p));
  }
  const FitQuality* quality = request.calibration;
  if (quality == nullptr || !quality->uncertaintiesDefined)
    return c;
  // A = N^-1 J^T W, p by n; the lines' covariance through the calibration V, n by n.
  std::vector<double> a(p * n, 0.0);
  for (std::size_t r = 0; r < p; ++r)
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t k = 0; k < p; ++k)
        a[r * n + i] += inverse[r * p + k] * jacobian[i * p + k] * fit.weight[i];
  // A V A^T with V_ij = g_i^T C g_j is (A G) C (A G)^T, G the lines' correction terms: the
  // lines' n x n covariance is never formed, so a long list costs no more than its lines.
  std::vector<double> b(p * 3, 0.0);  // A G, p by 3
  std::size_t i = 0;
  for (std::size_t line = 0; line < request.lines.size(); ++line) {
    if (!assignment.used[line])
      continue;
    const std::array<double, 3> g = CorrectionTerms(*quality, request.lines[line].experimental);
    for (std::size_t r = 0; r < p; ++r)
      for (std::size_t k = 0; k < 3; ++k)
        b[r * 3 + k] += a[r * n + i] * g[k];
    ++i;
  }
  c.calibration.assign(p * p, 0.0);
  for (std::size_t r = 0; r < p; ++r)
    for (std::size_t s = 0; s < p; ++s)
      for (std::size_t k = 0; k < 3; ++k)
        for (std::size_t l = 0; l < 3; ++l)
          c.calibration[r * p + s] +=
              b[r * 3 + k] * quality->scaledCovariance[k * 3 + l] * b[s * 3 + l];
  c.calibrationDefined = true;
  return c;
}

double Combined(double scatter, double calibration) {
  if (std::isnan(scatter))
    return calibration;
  if (std::isnan(calibration))
    return scatter;
  return std::sqrt(scatter * scatter + calibration * calibration);
}

void SetEsds(RefinedCell& result, const CellParameters& parameters, const Covariances& c,
             std::size_t p) {
  for (std::size_t i = 0; i < 6; ++i) {
    const int source = parameters.source[i];
    if (source < 0) {
      result.esd[i] = result.esdScatter[i] = result.esdCalibration[i] = 0.0;
      continue;
    }
    const std::size_t k = static_cast<std::size_t>(source) * (p + 1);
    result.esdScatter[i] = c.scatterDefined ? std::sqrt(c.scatter[k]) : kNotANumber;
    result.esdCalibration[i] = c.calibrationDefined ? std::sqrt(c.calibration[k]) : kNotANumber;
    result.esd[i] = Combined(result.esdScatter[i], result.esdCalibration[i]);
  }
}

double VolumeEsd(const CellParameters& parameters, const std::vector<double>& free,
                 const Covariances& c) {
  const std::size_t p = free.size();
  const std::vector<double> g = Gradient(
      free, [&](const std::vector<double>& x) { return CellVolume(CellOf(parameters, x)); });
  double variance = 0.0;
  bool any = false;
  for (const auto& [defined, covariance] :
       {std::pair{c.scatterDefined, &c.scatter}, std::pair{c.calibrationDefined, &c.calibration}}) {
    if (!defined)
      continue;
    any = true;
    for (std::size_t r = 0; r < p; ++r)
      for (std::size_t s = 0; s < p; ++s)
        variance += g[r] * (*covariance)[r * p + s] * g[s];
  }
  return any ? std::sqrt(std::max(variance, 0.0)) : kNotANumber;
}

// Each line's residual, leverage and studentized residual under the refined cell.
void DescribeLines(const CellRequest& request, const Assignment& assignment,
                   const CellParameters& parameters, const std::vector<double>& free,
                   const std::vector<double>& inverse, double sum, RefinedCell& result) {
  const std::size_t p = free.size();
  const std::size_t n = static_cast<std::size_t>(result.usedCount);
  for (std::size_t i = 0; i < request.lines.size(); ++i) {
    RefinedLine line;
    line.observed = request.lines[i];
    line.assignment = assignment.lines[i];
    line.used = assignment.used[i];
    line.excluded = line.assignment.kind == LineIndexing::Indexed && !line.used;
    const double theta = line.observed.twoTheta * std::numbers::pi / 360.0;
    line.dObs = request.wavelength / (2.0 * std::sin(theta));
    line.twoThetaCalc = line.difference = line.studentized = line.leverage = kNotANumber;
    if (line.assignment.kind == LineIndexing::Indexed) {
      const Hkl& hkl = line.assignment.nearest.hkl;
      line.twoThetaCalc = Calculated(parameters, free, hkl, request.wavelength);
      line.difference = line.observed.twoTheta - line.twoThetaCalc;
    }
    if (line.used) {
      const std::vector<double> j = Gradient(free, [&](const std::vector<double>& x) {
        return Calculated(parameters, x, line.assignment.nearest.hkl, request.wavelength);
      });
      const double w = 1.0 / (line.observed.su * line.observed.su);
      double h = 0.0;
      for (std::size_t r = 0; r < p; ++r)
        for (std::size_t s = 0; s < p; ++s)
          h += j[r] * inverse[r * p + s] * j[s];
      line.leverage = w * h;
      // The scatter without the line itself, so that one wrong line cannot hide in it.
      const double rest = sum - w * line.difference * line.difference / (1.0 - line.leverage);
      if (n > p + 1 && line.leverage < 1.0 && rest > 0.0) {
        const double s2 = rest / static_cast<double>(n - p - 1);
        line.studentized = line.difference * std::sqrt(w) / std::sqrt(s2 * (1.0 - line.leverage));
        line.outlier = std::abs(line.studentized) > kOutlierLimit;
      }
    }
    result.lines.push_back(line);
  }
}

void SetFigures(const CellRequest& request, RefinedCell& result) {
  std::vector<AllowedLine> allowed;
  std::string error;
  if (!AllowedLines(request.group, result.cell, HighestQ(request), allowed, error))
    return;
  std::vector<IndexedLine> indexed;
  for (const RefinedLine& line : result.lines)
    if (line.used)
      indexed.push_back({QOfTwoTheta(line.observed.twoTheta, request.wavelength),
                         InverseSpacingSquared(result.cell, line.assignment.nearest.hkl),
                         line.observed.twoTheta, line.twoThetaCalc});
  result.m20 = DeWolffM20(indexed, allowed);
  result.fn = SmithSnyderFN(indexed, allowed, request.wavelength);
}

}  // namespace

RefinedCell RefineCell(const CellRequest& request) {
  RefinedCell result;
  result.error = Refusal(request);
  if (!result.error.empty())
    return result;
  const CellParameters parameters = ParametersOf(request.group.shape, request.group.uniqueAxis);
  std::vector<double> free = FreeValues(parameters, request.trial);
  const std::size_t p = free.size();
  result.freeCount = static_cast<int>(p);
  const double qMax = HighestQ(request);
  Assignment assignment;
  bool stable = false;
  for (int round = 1; round <= kMostIndexingRounds && !stable; ++round) {
    result.rounds = round;
    const UnitCell cell = CellOf(parameters, free);
    std::vector<AllowedLine> allowed;
    if (!AllowedLines(request.group, cell, qMax, allowed, result.error))
      return result;
    Assignment next = AssignLines(request, cell, allowed);
    stable = round > 1 && next.lines == assignment.lines && next.used == assignment.used;
    assignment = std::move(next);
    if (stable)
      break;
    const FitLines fit = LinesOf(request, assignment);
    if (fit.Count() < p) {
      result.error = std::to_string(fit.Count()) + " lines index within the tolerance, " +
                     "fewer than the cell's " + std::to_string(p) + " free parameters";
      return result;
    }
    if (!LeastSquares(parameters, free, fit, request.wavelength, result.error))
      return result;
  }
  if (!stable) {
    result.error = "the lines' indices keep changing from one refined cell to the next";
    return result;
  }
  const FitLines fit = LinesOf(request, assignment);
  const std::vector<double> jacobian = Jacobian(parameters, free, fit, request.wavelength);
  const std::optional<std::vector<double>> inverse = Inverse(NormalMatrix(jacobian, fit, p), p);
  if (!inverse) {
    result.error = "the indexed lines do not fix every free parameter of the cell";
    return result;
  }
  double sum = 0.0;
  for (std::size_t i = 0; i < fit.Count(); ++i) {
    const double r =
        fit.twoTheta[i] - Calculated(parameters, free, fit.hkls[i], request.wavelength);
    sum += fit.weight[i] * r * r;
  }
  result.cell = CellOf(parameters, free);
  result.usedCount = static_cast<int>(fit.Count());
  result.weightedSum = sum;
  const Covariances c = CovariancesOf(request, assignment, fit, jacobian, *inverse, sum, p);
  SetEsds(result, parameters, c, p);
  result.volume = CellVolume(result.cell);
  result.volumeEsd = VolumeEsd(parameters, free, c);
  DescribeLines(request, assignment, parameters, free, *inverse, sum, result);
  SetFigures(request, result);
  result.ok = true;
  return result;
}

}  // namespace pellum
