#include "peaks/profile_points.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <string_view>

#include "convert/field_number.h"
#include "convert/input_dispatch.h"
#include "convert/line_reader.h"
#include "convert/token.h"
#include "io/input_file.h"
#include "ui/user_texts.h"

namespace pellum {
namespace {

struct Bin {
  std::size_t index = 0;  // across the spans, lowest first
  double twoThetaSum = 0.0;
  double intensitySum = 0.0;
  double count = 0.0;
};

// The bins of the spans, lowest first: span by span, kProfileBinWidth each. Only the bins
// that get points are kept, in the order the points come, one entry for each run of points
// in one bin; gathered by bin when they grow to twice what the last gathering left, so they
// never hold many more than the spans have bins, and a profile of a few points costs a few.
class BinnedSpans {
 public:
  explicit BinnedSpans(std::span<const TwoThetaSpan> spans) {
    for (const TwoThetaSpan& span : spans) {
      if (!(span.high >= span.low) || !std::isfinite(span.low) || !std::isfinite(span.high)) {
        continue;
      }
      spans_.push_back(span);
    }
    std::sort(spans_.begin(), spans_.end(),
              [](const TwoThetaSpan& a, const TwoThetaSpan& b) { return a.low < b.low; });
    Merge();
    std::size_t count = 0;
    for (const TwoThetaSpan& span : spans_) {
      first_.push_back(count);
      count += Count(span);
    }
  }

  void Add(const ProfilePoint& point) {
    for (std::size_t s = 0; s < spans_.size(); ++s) {
      const TwoThetaSpan& span = spans_[s];
      if (point.twoTheta >= span.low && point.twoTheta <= span.high) {
        const auto offset =
            static_cast<std::size_t>((point.twoTheta - span.low) / kProfileBinWidth);
        const std::size_t index = first_[s] + std::min(offset, Count(span) - 1);
        if (bins_.empty() || bins_.back().index != index) {
          if (bins_.size() >= kLeastGathering && bins_.size() >= 2 * gathered_) {
            Gather();
          }
          bins_.push_back({index});
        }
        Bin& bin = bins_.back();
        bin.twoThetaSum += point.twoTheta;
        bin.intensitySum += point.intensity;
        bin.count += 1.0;
        return;
      }
    }
  }

  std::vector<ProfilePoint> Points() {
    Gather();
    std::vector<ProfilePoint> points;
    for (const Bin& bin : bins_) {
      const ProfilePoint mean{bin.twoThetaSum / bin.count, bin.intensitySum / bin.count};
      // Intensities near the largest double may add up to infinity: such a bin is no point.
      if (std::isfinite(mean.intensity)) {
        points.push_back(mean);
      }
    }
    return points;
  }

 private:
  static constexpr std::size_t kLeastGathering = 1024;

  static std::size_t Count(const TwoThetaSpan& span) {
    return static_cast<std::size_t>((span.high - span.low) / kProfileBinWidth) + 1;
  }

  // Overlapping spans become one, so that no point is counted twice.
  void Merge() {
    std::vector<TwoThetaSpan> merged;
    for (const TwoThetaSpan& span : spans_) {
      if (!merged.empty() && span.low <= merged.back().high) {
        merged.back().high = std::max(merged.back().high, span.high);
      } else {
        merged.push_back(span);
      }
    }
    spans_ = std::move(merged);
  }

  // One entry per bin, by bin, the sums of each bin's runs added in the order they came.
  void Gather() {
    std::stable_sort(bins_.begin(), bins_.end(),
                     [](const Bin& a, const Bin& b) { return a.index < b.index; });
    std::vector<Bin> gathered;
    for (const Bin& bin : bins_) {
      if (!gathered.empty() && gathered.back().index == bin.index) {
        gathered.back().twoThetaSum += bin.twoThetaSum;
        gathered.back().intensitySum += bin.intensitySum;
        gathered.back().count += bin.count;
      } else {
        gathered.push_back(bin);
      }
    }
    bins_ = std::move(gathered);
    gathered_ = bins_.size();
  }

  std::vector<TwoThetaSpan> spans_;
  std::vector<std::size_t> first_;
  std::vector<Bin> bins_;
  std::size_t gathered_ = 0;
};

}  // namespace

ProfileReading ReadProfilePoints(std::istream& in, std::span<const TwoThetaSpan> spans) {
  ProfileReading reading;
  std::string line;
  if (!ReadTextLine(in, line, kKeptLineBytes)) {
    reading.outcome = in.bad() ? ProfileReadOutcome::ReadFailed : ProfileReadOutcome::NoHeader;
    return reading;
  }
  BinnedSpans bins(spans);
  std::array<std::string_view, 2> fields;
  while (ReadTextLine(in, line, kKeptLineBytes)) {
    if (SplitLineTokens(line, fields) != fields.size()) {
      continue;
    }
    const ProfilePoint point{ParseFieldNumber(fields[0]), ParseFieldNumber(fields[1])};
    if (std::isfinite(point.twoTheta) && std::isfinite(point.intensity)) {
      bins.Add(point);
    }
  }
  if (in.bad()) {
    reading.outcome = ProfileReadOutcome::ReadFailed;
    return reading;
  }
  reading.points = bins.Points();
  return reading;
}

std::span<const ProfilePoint> PointsBetween(std::span<const ProfilePoint> points, double low,
                                            double high) {
  const auto byTwoTheta = [](const ProfilePoint& p, double x) { return p.twoTheta < x; };
  const auto first = std::lower_bound(points.begin(), points.end(), low, byTwoTheta);
  const auto last = std::lower_bound(first, points.end(), high, byTwoTheta);
  return {first, last};
}

bool ReadProfileFile(const std::string& path, std::span<const TwoThetaSpan> spans,
                     std::vector<ProfilePoint>& points, MessageSink& messages,
                     const ProfileChoice& choice) {
  InputFile input;
  if (!input.Open(path)) {
    messages.ShowMessage(PathSaying(path, WhyNotAFile(path)), texts::kCannotOpenFile,
                         MessageKind::Error);
    return false;
  }
  // Another format's profile is read into the rows a .txt holds, and those rows are read.
  std::string rows;
  std::string why;
  if (!ReadProfileRows(path, choice, rows, why)) {
    messages.ShowMessage(PathSaying(path, why), texts::kInvalidFormat, MessageKind::Error);
    return false;
  }
  std::istringstream readRows(rows);
  ProfileReading reading = ReadProfilePoints(rows.empty() ? input.Stream() : readRows, spans);
  switch (reading.outcome) {
    case ProfileReadOutcome::NoHeader:
      messages.ShowMessage(path, texts::kInvalidFormat, MessageKind::Error);
      return false;
    case ProfileReadOutcome::ReadFailed:
      messages.ShowMessage(path, texts::kCannotReadInput, MessageKind::Error);
      return false;
    case ProfileReadOutcome::Read:
      break;
  }
  points = std::move(reading.points);
  return true;
}

}  // namespace pellum
