// Helper process of the library tests: loads the library named on its command
// line and keeps it loaded while the test looks at the shared record. Answers
// "loaded" (or "failed <reason>"), then obeys one command per input line:
//   unload  unloads the library and answers "unloaded"
//   busy    opens the scale port and starts a thread that calls read_standard
//           over and over (failing at once on port "none", waiting on a port
//           that does not answer); answers "busy" once a call has returned
//   exit    returns from main, the library still loaded (and the thread, if
//           any, still inside library calls)
//   quit    calls exit() from inside the command loop, the library still loaded
// The end of its input ends it as "exit" does.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "harness/loaded_library.h"
#include "support/pause.h"
#include "support/test_thread.h"

// Never destroyed, so that the process really ends with the library loaded
// (and the caller thread running). Reached from these globals, which have
// external linkage so that they are kept: not a leak.
kestrune::test::LoadedLibrary* gLibrary = nullptr;
kestrune::test::TestThread* gCaller = nullptr;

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

using ReadStandard = int (*)(char*);
using OpenADCom = int (*)(int, int);

// Never joined: the process ends with the thread inside a library call.
void StartCaller(ReadStandard readStandard) {
  static int calls = 0;
  gCaller = new kestrune::test::TestThread([readStandard] {
    char frame[64];
    for (;;) {
      readStandard(frame);
      __atomic_add_fetch(&calls, 1, __ATOMIC_SEQ_CST);
    }
  });
  while (__atomic_load_n(&calls, __ATOMIC_SEQ_CST) < 1) kestrune::test::PauseMs(1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    Answer("failed usage: library_holder LIBRARY");
    return 2;
  }
  gLibrary = new kestrune::test::LoadedLibrary(argv[1]);
  kestrune::test::LoadedLibrary* library = gLibrary;
  if (!library->loaded()) {
    Answer("failed " + library->error());
    return 1;
  }
  Answer("loaded");
  for (std::string command = NextCommand(); command != "exit"; command = NextCommand()) {
    if (command == "unload") {
      library->unload();
      Answer("unloaded");
    } else if (command == "busy") {
      auto readStandard = library->function<ReadStandard>("read_standard");
      auto openADCom = library->function<OpenADCom>("OpenADCom");
      if (readStandard == nullptr || openADCom == nullptr) {
        Answer("failed no read_standard");
        continue;
      }
      openADCom(0, 0);  // the configuration names the port
      StartCaller(readStandard);
      Answer("busy");
    } else if (command == "quit") {
      std::exit(0);
    } else {
      Answer("unknown " + command);
    }
  }
  return 0;
}
