#include "cli/command_line.h"

#include <cstdio>
#include <cstdlib>

namespace kestrune::cli {

std::string Arguments::value(const std::string& option, const std::string& fallback) const {
  auto found = options.find(option);
  return found == options.end() ? fallback : found->second;
}

bool ParseArguments(const Command& command, const std::vector<std::string>& words,
                    Arguments* arguments, std::string* error) {
  bool optionsEnd = false;  // after "--" every word is an argument
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (!optionsEnd && word == "--") {
      optionsEnd = true;
      continue;
    }
    if (optionsEnd || word.size() < 2 || word.compare(0, 2, "--") != 0) {
      arguments->positional.push_back(word);
      continue;
    }
    const OptionSpec* spec = nullptr;
    for (const OptionSpec& option : command.options)
      if (word == option.name) spec = &option;
    if (spec == nullptr) {
      *error = "unknown option " + word;
      return false;
    }
    if (spec->takesValue && i + 1 >= words.size()) {
      *error = "missing value for " + word;
      return false;
    }
    arguments->options[word] = spec->takesValue ? words[++i] : "";
  }
  int count = static_cast<int>(arguments->positional.size());
  if (count < command.minPositional) {
    *error = "missing argument";
    return false;
  }
  if (command.maxPositional >= 0 && count > command.maxPositional) {
    *error = "unexpected argument " + arguments->positional[command.maxPositional];
    return false;
  }
  return true;
}

bool ParseInt(const std::string& text, int low, int high, int* value) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 9)
    return false;
  *value = std::atoi(text.c_str());
  return *value >= low && *value <= high;
}

void Report(const char* command, const std::string& message, const std::string& call,
            const std::string& result) {
  std::fprintf(stderr, "kestrune %s: %s (%s gave %s)\n", command, message.c_str(), call.c_str(),
               result.c_str());
}

void Fail(const char* command, const std::string& message) {
  std::fprintf(stderr, "kestrune %s: %s\n", command, message.c_str());
}

}  // namespace kestrune::cli
