// Receipts, cuts and drawer pulses through the library's core to the printer
// simulator on a serial port: what the printer receives and what is logged,
// per model, paper width and setting.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/shared_record.h"
#include "kestrune/kestrune.h"
#include "printer/print_queue.h"
#include "printer/printer_api.h"
#include "printer_sim_fixture.h"
#include "scale/scale_api.h"
#include "support/pause.h"
#include "support/scoped_environment.h"

namespace kestrune::testing {
namespace {

using Entries = std::vector<std::string>;

const std::string kBig = "\x1d\x21\x02";   // GS ! 2, font size 40 and above
const std::string kTall = "\x1d\x21\x01";  // GS ! 1, font size 30 to 39
const std::string kBigEnd = "\x0a\x0d\x1b\x40";
const std::string kLineEnd = "\x0a\x0d";
const std::string kCut = "\x1b\x6d";
const std::string kFeed = "\x0a";
const std::string kPulse = std::string("\x1b\x70\x00\xc8\xe8", 5);

constexpr const char* kEnd = "BeginPrint-Thread>>> -------Printing End -----";
constexpr const char* kNoData = "BeginPrint-Thread>>>No data for printing!";

struct Line {
  std::string text;
  int fontSize;
};

class PrintTest : public PrinterSimTest {
 protected:
  // Queues the lines, posts the receipt and waits until the worker printed it.
  void PrintReceipt(const std::vector<Line>& lines, int limitMs = 10000) {
    for (const Line& line : lines)
      ASSERT_EQ(printer::PrintText(line.text.c_str(), line.fontSize), HS_OK) << line.text;
    const long printed = CountOf(Log(), kEnd);
    ASSERT_EQ(printer::BeginPrint(), HS_OK);
    ASSERT_TRUE(WaitForEntry(kEnd, printed + 1, limitMs));
  }
};

struct ReceiptCase {
  const char* name;
  Settings settings;
  std::vector<Line> lines;
  std::string bytes;
};

std::string Text(std::size_t n) {
  std::string text;
  for (std::size_t i = 0; i < n; ++i) text += static_cast<char>('A' + i % 26);
  return text;
}

TEST_F(PrintTest, ReceiptBytesPerModelPaperWidthAndSetting) {
  const Settings kc58 = {{"Model", "KC1"}, {"POSPrinter/PaperWidth", "58mm"}};
  const ReceiptCase cases[] = {
      {"KC1 58mm centres a big line in 32",
       {{"Model", "KC1"}, {"POSPrinter/PaperWidth", "58mm"}, {"POSPrinter/AutoCenter40", "Enable"}},
       {{"HELLO", 45}},
       Bytes({kBig, Spaces(13), "HELLO", kBigEnd, kFeed})},
      {"KC1 80mm centres in 42",
       {{"Model", "KC1"}, {"POSPrinter/PaperWidth", "80mm"}, {"POSPrinter/AutoCenter40", "Enable"}},
       {{"HELLO", 45}},
       Bytes({kBig, Spaces(18), "HELLO", kBigEnd, kFeed})},
      {"KC2 with another width text centres in 42",
       {{"Model", "KC2"}, {"POSPrinter/PaperWidth", "76mm"}, {"POSPrinter/AutoCenter40", "Enable"}},
       {{"HELLO", 40}},
       Bytes({kBig, Spaces(18), "HELLO", kBigEnd, kFeed})},
      {"KB1 centres in 42",
       {{"Model", "KB1"}, {"POSPrinter/AutoCenter40", "Enable"}},
       {{"HELLO", 45}},
       Bytes({kBig, Spaces(18), "HELLO", kBigEnd, kFeed})},
      {"KE1 has no centring width",
       {{"Model", "KE1"}, {"POSPrinter/AutoCenter40", "Enable"}},
       {{"HELLO", 45}},
       Bytes({kBig, "HELLO", kBigEnd, kFeed})},
      {"KA1 32 characters fill the line",
       {{"Model", "KA1"}, {"POSPrinter/AutoCenter30", "Enable"}},
       {{Text(32), 35}, {Text(30), 35}, {Text(31), 39}},
       Bytes({kTall, Text(32), kBigEnd, kTall, Spaces(1), Text(30), kBigEnd, kTall, Text(31),
              kBigEnd, kFeed})},
      {"KA2 and KD1 centre in 32",
       {{"Model", "KD1"}, {"POSPrinter/AutoCenter30", "Enable"}},
       {{"HELLO", 30}},
       Bytes({kTall, Spaces(13), "HELLO", kBigEnd, kFeed})},
      {"AutoCenter40 leaves the 30 class alone",
       {{"Model", "KA2"}, {"POSPrinter/AutoCenter40", "Enable"}},
       {{"HELLO", 35}, {"HELLO", 40}},
       Bytes({kTall, "HELLO", kBigEnd, kBig, Spaces(13), "HELLO", kBigEnd, kFeed})},
      {"AutoCenter30 leaves the 40 class alone",
       {{"Model", "KA2"}, {"POSPrinter/AutoCenter30", "Enable"}},
       {{"HELLO", 40}, {"HELLO", 39}},
       Bytes({kBig, "HELLO", kBigEnd, kTall, Spaces(13), "HELLO", kBigEnd, kFeed})},
      {"small lines without Auto0D0A are sent as they are",
       kc58,
       {{"Milk", 29}, {"Bread", 0}, {"Tea", -5}},
       Bytes({"Milk", "Bread", "Tea", kFeed})},
      {"Auto0D0A ends each small line",
       {{"Model", "KC1"}, {"POSPrinter/Auto0D0A", "Enable"}},
       {{"Milk", 29}, {"HELLO", 30}},
       Bytes({"Milk", kLineEnd, kTall, "HELLO", kBigEnd, kFeed})},
      {"AutoCut cuts before the final feed",
       {{"Model", "KC1"}, {"POSPrinter/AutoCut", "Enable"}},
       {{"Milk", 10}},
       Bytes({"Milk", kCut, kFeed})},
      {"an empty small text sends nothing of its own",
       {{"Model", "KC1"}, {"POSPrinter/Auto0D0A", "Enable"}},
       {{"", 10}},
       Bytes({kLineEnd, kFeed})},
      {"an empty big text is centred as a line of length 0",
       {{"Model", "KC1"}, {"POSPrinter/PaperWidth", "58mm"}, {"POSPrinter/AutoCenter40", "Enable"}},
       {{"", 45}},
       Bytes({kBig, Spaces(16), kBigEnd, kFeed})},
      {"a model text in lower case takes no model's width",
       {{"Model", "kc1"}, {"POSPrinter/AutoCenter40", "Enable"}},
       {{"HELLO", 45}},
       Bytes({kBig, "HELLO", kBigEnd, kFeed})},
  };
  for (const ReceiptCase& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.settings);
    PrintReceipt(c.lines);
    EXPECT_EQ(Printed(), c.bytes);
  }
}

TEST_F(PrintTest, TheWorkerLogsEachLineByItsClass) {
  Start({{"Model", "KC1"}, {"POSPrinter/Auto0D0A", "Enable"}, {"POSPrinter/AutoCut", "Enable"}});
  PrintReceipt({{"BIG", 45}, {"TALL", 35}, {"small", 5}});
  EXPECT_EQ(CountOf(Log(), "PrintText>>>Send Data to Buffer Complete!"), 3);
  Entries worker;
  bool printing = false;
  for (const std::string& entry : Log()) {
    if (entry == "BeginPrint-Thread>>> -------Start Text Printing-----") printing = true;
    if (printing) worker.push_back(entry);
    if (entry == kEnd) break;
  }
  EXPECT_EQ(worker, (Entries{
                        "BeginPrint-Thread>>> -------Start Text Printing-----",
                        "BeginPrint-Thread>>>Current Printting PRNcontextSize= 0,FontSize=45",
                        "BeginPrint-Thread>>> >40 Start send data to printer, data length=3",
                        "BeginPrint-Thread>>> Print font size>40 datas:",
                        "BIG",
                        "BeginPrint-Thread>>>Current Printting PRNcontextSize= 1,FontSize=35",
                        "BeginPrint-Thread>>> >30 Start send data to printer, data length=4",
                        "BeginPrint-Thread>>> Print font size>30 datas:",
                        "TALL",
                        "BeginPrint-Thread>>>Current Printting PRNcontextSize= 2,FontSize=5",
                        "BeginPrint-Thread>>> <30 Start send data to printer, data length=5",
                        "BeginPrint-Thread>>> Print font size<30 datas:",
                        "small",
                        "BeginPrint-Thread>>> Auto add 0A0D",
                        "BeginPrint-Thread>>> Auto cut paper.",
                        kEnd,
                    }));
  EXPECT_EQ(CountOf(Log(), "BeginPrint-Thread>>>PRNcontextSize= 3"), 1);
  EXPECT_EQ(CountOf(Log(), "BeginPrint>>>Printer data sent to thread!"), 1);
}

TEST_F(PrintTest, AnEmptyReceiptSendsNothing) {
  Start({{"Model", "KC1"}, {"POSPrinter/AutoCut", "Enable"}});
  ASSERT_EQ(printer::BeginPrint(), HS_OK);
  ASSERT_TRUE(WaitForEntry(kNoData));
  EXPECT_EQ(CountOf(Log(), "BeginPrint-Thread>>>PRNcontextSize= 0"), 1);
  EXPECT_EQ(CountOf(Log(), kEnd), 0);
  // A second BeginPrint after a receipt finds nothing new.
  PrintReceipt({{"Milk", 10}});
  ASSERT_EQ(printer::BeginPrint(), HS_OK);
  ASSERT_TRUE(WaitForEntry(kNoData, 2));
  EXPECT_EQ(Printed(), Bytes({"Milk", kCut, kFeed}));
}

// PrintText keeps one entry of the text ring empty: of 10240 lines queued
// without a BeginPrint the last is refused, and BeginPrint prints the 10239
// others in order, across the ring's wrap; the next receipt follows. (A ring
// of 10240 lines would make a task whose range ends where it begins: nothing
// printed, and every later line refused.)
TEST_F(PrintTest, AFullTextRingIsPrintedWholeAndTheNextReceiptFollows) {
  const Settings unpaced = {{"Model", "KE1"}, {"POSPrinter/Auto0D0A", "Enable"}};
  Start(unpaced);
  PrintReceipt({{"first", 10}});  // so that the ring's lines run on past its last entry
  Settings unlogged = unpaced;
  unlogged.push_back({"POSPrinter/Autolog", "Disable"});
  Start(unlogged);
  const uint32_t size = printer::PRN_RING_SIZE;
  std::string expected;
  for (uint32_t i = 0; i < size; ++i) {
    const std::string line = "line " + std::to_string(i);
    const int result = printer::PrintText(line.c_str(), 10);
    if (i + 1 == size) {
      EXPECT_EQ(result, HS_FAIL) << "the ring holds " << size - 1 << " lines";
    } else {
      ASSERT_EQ(result, HS_OK) << line;
      expected += line + kLineEnd;
    }
  }
  expected += kFeed;
  ASSERT_EQ(printer::BeginPrint(), HS_OK);
  // Unloaded a few seconds (under Wine too); on two busy processors under
  // Wine each line's write waits its turn several times, minutes in all.
  EXPECT_TRUE(WaitWhileGrowing([&] { return printer_.count("lf"); }, size, 30000));
  const std::string printed = Printed();
  EXPECT_TRUE(printed == expected) << printed.size() << " bytes printed of " << expected.size();

  Start(unpaced);
  PrintReceipt({{"Milk", 10}, {"Bread", 10}});
  EXPECT_EQ(Printed(), Bytes({"Milk", kLineEnd, "Bread", kLineEnd, kFeed}));
}

TEST_F(PrintTest, CutPaperWaitsASecondThenCuts) {
  Start({{"Model", "KC1"}, {"POSPrinter/AutoCut", "Enable"}});
  const auto posted = std::chrono::steady_clock::now();
  ASSERT_EQ(printer::CutPaper(), HS_OK);
  ASSERT_TRUE(WaitUntil([&] { return Printed() == kCut; }));
  EXPECT_GE(std::chrono::steady_clock::now() - posted, std::chrono::milliseconds(1000));
  EXPECT_TRUE(WaitForEntry("CutPaper-Thread>>>Cut Paper Complete!"));
  EXPECT_EQ(Printed(), kCut) << "the cut task sends no feed";
}

TEST_F(PrintTest, TasksRunInTheOrderTheyWerePosted) {
  Start({{"Model", "KC1"}});
  ASSERT_EQ(printer::PrintText("first", 10), HS_OK);
  ASSERT_EQ(printer::BeginPrint(), HS_OK);
  ASSERT_EQ(printer::CutPaper(), HS_OK);
  ASSERT_EQ(scale::OpenCashDrawerEx(), HS_OK);
  ASSERT_EQ(printer::PrintText("second", 10), HS_OK);
  ASSERT_EQ(printer::BeginPrint(), HS_OK);
  ASSERT_TRUE(WaitForEntry(kEnd, 2));
  EXPECT_EQ(Printed(), Bytes({"first", kFeed, kCut, kPulse, "second", kFeed}));
}

TEST_F(PrintTest, PrinterModelsPulseTheDrawer) {
  for (const char* model : {"KA1", "KC1", "KA2", "KD1", "KC2"}) {
    SCOPED_TRACE(model);
    Start({{"Model", model}});
    ASSERT_EQ(scale::OpenCashDrawerEx(), HS_OK);
    ASSERT_TRUE(WaitForEntry("OpenCashDrawerEx-Thread>>>Open Printer Cash Drawer Success"));
    EXPECT_EQ(Printed(), kPulse);
    EXPECT_EQ(CountOf(Log(), "OpenCashDrawerEx>>>Start to open cashdrawer devices!"), 1);
  }
}

TEST_F(PrintTest, TheKB1DrawerStaysOnTheScaleBoard) {
  Start({{"Model", "KB1"}});
  EXPECT_EQ(scale::OpenCashDrawerEx(), HS_FAIL) << "the scale sits on port none";
  EXPECT_EQ(CountOf(Log(), "OpenCashDrawerEx>>>Start to open cashdrawer devices!"), 1);
  EXPECT_EQ(CountOf(ScaleLog(), "OpenCashDrawerEx>>>Open ADCom Failed!"), 1);
  // A receipt after it shows that the worker ran and sent no pulse.
  PrintReceipt({{"Milk", 10}});
  EXPECT_EQ(Printed(), Bytes({"Milk", kFeed}));
}

TEST_F(PrintTest, OtherModelsHaveNoDrawer) {
  for (const char* model : {"KE1", "KF1", "kc1"}) {
    SCOPED_TRACE(model);
    Start({{"Model", model}});
    EXPECT_EQ(scale::OpenCashDrawerEx(), HS_FAIL);
    EXPECT_EQ(CountOf(Log(), "OpenCashDrawerEx>>>Unknow devices!"), 1);
    PrintReceipt({{"Milk", 10}});
    EXPECT_EQ(Printed(), Bytes({"Milk", kFeed}));
  }
}

// An unload stops the worker in the middle of a long receipt: one blocked on a
// printer that takes no more data (held), one in its pacing waits. The worker
// ends by its stop request, well within the bound, not by force; it frees
// the lines it did not send and logs no end for the receipt. The next
// OpenPrinter starts a new worker.
struct UnloadCase {
  const char* name;
  const char* model;  // KA1 paces its serial writes, KE1 does not
  bool hold;
};

class UnloadTest : public PrintTest, public ::testing::WithParamInterface<UnloadCase> {
 protected:
  // Until the log has stayed the same for a while: the worker is blocked in
  // a write.
  bool WaitUntilStalled() {
    std::size_t before = 0;
    return WaitUntil(
        [&] {
          before = Log().size();
          test::PauseMs(150);
          return Log().size() == before;
        },
        20000);
  }
};

TEST_P(UnloadTest, StopsTheWorkerMidReceiptWithoutForce) {
  const UnloadCase& unload = GetParam();
  const std::string trace = dir_.File("trace.txt");
  test::ScopedEnvironment tracing("KESTRUNE_DEBUG", trace);
  Start({{"Model", unload.model}, {"POSPrinter/BaudRate", "115200"}});
  constexpr int kLines = 3000;  // more than a pseudo-terminal holds
  const std::string line(100, 'u');
  for (int i = 0; i < kLines; ++i) ASSERT_EQ(printer::PrintText(line.c_str(), 10), HS_OK);
  if (unload.hold) {
    ASSERT_TRUE(printer_.hold());
  }
  ASSERT_EQ(printer::BeginPrint(), HS_OK);
  ASSERT_TRUE(WaitForEntry("BeginPrint-Thread>>>Current Printting PRNcontextSize= 20,FontSize=10"));
  if (unload.hold) {
    ASSERT_TRUE(WaitUntilStalled()) << "the printer took the whole receipt";
  }
  printer::ShutdownPrinter(DetachKind::Unload);
  std::ostringstream text;
  text << std::ifstream(trace).rdbuf();
  const std::string traced = text.str();
  EXPECT_NE(traced.find("printer worker: stopped for the unload after"), std::string::npos)
      << traced;
  EXPECT_EQ(traced.find("by force"), std::string::npos) << traced;
  EXPECT_NE(traced.find("printer worker: stopped after "), std::string::npos) << traced;
  EXPECT_EQ(CountOf(Log(), kEnd), 0);
  ASSERT_TRUE(printer_.release());

  Start({{"Model", unload.model}, {"POSPrinter/BaudRate", "115200"}});  // a new worker
  // Under Wine on a machine whose processors are all busy, this first receipt
  // of the new worker has taken up to a minute; it is printed, just late.
  PrintReceipt({{"after", 10}}, 120000);
  EXPECT_EQ(Printed(), Bytes({"after", kFeed}));
}

INSTANTIATE_TEST_SUITE_P(Printer, UnloadTest,
                         ::testing::Values(UnloadCase{"BlockedOnAHeldPrinter", "KE1", true},
                                           UnloadCase{"InItsPacingWaits", "KA1", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrune::testing
