// A checkout that loads the real library, weighs, prints a line and unloads it
// again, cycle after cycle in one process, against the scale-board and printer
// simulators, tares every tenth cycle (the tare exchange is half a second of
// the board's fixed waits; the worker prints a receipt every 200 ms or so,
// which sets the pace of the rest) and prints a picture every tenth cycle (its
// blocks' memory is kept from one picture to the next); run under valgrind for
// lost memory and for reads or writes outside it. Afterwards every
// line must have been printed, and the process must hold as many descriptors
// and threads as after the first cycle: the shared object stays mapped until
// exit (nodelete), with its shared record and its printer worker, so the first
// cycle is where they appear and none may follow. Each count is taken once the
// worker has printed and the count has held still.
//
//   leak_load_cycle [cycles]      (default 1000)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "harness/library_copy.h"
#include "harness/loaded_library.h"
#include "kestrune/kestrune.h"
#include "printer_configuration.h"
#include "process_resources.h"
#include "support/printer_client.h"
#include "support/sim_client.h"
#include "support/temp_dir.h"

namespace kestrune::test {
namespace {

using FrameCall = int (*)(char*);
using TextCall = int (*)(const char*, int);
using IntCall = int (*)(int);

constexpr const char* kWeight = "01.235";

bool Fail(const std::string& why) {
  std::fprintf(stderr, "leak_load_cycle: %s\n", why.c_str());
  return false;
}

// Short waits where the settings allow them: the fastest rates, frames every
// 10 ms (the launcher's --interval), no printer pacing on a KE1 terminal.
bool WriteConfiguration(const LibraryCopy& copy, const TempDir& logs) {
  const std::string document =
      testing::PrinterConfiguration(PrinterClient::PortName(), logs.Path(),
                                    {{"Model", "KE1"},
                                     {"Scale/PortName", SimClient::PortName()},
                                     {"Scale/BaudRate", "115200"},
                                     {"POSPrinter/BaudRate", "115200"}});
  std::ofstream file(copy.directory() / kConfigurationFileName, std::ios::binary);
  file << document;
  return static_cast<bool>(file);
}

constexpr int kTareEvery = 10;
constexpr int kImageEvery = 10;
constexpr int kImageWidth = 64;
constexpr int kImageHeight = 24;

// A one-bit BMP of stripes: 62 bytes of headers and palette, then 8-byte rows.
bool WriteImage(const std::string& path) {
  constexpr uint32_t kRowBytes = kImageWidth / 8;
  constexpr uint32_t kPixels = kRowBytes * kImageHeight;
  unsigned char head[62] = {'B', 'M'};
  const auto put32 = [&](int at, uint32_t value) {
    for (int i = 0; i < 4; ++i) head[at + i] = static_cast<unsigned char>(value >> (8 * i));
  };
  put32(2, 62 + kPixels);
  put32(10, 62);
  put32(14, 40);
  put32(18, kImageWidth);
  put32(22, kImageHeight);
  head[26] = 1;
  head[28] = 1;
  put32(34, kPixels);
  put32(58, 0x00FFFFFF);  // palette: black, white
  std::string bytes(reinterpret_cast<const char*>(head), sizeof head);
  for (uint32_t i = 0; i < kPixels; ++i) bytes += static_cast<char>(i % 3 ? 0xF0 : 0x0F);
  std::ofstream file(path, std::ios::binary);
  file << bytes;
  return static_cast<bool>(file);
}

bool RunCycle(const LibraryCopy& copy, SimClient& board, const std::string& image, int cycle) {
  LoadedLibrary library(copy.path());
  if (!library.loaded()) return Fail("load: " + library.error());
  auto readStandard = library.function<FrameCall>("read_standard");
  auto sendTare = library.function<FrameCall>("send_tare");
  auto printText = library.function<TextCall>("PrintText");
  auto beginPrint = library.function<IntCall>("BeginPrint");
  if (!board.set("weight", kWeight)) return Fail("the board took no weight");
  char frame[17] = {};
  int result = readStandard(frame);
  if (result != HS_OK || std::strstr(frame, "1.235") == nullptr)
    return Fail("read_standard " + std::to_string(result) + " \"" + frame + "\"");
  char tare[7] = {};
  if (cycle % kTareEvery == 1 && (result = sendTare(tare)) != HS_OK)
    return Fail("send_tare " + std::to_string(result));
  const std::string line = "leak cycle " + std::to_string(cycle);
  if ((result = printText(line.c_str(), 0)) != HS_OK)
    return Fail("PrintText " + std::to_string(result));
  if ((result = beginPrint(0)) != HS_OK) return Fail("BeginPrint " + std::to_string(result));
  auto printBitmapFile = library.function<TextCall>("PrintBitmapFile");
  if (cycle % kImageEvery == 2 && (result = printBitmapFile(image.c_str(), 0)) != HS_OK)
    return Fail("PrintBitmapFile " + std::to_string(result));
  return true;
}

int ImagesIn(int cycles) {
  return cycles < 2 ? 0 : (cycles - 2) / kImageEvery + 1;
}

// The worker prints one receipt or picture a cycle of about 200 ms; the queue
// takes 100. Each picture is one raster command.
bool AllPrinted(PrinterClient& printer, int cycles) {
  const int images = ImagesIn(cycles);
  for (int waited = 0; waited < 600; ++waited) {
    if (printer.sync() && printer.count("text") >= cycles && printer.count("raster") >= images)
      return printer.count("text") == cycles && printer.count("raster") == images;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return Fail("printed " + std::to_string(printer.count("text")) + " of " + std::to_string(cycles) +
              " lines and " + std::to_string(printer.count("raster")) + " of " +
              std::to_string(images) + " pictures");
}

int Run(int cycles) {
  SimClient board;
  PrinterClient printer;
  if (!board.connected() || !printer.connected()) return Fail("run me under both simulators"), 2;
  LibraryCopy copy(CopyConfiguration::None);
  TempDir logs;
  if (!copy.ready() || !WriteConfiguration(copy, logs)) return Fail("no library copy"), 2;
  const std::string image = (logs.Path() / "stripes.bmp").string();
  if (!WriteImage(image)) return Fail("no picture"), 2;
  printer.clear();
  const ProcessResources before = CountProcessResources();
  ProcessResources afterFirst;
  std::string firstDescriptors;
  for (int cycle = 1; cycle <= cycles; ++cycle) {
    if (!RunCycle(copy, board, image, cycle)) return Fail("cycle " + std::to_string(cycle)), 1;
    if (cycle == 1) {
      if (!AllPrinted(printer, 1)) return 1;
      afterFirst = SettledProcessResources();
      firstDescriptors = ListDescriptors();
    }
  }
  if (!AllPrinted(printer, cycles)) return 1;
  const ProcessResources after = SettledProcessResources();
  std::printf(
      "leak_load_cycle: %d cycles; before the first: %s; after the first: %s; after the "
      "last: %s\n",
      cycles, Describe(before).c_str(), Describe(afterFirst).c_str(), Describe(after).c_str());
  if (!(after == afterFirst)) {
    std::fprintf(stderr, "after the first:\n%safter the last:\n%s", firstDescriptors.c_str(),
                 ListDescriptors().c_str());
    return Fail("the cycles left descriptors or threads behind"), 1;
  }
  return 0;
}

}  // namespace
}  // namespace kestrune::test

int main(int argc, char** argv) {
  const int cycles = argc > 1 ? std::atoi(argv[1]) : 1000;
  return kestrune::test::Run(cycles > 0 ? cycles : 1000);
}
