#include "front/cli/cli_calibration.h"

#include "app/calibration_operation.h"
#include "calib/calibration_record.h"
#include "calib/calibration_record_check.h"
#include "calib/hkl_text.h"
#include "calib/shortest_text.h"
#include "front/cli/console_messages.h"
#include "front/cli/list_lines.h"
#include "io/input_file.h"
#include "refs/reference_readings.h"
#include "ui/user_texts.h"

namespace pellum::cli {
namespace {

// The readings of --two-theta, one text per line of reference and no more than it has
// lines. Each is whole: the run's plan refuses one longer than a dialog's field holds.
bool ReadingsOf(const CliOptions& options, const Reference& reference,
                std::vector<std::string>& readings, std::ostream& err) {
  readings = SplitTwoThetaList(options.twoThetaList.value_or(""));
  if (readings.size() > reference.lines.size()) {
    err << "pellum-cli: --two-theta takes at most " << reference.lines.size() << " readings for "
        << reference.standard << ", one per line below 100 degrees\n";
    return false;
  }
  return true;
}

// The readings of --two-theta calibrated as the window calibrates them; what the window
// would ask about is refused, as a batch job cannot be asked.
bool FitReadings(const CliOptions& options, const Reference& reference, RunCalibrationData& data,
                 std::ostream& err) {
  CalibrationRequest request{{}, options.modelRule, options.maxOffset, false};
  if (!ReadingsOf(options, reference, request.readings, err))
    return false;
  CalibrationOutcome outcome = Calibrate(reference, request);
  ConsoleMessages warnings(err, err);
  switch (outcome.verdict) {
    case CalibrationVerdict::Refused:
      warnings.ShowMessage(outcome.why, texts::kWarningCaption, MessageKind::Warning);
      return false;
    case CalibrationVerdict::FarReadings:
      warnings.ShowMessage(outcome.why, texts::kCheckReadingsCaption, MessageKind::Warning);
      return false;
    case CalibrationVerdict::NothingRead:
      err << "pellum-cli: every reading is negative (not available): nothing to calibrate\n";
      return false;
    case CalibrationVerdict::Calibrated:
      break;
  }
  static_cast<CalibrationOutcome&>(data) = std::move(outcome);
  data.fitted = true;
  return true;
}

// The reference a record names (its standard, cell and radiation or wavelength), chosen
// again as the options would choose it; a record that names none of them asks for the
// default, as options that name none do. False with error said when it cannot be had, or
// when the record's wavelength is not that of the radiation it names.
bool ReferenceOfRecord(const CalibrationReference& named, Reference& reference,
                       std::string& error) {
  // Asked for as a user would, in the shortest texts that read back to the record's doubles.
  // A record holds a standard exactly when it holds a wavelength, each positive.
  ReferenceRequest request;
  if (!named.standard.empty())
    request.standard = named.standard;
  if (named.a > 0.0)
    request.lattice = ShortestText(named.a);
  if (named.c > 0.0)
    *request.lattice += ',' + ShortestText(named.c);
  if (!named.radiation.empty())
    request.radiation = named.radiation;
  else if (named.wavelength > 0.0)
    request.wavelength = ShortestText(named.wavelength);
  if (!ChooseReference(request, reference, error))
    return false;
  if (named.wavelength > 0.0 && reference.wavelength != named.wavelength) {
    error = "the wavelength " + ShortestText(named.wavelength) + " is not that of " +
            named.radiation + ", " + ShortestText(reference.wavelength);
    return false;
  }
  return true;
}

bool ReadRecord(const std::string& path, double maxOffset, RunCalibrationData& data,
                std::ostream& err) {
  InputFile file;
  CalibrationRecord record;
  std::string why = "cannot be opened";
  const bool read = file.Open(path) && ReadCalibrationRecord(file.Stream(), record, why);
  if (read) {
    // The reference's lines are computed again from the record's cell and wavelength: an
    // edited cell, wavelength or position no longer meets its points. They label the
    // calibration chart as a fit's do.
    Reference reference;
    if (ReferenceOfRecord(record.reference, reference, why)) {
      record.reference = CalibrationReferenceOf(reference);
      why = CheckCalibrationRecord(record, maxOffset, CalibrationLinesOf(reference));
      data.marks = ReferenceMarksOf(reference);
    }
  }
  if (!read || !why.empty()) {
    err << "pellum-cli: cannot use the calibration " << path << ": " << why << '\n';
    return false;
  }
  data.straightLine = record.straightLine;
  data.rule = record.rule;
  data.coefficients = record.coefficients;
  data.points = record.points;
  data.hkls = record.hkls;
  data.reference = record.reference;
  data.recordPath = path;
  data.verdict = CalibrationVerdict::Calibrated;
  // The kept readings say, as a fit's do, whether they support the quadratic term.
  data.quadraticTerm = TestQuadraticTerm(data.points, FitCalibration(data.points).result);
  if (!IsCalibration(data.coefficients)) {
    ConsoleMessages(err, err).ShowMessage(texts::kNoCalibration, texts::kWarningCaption,
                                          MessageKind::Warning);
    return false;
  }
  data.quality = AssessFit(data.points, data.hkls, data.coefficients, data.straightLine);
  return true;
}

}  // namespace

bool ChooseReferenceForReadings(const CliOptions& options, Reference& reference,
                                std::string& error) {
  return ChooseReference(ReferenceRequestOf(options), reference, error);
}

bool ObtainCalibration(const CliOptions& options, const Reference& reference,
                       RunCalibrationData& data, std::ostream& err) {
  if (options.calibrationPath)
    return ReadRecord(*options.calibrationPath, options.maxOffset, data, err);
  return FitReadings(options, reference, data, err);
}

void PrintCalibration(const RunCalibrationData& data, std::ostream& out) {
  const CalibrationCoefficients& c = data.coefficients;
  out << "model " << (data.straightLine ? "straight-line" : "quadratic") << '\n';
  if (data.rule != ModelRule::ChiSquare)
    out << "rule " << ModelRuleName(data.rule) << '\n';
  out << "a1 " << ShortestText(c.a1) << '\n'
      << "a2 " << ShortestText(c.a2) << '\n'
      << "a3 " << ShortestText(c.a3) << '\n'
      << "delta " << ShortestText(c.delta) << '\n';
  const FitQuality& q = data.quality;
  for (const ResidualRow& r : q.rows) {
    out << "residual " << HklLabel(r.hkl) << ' ' << ShortestText(r.reading) << ' '
        << ShortestText(r.actual) << ' ' << ShortestText(r.calibrated) << ' '
        << ShortestText(r.residual) << '\n';
  }
  out << "rms " << ShortestText(q.rms) << '\n' << "max " << ShortestText(q.maxAbsResidual) << '\n';
  if (q.uncertaintiesDefined) {
    for (int i = 0; i < q.parameterCount; ++i)
      out << "su_a" << i + 1 << ' ' << ShortestText(q.su[static_cast<std::size_t>(i)]) << '\n';
  }
  if (data.quadraticTerm.defined) {
    out << "a3_significant " << (data.quadraticTerm.significant ? "yes " : "no ")
        << ShortestText(data.quadraticTerm.t) << '\n';
  }
  out << "range " << ShortestText(q.rangeLow) << ' ' << ShortestText(q.rangeHigh) << '\n';
}

}  // namespace pellum::cli
