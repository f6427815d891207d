/*
 * Links the reference options to calibration. It tells whether any were given, chooses the
 * reference for --two-theta readings, rebuilds the reference a calibration record names together
 * with its lines, and fits readings against a chosen reference. Each choice goes through
 * ChooseReference with a request built from either the options or the record.
 */
#include "front/cli/reference_calibration.h"

#include "calib/parse_decimal.h"
#include "calib/shortest_text.h"
#include "front/cli/list_lines.h"
#include "refs/reference_readings.h"

namespace pellum::cli {

bool HasReferenceOptions(const CliOptions& o) {
  return o.standard || o.lattice || o.radiation || o.wavelength;
}

bool ChooseReferenceForReadings(const CliOptions& options, std::optional<Reference>& reference,
                                std::string& error) {
  Reference chosen;
  if (!ChooseReference(ReferenceRequestOf(options), chosen, error))
    return false;
  // For the built-in table the optional stays empty and only the count of readings is checked; any
  // other reference is moved out as the chosen one.
  if (chosen.IsBuiltInTable()) {
    if (SplitTwoThetaList(options.twoThetaList.value_or("")).size() > chosen.lines.size()) {
      error = "--two-theta takes at most six readings";
      return false;
    }
    return true;
  }
  reference = std::move(chosen);
  return true;
}

bool ReferenceOfRecord(const CalibrationReference& named, Reference& reference,
                       std::string& error) {
  // Asked for as a user would, in the shortest texts that read back to the record's doubles.
  ReferenceRequest request;
  request.standard = named.standard;
  request.lattice = ShortestText(named.a);
  if (named.c > 0.0)
    *request.lattice += ',' + ShortestText(named.c);
  // A record without a radiation name is asked for by its wavelength, and one with a name is asked
  // for by the name alone, so the check below compares that radiation's own wavelength with the
  // record's.
  if (named.radiation.empty())
    request.wavelength = ShortestText(named.wavelength);
  else
    request.radiation = named.radiation;
  if (!ChooseReference(request, reference, error))
    return false;
  // This is an exact comparison of doubles: a record with 2.29 and cr gets 2.289726 back and is
  // refused.
  if (reference.wavelength != named.wavelength) {
    error = "the wavelength " + ShortestText(named.wavelength) + " is not that of " +
            named.radiation + ", " + ShortestText(reference.wavelength);
    return false;
  }
  return true;
}

bool RecomputeRecordLines(CalibrationReference& named, std::vector<CalibrationLine>& lines,
                          std::string& error) {
  Reference reference;
  if (!ReferenceOfRecord(named, reference, error))
    return false;
  // The record is overwritten only after the choice succeeded, so on false it stays as it was.
  named = CalibrationReferenceOf(reference);
  lines = CalibrationLinesOf(reference);
  return true;
}

bool ObtainReferenceCalibration(const CliOptions& options, const Reference& reference,
                                RunCalibrationData& data, std::ostream& err) {
  std::vector<std::string> texts = SplitTwoThetaList(options.twoThetaList.value_or(""));
  if (texts.size() > reference.lines.size()) {
    err << "pellum-cli: --two-theta takes at most " << reference.lines.size() << " readings for "
        << reference.standard << ", one per line below 100 degrees\n";
    return false;
  }
  std::vector<double> values;
  for (const std::string& text : texts)
    values.push_back(ParseDecimal(text));
  // Three readings against six lines give the three parsed values followed by -1.0, -1.0, -1.0.
  values.resize(reference.lines.size(), -1.0);  // lines after the last reading: not read
  data.reference = CalibrationReferenceOf(reference);
  // Checked, fitted and its model chosen as the built-in table's readings are.
  return FitLineReadings(CalibrationLinesOf(reference), texts, values, options, data, err);
}

}  // namespace pellum::cli
