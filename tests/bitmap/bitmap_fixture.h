#pragma once
// The printer log on in a temporary directory that is also the working
// directory (where "monochrome.bmp" goes), and an empty bitmap ring before and
// after.
#include <filesystem>
#include <string>

#include "bitmap/bitmap_ring.h"
#include "printer/printer_fixture.h"
#include "support/file_contents.h"

namespace kestrune::test {

class BitmapTest : public PrinterBookkeepingTest {
 protected:
  void SetUp() override {
    PrinterBookkeepingTest::SetUp();
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.Path());
    bitmap::FreeBitmapRing();
    bitmap::ResetBitmapRing();
  }
  void TearDown() override {
    bitmap::SetBlockAllocator(nullptr);
    bitmap::FreeBitmapRing();
    std::filesystem::current_path(previous_);
    PrinterBookkeepingTest::TearDown();
  }
  std::string Monochrome() const { return ReadBytes(dir_.File("monochrome.bmp")); }

  std::filesystem::path previous_;
};

}  // namespace kestrune::test
