#pragma once

#include <cstddef>
#include <string>

namespace pellum {

// The most lines below 100 degrees that a reference may have: a film shows a few dozen, and
// corundum with Ag K-alpha1 has 521. A cell or wavelength that gives more is refused (refs/),
// which bounds a calibration's readings, and so its record (calib/calibration_record.h).
inline constexpr std::size_t kMostReferenceLines = 4096;

// What a calibration was fitted against when it was not the built-in silicon table: a
// standard with the cell used and the wavelength of the film. refs/ computes the lines from
// it; the record and the CIF name it.
//   {"si-640e", "silicon SRM 640e", "F d -3 m:2", 5.431179, 0, "cr", "Cr K-alpha1", 2.289726}
//   {"lab6-660c", ..., 4.156826, 0, "", "", 1.5406}     a wavelength of the user's
// An empty standard is the built-in table, which the record names as it always has (not at
// all). A default one is that table: silicon, phase "Si", its lines alone, with no cell and
// no wavelength of its own (both are zero), so the CIF states none.
struct CalibrationReference {
  std::string standard;             // "si-640e"; empty for the built-in table
  std::string material{"silicon"};  // "silicon SRM 640e"; not kept in the record, its name says it
  std::string spaceGroup;           // "F d -3 m:2"; not kept in the record either
  double a = 0.0;                   // the cell used, angstrom; 0 for the built-in table
  double c = 0.0;                   // hexagonal cells only, else 0
  std::string radiation;            // "cr"; empty for a wavelength of the user's
  std::string radiationLine;        // "Cr K-alpha1"; empty with radiation
  double wavelength = 0.0;          // angstrom; 0 for the built-in table
  std::string phaseId{"Si"};        // the standard's phase in the CIF: its name, "Si" for the table

  bool IsBuiltInTable() const { return standard.empty(); }
};

}  // namespace pellum
