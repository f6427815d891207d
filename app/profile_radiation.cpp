/*
 * Checks the K-alpha1 wavelength a profile file states against the one the chosen reference uses,
 * and words a question when they differ by more than 0.002 Angstrom. The file's statement is kept
 * for display whenever one is found. A file that cannot be read, or that states nothing, returns
 * both strings empty.
 */
#include "app/profile_radiation.h"

#include <cmath>

#include "calib/fixed_notation.h"
#include "convert/input_dispatch.h"
#include "refs/radiation.h"

namespace pellum {

ProfileRadiation CheckProfileRadiation(const std::string& path, const ProfileChoice& choice,
                                       const Reference& reference) {
  ProfileRadiation radiation;
  std::string rows;
  std::string why;
  ProfileStatement stated;
  if (!ReadProfileRows(path, choice, rows, why, &stated) || stated.text.empty())
    return radiation;
  radiation.stated = stated.text;
  const Radiation* copper = FindRadiation(kDefaultRadiation);
  // A wavelength of the user's own has no radiation name, so the question gives only its number.
  const bool ownWavelength = reference.radiation.empty() && reference.wavelength > 0.0;
  const double chosen = reference.wavelength > 0.0 ? reference.wavelength : copper->wavelength;
  // The files give copper's K-alpha1 to four or five decimals (1.54056, 1.540598): only a
  // difference beyond that is another radiation.
  if (!(stated.wavelength > 0.0) || std::abs(stated.wavelength - chosen) <= 0.002)
    return radiation;
  const Radiation* line =
      ownWavelength
          ? nullptr
          : FindRadiation(reference.radiation.empty() ? kDefaultRadiation
                                                      : std::string_view(reference.radiation));
  std::string choiceText = line != nullptr ? std::string(line->line) + ", " : "";
  AppendFixed(choiceText, chosen, 6);
  // The question keeps what follows the first "; ", so "Bruker UXD, block 1 of 1; Cu K-alpha1,
  // 1.540600 Angstrom" gives "Cu K-alpha1, 1.540600 Angstrom".
  const std::size_t semicolon = stated.text.find("; ");
  radiation.question = "the file says " + stated.text.substr(semicolon + 2) + "; you chose " +
                       choiceText + " Angstrom";
  return radiation;
}

}  // namespace pellum
