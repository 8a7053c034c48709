// Helper process of the library tests: loads the library named on its command
// line and keeps it loaded while the test looks at the shared record. Answers
// "loaded" (or "failed <reason>"), then obeys one command per input line:
//   unload  unloads the library and answers "unloaded"
//   exit    ends the process normally, the library still loaded
// The end of its input ends it as "exit" does.
#include <cstdio>
#include <cstring>
#include <string>

#include "harness/loaded_library.h"

namespace {

void Answer(const std::string& text) {
  std::fputs((text + "\n").c_str(), stdout);
  std::fflush(stdout);
}

std::string NextCommand() {
  char line[128];
  if (std::fgets(line, sizeof line, stdin) == nullptr) return "exit";
  line[std::strcspn(line, "\r\n")] = '\0';
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    Answer("failed usage: library_holder LIBRARY");
    return 2;
  }
  kestrune::test::LoadedLibrary library(argv[1]);
  if (!library.loaded()) {
    Answer("failed " + library.error());
    return 1;
  }
  Answer("loaded");
  for (std::string command = NextCommand(); command != "exit"; command = NextCommand()) {
    if (command == "unload") {
      library.unload();
      Answer("unloaded");
    } else {
      Answer("unknown " + command);
    }
  }
  return 0;
}
