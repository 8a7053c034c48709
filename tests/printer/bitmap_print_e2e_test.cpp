// PrintBitmapFile through the library's core to the printer simulator: what
// the printer received, decoded back into dots, against what Pillow reads in
// the same files; the log of each path; the refusals; the working files.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bitmap_sim_fixture.h"
#include "kestrune/kestrune.h"
#include "printer/image_intake.h"
#include "printer/print_queue.h"
#include "printer/printer_locks.h"
#include "support/pause.h"
#include "support/test_thread.h"
#include "support/under_wine.h"

namespace kestrune::testing {
namespace {

using Entries = std::vector<std::string>;

class BitmapPrint : public BitmapSimTest {
 protected:
  // The printer on its fastest line: each picture still goes out in paced
  // blocks (a KC1 with 80 mm paper), with a quarter of the waits of 38400 baud.
  void Start() { BitmapSimTest::Start({{"POSPrinter/BaudRate", "115200"}}); }

  // The intake's entries and the refusals of the conversion and the encoder.
  Entries RefusalEntries() const {
    Entries entries;
    for (const std::string& entry : Log())
      if (entry.rfind("PrintBitmapFile>", 0) == 0 ||
          entry.rfind("ConvertToMonochrome>>>Refused", 0) == 0 ||
          entry.rfind("PrintRasterBitmap>>>Refused", 0) == 0)
        entries.push_back(entry);
    return entries;
  }
};

struct PictureCase {
  const char* file;
  bool jpeg;  // decoded by the system's imaging service
};

TEST_F(BitmapPrint, PrintsWhatAnIndependentReaderSees) {
  const PictureCase cases[] = {
      {"pil24_w8.bmp", false},    {"pil24_w9.bmp", false},
      {"pil24_w10.bmp", false},   {"pil24_w33.bmp", false},
      {"pil24_w203.bmp", false},  {"pil24_w576.bmp", false},
      {"pil24_tall.bmp", false},  {"im24_v5.bmp", false},
      {"im1_v4.bmp", false},      {"pil1_dark_first.bmp", false},
      {"light_first.bmp", false}, {"colour.jpg", true},
      {"grey.jpg", true},         {"tall.jpg", true},
      {"cmyk_adobe.jpg", true},   {"ycck_adobe.jpg", true},
      {"cmyk_plain.jpg", true},
  };
  Start();
  for (const PictureCase& c : cases) {
    SCOPED_TRACE(c.file);
    StartRecording();
    CopyPicture(c.file);
    ASSERT_EQ(PrintAndWait(c.file), HS_OK);
    const Dots expected = ExpectedDots(c.file);
    const Dots printed = PrintedDots();
    ASSERT_EQ(printed.size(), expected.size());
    // Wine's GDI+ decodes with another JPEG library than Pillow: a few pixels
    // near the threshold may fall the other way.
    const bool otherDecoder = c.jpeg && test::UnderWine();
    const long allowed =
        otherDecoder ? static_cast<long>(expected.size() * expected[0].size() / 50) : 0;
    EXPECT_LE(DifferingDots(expected, printed), allowed);
  }
}

TEST_F(BitmapPrint, EachPathLogsItsSteps) {
  struct PathCase {
    const char* file;
    Entries entries;
  };
  const PathCase cases[] = {
      {"pil24_w8.bmp",
       {"PrintBitmapFile>>>BmpFileName:pil24_w8.bmp",
        "PrintBitmapFile>>>Print 24 bit colour format image to thread start.",
        "PrintBitmapFile>>>Print 24 bit format image to thread complete."}},
      {"pil1_dark_first.bmp",
       {"PrintBitmapFile>>>BmpFileName:pil1_dark_first.bmp",
        "PrintBitmapFile>>>Print monochrome bit format image to thread start.",
        "PrintBitmapFile>>>Print monochrome bit format image to thread complete."}},
      {"colour.jpg",
       {"PrintBitmapFile>>>BmpFileName:colour.jpg",
        "PrintBitmapFile>>>Start to send jpg image into the bitmap task.",
        "PrintBitmapFile>>Send JPG format image into the task complete."}},
  };
  Start();
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.file);
    StartRecording();
    CopyPicture(c.file);
    ASSERT_EQ(PrintAndWait(c.file), HS_OK);
    EXPECT_EQ(IntakeEntries(), c.entries);
  }
}

// The extension decides the path: the last four characters, letters in either case.
TEST_F(BitmapPrint, TheExtensionPicksThePath) {
  struct ExtensionCase {
    const char* name;
    const char* source;
    const char* firstEntry;  // the entry after the name
  };
  constexpr const char* kJpeg = "PrintBitmapFile>>>Start to send jpg image into the bitmap task.";
  constexpr const char* kBmp =
      "PrintBitmapFile>>>Print 24 bit colour format image to thread start.";
  constexpr const char* kOther = "PrintBitmapFile>>>The Graphic format not jpg or bmp format.";
  const ExtensionCase cases[] = {
      {"a.jpg", "colour.jpg", kJpeg},      {"a.JPG", "colour.jpg", kJpeg},
      {"a.Jpg", "colour.jpg", kJpeg},      {"a.jPg", "colour.jpg", kJpeg},
      {"a.BMP", "pil24_w8.bmp", kBmp},     {"a.bMp", "pil24_w8.bmp", kBmp},
      {"a.jpeg", "colour.jpg", kOther},    {"a.png", "colour.jpg", kOther},
      {"bmp", "pil24_w8.bmp", kOther},     {"a_jpg", "colour.jpg", kOther},
      {"a.jpg.txt", "colour.jpg", kOther}, {"", "colour.jpg", kOther},
  };
  Start();
  for (const ExtensionCase& c : cases) {
    SCOPED_TRACE(c.name);
    StartRecording();
    if (*c.name != '\0') CopyPicture(c.source, c.name);
    const bool printable = c.firstEntry != kOther;
    EXPECT_EQ(PrintAndWait(c.name), printable ? HS_OK : HS_FAIL);
    const Entries entries = IntakeEntries();
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries[1], c.firstEntry);
    if (!printable) {
      EXPECT_EQ(entries.size(), 2u);
    }
  }
}

struct RefusalCase {
  const char* what;
  const char* name;
  std::string bytes;  // the file's content; none is written when empty
  Entries entries;    // the intake's entries after the name
};

std::string Repeat(char c, std::size_t n) {
  return std::string(n, c);
}

// A baseline picture's headers, up to its scan, with its frame made 4096 × 4096.
std::string HeadersClaiming4096(const std::filesystem::path& jpeg) {
  std::string bytes = ReadWholeFile(jpeg.string());
  bytes.resize(bytes.find("\xFF\xDA"));
  const std::size_t frame = bytes.find("\xFF\xC0");
  EXPECT_NE(frame, std::string::npos) << "a baseline picture";
  bytes.replace(frame + 5, 4, "\x10\x00\x10\x00", 4);
  return bytes;
}

// Every file the steps cannot serve fails with HS_FAIL and a reason in the
// log, and leaves the ring, the task queue and the printer as they were.
TEST_F(BitmapPrint, FilesThatCannotBePrintedAreRefused) {
  constexpr const char* kJpegStart =
      "PrintBitmapFile>>>Start to send jpg image into the bitmap task.";
  constexpr const char* kJpegFailed = "PrintBitmapFile>>>The jpg format image load failed!";
  constexpr const char* kNotSupported = "PrintBitmapFile>>>Not support this kind of bitmap.";
  constexpr const char* kStart24 =
      "PrintBitmapFile>>>Print 24 bit colour format image to thread start.";
  constexpr const char* kStart1 =
      "PrintBitmapFile>>>Print monochrome bit format image to thread start.";
  const std::string palette("\0\0\0\0\xff\xff\xff\0", 8);
  const std::string longName = Repeat('n', 256) + ".bmp";  // 260 characters
  const RefusalCase cases[] = {
      {"an undecodable JPEG",
       "broken.jpg",
       "not a picture at all",
       {"PrintBitmapFile>>>Start to send jpg image into the bitmap task.",
        "PrintBitmapFile>>>The jpg format image load failed!"}},
      // Cut short, or its headers alone claiming the largest printable
      // size: never printed with made-up rows.
      {"a JPEG cut short",
       "cut.jpg",
       ReadWholeFile(Pictures() / "cut_bottom.jpg"),
       {kJpegStart, kJpegFailed}},
      {"a JPEG's headers alone",
       "claims.jpg",
       HeadersClaiming4096(Pictures() / "colour.jpg"),
       {kJpegStart, kJpegFailed}},
      {"a JPEG wider than any printer",
       "wide.jpg",
       ReadWholeFile(Pictures() / "wide.jpg"),
       {"PrintBitmapFile>>>Start to send jpg image into the bitmap task.",
        "PrintBitmapFile>>>Refused: picture size out of range"}},
      {"a missing BMP", "missing.bmp", "", {"PrintBitmapFile>>Can not open bitmap image file"}},
      {"an 8-bit BMP",
       "eight.bmp",
       BmpBytes({.bitCount = 8}, Repeat('\0', 1024), 16),
       {kNotSupported}},
      {"a 32-bit BMP", "wide.bmp", BmpBytes({.bitCount = 32}, "", 64), {kNotSupported}},
      {"a file shorter than its headers",
       "short.bmp",
       "BM" + Repeat('\0', 30),
       {"PrintBitmapFile>>>Refused: file shorter than its headers"}},
      {"a name of 260 characters",
       longName.c_str(),
       "",
       {"PrintBitmapFile>>>Refused: file name of 260 characters or more"}},
      {"height 0",
       "h0.bmp",
       BmpBytes({.height = 0}, "", 0),
       {kStart24, "PrintRasterBitmap>>>Refused: height 0"}},
      {"a negative height",
       "top_down.bmp",
       BmpBytes({.height = -2}, "", 48),
       {kStart24, "ConvertToMonochrome>>>Refused: negative height"}},
      {"width 0",
       "w0.bmp",
       BmpBytes({.width = 0}, "", 48),
       {kStart24, "ConvertToMonochrome>>>Refused: width out of range"}},
      {"a negative width",
       "wneg.bmp",
       BmpBytes({.width = -8}, "", 48),
       {kStart24, "ConvertToMonochrome>>>Refused: width out of range"}},
      {"wider than any printer",
       "w5000.bmp",
       BmpBytes({.width = 5000}, "", 48),
       {kStart24, "ConvertToMonochrome>>>Refused: width out of range"}},
      {"sizes whose product overflows",
       "huge.bmp",
       BmpBytes({.width = 4096, .height = 0x7fffffff}, "", 48),
       {kStart24, "ConvertToMonochrome>>>Refused: height out of range"}},
      {"too many pixels",
       "many.bmp",
       BmpBytes({.width = 4096, .height = 32768}, "", 48),
       {kStart24, "ConvertToMonochrome>>>Refused: too many pixels"}},
      {"compressed",
       "rle.bmp",
       BmpBytes({.compression = 1}, "", 48),
       {kStart24, "ConvertToMonochrome>>>Refused: compressed"}},
      {"pixels beyond the end",
       "far.bmp",
       BmpBytes({.offBits = 5000}, "", 48),
       {kStart24, "ConvertToMonochrome>>>Refused: pixel data beyond the end of the file"}},
      // A file cut short is refused, never printed with white rows: 54 bytes
      // that claim 512 × 32768 pixels would be 4 m of blank paper.
      {"a 24-bit file of its headers alone",
       "claims.bmp",
       BmpBytes({.width = 512, .height = 32768}, "", 0),
       {kStart24, "ConvertToMonochrome>>>Refused: pixel data beyond the end of the file"}},
      {"a 24-bit file a byte short",
       "cut24.bmp",
       BmpBytes({}, "", 47),
       {kStart24, "ConvertToMonochrome>>>Refused: pixel data beyond the end of the file"}},
      {"a one-bit file without its top row",
       "cut1.bmp",
       BmpBytes({.width = 32, .height = 4, .bitCount = 1, .offBits = 62}, palette, 12),
       {kStart1, "PrintRasterBitmap>>>Refused: pixel data beyond the end of the file"}},
      {"one-bit height 0",
       "mono_h0.bmp",
       BmpBytes({.height = 0, .bitCount = 1, .offBits = 62}, palette, 0),
       {kStart1, "PrintRasterBitmap>>>Refused: height 0"}},
      {"one-bit row shorter than the width",
       "mono_short_row.bmp",
       BmpBytes({.width = 64, .height = 4, .bitCount = 1, .sizeImage = 16, .offBits = 62}, palette,
                16),
       {kStart1, "PrintRasterBitmap>>>Refused: row length shorter than the width"}},
      {"one-bit negative height",
       "mono_top_down.bmp",
       BmpBytes({.height = -4, .bitCount = 1, .offBits = 62}, palette, 16),
       {kStart1, "PrintRasterBitmap>>>Refused: negative height"}},
      {"one-bit without its palette",
       "mono_no_palette.bmp",
       BmpBytes({.height = 1, .bitCount = 1, .offBits = 54}, "", 0),
       {kStart1, "PrintRasterBitmap>>>Refused: shorter than its palette"}},
  };
  Start();
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.what);
    StartRecording();
    if (!c.bytes.empty()) WriteFile(c.name, c.bytes);
    uint32_t writeNo = 0;
    {
      platform::LockGuard hold(printer::CSBitmap);
      writeNo = printer::gPrintQueue.raster.WriteNo();
    }
    const uint32_t pending = printer::gPrintQueue.tasks.PendingCount();
    EXPECT_EQ(printer::PrintBitmapFile(c.name), HS_FAIL);
    Entries entries = RefusalEntries();
    ASSERT_FALSE(entries.empty());
    const std::string name(c.name);
    EXPECT_EQ(entries.front(), "PrintBitmapFile>>>BmpFileName:" +
                                   (name.size() < 260 ? name : name.substr(0, 259) + "..."));
    entries.erase(entries.begin());
    EXPECT_EQ(entries, c.entries);
    platform::LockGuard hold(printer::CSBitmap);
    EXPECT_EQ(printer::gPrintQueue.raster.WriteNo(), writeNo);
    EXPECT_EQ(printer::gPrintQueue.tasks.PendingCount(), pending);
  }
}

// A name is logged without its control characters and cut at the longest
// name handled: it cannot begin an entry of its own, nor fill the log.
TEST_F(BitmapPrint, NamesAreLoggedAsText) {
  Start();
  const std::string forged = "a\r\n2027-01-04 12:00:00 PrintBitmapFile>>>forged\t\x7F.bmp";
  const std::string huge = Repeat('n', 1 << 20) + ".bmp";
  struct Case {
    std::string name;
    std::string logged;
    const char* refusal;
  } cases[] = {
      {forged, "a??2027-01-04 12:00:00 PrintBitmapFile>>>forged??.bmp",
       "PrintBitmapFile>>Can not open bitmap image file"},
      {huge, Repeat('n', 259) + "...",
       "PrintBitmapFile>>>Refused: file name of 260 characters or more"},
  };
  for (const Case& c : cases) {
    StartRecording();
    EXPECT_EQ(printer::PrintBitmapFile(c.name.c_str()), HS_FAIL);
    const Entries entries = IntakeEntries();
    EXPECT_EQ(entries, (Entries{"PrintBitmapFile>>>BmpFileName:" + c.logged, c.refusal}));
  }
}

TEST_F(BitmapPrint, ANameOf259CharactersIsTried) {
  Start();
  const std::string name = Repeat('n', 255) + ".bmp";
  EXPECT_EQ(printer::PrintBitmapFile(name.c_str()), HS_FAIL);
  const Entries entries = IntakeEntries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1], "PrintBitmapFile>>Can not open bitmap image file");
}

TEST_F(BitmapPrint, ANotReadyPrinterFailsBeforeTheName) {
  Start();
  ASSERT_TRUE(printer_.setStatus("16"));
  ASSERT_TRUE(WaitReady(false));
  StartRecording();
  CopyPicture("pil24_w8.bmp");
  EXPECT_EQ(printer::PrintBitmapFile("pil24_w8.bmp"), HS_FAIL);
  EXPECT_EQ(IntakeEntries(), Entries{"PrintBitmapFile>>>Printer not ready!"});
}

// The working files stay for the caller to look at; the JPEG's 24-bit file
// has the plain layout and the decoded rows, greyscale pictures brought to 24
// bits too, a tall picture (decoded in strips) with every strip in its place.
TEST_F(BitmapPrint, TheWorkingFilesRemain) {
  Start();
  for (const char* jpeg : {"colour.jpg", "grey.jpg", "tall.jpg"}) {
    SCOPED_TRACE(jpeg);
    CopyPicture(jpeg);
    ASSERT_EQ(PrintAndWait(jpeg), HS_OK);
    const std::string bmp24 = ReadWholeFile((dir_.Path() / "jpgbmp24.bmp").string());
    const std::string mono = ReadWholeFile((dir_.Path() / "monochrome.bmp").string());
    ASSERT_GE(bmp24.size(), 54u);
    ASSERT_GE(mono.size(), 62u);
    const auto u32 = [](const std::string& b, std::size_t at) {
      return static_cast<uint32_t>(static_cast<uint8_t>(b[at]) |
                                   static_cast<uint8_t>(b[at + 1]) << 8 |
                                   static_cast<uint8_t>(b[at + 2]) << 16 |
                                   static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24);
    };
    EXPECT_EQ(u32(bmp24, 10), 54u);  // bfOffBits
    EXPECT_EQ(u32(bmp24, 14), 40u);  // biSize
    EXPECT_EQ(static_cast<uint8_t>(bmp24[28]), 24);
    const uint32_t width = u32(bmp24, 18), height = u32(bmp24, 22);
    const uint32_t stride = (width * 3 + 3) / 4 * 4;
    ASSERT_EQ(bmp24.size(), 54 + stride * height);
    if (!test::UnderWine()) {
      // The same libjpeg-turbo as Pillow's: every row in its place, bottom-up
      // BGR, padding zero.
      const std::string rgb = ReadWholeFile(Pictures() / (std::string(jpeg) + ".rgb"));
      ASSERT_EQ(rgb.size(), std::size_t{width} * height * 3);
      std::string expected(stride * height, '\0');
      for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
          for (uint32_t channel = 0; channel < 3; ++channel)
            expected[(height - 1 - y) * stride + x * 3 + channel] =
                rgb[(y * width + x) * 3 + 2 - channel];
      EXPECT_TRUE(bmp24.compare(54, std::string::npos, expected) == 0);
    }
    EXPECT_EQ(u32(mono, 10), 62u);
    EXPECT_EQ(u32(mono, 14), 40u);
    EXPECT_EQ(static_cast<uint8_t>(mono[28]), 1);
  }
}

// With every slot of the queue holding a task the worker has not taken, the
// call waits until one is free, however long that takes. The test stands in
// for the worker while it keeps the real one off the port.
TEST_F(BitmapPrint, AFullQueueIsWaitedFor) {
  Start();
  CopyPicture("pil24_w8.bmp");
  {
    // The worker cannot begin a cycle while the port's lock is held here.
    platform::LockGuard port(printer::CSPrinterPort);
    for (uint32_t i = 0; i < printer::kTaskSlots; ++i)
      printer::gPrintQueue.tasks.Post(printer::TASK_CUT_PAPER);
    std::atomic<int> result{-1};
    test::TestThread caller([&] { result = printer::PrintBitmapFile("pil24_w8.bmp"); });
    test::PauseMs(300);
    EXPECT_EQ(result, -1) << "returned with no free slot";
    ASSERT_TRUE(printer::gPrintQueue.tasks.Take().has_value());
    caller.join();
    EXPECT_EQ(result, HS_OK);
    // The cuts go; the bitmap task, posted last, stays for the worker.
    for (uint32_t i = 1; i < printer::kTaskSlots; ++i) {
      const auto task = printer::gPrintQueue.tasks.Take();
      ASSERT_TRUE(task.has_value());
      EXPECT_EQ(task->kind, printer::TASK_CUT_PAPER);
    }
    EXPECT_EQ(printer::gPrintQueue.tasks.PendingCount(), 1u);
  }
  EXPECT_TRUE(WaitForEntry("PrintBitmap-thread>>> -------Printing bitmap End -----"));
  EXPECT_EQ(DifferingDots(ExpectedDots("pil24_w8.bmp"), PrintedDots()), 0);
}

}  // namespace
}  // namespace kestrune::testing
