#include "simcommon/program_options.h"

namespace kestrune::simcommon {
namespace {

OptionResult TakeCommonOption(std::string_view option, std::string_view value,
                              ProgramOptions* options, std::string* error) {
  if (option == "--link") {
    options->link = value;
    return OptionResult::kTaken;
  }
  if (option != "--control") return OptionResult::kUnknown;
  if (ParseNumber(value, &options->controlPort)) return OptionResult::kTaken;
  *error = "bad control port " + std::string(value);
  return OptionResult::kBadValue;
}

}  // namespace

bool ParseProgramOptions(int argc, char** argv, ProgramOptions* options, const TakeOption& take,
                         std::string* error) {
  for (int i = 1; i < argc; ++i) {
    std::string_view option = argv[i];
    if (option == "--help" || option == "-h") {
      options->help = true;
      continue;
    }
    if (i + 1 >= argc) {
      *error = "missing value for " + std::string(option);
      return false;
    }
    std::string_view value = argv[++i];
    OptionResult result = TakeCommonOption(option, value, options, error);
    if (result == OptionResult::kUnknown) result = take(option, value, error);
    if (result == OptionResult::kBadValue) return false;
    if (result == OptionResult::kUnknown) {
      *error = "unknown option " + std::string(option);
      return false;
    }
  }
  return true;
}

}  // namespace kestrune::simcommon
