// Allocations failing in turn while receipts and images are queued: the call
// that cannot have its block answers HS_FAIL with its log entry and leaves
// the ring as it was, the same call works once memory is back, and the
// printer gets every accepted line and block exactly once.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "base/module_directory.h"
#include "base/shared_record.h"
#include "bmp_bytes.h"
#include "faults/worker_clock.h"
#include "kestrune/kestrune.h"
#include "platform/lock.h"
#include "platform/time.h"
#include "printer/image_intake.h"
#include "printer/print_queue.h"
#include "printer/printer_api.h"
#include "printer/printer_locks.h"
#include "printer/raster_blocks.h"
#include "printer_configuration.h"
#include "support/fake_device.h"
#include "support/file_contents.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"

namespace kestrune {
namespace {

using test::FakeDevice;

const std::string kStatusRequest = "\x10\x04\x02";

// The worker, once started, runs on this port and clock until the process ends.
struct Printer {
  // As process attach does: OpenPrinter takes a shared flag.
  Printer() { AttachSharedState(); }
  test::ScopedEnvironment noRealCom5{"KESTRUNE_COM5", "/nonexistent/kestrune-com5"};
  test::WorkerClock clock;
  FakeDevice device;
  test::FakePort port{device, 5};
  test::TempDir dir;
};

Printer& ThePrinter() {
  static Printer* printer = new Printer;
  return *printer;
}

// The n-th allocation from the moment it is armed fails, every other one is
// the allocator's usual.
std::atomic<int> gAllocations{0};
std::atomic<int> gFailAt{0};

bool FailsNow() {
  return ++gAllocations == gFailAt.load();
}
void* FailingCalloc(std::size_t size) {
  return FailsNow() ? nullptr : std::calloc(size, 1);
}
void* FailingMalloc(std::size_t size) {
  return FailsNow() ? nullptr : std::malloc(size);
}
void Arm(int n) {
  gAllocations = 0;
  gFailAt = n;
}

size_t Occurrences(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

bool WaitFor(const std::function<bool()>& done) {
  const platform::TimeOps& system = platform::SystemTime();
  const uint64_t until = system.monotonicMs() + 20000;
  while (!done()) {
    if (system.monotonicMs() > until) return false;
    system.sleepMs(2);
  }
  return true;
}

// Stored bit of the image: the row's number in every 13 bits, so no two rows
// of a block, nor two blocks, are alike.
bool Stored(int32_t x, int32_t y) {
  return ((y >> (x % 13)) & 1) != 0;
}

constexpr int32_t kWidth = 576;
constexpr int32_t kHeight = 5000;  // blocks of 2303, 2303 and 394 rows
constexpr uint32_t kRowBytes = kWidth / 8;

// A block as the printer gets it: GS v 0, then the rows top first, a dot for
// every stored 0 (palette entry 0 black).
std::string ExpectedBlock(int32_t firstRow, int32_t rows) {
  std::string out = {0x1D,
                     0x76,
                     0x30,
                     0x00,
                     static_cast<char>(kRowBytes),
                     0x00,
                     static_cast<char>(rows & 0xFF),
                     static_cast<char>(rows >> 8)};
  for (int32_t y = firstRow; y < firstRow + rows; ++y) {
    std::string row(kRowBytes, '\0');
    for (int32_t x = 0; x < kWidth; ++x)
      if (!Stored(x, y)) row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
    out += row;
  }
  return out;
}

class AllocationFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    Printer& printer = ThePrinter();
    printer.device.restore();
    printer.device.clearRules();
    printer.device.whenReceived(kStatusRequest, "\x12");
    test::WriteBytes(printer.dir.File("DalvexKestrune.xml"),
                     testing::PrinterConfiguration("COM5", printer.dir.Path(),
                                                   {{"POSPrinter/PrinterStatus", "Disable"}}));
    SetModuleDirectoryFromPath(printer.dir.File("kestrune.so"));
    ASSERT_EQ(printer::OpenPrinter(), HS_OK);
    ASSERT_TRUE(WaitFor([] { return printer::gPrintQueue.tasks.PendingCount() == 0; }));
    Device().takeWritten();
  }
  void TearDown() override {
    printer::SetTextAllocator(nullptr);
    printer::SetBlockAllocator(nullptr);
  }

  static FakeDevice& Device() { return ThePrinter().device; }
  static long Logged(const std::string& entry) {
    return testing::CountOf(testing::PrinterLogEntries(ThePrinter().dir.Path()), entry);
  }
};

TEST_F(AllocationFaults, EachTextBlockFailingInTurn) {
  const std::string noMemory = "PrintText>>>Malloc memory space error!";
  for (int n = 1; n <= 5; ++n) {
    SCOPED_TRACE(n);
    std::vector<std::string> lines;
    for (int i = 1; i <= 5; ++i)
      lines.push_back("fail-" + std::to_string(n) + "-line-" + std::to_string(i));
    Arm(n);
    printer::SetTextAllocator(FailingCalloc);
    for (int i = 1; i <= 5; ++i) {
      const char* line = lines[i - 1].c_str();
      if (i == n) {
        const uint32_t at = printer::gPrintQueue.text.WriteNo();
        const long before = Logged(noMemory);
        EXPECT_EQ(printer::PrintText(line, 0), HS_FAIL);
        EXPECT_EQ(Logged(noMemory), before + 1);
        EXPECT_EQ(printer::gPrintQueue.text.WriteNo(), at);
        EXPECT_EQ(printer::gPrintQueue.text.Entry(at).filled, 0u);
        printer::SetTextAllocator(nullptr);
      }
      ASSERT_EQ(printer::PrintText(line, 0), HS_OK) << line;
    }
    ASSERT_EQ(printer::BeginPrint(), HS_OK);
    ASSERT_TRUE(
        WaitFor([&] { return Device().written().find(lines.back()) != std::string::npos; }));
    ASSERT_TRUE(WaitFor([] { return printer::gPrintQueue.tasks.PendingCount() == 0; }));
    const std::string written = Device().takeWritten();
    for (const std::string& line : lines) EXPECT_EQ(Occurrences(written, line), 1u) << line;
  }
}

struct BitmapAllocCase {
  int n;  // the block whose allocation fails
  const char* entry;
};

TEST_F(AllocationFaults, EachImageBlockFailingInTurn) {
  const std::string path = ThePrinter().dir.File("image.bmp");
  test::WriteBytes(path,
                   test::BmpFile({.width = kWidth,
                                  .height = kHeight,
                                  .bitCount = 1,
                                  .pixels = test::Rows1(kWidth, kHeight, kRowBytes, Stored)}));
  const std::string blocks[] = {ExpectedBlock(0, 2303), ExpectedBlock(2303, 2303),
                                ExpectedBlock(4606, 394)};
  const BitmapAllocCase cases[] = {
      {1, "PrintRasterBitmap>>>Malloc memory space error,Rollback!"},
      {2, "PrintRasterBitmap>>>Malloc memory space error,Rollback!"},
      {3, "PrintRasterBitmap>>>Malloc memory space for rest bitmap error!"},
  };
  for (const BitmapAllocCase& c : cases) {
    SCOPED_TRACE(c.n);
    uint32_t at = 0;
    {
      platform::LockGuard bitmap(printer::CSBitmap);
      at = printer::gPrintQueue.raster.WriteNo();
    }
    const long before = Logged(c.entry);
    Arm(c.n);
    printer::SetBlockAllocator(FailingMalloc);
    EXPECT_EQ(printer::PrintBitmapFile(path.c_str()), HS_FAIL);
    printer::SetBlockAllocator(nullptr);
    EXPECT_EQ(gAllocations.load(), c.n);
    EXPECT_EQ(Logged(c.entry), before + 1);
    {
      platform::LockGuard bitmap(printer::CSBitmap);
      EXPECT_EQ(printer::gPrintQueue.raster.WriteNo(), at);
      for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(printer::gPrintQueue.raster.Entry(at + i).data, nullptr) << i;
    }
    ASSERT_EQ(printer::PrintBitmapFile(path.c_str()), HS_OK);
    ASSERT_TRUE(WaitFor([&] { return Occurrences(Device().written(), blocks[2]) == 1; }));
    ASSERT_TRUE(WaitFor([] { return printer::gPrintQueue.tasks.PendingCount() == 0; }));
    const std::string written = Device().takeWritten();
    for (const std::string& block : blocks) EXPECT_EQ(Occurrences(written, block), 1u);
  }
}

}  // namespace
}  // namespace kestrune
