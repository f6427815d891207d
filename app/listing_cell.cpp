/*
 * Reads the typed cell and excluded lines, refines a cell from a listing's lines, and writes the
 * result for the CIF and for pellum-cli. RefineListingLines reads the listing's rows, calibrates
 * each reading with the coefficients, gives it an su and hands the lines with the calibration's
 * quality to RefineCell. CifCellOf and RefinedCellText both take that RefinedCell.
 */
#include "app/listing_cell.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "calib/fixed_notation.h"
#include "calib/hkl_text.h"
#include "calib/shortest_text.h"
#include "convert/listing_converter.h"
#include "convert/reflection_list.h"
#include "convert/token.h"
#include "io/input_file.h"

namespace pellum {
namespace {

// Accepted only when from_chars uses up the whole text and the value is finite: "5.431" passes,
// "5.431x", "" and " 5" fail.
bool WholeNumber(std::string_view text, double& value) {
  const char* end = text.data() + text.size();
  const auto [after, e] = std::from_chars(text.data(), end, value);
  return e == std::errc() && after == end && std::isfinite(value);
}

// A number of a line's row, "-" where it is not defined.
void AppendValue(std::string& text, double value, int decimals) {
  // A NaN prints "-" so each row keeps the same number of fields.
  text += ' ';
  if (std::isnan(value))
    text += '-';
  else
    AppendFixed(text, value, decimals);
}

std::string Shortest(double value) {
  return std::isnan(value) ? "-" : ShortestText(value);
}

// Takes a signed integer such as "-1"; text left over after the digits fails.
bool WholeIndex(std::string_view text, int& value) {
  const char* end = text.data() + text.size();
  const auto [after, e] = std::from_chars(text.data(), end, value);
  return e == std::errc() && after == end;
}

std::string HklOf(const Hkl& hkl) {
  return HklText(hkl.h, hkl.k, hkl.l);
}

// An unindexed line prints only its observed two-theta, an ambiguous one both candidates as "h k
// l|h k l"; an indexed one prints six values, and "excluded" is written in place of "outlier" when
// both hold.
std::string LineRow(const RefinedLine& line) {
  std::string text = "line ";
  const LineAssignment& a = line.assignment;
  if (a.kind == LineIndexing::Unindexed) {
    text += "- - -";
    AppendValue(text, line.observed.twoTheta, 6);
    return text + " unindexed\n";
  }
  if (a.kind == LineIndexing::Ambiguous) {
    text += HklOf(a.nearest.hkl) + '|' + HklOf(a.second.hkl);
    AppendValue(text, line.observed.twoTheta, 6);
    return text + " ambiguous\n";
  }
  text += HklOf(a.nearest.hkl);
  AppendValue(text, line.observed.twoTheta, 6);
  AppendValue(text, line.twoThetaCalc, 6);
  AppendValue(text, line.difference, 6);
  AppendValue(text, line.dObs, 6);
  AppendValue(text, line.studentized, 3);
  AppendValue(text, line.leverage, 4);
  if (line.excluded)
    text += " excluded";
  else if (line.outlier)
    text += " outlier";
  return text + '\n';
}

}  // namespace

bool ReadCellText(std::string_view text, UnitCell& cell) {
  for (std::size_t i = 0; i < 6; ++i) {
    const std::size_t comma = text.find(',');
    // The first five values must end at a comma and the sixth must not: "5.431,5.431,90,90,90"
    // fails at i=4 with no comma, a seventh value fails at i=5 with one.
    if ((comma == std::string_view::npos) != (i == 5))
      return false;
    // !(p > 0) also rejects NaN, and a bad value stops at once with the earlier parameters already
    // written into cell.
    if (!WholeNumber(text.substr(0, comma), cell.p[i]) || !(cell.p[i] > 0.0))
      return false;
    text.remove_prefix(i == 5 ? text.size() : comma + 1);
  }
  return true;
}

bool ReadExcludedLines(std::string_view text, CellRequest& request) {
  // An empty item (as from an empty text) fits neither branch and fails; items before a failing
  // one stay added to request.
  for (std::string_view item : SplitAt(text, '/')) {
    const std::vector<std::string_view> indices = SplitAt(item, ',');
    Hkl hkl;
    double twoTheta = 0.0;
    // "3,1,1" has three parts and goes to the hkl list; "38.4712" has one and is read as a
    // two-theta.
    if (indices.size() == 3 && WholeIndex(indices[0], hkl.h) && WholeIndex(indices[1], hkl.k) &&
        WholeIndex(indices[2], hkl.l) && !(hkl == Hkl{}))
      request.excludedHkls.push_back(hkl);
    else if (indices.size() == 1 && WholeNumber(item, twoTheta) && twoTheta > 0.0)
      request.excludedTwoThetas.push_back(twoTheta);
    else
      return false;
  }
  return true;
}

bool RefineListingLines(const std::string& path, const CellRequest& cell, double lineSu,
                        const CalibrationCoefficients& coefficients, const FitQuality& quality,
                        RefinedCell& refined, std::string& error) {
  InputFile input;
  std::vector<ListingRow> rows;
  // A listing longer than kMostListedLines is refused like an unreadable one.
  if (!input.Open(path) || !ReadListingRows(input.Stream(), rows, kMostListedLines)) {
    error = "the listing's lines cannot be read (at most " + std::to_string(kMostListedLines) + ")";
    return false;
  }
  // A copy, so the caller's request keeps its own lines; only the exclusions and group pass on.
  CellRequest request = cell;
  request.lines.clear();
  // A line found in a profile carries its reading's su in the listing: the refinement's
  // weight. The typed su stands for the lines without one.
  for (const ListingRow& row : rows) {
    // A zero, negative, NaN or infinite su in the listing falls back to the typed lineSu.
    const double su = row.su > 0.0 && std::isfinite(row.su) ? row.su : lineSu;
    request.lines.push_back(
        {CalibratedTwoTheta(coefficients, row.reading), su, row.reading, row.intensity});
  }
  // Points at the caller's quality, which outlives this call to RefineCell.
  request.calibration = &quality;
  refined = RefineCell(request);
  if (!refined.ok)
    error = refined.error;
  return refined.ok;
}

CifCell CifCellOf(const RefinedCell& refined, const CellSpaceGroup& group) {
  CifCell cif{
      group.name, group.number, refined.cell.p, refined.esd, refined.volume, refined.volumeEsd, {}};
  for (const RefinedLine& line : refined.lines) {
    const Hkl& hkl = line.assignment.nearest.hkl;
    // Every refined line gets an entry, flagged false when not indexed, so entries follow the
    // refined lines one for one.
    cif.indices.push_back({line.assignment.kind == LineIndexing::Indexed, hkl.h, hkl.k, hkl.l});
  }
  return cif;
}

std::string RefinedCellText(const RefinedCell& refined, const CellRequest& request) {
  std::string text =
      "cell group " + request.group.name + ' ' + std::to_string(request.group.number) + '\n';
  for (std::size_t i = 0; i < 6; ++i)
    text += std::string("cell ") + kCellParameterNames[i] + ' ' + ShortestText(refined.cell.p[i]) +
            ' ' + Shortest(refined.esd[i]) + ' ' + Shortest(refined.esdScatter[i]) + ' ' +
            Shortest(refined.esdCalibration[i]) + '\n';
  text += "cell volume " + ShortestText(refined.volume) + ' ' + Shortest(refined.volumeEsd) + '\n';
  // With no more used lines than free parameters the scatter gives no esd, and the text says why.
  if (refined.usedCount <= refined.freeCount)
    text += "cell no esd from the scatter: " + std::to_string(refined.usedCount) +
            " lines for as many free parameters\n";
  // Noted only when a calibration was given and its uncertainties are undefined.
  if (request.calibration != nullptr && !request.calibration->uncertaintiesDefined)
    text +=
        "cell no esd from the calibration: its covariance is not defined with as many "
        "readings as coefficients\n";
  for (const RefinedLine& line : refined.lines)
    text += LineRow(line);
  // The m20 line: value, then possible and n counts; the fn line: value, n, mean difference,
  // possible.
  text += "m20 " + Shortest(refined.m20.value) + ' ' + std::to_string(refined.m20.possible) + ' ' +
          std::to_string(refined.m20.n) + '\n';
  text += "fn " + Shortest(refined.fn.value) + ' ' + std::to_string(refined.fn.n) + ' ' +
          Shortest(refined.fn.meanDifference) + ' ' + std::to_string(refined.fn.possible) + '\n';
  return text;
}

}  // namespace pellum
