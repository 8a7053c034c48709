#pragma once
// Pictures printed through the library's core to the printer simulator. The
// test runs in the folder of pictures that bitmap_images.py made (each with
// the dots an independent reader expects); every test works in a fresh
// directory of its own, where the library writes its working files.
#include <filesystem>
#include <string>
#include <vector>

#include "bitmap_dots.h"
#include "printer_sim_fixture.h"

namespace kestrune::testing {

class BitmapSimTest : public PrinterSimTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The folder of pictures, as found at the start of the program.
  static const std::filesystem::path& Pictures();
  // Copies a picture into the working directory under `as` (its own name when empty).
  void CopyPicture(const std::string& name, const std::string& as = "");
  void WriteFile(const std::string& name, const std::string& bytes);
  // What bitmap_images.py says the picture prints as.
  static Dots ExpectedDots(const std::string& name);

  // PrintBitmapFile and, when it succeeds, the wait until the worker has sent
  // the image.
  int PrintAndWait(const std::string& name);
  // The dots of every raster image the printer decoded since the recording start.
  Dots PrintedDots();

  std::vector<std::string> IntakeEntries() const { return EntriesOf(Log(), "PrintBitmapFile>"); }

 private:
  std::filesystem::path previous_;
};

std::string ReadWholeFile(const std::filesystem::path& path);

// A BMP file's first 54 bytes with the given fields (the rest plain), then `pixels`.
struct BmpFields {
  int32_t width = 8;
  int32_t height = 2;
  uint16_t bitCount = 24;
  uint32_t compression = 0;
  uint32_t sizeImage = 0;
  uint32_t offBits = 54;
  uint32_t infoSize = 40;
};
std::string BmpBytes(const BmpFields& fields, const std::string& palette, std::size_t pixelBytes);

}  // namespace kestrune::testing
