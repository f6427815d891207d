/*
 * Reads the cell options into a refinement request and prints refined cells for three callers.
 * RefineListingCell refines a listing's lines through RefineListingLines. RefineLinesCell refines
 * lines already held in the request. RunRefineCell reads a reflection list from a file and refines
 * it. The two helpers attach the calibration's quality to the request, and on success they keep
 * the cell's CIF form and print it after a "cell file" line; RunRefineCell prints without that
 * header and keeps no CIF. Each failure is said on err.
 */
#include "front/cli/refine_cell.h"

#include "app/listing_cell.h"
#include "convert/input_dispatch.h"
#include "convert/reflection_list.h"
#include "front/cli/cli_run.h"
#include "front/cli/console_messages.h"
#include "front/cli/list_lines.h"
#include "io/input_file.h"
#include "ui/user_texts.h"

namespace pellum::cli {
namespace {

// The cell of a file's lines, kept for its CIF block and printed after "cell file PATH".
void ShowRefinedCell(const std::string& path, const RefinedCell& refined,
                     const CellRequest& request, CifCell& cif, std::ostream& out) {
  cif = CifCellOf(refined, request.group);
  out << "cell file " << path << '\n';
  PrintRefinedCell(refined, request, out);
}

}  // namespace

bool CellRequestOf(const CliOptions& options, double wavelength, CellRequest& request,
                   std::string& error) {
  // The checks run in order (cell, space group, shape, excluded lines), and the first failure
  // returns, so request may be partly filled on false.
  if (!options.cell || !ReadCellText(*options.cell, request.trial)) {
    error =
        "--cell takes A,B,C,ALPHA,BETA,GAMMA in angstrom and degrees, such as "
        "5.431,5.431,5.431,90,90,90";
    return false;
  }
  if (!options.spaceGroup || !FindCellSpaceGroup(*options.spaceGroup, request.group, error)) {
    // With no group given, FindCellSpaceGroup is not called and the text "none given" is used;
    // otherwise the lookup's own error follows the prefix.
    error = "--space-group: " + (options.spaceGroup ? error : std::string("none given"));
    return false;
  }
  const CellSpaceGroup& group = request.group;
  // An empty text means the trial cell has the group's shape.
  const std::string shape = ShapeProblem(group.shape, group.uniqueAxis, request.trial);
  if (!shape.empty()) {
    error = "--cell does not have the shape of " + group.name + ": it needs " + shape;
    return false;
  }
  if (options.exclude && !ReadExcludedLines(*options.exclude, request)) {
    error =
        "--exclude takes lines by H,K,L or two-theta, separated by slashes, such as "
        "3,1,1/38.4712";
    return false;
  }
  request.wavelength = wavelength;
  // Without --index-tolerance the default tolerance is used.
  request.tolerance = options.indexTolerance.value_or(kDefaultIndexTolerance);
  return true;
}

void PrintRefinedCell(const RefinedCell& refined, const CellRequest& request, std::ostream& out) {
  out << RefinedCellText(refined, request);
}

bool RefineListingCell(const std::string& path, const CellRequest& cell, double lineSu,
                       const CalibrationCoefficients& coefficients, const FitQuality& quality,
                       CifCell& cif, std::ostream& out, std::ostream& err) {
  RefinedCell refined;
  std::string error;
  if (!RefineListingLines(path, cell, lineSu, coefficients, quality, refined, error)) {
    err << "pellum-cli: " << path << ": no cell: " << error << '\n';
    return false;
  }
  // The request is copied, so the caller's request never holds the address of quality.
  CellRequest request = cell;
  // Only the address of quality is stored, so it must outlive any use of request.
  request.calibration = &quality;
  ShowRefinedCell(path, refined, request, cif, out);
  return true;
}

bool RefineLinesCell(const std::string& path, CellRequest request, const FitQuality& quality,
                     CifCell& cif, std::ostream& out, std::ostream& err) {
  request.calibration = &quality;
  const RefinedCell refined = RefineCell(request);
  if (!refined.ok) {
    err << "pellum-cli: " << path << ": no cell: " << refined.error << '\n';
    return false;
  }
  ShowRefinedCell(path, refined, request, cif, out);
  return true;
}

int RunRefineCell(const CliOptions& options, std::ostream& out, std::ostream& err) {
  Reference radiation;
  std::string error;
  CellRequest request;
  // The wavelength is chosen first because the request needs it; either failure ends with the
  // refused exit before the file is opened.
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
    // An unreadable list gets the file exit, which is distinct from the refused exit of a bad
    // option or refinement.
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
