#include "peaks/film_offset.h"

#include <algorithm>
#include <cmath>

namespace pellum {
namespace {

// The strongest candidates of each reflection that propose offsets; the rest only agree.
constexpr std::size_t kProposing = 8;

// A candidate this strong is a peak for certain, not a rise of the noise.
constexpr double kClearStrength = 8.0;
// Sets whose strengths differ by less than this factor are alike in strength.
constexpr double kStrengthFactor = 3.0;

// How far the offset moves the reflections, summed over them all.
double SizeOf(const FilmOffset& offset, std::span<const double> references) {
  double size = 0.0;
  for (double reference : references) {
    size += std::abs(offset.At(reference) - reference);
  }
  return size;
}

struct Score {
  int clear = 0;  // agreeing candidates that are clear peaks
  int agreeing = 0;
  double strength = 0.0;
  // How far the offset moves the reflections (SizeOf), worked out only for the rare ties:
  // a hundred reflections would otherwise be summed for every offset proposed.
  FilmOffset offset;

  bool BetterThan(const Score& other, std::span<const double> references) const {
    if (clear != other.clear) {
      return clear > other.clear;
    }
    if (agreeing != other.agreeing) {
      return agreeing > other.agreeing;
    }
    if (strength > kStrengthFactor * other.strength ||
        other.strength > kStrengthFactor * strength) {
      return strength > other.strength;
    }
    // Of two sets of peaks alike, the one nearer the table is silicon's: a phase on a
    // cell close to silicon's (fluorite) sits further off, and may be stronger.
    const double size = SizeOf(offset, references);
    const double otherSize = SizeOf(other.offset, references);
    if (size != otherSize) {
      return size < otherSize;
    }
    return strength > other.strength;
  }
};

// One reflection's candidates ordered by centre, for finding those near a place without
// looking at all of them (a hundred reflections' offsets are rated many thousand times).
class CandidatesByCentre {
 public:
  explicit CandidatesByCentre(const std::vector<PeakCandidate>& candidates)
      : candidates_(candidates), order_(candidates.size()) {
    for (std::size_t i = 0; i < order_.size(); ++i) {
      order_[i] = i;
    }
    std::sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) {
      return candidates[a].centre < candidates[b].centre;
    });
  }

  // The strongest candidate within tolerance of at (the first of equals in the candidates'
  // own order), or none.
  const PeakCandidate* StrongestNear(double at, double tolerance) const {
    // A little wider than the tolerance, so that rounding in at - tolerance loses no candidate;
    // each is then held to the tolerance itself.
    const double margin = tolerance + 1e-9 * (std::abs(at) + tolerance);
    const auto first =
        std::lower_bound(order_.begin(), order_.end(), at - margin,
                         [&](std::size_t i, double x) { return candidates_[i].centre < x; });
    const PeakCandidate* best = nullptr;
    std::size_t bestIndex = 0;
    for (auto it = first; it != order_.end() && candidates_[*it].centre <= at + margin; ++it) {
      const PeakCandidate& candidate = candidates_[*it];
      if (std::abs(candidate.centre - at) > tolerance) {
        continue;
      }
      if (best == nullptr || candidate.strength > best->strength ||
          (candidate.strength == best->strength && *it < bestIndex)) {
        best = &candidate;
        bestIndex = *it;
      }
    }
    return best;
  }

 private:
  const std::vector<PeakCandidate>& candidates_;
  std::vector<std::size_t> order_;
};

// The candidate of reflection k that agrees best with offset (the strongest within
// tolerance of where it predicts k), or none.
const PeakCandidate* Agreeing(const FilmOffset& offset, double reference,
                              const CandidatesByCentre& candidates, double tolerance) {
  return candidates.StrongestNear(offset.At(reference), tolerance);
}

// rated: the reflections that have candidates, in order; the others agree with no offset.
Score Rate(const FilmOffset& offset, std::span<const double> references,
           std::span<const CandidatesByCentre> candidates, std::span<const std::size_t> rated,
           double tolerance) {
  Score score;
  score.offset = offset;
  for (std::size_t k : rated) {
    if (const PeakCandidate* c = Agreeing(offset, references[k], candidates[k], tolerance)) {
      ++score.agreeing;
      score.clear += c->strength >= kClearStrength ? 1 : 0;
      // A strength beyond 1000 is certain either way; it should not outweigh the rest.
      score.strength += std::min(c->strength, 1000.0);
    }
  }
  return score;
}

// Least squares through the agreeing candidates: offset against true two-theta.
FilmOffset Refine(const FilmOffset& offset, std::span<const double> references,
                  std::span<const CandidatesByCentre> candidates, const FilmOffsetLimits& limits) {
  double n = 0.0, sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
  for (std::size_t k = 0; k < references.size(); ++k) {
    if (const PeakCandidate* c = Agreeing(offset, references[k], candidates[k], limits.tolerance)) {
      const double x = references[k] - FilmOffset::kOffsetPivot;
      const double y = c->centre - references[k];
      n += 1.0;
      sx += x;
      sy += y;
      sxx += x * x;
      sxy += x * y;
    }
  }
  FilmOffset refined = offset;
  refined.support = static_cast<int>(n);
  const double spread = n * sxx - sx * sx;
  if (n >= 2.0 && spread > 0.0) {
    // A film's scale error is bounded; beyond the bound the shift is fitted at the bound.
    const double scale =
        std::clamp((n * sxy - sx * sy) / spread, -limits.maxScale, limits.maxScale);
    refined.scale = scale;
    refined.shift = (sy - scale * sx) / n;
  } else if (n == 1.0) {
    refined.scale = 0.0;
    refined.shift = sy;
  }
  return refined;
}

}  // namespace

FilmOffset EstimateFilmOffset(std::span<const double> references,
                              std::span<const std::vector<PeakCandidate>> candidates,
                              const FilmOffsetLimits& limits) {
  FilmOffset best;
  Score bestScore;
  std::vector<CandidatesByCentre> byCentre;
  std::vector<std::size_t> rated;
  byCentre.reserve(candidates.size());
  for (std::size_t k = 0; k < candidates.size(); ++k) {
    byCentre.emplace_back(candidates[k]);
    if (!candidates[k].empty()) {
      rated.push_back(k);
    }
  }
  const auto consider = [&](const FilmOffset& offset) {
    const Score score = Rate(offset, references, byCentre, rated, limits.tolerance);
    if (score.BetterThan(bestScore, references)) {
      best = offset;
      bestScore = score;
    }
  };
  const auto proposing = [&](std::size_t k) {
    return std::span<const PeakCandidate>(candidates[k])
        .first(std::min(kProposing, candidates[k].size()));
  };
  for (std::size_t ri = 0; ri < rated.size(); ++ri) {
    const std::size_t i = rated[ri];
    for (const PeakCandidate& a : proposing(i)) {
      consider({a.centre - references[i], 0.0, 0});
      for (std::size_t rj = ri + 1; rj < rated.size(); ++rj) {
        const std::size_t j = rated[rj];
        for (const PeakCandidate& b : proposing(j)) {
          const double offsetA = a.centre - references[i];
          const double offsetB = b.centre - references[j];
          const double scale = (offsetB - offsetA) / (references[j] - references[i]);
          if (std::abs(scale) <= limits.maxScale) {
            consider({offsetA - scale * (references[i] - FilmOffset::kOffsetPivot), scale, 0});
          } else {
            // Beyond the bound, the pair proposes the bounded scale through its middle.
            const double bounded = std::clamp(scale, -limits.maxScale, limits.maxScale);
            const double middle = 0.5 * (references[i] + references[j]);
            consider({0.5 * (offsetA + offsetB) - bounded * (middle - FilmOffset::kOffsetPivot),
                      bounded, 0});
          }
        }
      }
    }
  }
  if (bestScore.agreeing == 0) {
    return {};
  }
  return Refine(best, references, byCentre, limits);
}

}  // namespace pellum
