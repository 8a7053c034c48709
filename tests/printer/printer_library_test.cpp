// The receipt printer through the real library (dlopen, or LoadLibrary under
// Wine) in both calling conventions, against the printer simulator. The
// library is loaded once for all tests: its worker lives as long as it does.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "harness/library_copy.h"
#include "harness/loaded_library.h"
#include "harness/typed_call.h"
#include "kestrune/kestrune.h"
#include "printer_configuration.h"
#include "printer_sim_fixture.h"
#include "support/printer_client.h"

namespace kestrune::testing {
namespace {

using test::CallAs;
constexpr const char* kEnd = "BeginPrint-Thread>>> -------Printing End -----";

class PrinterLibrary : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    copy_ = new test::LibraryCopy(test::CopyConfiguration::None);
    if (!copy_->ready()) return;
    std::ofstream(copy_->directory() / test::kConfigurationFileName, std::ios::binary)
        << PrinterConfiguration(test::PrinterClient::PortName(), copy_->directory(),
                                {{"Model", "KC1"}, {"POSPrinter/AutoCenter40", "Enable"}});
    test::PrinterClient printer;
    printer.reset();
    library_ = new test::LoadedLibrary(copy_->path());
    if (!library_->loaded()) return;
    firstOpen_ = CallAs<int>(library_->symbol("OpenPrinter"), false);
    printer.sync();
    bytesAfterFirstOpen_ = new std::string(WithoutStatusRequests(printer.received()));
  }
  static void TearDownTestSuite() {
    delete bytesAfterFirstOpen_;
    delete library_;
    delete copy_;
  }
  void SetUp() override {
    ASSERT_TRUE(copy_->ready()) << "KESTRUNE_TEST_LIBRARY names no library to copy";
    ASSERT_TRUE(library_->loaded()) << library_->error();
    ASSERT_TRUE(printer_.setStatus("12"));
    ASSERT_TRUE(WaitUntil([&] { return Call<int>("PrintText", false, "", -1) == HS_OK; }))
        << "the printer is ready again";
    StartRecording();
  }

  template <class Result, class... Args>
  Result Call(const std::string& name, bool stdcall, Args... args) {
    void* function = library_->symbol(stdcall ? name + "_stdcall" : name);
    EXPECT_NE(function, nullptr) << name;
    if (function == nullptr) return Result{};
    return CallAs<Result>(function, stdcall, args...);
  }
  std::vector<std::string> Log() const {
    std::vector<std::string> entries = PrinterLogEntries(copy_->directory());
    entries.erase(entries.begin(), entries.begin() + std::min(mark_, entries.size()));
    return entries;
  }
  bool WaitForEntry(const std::string& entry, long count = 1) {
    return WaitUntil([&] { return CountOf(Log(), entry) >= count; });
  }
  // Posts what is queued (the empty texts of SetUp included) and waits for it.
  void Print(bool stdcall) {
    const long printed = CountOf(Log(), kEnd);
    ASSERT_EQ(Call<int>("BeginPrint", stdcall, 0), HS_OK);
    ASSERT_TRUE(WaitForEntry(kEnd, printed + 1));
  }
  void StartRecording() {
    Print(false);  // what SetUp queued goes out first
    ASSERT_TRUE(printer_.sync());
    ASSERT_TRUE(printer_.clear());
    mark_ = PrinterLogEntries(copy_->directory()).size();
  }
  std::string Printed() {
    EXPECT_TRUE(printer_.sync());
    return WithoutStatusRequests(printer_.received());
  }

  static test::LibraryCopy* copy_;
  static test::LoadedLibrary* library_;
  static int firstOpen_;
  static std::string* bytesAfterFirstOpen_;
  test::PrinterClient printer_;
  std::size_t mark_ = 0;
};

test::LibraryCopy* PrinterLibrary::copy_ = nullptr;
test::LoadedLibrary* PrinterLibrary::library_ = nullptr;
int PrinterLibrary::firstOpen_ = -1;
std::string* PrinterLibrary::bytesAfterFirstOpen_ = nullptr;

TEST_F(PrinterLibrary, TheFirstOpenWithTheFileOfTheLoadSendsNothing) {
  EXPECT_EQ(firstOpen_, HS_OK);
  EXPECT_EQ(*bytesAfterFirstOpen_, "");
  EXPECT_EQ(CountOf(PrinterLogEntries(copy_->directory()), "OpenPrinter>>>ClosePort."), 0);
}

TEST_F(PrinterLibrary, OpeningAgainStartsNoSecondWorker) {
  EXPECT_EQ(Call<int>("OpenPrinter", false), HS_OK);
  EXPECT_EQ(Call<int>("OpenPrinter", true), HS_OK);
  ASSERT_EQ(Call<int>("PrintText", true, "Milk", 10), HS_OK);
  Print(true);
  EXPECT_EQ(Printed(), "Milk\x0a");
  EXPECT_EQ(CountOf(PrinterLogEntries(copy_->directory()), "ThreadFun>>>Printer thread start!"), 1);
}

TEST_F(PrinterLibrary, TwinsPrintTheSameReceipt) {
  const std::string receipt = std::string("\x1d\x21\x02") + std::string(18, ' ') + "TOTAL" +
                              "\x0a\x0d\x1b\x40" + "Milk" + "\x0a";
  for (bool stdcall : {false, true}) {
    SCOPED_TRACE(stdcall ? "stdcall" : "cdecl");
    ASSERT_EQ(Call<int>("PrintText", stdcall, "TOTAL", 45), HS_OK);
    ASSERT_EQ(Call<int>("PrintText", stdcall, "Milk", 10), HS_OK);
    Print(stdcall);
    EXPECT_EQ(Printed(), receipt);
    ASSERT_TRUE(printer_.clear());
    // PrintTextByPaperWidth is PrintText; its third argument means nothing.
    ASSERT_EQ(Call<int>("PrintTextByPaperWidth", stdcall, "TOTAL", 45, 58), HS_OK);
    ASSERT_EQ(Call<int>("PrintTextByPaperWidth", stdcall, "Milk", 10, -1), HS_OK);
    Print(stdcall);
    EXPECT_EQ(Printed(), receipt);
    ASSERT_TRUE(printer_.clear());
  }
}

TEST_F(PrinterLibrary, TwinsCutAndOpenTheDrawer) {
  for (bool stdcall : {false, true}) {
    SCOPED_TRACE(stdcall ? "stdcall" : "cdecl");
    const long cuts = CountOf(Log(), "CutPaper-Thread>>>Cut Paper Complete!");
    const long pulses =
        CountOf(Log(), "OpenCashDrawerEx-Thread>>>Open Printer Cash Drawer Success");
    ASSERT_EQ(Call<int>("CutPaper", stdcall, 7), HS_OK);
    ASSERT_EQ(Call<int>("OpenCashDrawerEx", stdcall), HS_OK);
    ASSERT_TRUE(
        WaitForEntry("OpenCashDrawerEx-Thread>>>Open Printer Cash Drawer Success", pulses + 1));
    EXPECT_EQ(CountOf(Log(), "CutPaper-Thread>>>Cut Paper Complete!"), cuts + 1);
    EXPECT_EQ(Printed(), std::string("\x1b\x6d\x1b\x70\x00\xc8\xe8", 7));
    ASSERT_TRUE(printer_.clear());
  }
}

TEST_F(PrinterLibrary, TwinsRefuseWhileThePrinterIsNotReady) {
  ASSERT_TRUE(printer_.setStatus("16"));
  ASSERT_TRUE(WaitForEntry("KC1(or KC2) CheckPrinterStatus>>>Printer have paper but not closed!"));
  ASSERT_TRUE(WaitUntil([&] { return Call<int>("CutPaper", false, 0) == HS_FAIL; }));
  for (bool stdcall : {false, true}) {
    EXPECT_EQ(Call<int>("PrintText", stdcall, "Milk", 10), HS_FAIL);
    EXPECT_EQ(Call<int>("BeginPrint", stdcall, 0), HS_FAIL);
    EXPECT_EQ(Call<int>("CutPaper", stdcall, 0), HS_FAIL);
    EXPECT_EQ(Call<int>("OpenCashDrawerEx", stdcall), HS_FAIL);
  }
  EXPECT_EQ(CountOf(Log(), "PrintText>>>Printer not ready!"), 2);
  EXPECT_EQ(CountOf(Log(), "OpenCashDrawerEx>>>Printer not ready!"), 2);
  ASSERT_TRUE(printer_.setStatus("12"));
  ASSERT_TRUE(WaitForEntry("CheckPrinterStatus>>>KC1(or KC2) Printer is ready!"));
}

TEST_F(PrinterLibrary, ClosePrinterExLeavesThePrinterWorking) {
  for (bool stdcall : {false, true}) {
    EXPECT_EQ(Call<int>("ClosePrinterEx", stdcall), HS_OK);
    ASSERT_EQ(Call<int>("PrintText", stdcall, "Milk", 10), HS_OK);
    Print(stdcall);
  }
  EXPECT_EQ(Printed(), "Milk\x0aMilk\x0a");
  EXPECT_EQ(CountOf(Log(), "ClosePrinterEx>>>Unlocked printer buffer.Close Printer Complete!"), 2);
}

}  // namespace
}  // namespace kestrune::testing
