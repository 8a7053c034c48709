#pragma once
// The scale board through the library, with the tool's own look at the scale
// port when the library finds no board (scale_commands.cpp).
#include "cli/configuration.h"
#include "cli/results.h"

namespace kestrune::cli {

// Why the library finds no scale board: the port as the library names and
// opens it, and the system's error, or a port that opens where nothing
// answers. Closes the library's scale port first (CloseADCom). Without the
// configuration's origin (OriginSuffix).
Outcome ScaleProblem(const Configuration& configuration);

// The drawer of a KB1, on the scale board: open, acknowledged or not.
int BoardDrawer(const Configuration& configuration);

}  // namespace kestrune::cli
