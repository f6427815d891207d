#pragma once
// What an instrument's profile file says of itself, and the question when the wavelength it
// states is not the reference's.

#include <string>

#include "convert/input_formats.h"
#include "refs/reference_choice.h"

namespace pellum {

struct ProfileRadiation {
  std::string stated;    // "Bruker UXD, block 1 of 1; Cu K-alpha1, 1.540600 Angstrom"; empty
                         // for a .txt, or a file that cannot be read (its reader says why)
  std::string question;  // empty, or "the file says Cu K-alpha1, 1.540600 Angstrom; you
                         // chose Cr K-alpha1, 2.289726 Angstrom"
};

// Reads what the profile at path states, and compares its K-alpha1 with the reference's
// (copper's for the built-in table): beyond 0.002 Angstrom, the reference's lines stand
// elsewhere than the profile's, and the finder would look for them in the wrong places.
// Both programs ask before they search.
ProfileRadiation CheckProfileRadiation(const std::string& path, const ProfileChoice& choice,
                                       const Reference& reference);

}  // namespace pellum
