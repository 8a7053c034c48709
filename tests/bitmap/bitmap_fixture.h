#pragma once
// The printer log on in a temporary directory that is also the working
// directory (where "monochrome.bmp" goes), and an empty bitmap ring before and
// after.
#include <filesystem>
#include <string>

#include "printer/print_queue.h"
#include "printer/printer_fixture.h"
#include "printer/raster_blocks.h"
#include "support/file_contents.h"

namespace kestrune::test {

class BitmapTest : public PrinterBookkeepingTest {
 protected:
  void SetUp() override {
    PrinterBookkeepingTest::SetUp();
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.Path());
    printer::gPrintQueue.raster.Free();
    printer::gPrintQueue.Reset();
  }
  void TearDown() override {
    printer::SetBlockAllocator(nullptr);
    printer::gPrintQueue.raster.Free();
    std::filesystem::current_path(previous_);
    PrinterBookkeepingTest::TearDown();
  }
  std::string Monochrome() const { return ReadBytes(dir_.File("monochrome.bmp")); }

  std::filesystem::path previous_;
};

}  // namespace kestrune::test
