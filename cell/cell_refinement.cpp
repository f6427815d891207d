#include "cell/cell_refinement.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <tuple>

#include "cell/cell_least_squares.h"

namespace pellum {
namespace {

constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();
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
    if (loser != i)
      it->second = i;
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

// One road from a start to a settled assignment: index, refine, index again with the refined
// cell, until the assignment stays.
struct Settled {
  bool ok = false;
  std::string error;
  std::vector<double> free;
  Assignment assignment;
  int rounds = 0;
  int Used() const {
    return static_cast<int>(std::count(assignment.used.begin(), assignment.used.end(), true));
  }
};

Settled Settle(const CellRequest& request, const CellParameters& parameters,
               std::vector<double> free) {
  Settled s;
  const std::size_t p = free.size();
  const double qMax = HighestQ(request);
  bool stable = false;
  for (int round = 1; round <= kMostIndexingRounds && !stable; ++round) {
    s.rounds = round;
    const UnitCell cell = CellOf(parameters, free);
    std::vector<AllowedLine> allowed;
    if (!AllowedLines(request.group, cell, qMax, allowed, s.error))
      return s;
    Assignment next = AssignLines(request, cell, allowed);
    stable = round > 1 && next.lines == s.assignment.lines && next.used == s.assignment.used;
    s.assignment = std::move(next);
    if (stable)
      break;
    const FitLines fit = LinesOf(request, s.assignment);
    if (fit.Count() < p) {
      s.error = std::to_string(fit.Count()) + " lines index within the tolerance, " +
                "fewer than the cell's " + std::to_string(p) + " free parameters";
      return s;
    }
    if (!LeastSquares(parameters, free, fit, request.wavelength, s.error))
      return s;
  }
  if (!stable) {
    s.error = "the lines' indices keep changing from one refined cell to the next";
    return s;
  }
  s.free = std::move(free);
  s.ok = true;
  return s;
}

// A tolerance narrower than a rounded trial cell's error leaves the lines that would pull the
// cell right unindexed, and the road can settle on a wrong cell that a few lines fit (a
// synchrotron's corundum from c = 13.0 at 0.005 degrees kept c 8e-4 too long). So the cell
// is also settled first at the default tolerance, where the trial cell's error is small
// against the window and crowded lines are ambiguous rather than misread, and from there at
// the user's; that road is taken when it indexes more lines at the user's tolerance. It never
// turns a refusal into a cell: lines that index to nothing from the trial cell may still fit
// some cell the wider window finds, and that cell is not the user's.
Settled SettleFromTrial(const CellRequest& request, const CellParameters& parameters,
                        const std::vector<double>& trial) {
  Settled direct = Settle(request, parameters, trial);
  if (!direct.ok || !(request.tolerance < kDefaultIndexTolerance))
    return direct;
  CellRequest wide = request;
  wide.tolerance = kDefaultIndexTolerance;
  const Settled seed = Settle(wide, parameters, trial);
  if (!seed.ok)
    return direct;
  Settled seeded = Settle(request, parameters, seed.free);
  return seeded.ok && seeded.Used() > direct.Used() ? seeded : direct;
}

}  // namespace

RefinedCell RefineCell(const CellRequest& request) {
  RefinedCell result;
  result.error = Refusal(request);
  if (!result.error.empty())
    return result;
  const CellParameters parameters = ParametersOf(request.group.shape, request.group.uniqueAxis);
  const std::vector<double> trial = FreeValues(parameters, request.trial);
  const std::size_t p = trial.size();
  result.freeCount = static_cast<int>(p);
  Settled settled = SettleFromTrial(request, parameters, trial);
  result.rounds = settled.rounds;
  if (!settled.ok) {
    result.error = settled.error;
    return result;
  }
  const std::vector<double>& free = settled.free;
  const Assignment& assignment = settled.assignment;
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
