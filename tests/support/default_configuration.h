#pragma once
// The default configuration document as the terminal's technicians know it:
// the independent copy that the tests hold the library's bytes against.
#include <string>
#include <vector>

namespace kestrune::test {

// The 37 lines, without their line ends.
const std::vector<std::string>& DefaultLines();
// The lines joined, each followed by CR LF.
std::string DefaultText();

}  // namespace kestrune::test
