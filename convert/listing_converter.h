#pragma once

#include <cmath>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "calib/calibration_coefficients.h"
#include "convert/conversion_outcome.h"
#include "convert/conversion_stats.h"
#include "ui/message_sink.h"

namespace pellum {

// Converts the peak listing at inputPath into a reflection list beside it (film.pid ->
// film.dat). The header is skipped up to the first line whose first field begins with one
// of the characters of "2-Theta"; every later line with at least five fields gives a row
// with its calibrated two-theta (field 0) and its intensity (field 4):
//
//   /data/film.dat
//   0 0 0   30.100000     500.0       <- "30.0 2.976 1 1 500" with a1 = 0.1, a2 = 1, a3 = 0
//   0 0 0
//
// Returns 1 after the message "Output file is saved as <output path>" ("Info"). Returns 0
// silently when the input cannot be opened; after "Cannot open an output file!" (output
// path), "Invalid file format!" (input path, the header never ended), "No row was
// converted!" (input path and the lines after the heading: some held text, none a row's
// five fields) or "Cannot write the output file!" (output path) otherwise. The output is written to
// a temporary file in the same folder and renamed over the output path only on success, so a
// failure leaves an earlier output byte for byte as it was.
//
// With indices (one per row, in order), each row carries its line's indices in place of
// 0 0 0, and a row whose line is not written is left out, so that no row but the last reads
// 0 0 0 (a list whose rows do not match indices in number, a listing changed since it was
// indexed, is not converted: a read failure):
//   1 1 1   28.441000     100.0
struct RowIndices {
  bool written = true;
  int h = 0, k = 0, l = 0;
};
int ConvertListingFile(const std::string& inputPath, const CalibrationCoefficients& coefficients,
                       MessageSink& messages, ConversionStats* stats = nullptr,
                       const std::vector<RowIndices>* indices = nullptr);

// The conversion itself, from stream to stream: outputPath is only written as the first
// line. Never writes more than the first line when the header does not end, or when no line
// after it is a row and some hold text (NoRows; a heading alone, or with blank lines after
// it, converts to the path line and "0 0 0").
ConversionOutcome ConvertListing(std::istream& in, std::ostream& out, std::string_view outputPath,
                                 const CalibrationCoefficients& coefficients,
                                 ConversionStats* stats = nullptr,
                                 const std::vector<RowIndices>* indices = nullptr);

// A row of a listing as ConvertListing reads it: the reading (field 0) and the intensity
// (field 4).
struct ListingRow {
  double reading = 0.0;
  double intensity = 0.0;
  double su = NAN;  // the reading's su, where the heading names an SU column and the row has one
};

// Which field of a listing's rows holds each reading's su: the one the column heading names
// "SU" (any letter case), as a peak listing of Pellum's has it; -1 without one. The heading's
// first field ends the header, so the su is never field 0.
//   ListingSuColumn("2-Theta d(A) BG Height I% Area FWHM SU") -> 7
//   ListingSuColumn("2-Theta d(A) BG Height I%")              -> -1
int ListingSuColumn(std::string_view heading);

// The reading's su in that field of a row: a number and nothing else (the converters read a
// field's leading number, but an su that is not one is not known); not a number otherwise.
//   ListingRowSu("28.44170 3.135618 20.0 1000.0 100.0 108.52 0.1000 0.00030", 7) -> 0.0003
//   ListingRowSu("28.44170 3.135618 20.0 1000.0 100.0 108.52 0.1000 -", 7)       -> NaN
//   ListingRowSu("13.63120 1.736551 20.0 9000.0 100.0 10.02 0.0050 0.00000", 7) -> 0.000005
double ListingRowSu(std::string_view line, int column);

// The rows ConvertListing converts, in order, each with its su where the heading names an SU
// column, for a caller that works on the lines themselves (the cell's indexing). False when the
// header does not end, the stream fails, or there are more than maxRows rows.
bool ReadListingRows(std::istream& in, std::vector<ListingRow>& rows, std::size_t maxRows);

// Whether a line whose first field is firstField ends a listing's header: the field begins
// with one of the characters of "2-Theta", which serve as a set.
//
//   EndsListingHeader("2-Theta") -> true    EndsListingHeader("25.3") -> true
//   EndsListingHeader("Guinier") -> false   EndsListingHeader("")     -> false
bool EndsListingHeader(std::string_view firstField);

}  // namespace pellum
