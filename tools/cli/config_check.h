#pragma once
// Checks a configuration document the way the library will use it: elements it
// does not know or does not find where it looks (it looks forward only, in a
// fixed order), and values that it does not take (it compares them exactly,
// letter case and spaces included).
#include <string>
#include <vector>

#include "cli/configuration.h"

namespace kestrune::cli {

struct Problem {
  int line;  // 1-based; 0 when not known
  std::string text;
};

// Nothing for a file that does not load (OriginNote says why).
std::vector<Problem> CheckConfiguration(const Configuration& configuration);

// What is wrong with one setting's value, with what the library then does;
// empty when the library takes it.
std::string CheckValue(const Configuration& configuration, config::Setting setting);

}  // namespace kestrune::cli
