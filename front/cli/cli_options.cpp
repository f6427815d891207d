#include "front/cli/cli_options.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

namespace pellum::cli {
namespace {

// The eight things pellum-cli can be asked to do; each option states the ones it goes with.
enum ModeBit : unsigned {
  kTwoTheta = 1u,      // --two-theta LIST
  kTwoThetaFrom = 2u,  // --two-theta-from PROFILE
  kApply = 4u,         // --calibration PATH
  kFind = 8u,          // --find-silicon PROFILE
  kList = 16u,         // --list-lines
  kFindLines = 32u,    // --find-lines PROFILE
  kFindPeaks = 64u,    // --find-peaks PROFILE
  kRefineCell = 128u,  // --refine-cell LIST
};
constexpr unsigned kFinds = kFind | kFindLines | kTwoThetaFrom | kFindPeaks;
constexpr unsigned kReferenced = kList | kTwoTheta | kTwoThetaFrom | kFindLines | kFindPeaks;
constexpr unsigned kFits = kTwoTheta | kTwoThetaFrom;
constexpr unsigned kCalibrates = kFits | kApply;
// The cell is refined from a reflection list, or from the listings a calibration converts.
constexpr unsigned kCells = kRefineCell | kCalibrates;

struct OptionRule {
  std::string_view name;
  bool takesValue;
  unsigned modes;    // the modes it goes with
  unsigned selects;  // the mode it chooses, 0 for the others
};

// One row an option. An option given with a mode it does not go with would be ignored, so it
// is refused instead; so is an option given twice, whose first value would be lost.
constexpr std::array<OptionRule, 32> kRules = {{
    {"--two-theta", true, kTwoTheta, kTwoTheta},
    {"--two-theta-from", true, kTwoThetaFrom, kTwoThetaFrom},
    {"--calibration", true, kApply, kApply},
    {"--find-silicon", true, kFind, kFind},
    {"--list-lines", false, kList, kList},
    {"--find-lines", true, kFindLines, kFindLines},
    {"--find-peaks", true, kFindPeaks, kFindPeaks},
    // The sample's peaks: listed, or calibrated beside a calibration (--peaks).
    {"--peaks-out", true, kFindPeaks, 0},
    {"--peaks", true, kCalibrates, 0},
    {"--min-snr", true, kFindPeaks | kCalibrates, 0},  // in a calibration only with --peaks
    // How the finder reads a profile.
    {"--max-scale", true, kFinds, 0},
    {"--radiation-lines", true, kFinds, 0},
    // The reference: the built-in silicon table for Cu K-alpha1 when none is given.
    {"--standard", true, kReferenced, 0},
    {"--lattice", true, kReferenced, 0},
    {"--radiation", true, kReferenced | kRefineCell, 0},
    {"--wavelength", true, kReferenced | kRefineCell, 0},
    // Applying a record checks its readings as typed readings are checked.
    {"--max-offset", true, kCalibrates, 0},
    {"--model", true, kFits, 0},   // applying a record keeps the record's model
    {"--report", true, kFits, 0},  // applying a record fits nothing and writes no report
    {"--calibration-out", true, kFits, 0},
    {"--cif", true, kCalibrates, 0},
    {"--chart", true, kCalibrates, 0},
    {"--correction-chart", true, kCalibrates, 0},
    {"--size", true, kCalibrates, 0},  // and only with a chart or --trace, which draw at it
    {"--trace", false, kCalibrates, 0},
    // The sample's cell.
    {"--refine-cell", true, kRefineCell, kRefineCell},
    {"--cell", true, kCells, 0},
    {"--space-group", true, kCells, 0},
    {"--index-tolerance", true, kCells, 0},
    {"--line-su", true, kCells, 0},
    {"--exclude", true, kCells, 0},
    // Which scan of a file holding several: the profile searched and the files converted.
    {"--block", true, kFinds | kCalibrates, 0},
}};

const OptionRule* RuleOf(std::string_view name) {
  const auto* rule = std::find_if(kRules.begin(), kRules.end(),
                                  [name](const OptionRule& r) { return r.name == name; });
  return rule == kRules.end() ? nullptr : rule;
}

std::string_view ModeName(unsigned mode) {
  for (const OptionRule& rule : kRules)
    if (rule.selects == mode)
      return rule.name;
  return "";
}

// "1000x600" -> 1000, 600. Sizes are client areas in pixels: at least one, at most what a
// raster image can reasonably hold.
bool ParseSize(const std::string& text, int& width, int& height) {
  const std::size_t x = text.find('x');
  if (x == std::string::npos)
    return false;
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  auto [afterWidth, e1] = std::from_chars(begin, begin + x, width);
  auto [afterHeight, e2] = std::from_chars(begin + x + 1, end, height);
  constexpr int kLargest = 20000;
  return e1 == std::errc() && e2 == std::errc() && afterWidth == begin + x && afterHeight == end &&
         width > 0 && height > 0 && width <= kLargest && height <= kLargest;
}

// A positive, finite number of degrees, all of the text.
bool ParseDegrees(const std::string& text, double& degrees) {
  const char* end = text.data() + text.size();
  auto [after, error] = std::from_chars(text.data(), end, degrees);
  return error == std::errc() && after == end && degrees > 0.0 && degrees < 1e300;
}

// An option as given: its rule and its value.
struct GivenOption {
  const OptionRule* rule;
  std::string value;
};

// Splits the arguments into options and files; the first option not understood, an option
// without its value or an option given twice is the error.
std::string Collect(const std::vector<std::string>& arguments, std::vector<GivenOption>& given,
                    CliOptions& o) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& arg = arguments[i];
    if (arg == "--") {
      o.files.insert(o.files.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                     arguments.end());
      break;
    }
    if (arg == "-h" || arg == "--help") {
      o.showHelp = true;
      continue;
    }
    if (arg == "--version") {
      o.showVersion = true;
      continue;
    }
    if (arg.size() <= 1 || arg[0] != '-') {
      o.files.push_back(arg);
      continue;
    }
    const OptionRule* rule = RuleOf(arg);
    if (rule == nullptr)
      return "unknown option " + arg;
    for (const GivenOption& earlier : given)
      if (earlier.rule == rule)
        return arg + " is given twice: give it once";
    if (rule->takesValue && i + 1 >= arguments.size())
      return arg + " needs a value";
    given.push_back({rule, rule->takesValue ? arguments[++i] : ""});
  }
  return "";
}

// The one mode the options choose.
std::string ChooseMode(const std::vector<GivenOption>& given, unsigned& mode) {
  mode = 0;
  for (const GivenOption& option : given) {
    if (option.rule->selects == 0)
      continue;
    if (mode != 0)
      return std::string(ModeName(mode)) + " and " + std::string(option.rule->name) +
             " exclude each other: give one of them";
    mode = option.rule->selects;
  }
  return mode == 0 ? "--two-theta, --two-theta-from, --calibration, --find-silicon, --find-lines, "
                     "--find-peaks, --list-lines or --refine-cell is required"
                   : "";
}

// Stores each value where the run reads it; the first that is not understood is the error.
std::string Store(const GivenOption& option, CliOptions& o) {
  const std::string_view name = option.rule->name;
  const std::string& v = option.value;
  if (name == "--two-theta") {
    if (v.empty())
      return "--two-theta is empty: give the readings, such as 28.45,47.31,-1,69.14";
    o.twoThetaList = v;
  } else if (name == "--two-theta-from") {
    o.twoThetaFromProfile = v;
  } else if (name == "--calibration") {
    o.calibrationPath = v;
  } else if (name == "--find-silicon") {
    o.findSiliconProfile = v;
  } else if (name == "--find-lines") {
    o.findLinesProfile = v;
  } else if (name == "--find-peaks") {
    o.findPeaksProfile = v;
  } else if (name == "--peaks-out") {
    o.peaksOutPath = v;
  } else if (name == "--peaks") {
    o.peaksProfile = v;
  } else if (name == "--min-snr") {
    double snr = 0.0;
    if (!ParseDegrees(v, snr))
      return "--min-snr takes a positive number, such as 5";
    o.minSnr = snr;
  } else if (name == "--max-offset") {
    if (!ParseDegrees(v, o.maxOffset))
      return "--max-offset takes a positive number of degrees, such as 1.5";
  } else if (name == "--max-scale") {
    double percent = 0.0;
    const char* end = v.data() + v.size();
    const auto [after, e] = std::from_chars(v.data(), end, percent);
    if (e != std::errc() || after != end || !(percent >= 0.0 && percent <= 5.0))
      return "--max-scale takes a per cent from 0 to 5, such as 0.5";
    o.maxScalePercent = percent;
  } else if (name == "--radiation-lines") {
    if (v != "ka1" && v != "ka12" && v != "auto")
      return "--radiation-lines takes ka1, ka12 or auto";
    o.radiationLines = v;
  } else if (name == "--model") {
    const std::optional<ModelRule> rule = ParseModelRule(v);
    if (!rule)
      return "--model takes chi-square, line, quadratic or significant";
    o.modelRule = *rule;
    o.modelGiven = true;
  } else if (name == "--report") {
    o.reportPath = v;
  } else if (name == "--calibration-out") {
    o.calibrationOutPath = v;
  } else if (name == "--cif") {
    o.cifPath = v;
  } else if (name == "--chart") {
    o.chartPath = v;
  } else if (name == "--correction-chart") {
    o.correctionChartPath = v;
  } else if (name == "--size") {
    if (!ParseSize(v, o.chartWidth, o.chartHeight))
      return "--size takes WIDTHxHEIGHT in pixels, such as 800x600";
  } else if (name == "--trace") {
    o.trace = true;
  } else if (name == "--list-lines") {
    o.listLines = true;
  } else if (name == "--standard") {
    o.standard = v;
  } else if (name == "--lattice") {
    o.lattice = v;
  } else if (name == "--radiation") {
    o.radiation = v;
  } else if (name == "--wavelength") {
    o.wavelength = v;
  } else if (name == "--refine-cell") {
    o.refineCellList = v;
  } else if (name == "--cell") {
    o.cell = v;
  } else if (name == "--space-group") {
    o.spaceGroup = v;
  } else if (name == "--index-tolerance" || name == "--line-su") {
    double degrees = 0.0;
    if (!ParseDegrees(v, degrees) || degrees > 5.0)
      return std::string(name) + " takes a positive number of degrees up to 5, such as 0.05";
    (name == "--line-su" ? o.lineSu : o.indexTolerance) = degrees;
  } else if (name == "--exclude") {
    o.exclude = v;
  } else if (name == "--block") {
    int block = 0;
    const char* end = v.data() + v.size();
    const auto [after, e] = std::from_chars(v.data(), end, block);
    if (e != std::errc() || after != end || block < 1)
      return "--block takes the number of a file's scan, 1 the first";
    o.block = block - 1;
  }
  return "";
}

std::string CheckModeOptions(unsigned mode, const std::vector<GivenOption>& given,
                             const CliOptions& o) {
  const std::string modeName(ModeName(mode));
  for (const GivenOption& option : given)
    if ((option.rule->modes & mode) == 0)
      return std::string(option.rule->name) + " does not go with " + modeName;
  if (!o.files.empty() && (mode & kCalibrates) == 0)
    return modeName + " takes no FILE: " + o.files.front();
  // A cell is refined from a trial cell in a space group: each needs the other, and the
  // indexing options need both.
  const bool cellOption = std::any_of(given.begin(), given.end(),
                                      [](const GivenOption& g) { return g.rule->modes == kCells; });
  if ((cellOption || mode == kRefineCell) && (!o.cell || !o.spaceGroup))
    return "refining a cell needs --cell A,B,C,ALPHA,BETA,GAMMA and --space-group SYMBOL";
  const bool sized = std::any_of(given.begin(), given.end(),
                                 [](const GivenOption& g) { return g.rule->name == "--size"; });
  if (sized && !o.chartPath && !o.correctionChartPath && !o.trace)
    return "--size goes with --chart, --correction-chart or --trace, which draw at that size";
  if (o.minSnr && (mode & kCalibrates) != 0 && !o.peaksProfile)
    return "--min-snr goes with --find-peaks or --peaks, whose peaks it sets apart from the noise";
  return "";
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  ParsedCommandLine parsed;
  CliOptions& o = parsed.options;
  std::vector<GivenOption> given;
  parsed.error = Collect(arguments, given, o);
  if (!parsed.error.empty() || o.showHelp || o.showVersion)
    return parsed;
  unsigned mode = 0;
  parsed.error = ChooseMode(given, mode);
  for (std::size_t i = 0; i < given.size() && parsed.error.empty(); ++i)
    parsed.error = Store(given[i], o);
  if (parsed.error.empty())
    parsed.error = CheckModeOptions(mode, given, o);
  return parsed;
}

std::vector<std::string> SplitTwoThetaList(const std::string& list) {
  std::vector<std::string> texts;
  if (list.empty())
    return texts;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = list.find(',', start);
    texts.push_back(list.substr(start, comma - start));
    if (comma == std::string::npos)
      break;
    start = comma + 1;
  }
  return texts;
}

}  // namespace pellum::cli
