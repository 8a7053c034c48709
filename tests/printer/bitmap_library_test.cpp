// PrintBitmapFile through the real library (dlopen, or LoadLibrary under
// Wine) in both calling conventions, against the printer simulator: the
// second argument changes nothing, a printer that cannot be opened fails the
// call before it logs anything of its own, and CMYK and YCCK JPEGs print as
// an independent reader sees them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bitmap_dots.h"
#include "harness/library_copy.h"
#include "harness/loaded_library.h"
#include "harness/typed_call.h"
#include "kestrune/kestrune.h"
#include "printer_configuration.h"
#include "printer_sim_fixture.h"
#include "support/printer_client.h"
#include "support/under_wine.h"

namespace kestrune::testing {
namespace {

using test::CallAs;
constexpr const char* kEnd = "PrintBitmap-thread>>> -------Printing bitmap End -----";

struct Library {
  explicit Library(const std::string& port)
      : copy(test::CopyConfiguration::None),
        written((std::ofstream(copy.directory() / test::kConfigurationFileName, std::ios::binary)
                     << PrinterConfiguration(port, copy.directory(), {}),
                 true)),
        loaded(copy.path()) {}

  int Print(const std::string& path, bool stdcall, int second) {
    void* function = loaded.symbol(stdcall ? "PrintBitmapFile_stdcall" : "PrintBitmapFile");
    EXPECT_NE(function, nullptr);
    return function == nullptr ? -1 : CallAs<int>(function, stdcall, path.c_str(), second);
  }
  std::vector<std::string> Log() const { return PrinterLogEntries(copy.directory()); }

  test::LibraryCopy copy;
  bool written;
  test::LoadedLibrary loaded;
};

class BitmapLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    pictures_ = std::filesystem::current_path();
    std::filesystem::current_path(work_.Path());
  }
  void TearDown() override { std::filesystem::current_path(pictures_); }

  std::filesystem::path pictures_;
  test::TempDir work_;
};

// One library for the whole program: on Linux a second copy would be the
// same loaded object. It starts with a printer setting that OpenPrinter refuses.
TEST_F(BitmapLibrary, FailsUntilThePrinterOpensThenPrintsWhateverTheSecondArgument) {
  test::PrinterClient printer;
  ASSERT_TRUE(printer.reset());
  // A port name too long for the shared record: OpenPrinter refuses it.
  Library library("COM99999999999999999");
  ASSERT_TRUE(library.loaded.loaded()) << library.loaded.error();
  const std::string picture = (pictures_ / "colour.jpg").string();
  for (bool stdcall : {false, true}) EXPECT_EQ(library.Print(picture, stdcall, 0), HS_FAIL);
  EXPECT_TRUE(EntriesOf(library.Log(), "PrintBitmapFile").empty());

  std::ofstream(library.copy.directory() / test::kConfigurationFileName, std::ios::binary)
      << PrinterConfiguration(test::PrinterClient::PortName(), library.copy.directory(), {});
  std::string first;
  struct Call {
    bool stdcall;
    int second;
  };
  long printed = 0;
  for (const Call& call : {Call{false, 0}, Call{false, 12345}, Call{true, -1}, Call{true, 0}}) {
    SCOPED_TRACE(std::string(call.stdcall ? "stdcall " : "cdecl ") + std::to_string(call.second));
    ASSERT_TRUE(printer.sync());
    ASSERT_TRUE(printer.clear());
    ASSERT_EQ(library.Print(picture, call.stdcall, call.second), HS_OK);
    ++printed;
    ASSERT_TRUE(WaitUntil([&] { return CountOf(library.Log(), kEnd) >= printed; }, 30000));
    ASSERT_TRUE(printer.sync());
    const std::string bytes = WithoutStatusRequests(printer.received());
    if (first.empty()) first = bytes;
    EXPECT_EQ(bytes, first);
  }
  EXPECT_FALSE(first.empty());

  // Inks: CMYK and YCCK with Adobe's marker (inverted), CMYK without it.
  for (const char* inks : {"cmyk_adobe.jpg", "ycck_adobe.jpg", "cmyk_plain.jpg"}) {
    SCOPED_TRACE(inks);
    ASSERT_TRUE(printer.sync());
    ASSERT_TRUE(printer.clear());
    ASSERT_EQ(library.Print((pictures_ / inks).string(), false, 0), HS_OK);
    ++printed;
    ASSERT_TRUE(WaitUntil([&] { return CountOf(library.Log(), kEnd) >= printed; }, 30000));
    ASSERT_TRUE(printer.sync());
    const Dots expected = DotsFile(pictures_, inks);
    const Dots dots = RasterDots(printer.received());
    ASSERT_EQ(dots.size(), expected.size());
    // GDI+ decodes with another JPEG library than Pillow: a few pixels near
    // the threshold may fall the other way.
    const long allowed =
        test::UnderWine() ? static_cast<long>(expected.size() * expected[0].size() / 50) : 0;
    EXPECT_LE(DifferingDots(expected, dots), allowed);
  }
}

}  // namespace
}  // namespace kestrune::testing
