// Helper process of the multi-process printer tests: loads the library named
// on its command line, answers "loaded" (or "failed <reason>") and obeys one
// command per input line:
//   receipt TAG R LINES WIDTH  queues receipt R of LINES tagged lines (PrintText,
//                              which opens the printer the first time) and posts
//                              it with BeginPrint; answers "queued <first result
//                              that was not HS_OK, else 240>"
//   open                       calls OpenPrinter; answers "opened <result>"
//   operations                 calls OpenPrinter, PrintText, BeginPrint, CutPaper,
//                              OpenCashDrawerEx and PrintBitmapFile (of a file
//                              that does not exist) in turn; answers "results"
//                              and the six results
//   unload                     unloads the library; answers "unloaded"
//   load                       loads it again; answers "loaded" (or "failed ...")
//   probe PATH                 takes and frees heap blocks and appends a line to
//                              the file PATH through the C runtime, as the
//                              library's worker does (a lock of either left
//                              held would hang it); answers "probed"
//   linger MS                  goes on without the library's code for MS
//                              milliseconds, so that a worker left running in
//                              unloaded code would fault; answers "lingered"
//   exit                       returns from main, the library still loaded
// The end of its input ends it as "exit" does.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "harness/loaded_library.h"
#include "kestrune/kestrune.h"
#include "multi_process/receipt_lines.h"
#include "support/pause.h"

// Never destroyed, so that returning from main leaves the library loaded and
// its worker running. Reached from this global: not a leak.
kestrune::test::LoadedLibrary* gLibrary = nullptr;

namespace {

using PrintTextFunction = int (*)(const char*, int);
using BeginPrintFunction = int (*)(int);
using NoArgumentFunction = int (*)();
using IntArgumentFunction = int (*)(int);
using PrintBitmapFunction = int (*)(const char*, int);

void Answer(const std::string& text) {
  std::fputs((text + "\n").c_str(), stdout);
  std::fflush(stdout);
}

std::string NextCommand() {
  char line[256];
  if (std::fgets(line, sizeof line, stdin) == nullptr) return "exit";
  line[std::strcspn(line, "\r\n")] = '\0';
  return line;
}

std::string QueueReceipt(std::istringstream& arguments) {
  kestrune::test::LineTag tag;
  int lines = 0;
  std::size_t width = 0;
  if (!(arguments >> tag.tag >> tag.receipt >> lines >> width)) return "failed usage";
  auto printText = gLibrary->function<PrintTextFunction>("PrintText");
  auto beginPrint = gLibrary->function<BeginPrintFunction>("BeginPrint");
  if (printText == nullptr || beginPrint == nullptr) return "failed no PrintText";
  int result = HS_OK;
  for (tag.line = 0; tag.line < lines; ++tag.line) {
    const int printed = printText(kestrune::test::ReceiptLine(tag, width).c_str(), 0);
    if (result == HS_OK) result = printed;
  }
  const int begun = beginPrint(0);
  if (result == HS_OK) result = begun;
  return "queued " + std::to_string(result);
}

std::string Open() {
  auto openPrinter = gLibrary->function<NoArgumentFunction>("OpenPrinter");
  if (openPrinter == nullptr) return "failed no OpenPrinter";
  return "opened " + std::to_string(openPrinter());
}

std::string Operations() {
  auto openPrinter = gLibrary->function<NoArgumentFunction>("OpenPrinter");
  auto printText = gLibrary->function<PrintTextFunction>("PrintText");
  auto beginPrint = gLibrary->function<IntArgumentFunction>("BeginPrint");
  auto cutPaper = gLibrary->function<IntArgumentFunction>("CutPaper");
  auto openDrawer = gLibrary->function<NoArgumentFunction>("OpenCashDrawerEx");
  auto printBitmap = gLibrary->function<PrintBitmapFunction>("PrintBitmapFile");
  if (!openPrinter || !printText || !beginPrint || !cutPaper || !openDrawer || !printBitmap)
    return "failed missing exports";
  const int results[] = {openPrinter(), printText("operations", 0),  beginPrint(0), cutPaper(0),
                         openDrawer(),  printBitmap("absent.bmp", 0)};
  std::string answer = "results";
  for (int result : results) {
    answer += ' ';
    answer += std::to_string(result);
  }
  return answer;
}

std::string Load(const char* path) {
  delete gLibrary;
  gLibrary = new kestrune::test::LoadedLibrary(path);
  return gLibrary->loaded() ? "loaded" : "failed " + gLibrary->error();
}

std::string Probe(std::istringstream& arguments) {
  std::string path;
  std::getline(arguments >> std::ws, path);
  std::vector<void*> blocks;
  for (std::size_t size = 1; size < 70000; size += size / 3 + 1)
    blocks.push_back(std::malloc(size));
  bool allocated = true;
  for (void* block : blocks) {
    allocated = allocated && block != nullptr;
    std::free(block);
  }
  if (!allocated) return "failed malloc";
  std::FILE* file = std::fopen(path.c_str(), "ab");
  if (file == nullptr) return "failed fopen " + path;
  const bool written = std::fputs("probed\n", file) >= 0;
  return std::fclose(file) == 0 && written ? "probed" : "failed fputs";
}

// The answer to one command line.
std::string Obey(const std::string& line, const char* libraryPath) {
  std::istringstream arguments(line);
  std::string command;
  arguments >> command;
  if (command == "receipt") return QueueReceipt(arguments);
  if (command == "open") return Open();
  if (command == "operations") return Operations();
  if (command == "unload") {
    gLibrary->unload();
    return "unloaded";
  }
  if (command == "load") return Load(libraryPath);
  if (command == "probe") return Probe(arguments);
  if (command == "linger") {
    unsigned ms = 0;
    arguments >> ms;
    kestrune::test::PauseMs(ms);
    return "lingered";
  }
  return "unknown " + line;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    Answer("failed usage: printer_holder LIBRARY");
    return 2;
  }
  gLibrary = new kestrune::test::LoadedLibrary(argv[1]);
  if (!gLibrary->loaded()) {
    Answer("failed " + gLibrary->error());
    return 1;
  }
  Answer("loaded");
  for (std::string line = NextCommand(); line != "exit"; line = NextCommand())
    Answer(Obey(line, argv[1]));
  return 0;
}
