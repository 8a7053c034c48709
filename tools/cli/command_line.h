#pragma once
// The commands of the tool and their arguments.
#include <map>
#include <string>
#include <vector>

namespace kestrune::cli {

struct OptionSpec {
  const char* name;  // "--watch"
  bool takesValue;
};

struct Arguments {
  std::map<std::string, std::string> options;  // a flag maps to ""
  std::vector<std::string> positional;
  bool has(const std::string& option) const { return options.count(option) != 0; }
  std::string value(const std::string& option, const std::string& fallback) const;
};

struct Command {
  const char* name;
  const char* synopsis;  // the arguments after the name
  const char* help;      // what it does, its options
  std::vector<OptionSpec> options;
  int minPositional;
  int maxPositional;  // -1: any number
  int (*run)(const Arguments& arguments);
};

// False with *error on an option the command does not take, a missing value,
// or too few or too many arguments.
bool ParseArguments(const Command& command, const std::vector<std::string>& words,
                    Arguments* arguments, std::string* error);

// The whole text as a number from low to high; false otherwise.
bool ParseInt(const std::string& text, int low, int high, int* value);

const std::vector<Command>& ScaleCommands();
const std::vector<Command>& PrinterCommands();
const std::vector<Command>& InfoCommands();

// Reports a failed library call on stderr: "kestrune <command>: <message> (<call> gave <result>)".
void Report(const char* command, const std::string& message, const std::string& call,
            const std::string& result);
// Reports a failure on stderr: "kestrune <command>: <message>".
void Fail(const char* command, const std::string& message);

}  // namespace kestrune::cli
