#include "refs/reference_choice.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "calib/reference_table.h"
#include "calib/shortest_text.h"
#include "refs/radiation.h"
#include "ui/printable_text.h"

namespace pellum {
namespace {

// A positive, finite number, all of the text.
bool ParsePositive(std::string_view text, double& value) {
  const char* end = text.data() + text.size();
  const auto [after, failure] = std::from_chars(text.data(), end, value);
  return failure == std::errc() && after == end && std::isfinite(value) && value > 0.0;
}

std::string StandardNames() {
  std::string names{kBuiltInTableName};
  for (const Standard& standard : BuiltInStandards())
    names += ", " + std::string(standard.name);
  return names;
}

std::string RadiationNames() {
  std::string names;
  for (const Radiation& radiation : kRadiations)
    names += (names.empty() ? "" : ", ") + std::string(radiation.name);
  return names;
}

}  // namespace

bool ChooseWavelength(const ReferenceRequest& request, Reference& reference, std::string& error) {
  if (request.radiation && request.wavelength) {
    error = "give a radiation or a wavelength, not both";
    return false;
  }
  if (request.wavelength) {
    if (!ParsePositive(*request.wavelength, reference.wavelength)) {
      error = "the wavelength must be a positive number of angstrom, such as 1.5405929";
      return false;
    }
    return true;
  }
  const std::string name = request.radiation.value_or(std::string(kDefaultRadiation));
  const Radiation* radiation = FindRadiation(name);
  if (radiation == nullptr) {
    error = "unknown radiation " + PrintableText(name) + ": use " + RadiationNames() +
            ", or a wavelength";
    return false;
  }
  reference.radiation = radiation->name;
  reference.wavelength = radiation->wavelength;
  return true;
}

namespace {

std::string CellForm(const Standard& standard) {
  return standard.Hexagonal() ? "A,C" : "A";
}

// "5.431179" for a cubic standard, "4.759091,12.991779" for a hexagonal one. A cell of the
// wrong shape is told its form; an edge that is no positive number of angstrom (0, -1, nan,
// 1e309, an empty text) is named.
bool ChooseCell(const ReferenceRequest& request, const Standard& standard, Reference& reference,
                std::string& error) {
  reference.a = standard.a;
  reference.c = standard.c;
  if (!request.lattice)
    return true;
  const std::string_view text = *request.lattice;
  const std::size_t commas = static_cast<std::size_t>(std::count(text.begin(), text.end(), ','));
  if (commas != (standard.Hexagonal() ? 1u : 0u)) {
    error = std::string(standard.name) + (standard.Hexagonal()
                                              ? " has a hexagonal cell: give it as A,C in angstrom"
                                              : " has a cubic cell: give it as A in angstrom");
    return false;
  }
  const std::size_t comma = std::min(text.find(','), text.size());
  const std::string_view edges[2] = {text.substr(0, comma),
                                     text.substr(std::min(comma + 1, text.size()))};
  double* values[2] = {&reference.a, &reference.c};
  for (std::size_t i = 0; i <= commas; ++i) {
    if (!ParsePositive(edges[i], *values[i])) {
      error = "the cell edge \"";
      error.append(PrintableText(edges[i]))
          .append("\" is not a positive number of angstrom: give the cell of ")
          .append(standard.name)
          .append(" as ")
          .append(CellForm(standard))
          .append(", such as ")
          .append(ShortestText(standard.a));
      if (standard.Hexagonal())
        error.append(",").append(ShortestText(standard.c));
      return false;
    }
  }
  return true;
}

// The value given that leaves the standard without usable lines, named: "the wavelength
// 1e-300 is too short", "the cell 1e6 is too large for Cu K-alpha1"; empty when none was
// given (the certified cell with a named radiation).
std::string ValueAtFault(const ReferenceRequest& request, const Reference& reference,
                         bool tooMany) {
  const char* size = tooMany ? " is too large for " : " is too small for ";
  const std::string wavelength =
      request.wavelength ? "the wavelength " + PrintableText(*request.wavelength) : "";
  if (!request.lattice)
    return wavelength.empty() ? "" : wavelength + (tooMany ? " is too short" : " is too long");
  const std::string cell = "the cell " + PrintableText(*request.lattice) + size;
  if (!wavelength.empty())
    return cell + wavelength;
  const Radiation* radiation = FindRadiation(reference.radiation);
  return cell + (radiation != nullptr ? std::string(radiation->line) : reference.radiation);
}

// The lines of the standard; a refusal of too many or of none names the value given.
bool ComputeLinesOf(const ReferenceRequest& request, const Standard& standard, Reference& reference,
                    std::string& error) {
  if (ComputeReferenceLines(standard, reference.a, reference.c, reference.wavelength,
                            reference.lines, error))
    return true;
  const bool tooMany = error == kTooManyLines;
  if (!tooMany && error != NoLineBelow100(standard.name))
    return false;
  const std::string fault = ValueAtFault(request, reference, tooMany);
  if (!fault.empty())
    error = fault + ": " + std::string(standard.name) +
            (tooMany ? " would have too many lines below 100 degrees for a film"
                     : " has no line below 100 degrees");
  return false;
}

// A certified standard as the record and the CIF name it: by its name, also its phase's, with
// the cell and the radiation (its line's name too) or wavelength it was chosen with.
CalibrationReference NamedAs(const Standard& standard, const Reference& reference) {
  CalibrationReference named;
  named.standard = reference.standard;
  named.material = reference.material;
  named.phaseId = reference.standard;
  named.spaceGroup = standard.spaceGroup;
  named.a = reference.a;
  named.c = reference.c;
  named.radiation = reference.radiation;
  if (const Radiation* radiation = FindRadiation(reference.radiation))
    named.radiationLine = radiation->line;
  named.wavelength = reference.wavelength;
  return named;
}

// The built-in table: its six lines as they are, Cu K-alpha1 only.
bool ChooseBuiltInTable(const ReferenceRequest& request, Reference& reference, std::string& error) {
  const Radiation* copper = FindRadiation(kDefaultRadiation);
  if (request.lattice) {
    error = "the built-in table si has no cell to change: give a certified silicon standard (" +
            std::string(kCertifiedSiliconNames) + ") with the cell";
    return false;
  }
  if (reference.wavelength != copper->wavelength) {
    error =
        "the built-in table si holds silicon's lines for Cu K-alpha1 only: for another "
        "radiation use a certified silicon standard, " +
        std::string(kCertifiedSiliconNames);
    return false;
  }
  reference.material = "silicon";
  reference.radiation = copper->name;
  reference.lines.clear();
  for (const ReferenceReflection& row : ReferenceTable) {
    ReferenceLine line;
    line.h = row.hkl[0] - '0';
    line.k = row.hkl[2] - '0';
    line.l = row.hkl[4] - '0';
    line.twoTheta = row.twoTheta;
    reference.lines.push_back(line);
  }
  // The intensities of the diamond structure, as any certified silicon has it.
  const Standard& silicon = BuiltInStandards().front();
  reference.structure = silicon.name;
  return ComputeTableIntensities(silicon, reference.wavelength, reference.lines, error);
}

}  // namespace

bool ChooseReference(const ReferenceRequest& request, Reference& reference, std::string& error) {
  reference = Reference{};
  reference.standard = request.standard;
  if (!ChooseWavelength(request, reference, error))
    return false;
  if (request.standard == kBuiltInTableName)
    return ChooseBuiltInTable(request, reference, error);
  const Standard* standard = FindStandard(request.standard);
  if (standard == nullptr) {
    error = "unknown standard " + PrintableText(request.standard) + ": use " + StandardNames();
    return false;
  }
  reference.material = standard->material;
  reference.structure = standard->name;
  if (!ChooseCell(request, *standard, reference, error) ||
      !ComputeLinesOf(request, *standard, reference, error))
    return false;
  reference.named = NamedAs(*standard, reference);
  return true;
}

}  // namespace pellum
