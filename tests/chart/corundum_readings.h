// Readings of corundum SRM 676a for Cu K-alpha1, shared by the tests of both charts.
#pragma once

#include <vector>

#include "calib/calibration_point.h"

namespace pellum::testing {

// Corundum's lines of 4 % or more below 90 degrees, each read 0.012 high and to three
// decimals, as a film of it gives them: some a fraction of a degree apart.
inline const std::vector<CalibrationPoint> kCorundumRead = {
    {25.588, 25.575756, 1e-4}, {35.162, 35.150266, 1e-4}, {37.788, 37.775579, 1e-4},
    {43.365, 43.352969, 1e-4}, {52.563, 52.550559, 1e-4}, {57.512, 57.499623, 1e-4},
    {61.316, 61.303913, 1e-4}, {66.529, 66.516979, 1e-4}, {68.219, 68.207362, 1e-4},
    {76.888, 76.876393, 1e-4}, {77.249, 77.237137, 1e-4}, {80.708, 80.696465, 1e-4},
    {84.366, 84.353709, 1e-4}, {86.361, 86.348935, 1e-4}, {89.011, 88.999063, 1e-4}};

}  // namespace pellum::testing
