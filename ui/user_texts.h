#pragma once

#include <string_view>

// Every caption and message the user is shown, in one place: the desktop program's boxes
// and pellum-cli's lines say the same words, and stored habits (scripts that grep the
// command line's output) rely on them staying as they are, odd spelling included.
namespace pellum::texts {

// Refused readings: caption and the three refusals, first that applies.
inline constexpr std::string_view kWarningCaption = "Warning!";
inline constexpr std::string_view kTooLarge = "2 theta value must be below 100.";
inline constexpr std::string_view kNotANumber = "2 theta value must be a number.";
inline constexpr std::string_view kTooFewReadings =
    "At least two reflections with different 2 theta values are needed.";

// A fit whose coefficients are not all finite: the readings determine nothing.
inline constexpr std::string_view kNoCalibration = "The readings do not determine a calibration.";

// Readings far from their reflections: the question before the fit and its two answers.
inline constexpr std::string_view kCheckReadingsCaption = "Check the readings";
inline constexpr std::string_view kUseAnyway = "Use anyway";
inline constexpr std::string_view kEdit = "Edit";

// Conversions: each caption goes with the path it is about as the text.
inline constexpr std::string_view kInvalidInputName = "Invalid input file name";
inline constexpr std::string_view kInvalidFormat = "Invalid file format!";
inline constexpr std::string_view kCannotOpenOutput = "Cannot open an output file!";
inline constexpr std::string_view kCannotWriteOutput = "Cannot write the output file!";
inline constexpr std::string_view kCannotReadInput = "Cannot read the input file!";
// A listing whose heading is followed by text but not one peak row; the text is the path and
// "(3 lines after the heading, none with the five fields of a peak)".
inline constexpr std::string_view kNoRowConverted = "No row was converted!";
inline constexpr std::string_view kNoRowWhy =
    " after the heading, none with the five fields of a peak)";
inline constexpr std::string_view kCannotOpenFile = "Cannot open a file!";
// Why an input is no file to read, or not one to convert, after its path in parentheses.
inline constexpr std::string_view kNotListingOrProfile = "not a listing (.pid) or profile (.txt)";
inline constexpr std::string_view kNoSuchFile = "no such file";
inline constexpr std::string_view kFolderNotFile = "a folder, not a file";
inline constexpr std::string_view kNotRegularFile = "not a regular file";
inline constexpr std::string_view kOutputWouldReplaceInput =
    "The output would replace an input file!";
inline constexpr std::string_view kTwoInputsSameOutput = "Two inputs give the same output!";
inline constexpr std::string_view kCannotWriteRecord = "Cannot write the calibration file!";
inline constexpr std::string_view kCannotWriteChart = "Cannot write the chart file!";

// Readings found in a film's profile: the button, the dialog's note and the refusals,
// each refusal with the profile's path as its text.
inline constexpr std::string_view kFromProfileButton = "From Profile...";
inline constexpr std::string_view kNotFoundNote = "Not found in the profile: ";
inline constexpr std::string_view kAllFoundNote = "All six reflections found in the profile.";
inline constexpr std::string_view kDoubletNote =
    "Fitted as K-alpha1 + K-alpha2 doublets; the readings are K-alpha1's.";
// Lines found that may not calibrate the film, the reference's material named; the text is the
// path, then why: "The lines found are not those of LaB6 SRM 660c!", "lines of another phase
// near the positions of silicon: 0.8 % scale".
inline constexpr std::string_view kNotLinesOf = "The lines found are not those of ";
inline constexpr std::string_view kTooFewLinesOf = "Fewer than two lines found in the profile of ";
inline constexpr std::string_view kMessageEnd = "!";
inline constexpr std::string_view kOtherPhaseNear = "lines of another phase near the positions of ";
inline constexpr std::string_view kScaleSuffix = " % scale";
inline constexpr std::string_view kLookAlikeLines = "lines of a look-alike phase: ";
inline constexpr std::string_view kWhere = ", where ";
inline constexpr std::string_view kHasNone = " has none";
inline constexpr std::string_view kOnlyTwoLines = "only two lines";
// "only two lines, among 7 other clear peaks within the finder's reach: two could match by
// chance"
inline constexpr std::string_view kAmongPeaks = ", among ";
inline constexpr std::string_view kOtherClearPeaks =
    " other clear peaks within the finder's reach: two could match by chance";
inline constexpr std::string_view kNotTheStrongestOf = ", not the strongest of ";
inline constexpr std::string_view kProfileCovers = ", though the profile covers ";
inline constexpr std::string_view kStrongestLineOf = "the strongest line in the profile of ";
inline constexpr std::string_view kNotFoundSuffix = ", not found";
inline constexpr std::string_view kStrongLinesFoundOf = "strong lines found of ";
inline constexpr std::string_view kInTheProfile = " in the profile";
// Why a line the profile covers was not found, after "Fewer than two lines found in the
// profile of LaB6 SRM 660a!: PATH: " or a refusal for its strongest line: "the peaks are
// narrower than 0.0100 degree, the least this profile's step and clear peaks allow: 1 1 0 at
// 8.0566 is 0.0055 wide", "no line within 0.60 degree of 28.44, where 1 1 1 is looked for".
inline constexpr std::string_view kPeaksNarrowerThan = "the peaks are narrower than ";
inline constexpr std::string_view kLeastWidthAllowed =
    " degree, the least this profile's step and clear peaks allow: ";
inline constexpr std::string_view kIsWide = " wide";
inline constexpr std::string_view kPeakWidthUnlike =
    "the peak found is unlike the profile's in width: ";
inline constexpr std::string_view kNoLineWithin = "no line within ";
inline constexpr std::string_view kDegreeOf = " degree of ";
inline constexpr std::string_view kWhereLookedFor = " is looked for";
inline constexpr std::string_view kPeakFaint = "the peak found is faint: ";
inline constexpr std::string_view kTimesTheNoise = " times the noise";
// Why a line with a peak where it stands was dropped as a blend with a sample line, after
// pellum-cli's "not-found": "peak 3 3 1 not-found blend-taller".
inline constexpr std::string_view kBlendTaller = "blend-taller";
inline constexpr std::string_view kBlendWider = "blend-wider";
inline constexpr std::string_view kInfoCaption = "Info";
inline constexpr std::string_view kOutputSavedPrefix = "Output file is saved as ";
inline constexpr std::string_view kCalibrationSavedPrefix = "Calibration is saved as ";
// In the status bar after Edit > Copy Calibration.
inline constexpr std::string_view kCalibrationCopied = "Calibration is copied to the clipboard";
inline constexpr std::string_view kSaveCalibrationTitle = "Save Calibration";
inline constexpr std::string_view kCalibrationFilter = "Calibration Files (*.cal)";
inline constexpr std::string_view kDefaultCalibrationName = "calibration.cal";

// File > Save Peaks As...: the sample's peaks of the film's profile, calibrated.
inline constexpr std::string_view kSavePeaksTitle = "Save Peaks As";
inline constexpr std::string_view kReflectionListFilter = "Reflection Lists (*.dat)";
inline constexpr std::string_view kNoFilmProfile =
    "No profile of this film is known: take the readings with From Profile..., or open the "
    "film's profile, then save its peaks.";
// In the status bar after the list is saved: "17 peaks of the sample from /d/film.txt".
inline constexpr std::string_view kPeaksOfSample = " peaks of the sample from ";
inline constexpr std::string_view kPeakOfSample = " peak of the sample from ";
inline constexpr std::string_view kStandardNotInProfile =
    " (the standard's lines are not in it: every peak is taken as the sample's)";
// The progress of the peaks' search, "Finding the peaks of /d/film.txt", and in the status
// bar when the user stopped it: "The peak search of /d/film.txt was cancelled: ...".
inline constexpr std::string_view kPeakSearchCaption = "Peak Search";
inline constexpr std::string_view kFindingPeaksOf = "Finding the peaks of ";
inline constexpr std::string_view kPeakSearchOf = "The peak search of ";
inline constexpr std::string_view kPeakSearchCancelled =
    " was cancelled: no peaks are kept; View > Profile or Save Peaks As searches again.";
// The progress dialog of a long job once Cancel was pressed, until the job has stopped.
inline constexpr std::string_view kStopping = "Stopping...";

// The chart saved as a picture.
inline constexpr std::string_view kSaveChartTitle = "Save Chart As";
inline constexpr std::string_view kSvgFilter = "SVG Pictures (*.svg)";
inline constexpr std::string_view kPngFilter = "PNG Images (*.png)";
inline constexpr std::string_view kPdfFilter = "PDF Documents (*.pdf)";
inline constexpr std::string_view kDefaultChartName = "calibration-chart.svg";
inline constexpr std::string_view kDefaultCorrectionChartName = "calibration-correction.svg";
// The correction chart's legend for a fit through as many readings as it has coefficients:
// the curve is drawn, but no scatter is left to give it an uncertainty band.
inline constexpr std::string_view kCorrectionNoBand = "   no su band: as many readings";
inline constexpr std::string_view kCorrectionNoBandWhy = "   as coefficients leave no scatter";
// The sample's cell lines on the correction chart (View > Cell Residuals).
inline constexpr std::string_view kCorrectionCellLines = "x  sample line at its cell 2 theta,";
inline constexpr std::string_view kCorrectionCellResidual = "   | its 2 theta obs - calc";
inline constexpr std::string_view kCorrectionCellOutlier = "[x] outlier (studentized > 3)";
inline constexpr std::string_view kChartSavedPrefix = "Chart is saved as ";
// View > Profile: the film's profile with its lines marked.
inline constexpr std::string_view kProfileAxis = "Calibrated 2 theta";
inline constexpr std::string_view kProfileIntensity = "Intensity";
inline constexpr std::string_view kProfileLegend =
    "long ticks: the standard's lines (hkl); short: the sample's peaks";
inline constexpr std::string_view kProfileNone = "No profile of the film is known";
// A mark's tooltip: "peak: 29.4170 calibrated, read 29.32757 su 0.00027; height 5116.4,
// FWHM 0.1461, S/N 704.4".
inline constexpr std::string_view kSamplePeakTip = "peak";
inline constexpr std::string_view kTipCalibrated = ": ";
inline constexpr std::string_view kTipRead = " calibrated, read ";
inline constexpr std::string_view kTipSu = " su ";
inline constexpr std::string_view kTipHeight = "; height ";
inline constexpr std::string_view kTipFwhm = ", FWHM ";
inline constexpr std::string_view kTipSnr = ", S/N ";
inline constexpr std::string_view kDefaultProfileChartName = "calibration-profile.svg";
inline constexpr std::string_view kChartNameRefused =
    "A chart's file name must end in .svg, .png or .pdf!";

// The open-file dialog: its caption and the filter that shows both kinds of input.
inline constexpr std::string_view kOpenFileTitle = "Open Listing or Profile";
// The entry dialog's "From Profile..." opens only profiles.
inline constexpr std::string_view kOpenProfileTitle = "Open Profile";
inline constexpr std::string_view kListingFilter = "Listing Files (*.PID)";
inline constexpr std::string_view kProfileFilter = "Profile Files (*.TXT)";
inline constexpr std::string_view kListingsAndProfilesFilter =
    "Listings and Profiles (*.pid *.txt)";
// After those three, one filter for every profile of the instruments' formats, then one for
// each such format by its name: "Bruker RAW (*.raw)".
inline constexpr std::string_view kInstrumentProfilesFilter = "Instrument Profiles";
// From Profile... on a file that states another radiation than the reference's.
inline constexpr std::string_view kOtherRadiation =
    "The profile was measured with another radiation!";

// The one setting kept between runs: the folder of the last file opened, in a file of this
// name in the user's configuration folder for the program.
inline constexpr std::string_view kFolderSettingName = "last-folder";
inline constexpr std::string_view kCannotKeepFolder = "Cannot remember the folder!";
// The model rule chosen in the window could not be kept for the next run.
inline constexpr std::string_view kCannotKeepModel = "Cannot remember the model!";
inline constexpr std::string_view kModelSettingName = "model";
// The reference chosen in the Calibration Data dialog (standard and radiation) could not be
// kept for the next run.
inline constexpr std::string_view kCannotKeepReference = "Cannot remember the reference!";
inline constexpr std::string_view kReferenceSettingName = "reference";
// "From Profile..." with a reference other than the built-in silicon table: the note under
// the fields, and the box when none of its lines is in the profile (the text is the path).
inline constexpr std::string_view kLinesFoundNote = "Found in the profile: ";
inline constexpr std::string_view kLinesNotFoundNote = "Not found: ";
inline constexpr std::string_view kLinesSuNote =
    "Each field's tip gives its reading's standard uncertainty.";
inline constexpr std::string_view kNoLineFoundOf = "No line found in the profile of ";

// The powder CIF of the calibration and the files converted with it.
inline constexpr std::string_view kCannotWriteCif = "Cannot write the CIF file!";
inline constexpr std::string_view kInputChangedSinceConversion =
    "The input file has changed since it was converted!";
inline constexpr std::string_view kCifWouldReplaceSource =
    "The CIF would replace a file it is made from!";
inline constexpr std::string_view kCifSavedPrefix = "CIF is saved as ";
inline constexpr std::string_view kExportCifTitle = "Export CIF";
inline constexpr std::string_view kCifFilter = "CIF Files (*.cif)";
inline constexpr std::string_view kDefaultCifName = "calibration.cif";

// Fit > Refine Cell: the dialog, its refusals (caption, with the reason as the text) and the
// setting that keeps its values between runs.
inline constexpr std::string_view kCellDialogTitle = "Refine Cell";
inline constexpr std::string_view kCellDialogNote =
    "The lines of the last converted listing are indexed against this cell and refined.";
inline constexpr std::string_view kNoCellCaption = "No cell!";
inline constexpr std::string_view kCellNeedsListing =
    "Refine Cell indexes the lines of a converted peak listing (.pid): open one first.";
inline constexpr std::string_view kCellNotSixNumbers =
    "The cell needs six positive numbers: a, b, c in angstrom, alpha, beta, gamma in degrees.";
inline constexpr std::string_view kCellToleranceNotNumber =
    "The index tolerance must be a positive number of degrees.";
inline constexpr std::string_view kCellLineSuLabel = "Lines' su (°)";
inline constexpr std::string_view kCellExcludeLabel = "Exclude lines";
inline constexpr std::string_view kCellExcludePlaceholder = "h,k,l or two-theta: 3,1,1/38.4712";
inline constexpr std::string_view kCellLineSuNotNumber =
    "The lines' su must be a positive number of degrees, up to 5.";
inline constexpr std::string_view kCellExcludeNotLines =
    "Lines to exclude are given by h,k,l or two-theta, separated by slashes, such as "
    "3,1,1/38.4712.";
inline constexpr std::string_view kCannotKeepCell = "Cannot remember the cell!";
inline constexpr std::string_view kIndexedListSavedPrefix = "Indexed list saved as ";
inline constexpr std::string_view kCellSettingName = "cell";

// The fit report.
inline constexpr std::string_view kReportFileName = "fitdata.txt";
inline constexpr std::string_view kReportNotWrittenLine = "ERROE: Cannot open an output file!\n";
inline constexpr std::string_view kCannotWriteReport = "Cannot write the fit report!";
// Added on a line of its own to the Info after a conversion, and shown in the status bar.
inline constexpr std::string_view kReportSavedPrefix = "Fit report is saved as ";

// The window.
inline constexpr std::string_view kProgramName = "Pellum";
inline constexpr std::string_view kUntitled = "(untitled)";
inline constexpr std::string_view kEntryDialogTitle = "Calibration Data";
inline constexpr std::string_view kAboutDescription = "Guinier Film Calibration Program";
inline constexpr std::string_view kAboutCredit = "Pellum contributors";
// What the About box says of the instruments' files: read through xylib (its version
// follows), or the formats this build cannot read.
inline constexpr std::string_view kAboutXylib = "Instruments' files read through xylib ";
inline constexpr std::string_view kAboutNoXylib = "Not read by this build: ";

}  // namespace pellum::texts
