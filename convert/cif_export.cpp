#include "convert/cif_export.h"

#include <set>
#include <sstream>

#include "convert/cif_text.h"
#include "convert/input_dispatch.h"
#include "io/input_file.h"
#include "io/replacing_output_file.h"
#include "ui/path_names.h"
#include "ui/user_texts.h"

namespace pellum {
namespace {

std::string FileName(const std::string& path) {
  return std::string(FileNameOf(path));
}

std::string Describe(const CifSource& source) {
  if (!source.peakListing.empty())
    return "peaks found in profile " + source.inputPath + ", converted to " + source.outputPath;
  return (IsProfilePath(source.inputPath) ? "profile " : "peak listing ") + source.inputPath +
         ", converted to " + source.outputPath;
}

bool Refuse(std::string_view text, std::string_view caption, MessageSink& messages) {
  messages.ShowMessage(text, caption, MessageKind::Error);
  return false;
}

// A source changed since its conversion (or while its block was read) would give the CIF
// rows the output does not hold.
bool Unchanged(const CifSource& source) {
  return source.stamp.valid && StampOf(source.inputPath) == source.stamp;
}

}  // namespace

bool WriteCifFile(const std::string& path, const CifCalibration& calibration,
                  const std::vector<CifSource>& sources, MessageSink& messages) {
  for (const CifSource& source : sources) {
    if (!Unchanged(source))
      return Refuse(source.inputPath, texts::kInputChangedSinceConversion, messages);
  }
  std::set<std::string> taken{std::string(kCifCalibrationBlock)};
  std::vector<CifLink> links;
  for (const CifSource& source : sources)
    links.push_back(
        {CifBlockCode(FileName(source.peakListing.empty() ? source.inputPath : source.outputPath),
                      taken),
         Describe(source)});

  ReplacingOutputFile output(path);
  if (!output.Open())
    return Refuse(path, texts::kCannotWriteCif, messages);
  WriteCifCalibrationBlock(output.Stream(), calibration, links);
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const std::string& inputPath = sources[i].inputPath;
    const bool peaks = !sources[i].peakListing.empty();
    InputFile input;
    if (!peaks && !input.Open(inputPath))
      return Refuse(inputPath, texts::kCannotReadInput, messages);
    // A profile of another format gives its block from the rows it was converted from, the
    // peaks found in a profile from their listing.
    std::string rows = peaks ? sources[i].peakListing : std::string();
    std::string why;
    if (!peaks && !ReadProfileRows(inputPath, sources[i].choice, rows, why))
      return Refuse(PathSaying(inputPath, why), texts::kCannotReadInput, messages);
    std::istringstream readRows(rows);
    std::istream& in = rows.empty() ? input.Stream() : readRows;
    CifDataBlock block{links[i].blockCode, links[i].description,
                       CifCalibrationIdOf(calibration.reference), calibration.reference.wavelength};
    const ConversionOutcome outcome =
        IsProfilePath(inputPath) && !peaks
            ? WriteCifProfileBlock(in, output.Stream(), block, calibration.coefficients)
            : WriteCifPeakBlock(in, output.Stream(), block, calibration.coefficients,
                                sources[i].cell ? &*sources[i].cell : nullptr,
                                &calibration.quality);
    if (outcome == ConversionOutcome::WriteFailed)
      return Refuse(path, texts::kCannotWriteCif, messages);
    if (outcome != ConversionOutcome::Converted)
      return Refuse(inputPath, texts::kCannotReadInput, messages);
    if (!Unchanged(sources[i]))
      return Refuse(inputPath, texts::kInputChangedSinceConversion, messages);
  }
  // Once more just before an earlier CIF is replaced: a source changed after its block was
  // read leaves the CIF and the outputs telling different stories.
  for (const CifSource& source : sources) {
    if (!Unchanged(source))
      return Refuse(source.inputPath, texts::kInputChangedSinceConversion, messages);
  }
  return output.Commit() || Refuse(path, texts::kCannotWriteCif, messages);
}

}  // namespace pellum
