// Pictures back to back through the real library (dlopen, or LoadLibrary
// under Wine) against the printer simulator: one checkout prints twice as
// many pictures in a row as the task queue has slots, each call made as soon
// as the one before it returned. Every call returns, and the printer gets
// every picture once, in order, each with the bytes it gets when printed alone.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "harness/library_copy.h"
#include "harness/loaded_library.h"
#include "kestrune/kestrune.h"
#include "platform/thread.h"
#include "printer_configuration.h"
#include "printer_sim_fixture.h"
#include "support/printer_client.h"

namespace kestrune::testing {
namespace {

using PrintBitmapFileFn = int (*)(const char*, int);

// A JPEG, a 24-bit and a one-bit BMP, each of one raster block.
const char* const kPictures[] = {"colour.jpg", "pil24_w33.bmp", "pil1_dark_first.bmp"};
constexpr int kInARow = 210;
// A call waits for the worker to free a slot, a cycle at a time; a caller
// that stops for this long is stuck.
constexpr int kStallMs = 30000;

struct Library {
  explicit Library(const std::string& port)
      : copy(test::CopyConfiguration::None),
        written((std::ofstream(copy.directory() / test::kConfigurationFileName, std::ios::binary)
                     << PrinterConfiguration(port, copy.directory(), {{"Model", "KE1"}}),
                 true)),
        loaded(copy.path()),
        print(loaded.function<PrintBitmapFileFn>("PrintBitmapFile")) {}

  test::LibraryCopy copy;
  bool written;
  test::LoadedLibrary loaded;
  PrintBitmapFileFn print;
};

std::string PrintedSinceClear(test::PrinterClient& printer) {
  EXPECT_TRUE(printer.sync());
  return WithoutStatusRequests(printer.received());
}

TEST(BitmapManyPictures, MorePicturesInARowThanQueueSlotsAllPrintUnchanged) {
  const std::filesystem::path pictures = std::filesystem::current_path();
  test::TempDir work;
  std::filesystem::current_path(work.Path());
  test::PrinterClient printer;
  ASSERT_TRUE(printer.reset());
  Library library(test::PrinterClient::PortName());
  ASSERT_TRUE(library.loaded.loaded()) << library.loaded.error();
  ASSERT_NE(library.print, nullptr);

  std::vector<std::string> alone;
  for (const char* name : kPictures) {
    ASSERT_TRUE(printer.clear());
    ASSERT_EQ(library.print((pictures / name).string().c_str(), 0), HS_OK) << name;
    ASSERT_TRUE(WaitUntil([&] { return printer.count("raster") == 1; }, 30000)) << name;
    alone.push_back(PrintedSinceClear(printer));
    ASSERT_FALSE(alone.back().empty()) << name;
  }

  ASSERT_TRUE(printer.clear());
  std::atomic<long> returned{0};
  std::atomic<long> failed{0};
  platform::Thread caller;
  ASSERT_TRUE(caller.start([&] {
    for (int i = 0; i < kInARow; ++i) {
      const std::string path = (pictures / kPictures[i % 3]).string();
      if (library.print(path.c_str(), 0) != HS_OK) ++failed;
      ++returned;
    }
  }));
  if (!WaitWhileGrowing([&] { return returned.load(); }, kInARow, kStallMs)) {
    // The caller is stuck inside the library: nothing can end it.
    ADD_FAILURE() << "PrintBitmapFile stopped returning after " << returned.load() << " calls";
    std::fflush(nullptr);
    std::_Exit(1);
  }
  caller.join();
  EXPECT_EQ(failed.load(), 0);
  EXPECT_TRUE(WaitWhileGrowing([&] { return printer.count("raster"); }, kInARow, kStallMs));
  std::string expected;
  for (int i = 0; i < kInARow; ++i) expected += alone[i % 3];
  const std::string printed = PrintedSinceClear(printer);
  EXPECT_EQ(printed.size(), expected.size());
  EXPECT_TRUE(printed == expected) << "the pictures' bytes differ from their prints alone";
  std::filesystem::current_path(pictures);
}

}  // namespace
}  // namespace kestrune::testing
