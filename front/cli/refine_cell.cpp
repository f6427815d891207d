#include "front/cli/refine_cell.h"

#include <charconv>
#include <cmath>

#include "calib/fixed_notation.h"
#include "calib/hkl_text.h"
#include "calib/shortest_text.h"
#include "convert/input_dispatch.h"
#include "convert/reflection_list.h"
#include "front/cli/cli_run.h"
#include "front/cli/console_messages.h"
#include "front/cli/list_lines.h"
#include "io/input_file.h"
#include "ui/user_texts.h"

namespace pellum::cli {
namespace {

bool WholeNumber(std::string_view text, double& value) {
  const char* end = text.data() + text.size();
  const auto [after, e] = std::from_chars(text.data(), end, value);
  return e == std::errc() && after == end && std::isfinite(value);
}

bool WholeIndex(std::string_view text, int& value) {
  const char* end = text.data() + text.size();
  const auto [after, e] = std::from_chars(text.data(), end, value);
  return e == std::errc() && after == end;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  while (true) {
    const std::size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos)
      return parts;
    text.remove_prefix(at + 1);
  }
}

bool ReadCell(const std::string& text, UnitCell& cell) {
  const std::vector<std::string_view> parts = Split(text, ',');
  if (parts.size() != 6)
    return false;
  for (std::size_t i = 0; i < 6; ++i)
    if (!WholeNumber(parts[i], cell.p[i]) || !(cell.p[i] > 0.0))
      return false;
  return true;
}

bool ReadExcluded(const std::string& text, CellRequest& request) {
  for (std::string_view item : Split(text, '/')) {
    const std::vector<std::string_view> indices = Split(item, ',');
    Hkl hkl;
    double twoTheta = 0.0;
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

// A number of a line's row, "-" where it is not defined.
void AppendValue(std::string& text, double value, int decimals) {
  text += ' ';
  if (std::isnan(value))
    text += '-';
  else
    AppendFixed(text, value, decimals);
}

std::string Shortest(double value) {
  return std::isnan(value) ? "-" : ShortestText(value);
}

std::string HklOf(const Hkl& hkl) {
  return HklText(hkl.h, hkl.k, hkl.l);
}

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

bool CellRequestOf(const CliOptions& options, double wavelength, CellRequest& request,
                   std::string& error) {
  if (!options.cell || !ReadCell(*options.cell, request.trial)) {
    error =
        "--cell takes A,B,C,ALPHA,BETA,GAMMA in angstrom and degrees, such as "
        "5.431,5.431,5.431,90,90,90";
    return false;
  }
  if (!options.spaceGroup || !FindCellSpaceGroup(*options.spaceGroup, request.group, error)) {
    error = "--space-group: " + (options.spaceGroup ? error : std::string("none given"));
    return false;
  }
  const CellSpaceGroup& group = request.group;
  const std::string shape = ShapeProblem(group.shape, group.uniqueAxis, request.trial);
  if (!shape.empty()) {
    error = "--cell does not have the shape of " + group.name + ": it needs " + shape;
    return false;
  }
  if (options.exclude && !ReadExcluded(*options.exclude, request)) {
    error =
        "--exclude takes lines by H,K,L or two-theta, separated by slashes, such as "
        "3,1,1/38.4712";
    return false;
  }
  request.wavelength = wavelength;
  request.tolerance = options.indexTolerance.value_or(kDefaultIndexTolerance);
  return true;
}

void PrintRefinedCell(const RefinedCell& refined, const CellRequest& request, std::ostream& out) {
  std::string text =
      "cell group " + request.group.name + ' ' + std::to_string(request.group.number) + '\n';
  for (std::size_t i = 0; i < 6; ++i)
    text += std::string("cell ") + kCellParameterNames[i] + ' ' + ShortestText(refined.cell.p[i]) +
            ' ' + Shortest(refined.esd[i]) + ' ' + Shortest(refined.esdScatter[i]) + ' ' +
            Shortest(refined.esdCalibration[i]) + '\n';
  text += "cell volume " + ShortestText(refined.volume) + ' ' + Shortest(refined.volumeEsd) + '\n';
  if (refined.usedCount <= refined.freeCount)
    text += "cell no esd from the scatter: " + std::to_string(refined.usedCount) +
            " lines for as many free parameters\n";
  if (request.calibration != nullptr && !request.calibration->uncertaintiesDefined)
    text +=
        "cell no esd from the calibration: its covariance is not defined with as many "
        "readings as coefficients\n";
  for (const RefinedLine& line : refined.lines)
    text += LineRow(line);
  text += "m20 " + Shortest(refined.m20.value) + ' ' + std::to_string(refined.m20.possible) + ' ' +
          std::to_string(refined.m20.n) + '\n';
  text += "fn " + Shortest(refined.fn.value) + ' ' + std::to_string(refined.fn.n) + ' ' +
          Shortest(refined.fn.meanDifference) + ' ' + std::to_string(refined.fn.possible) + '\n';
  out << text;
}

bool RefineListingCell(const std::string& path, const CellRequest& cell, double lineSu,
                       const CalibrationCoefficients& coefficients, const FitQuality& quality,
                       CifCell& cif, std::ostream& out, std::ostream& err) {
  InputFile input;
  std::vector<ListingRow> rows;
  if (!input.Open(path) || !ReadListingRows(input.Stream(), rows, kMostListedLines)) {
    err << "pellum-cli: " << path << ": no cell: the listing's lines cannot be read (at most "
        << kMostListedLines << ")\n";
    return false;
  }
  CellRequest request = cell;
  for (const ListingRow& row : rows) {
    const double twoTheta = CalibratedTwoTheta(coefficients, row.reading);
    request.lines.push_back({twoTheta, lineSu, row.reading, row.intensity});
  }
  return RefineLinesCell(path, request, quality, cif, out, err);
}

bool RefineLinesCell(const std::string& path, CellRequest request, const FitQuality& quality,
                     CifCell& cif, std::ostream& out, std::ostream& err) {
  request.calibration = &quality;
  const RefinedCell refined = RefineCell(request);
  if (!refined.ok) {
    err << "pellum-cli: " << path << ": no cell: " << refined.error << '\n';
    return false;
  }
  cif = {request.group.name,
         request.group.number,
         refined.cell.p,
         refined.esd,
         refined.volume,
         refined.volumeEsd,
         {}};
  for (const RefinedLine& line : refined.lines) {
    const Hkl& hkl = line.assignment.nearest.hkl;
    cif.indices.push_back({line.assignment.kind == LineIndexing::Indexed, hkl.h, hkl.k, hkl.l});
  }
  out << "cell file " << path << '\n';
  PrintRefinedCell(refined, request, out);
  return true;
}

int RunRefineCell(const CliOptions& options, std::ostream& out, std::ostream& err) {
  Reference radiation;
  std::string error;
  CellRequest request;
  if (!ChooseWavelength(ReferenceRequestOf(options), radiation, error) ||
      !CellRequestOf(options, radiation.wavelength, request, error)) {
    err << "pellum-cli: " << error << '\n';
    return kExitRefused;
  }
  const std::string& path = *options.refineCellList;
  ConsoleMessages messages(out, err);
  InputFile input;
  std::vector<ListedLine> listed;
  if (!input.Open(path)) {
    messages.ShowMessage(PathSaying(path, WhyNotAFile(path)), texts::kCannotOpenFile,
                         MessageKind::Error);
    return kExitFileFailed;
  }
  if (!ReadReflectionList(input.Stream(), listed, error)) {
    messages.ShowMessage(path + ": " + error, texts::kInvalidFormat, MessageKind::Error);
    return kExitFileFailed;
  }
  const double su = options.lineSu.value_or(kDefaultLineSu);
  for (const ListedLine& line : listed)
    request.lines.push_back({line.twoTheta, su, line.twoTheta, line.intensity});
  const RefinedCell refined = RefineCell(request);
  if (!refined.ok) {
    err << "pellum-cli: " << path << ": " << refined.error << '\n';
    return kExitRefused;
  }
  PrintRefinedCell(refined, request, out);
  return kExitDone;
}

}  // namespace pellum::cli
