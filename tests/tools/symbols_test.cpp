// Barcodes and 2-D codes as the printer draws them: each symbology written to a
// picture and read back by zbar's zbarimg (a decoder nobody here wrote) with
// its payload exact, the printers' dot geometry, and the data a printer
// refuses to print.
#include "symbols/symbols.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <set>

#include "support/temp_dir.h"

namespace kestrune::symbols {
namespace {

// The symbol on white paper with a quiet zone, as a binary PGM.
void WritePgm(const Symbol& symbol, const std::string& path) {
  const int margin = 40;
  int width = symbol.width + 2 * margin, height = symbol.height + 2 * margin;
  std::ofstream out(path, std::ios::binary);
  out << "P5\n" << width << " " << height << "\n255\n";
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      int sx = x - margin, sy = y - margin;
      bool ink = sx >= 0 && sy >= 0 && sx < symbol.width && sy < symbol.height &&
                 symbol.ink[size_t(sy) * symbol.width + sx];
      out.put(ink ? char(0) : char(255));
    }
  }
}

// zbarimg's "TYPE:payload" lines for a picture, every symbology it knows on.
std::string ZbarRead(const std::string& path) {
  std::string command =
      "zbarimg -q -Supca.enable -Supce.enable -Si25.enable -Scodabar.enable "
      "-Scode93.enable -Sean8.enable '" +
      path + "' 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string text;
  std::array<char, 4096> chunk;
  size_t n;
  while (pipe && (n = fread(chunk.data(), 1, chunk.size(), pipe.get())) > 0)
    text.append(chunk.data(), n);
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

SymbolRequest Request(SymbolKind kind, std::string data, int module_width = 2) {
  SymbolRequest request{kind, std::move(data)};
  request.module_width = module_width;
  request.height = 80;
  return request;
}

struct ReadBack {
  SymbolRequest request;
  const char* zbar;  // what zbarimg reads
  const char* hri;
  const char* transcript;
};

TEST(SymbolsTest, EachSymbologyReadsBackExactly) {
  SymbolRequest qr_h = Request(SymbolKind::kQrCode, "https://example.com/r?id=42&sum=12.50", 4);
  qr_h.error_correction = 51;
  SymbolRequest qr_model1 = Request(SymbolKind::kQrCode, "KESTRUNE", 3);
  qr_model1.qr_model = 49;
  const ReadBack cases[] = {
      {Request(SymbolKind::kUpcA, "01234567890"), "UPC-A:012345678905", "012345678905",
       "UPC-A 012345678905"},
      {Request(SymbolKind::kUpcA, "012345678905", 3), "UPC-A:012345678905", "012345678905",
       "UPC-A 012345678905"},
      {Request(SymbolKind::kUpcE, "0123456"), "UPC-E:01234565", "01234565", "UPC-E 01234565"},
      {Request(SymbolKind::kUpcE, "123456"), "UPC-E:01234565", "01234565", "UPC-E 01234565"},
      {Request(SymbolKind::kUpcE, "01234565"), "UPC-E:01234565", "01234565", "UPC-E 01234565"},
      {Request(SymbolKind::kUpcE, "01200000345"), "UPC-E:01234505", "01234505", "UPC-E 01234505"},
      {Request(SymbolKind::kEan13, "590123412345"), "EAN-13:5901234123457", "5901234123457",
       "EAN-13 5901234123457"},
      {Request(SymbolKind::kEan13, "5901234123457", 3), "EAN-13:5901234123457", "5901234123457",
       "EAN-13 5901234123457"},
      {Request(SymbolKind::kEan8, "9638507"), "EAN-8:96385074", "96385074", "EAN-8 96385074"},
      {Request(SymbolKind::kEan8, "96385074"), "EAN-8:96385074", "96385074", "EAN-8 96385074"},
      {Request(SymbolKind::kCode39, "KESTRUNE-42 $/"), "CODE-39:KESTRUNE-42 $/", "*KESTRUNE-42 $/*",
       "CODE39 *KESTRUNE-42 $/*"},
      {Request(SymbolKind::kCode39, "*AB12*"), "CODE-39:AB12", "*AB12*", "CODE39 *AB12*"},
      {Request(SymbolKind::kItf, "12345678"), "I2/5:12345678", "12345678", "ITF 12345678"},
      {Request(SymbolKind::kCodabar, "A40156B"), "Codabar:A40156B", "A40156B", "CODABAR A40156B"},
      {Request(SymbolKind::kCodabar, "c12-34.5:6$+d", 3), "Codabar:C12-34.5:6$+D", "C12-34.5:6$+D",
       "CODABAR C12-34.5:6$+D"},
      {Request(SymbolKind::kCode93, "KESTRUNE 93"), "CODE-93:KESTRUNE 93", "KESTRUNE 93",
       "CODE93 KESTRUNE 93"},
      {Request(SymbolKind::kCode93, "Total: 12.50"), "CODE-93:Total: 12.50", "Total: 12.50",
       "CODE93 Total: 12.50"},
      {Request(SymbolKind::kCode128, "{BKestrune-128"), "CODE-128:Kestrune-128", "Kestrune-128",
       "CODE128 Kestrune-128"},
      {Request(SymbolKind::kCode128, "{AABC{C\x0c\x22\x38"), "CODE-128:ABC123456", "ABC123456",
       "CODE128 ABC123456"},
      {Request(SymbolKind::kCode128, std::string("{C\x00\x63\x07", 5)), "CODE-128:009907", "009907",
       "CODE128 009907"},
      {Request(SymbolKind::kCode128, "{B{{x}{SA"), "CODE-128:{x}A", "{x}A", "CODE128 {x}A"},
      {Request(SymbolKind::kCode128, "{AAB{Sc"), "CODE-128:ABc", "ABc", "CODE128 ABc"},
      {Request(SymbolKind::kQrCode, "https://example.com/receipt/0042", 3),
       "QR-Code:https://example.com/receipt/0042", "", "QR https://example.com/receipt/0042"},
      {qr_h, "QR-Code:https://example.com/r?id=42&sum=12.50", "",
       "QR https://example.com/r?id=42&sum=12.50"},
      {qr_model1, "QR-Code:KESTRUNE", "", "QR KESTRUNE"},
  };
  test::TempDir dir;
  int n = 0;
  for (const ReadBack& c : cases) {
    SCOPED_TRACE(c.transcript);
    std::string why;
    auto symbol = DrawSymbol(c.request, &why);
    ASSERT_TRUE(symbol) << why;
    ASSERT_EQ(symbol->ink.size(), size_t(symbol->width) * symbol->height);
    EXPECT_EQ(symbol->hri, c.hri);
    EXPECT_EQ(symbol->transcript, c.transcript);
    std::string path = dir.File("symbol" + std::to_string(n++) + ".pgm");
    WritePgm(*symbol, path);
    EXPECT_EQ(ZbarRead(path), c.zbar);
  }
}

// The widths of the dark and light runs along a barcode's first row.
std::multiset<int> RunWidths(const Symbol& symbol) {
  std::multiset<int> widths;
  int run = 1;
  for (int x = 1; x <= symbol.width; ++x) {
    if (x < symbol.width && symbol.ink[x] == symbol.ink[x - 1]) {
      ++run;
      continue;
    }
    widths.insert(run);
    run = 1;
  }
  return widths;
}

TEST(SymbolsTest, BarsInThePrintersDots) {
  // Modules of n dots, bars as tall as GS h; EAN-13 is 95 modules.
  auto ean = DrawSymbol(Request(SymbolKind::kEan13, "590123412345", 3), nullptr);
  ASSERT_TRUE(ean);
  EXPECT_EQ(ean->width, 95 * 3);
  EXPECT_EQ(ean->height, 80);
  EXPECT_EQ(ean->ink.front(), 1) << "no quiet zone: the symbol starts with its first bar";
  EXPECT_EQ(ean->ink.back(), 1);
  for (int w : RunWidths(*ean)) EXPECT_EQ(w % 3, 0) << w;
  // CODE39, ITF and CODABAR: narrow elements of n dots, wide ones of 2.5 n.
  for (SymbolKind kind : {SymbolKind::kCode39, SymbolKind::kItf, SymbolKind::kCodabar}) {
    const char* data = kind == SymbolKind::kCodabar ? "A123B" : "1234";
    for (auto [n, wide] : {std::pair{2, 5}, {3, 8}, {4, 10}, {6, 15}}) {
      auto symbol = DrawSymbol(Request(kind, data, n), nullptr);
      ASSERT_TRUE(symbol);
      std::set<int> distinct;
      for (int w : RunWidths(*symbol)) distinct.insert(w);
      EXPECT_EQ(distinct, (std::set<int>{n, wide})) << SymbolKindName(kind) << " n=" << n;
    }
  }
}

TEST(SymbolsTest, QrModulesAreSquaresOfTheModuleSize) {
  for (int size : {1, 3, 8}) {
    auto qr = DrawSymbol(Request(SymbolKind::kQrCode, "KESTRUNE", size), nullptr);
    ASSERT_TRUE(qr);
    EXPECT_EQ(qr->width, 21 * size) << "version 1 is 21 modules wide";
    EXPECT_EQ(qr->height, qr->width);
  }
  // Model 51, the Micro QR code: 11 to 17 modules a side, one finder pattern.
  SymbolRequest micro = Request(SymbolKind::kQrCode, "12345", 2);
  micro.qr_model = 51;
  auto small = DrawSymbol(micro, nullptr);
  ASSERT_TRUE(small);
  EXPECT_EQ(small->width, small->height);
  EXPECT_GE(small->width, 11 * 2);
  EXPECT_LE(small->width, 17 * 2);
  EXPECT_EQ(small->transcript, "Micro QR 12345");
  // More error correction, more modules for the same data.
  SymbolRequest low = Request(SymbolKind::kQrCode, std::string(60, 'k'), 1);
  SymbolRequest high = low;
  low.error_correction = 48;
  high.error_correction = 51;
  EXPECT_LT(DrawSymbol(low, nullptr)->width, DrawSymbol(high, nullptr)->width);
}

// The start pattern of every PDF417 row, and the stop pattern, in modules.
constexpr char kPdf417Start[] = "11111111010101000";
constexpr char kPdf417Stop[] = "111111101000101001";

std::string ModulesAt(const Symbol& symbol, int y, int x, int count, int module_width) {
  std::string modules;
  for (int i = 0; i < count; ++i)
    modules += symbol.ink[size_t(y) * symbol.width + x + i * module_width] ? '1' : '0';
  return modules;
}

TEST(SymbolsTest, Pdf417RowsColumnsAndPatterns) {
  // zbar reads no PDF417: its size, its rows and their start and stop patterns
  // are checked instead.
  SymbolRequest request = Request(SymbolKind::kPdf417, "Kestrune receipt 0042, total 12.50", 2);
  request.height = 3;
  request.error_correction = 50;  // level 2
  request.pdf417_columns = 4;
  std::string why;
  auto symbol = DrawSymbol(request, &why);
  ASSERT_TRUE(symbol) << why;
  EXPECT_EQ(symbol->transcript, "PDF417 Kestrune receipt 0042, total 12.50");
  const int modules = 17 * (4 + 4) + 1;  // start, left indicator, 4 columns, right, stop
  EXPECT_EQ(symbol->width, modules * 2);
  const int row_dots = 3 * 2;
  ASSERT_EQ(symbol->height % row_dots, 0);
  int rows = symbol->height / row_dots;
  EXPECT_GE(rows, 3);
  EXPECT_LE(rows, 90);
  for (int row = 0; row < rows; ++row) {
    for (int y = row * row_dots; y < (row + 1) * row_dots; ++y) {
      EXPECT_EQ(ModulesAt(*symbol, y, 0, 17, 2), kPdf417Start) << "row " << row;
      EXPECT_EQ(ModulesAt(*symbol, y, (modules - 18) * 2, 18, 2), kPdf417Stop) << "row " << row;
    }
  }
  // Level 0 and 48 are one level; more columns, fewer rows.
  SymbolRequest level0 = request, wide = request;
  level0.error_correction = 0;
  request.error_correction = 48;
  wide.pdf417_columns = 8;
  EXPECT_EQ(DrawSymbol(level0, nullptr)->ink, DrawSymbol(request, nullptr)->ink);
  EXPECT_LT(DrawSymbol(wide, nullptr)->height, symbol->height);
}

TEST(SymbolsTest, UpcEOfAnElevenDigitUpcAIsItsShortForm) {
  // Each of the four ways of suppressing zeros, against the 7-digit form.
  const std::pair<const char*, const char*> cases[] = {
      {"01200000345", "0123450"},
      {"01230000045", "0123453"},
      {"01234000005", "0123454"},
      {"01234500007", "0123457"},
  };
  for (auto [upc_a, upc_e] : cases) {
    auto longer = DrawSymbol(Request(SymbolKind::kUpcE, upc_a), nullptr);
    auto shorter = DrawSymbol(Request(SymbolKind::kUpcE, upc_e), nullptr);
    ASSERT_TRUE(longer && shorter) << upc_a;
    EXPECT_EQ(longer->ink, shorter->ink) << upc_a;
    EXPECT_EQ(longer->hri, shorter->hri) << upc_a;
  }
}

TEST(SymbolsTest, DataThePrinterRefuses) {
  SymbolRequest model3 = Request(SymbolKind::kQrCode, "x");
  model3.qr_model = 52;  // no such model
  SymbolRequest qr_level = Request(SymbolKind::kQrCode, "x");
  qr_level.error_correction = 52;
  SymbolRequest no_width = Request(SymbolKind::kEan13, "590123412345", 0);
  SymbolRequest no_height = Request(SymbolKind::kEan13, "590123412345");
  no_height.height = 0;
  SymbolRequest pdf_level = Request(SymbolKind::kPdf417, "x");
  pdf_level.height = 3;
  pdf_level.error_correction = 57;
  SymbolRequest pdf_columns = Request(SymbolKind::kPdf417, "x");
  pdf_columns.height = 3;
  pdf_columns.pdf417_columns = 31;
  const SymbolRequest cases[] = {
      Request(SymbolKind::kUpcA, "0123456789"),      // 10 digits
      Request(SymbolKind::kUpcA, "0123456789a"),     // a letter
      Request(SymbolKind::kUpcA, "012345678901"),    // a wrong check digit
      Request(SymbolKind::kUpcE, "11234567"),        // number system 1
      Request(SymbolKind::kUpcE, "01234567890"),     // no UPC-E form
      Request(SymbolKind::kUpcE, "01234564"),        // a wrong check digit
      Request(SymbolKind::kEan13, "5901234123450"),  // a wrong check digit
      Request(SymbolKind::kEan13, "59012341234"),    // 11 digits
      Request(SymbolKind::kEan8, "963850"),          // 6 digits
      Request(SymbolKind::kEan8, "96385070"),        // a wrong check digit
      Request(SymbolKind::kCode39, "abc"),           // lower case
      Request(SymbolKind::kCode39, "A*B"),           // a star inside
      Request(SymbolKind::kCode39, ""),
      Request(SymbolKind::kItf, "12345"),  // odd
      Request(SymbolKind::kItf, "12AB"),
      Request(SymbolKind::kCodabar, "40156"),  // no start and stop
      Request(SymbolKind::kCodabar, "A40E56B"),
      Request(SymbolKind::kCode93, "caf\xe9"),
      Request(SymbolKind::kCode93, ""),
      Request(SymbolKind::kCode128, "ABC"),    // no code set
      Request(SymbolKind::kCode128, "{B"),     // no characters
      Request(SymbolKind::kCode128, "{Cd"),    // 100 in code set C
      Request(SymbolKind::kCode128, "{Aabc"),  // lower case in code set A
      Request(SymbolKind::kCode128, "{Bx{"),   // ends in a prefix
      Request(SymbolKind::kCode128, "{Bx{Z"),  // no such prefix
      Request(SymbolKind::kCode128, "{B{1x"),  // FNC1
      Request(SymbolKind::kQrCode, ""),
      model3,
      qr_level,
      no_width,
      no_height,
      Request(SymbolKind::kPdf417, ""),
      pdf_level,
      pdf_columns,
  };
  for (const SymbolRequest& request : cases) {
    std::string why;
    auto symbol = DrawSymbol(request, &why);
    EXPECT_FALSE(symbol) << SymbolKindName(request.kind) << " " << request.data;
    EXPECT_FALSE(why.empty()) << request.data;
  }
}

}  // namespace
}  // namespace kestrune::symbols
