#include "bitmap_sim_fixture.h"

#include <fstream>
#include <sstream>

#include "kestrune/kestrune.h"
#include "printer/image_intake.h"
#include "printer/print_queue.h"

namespace kestrune::testing {

const std::filesystem::path& BitmapSimTest::Pictures() {
  static const std::filesystem::path pictures = std::filesystem::current_path();
  return pictures;
}

void BitmapSimTest::SetUp() {
  Pictures();
  PrinterSimTest::SetUp();
  previous_ = std::filesystem::current_path();
  std::filesystem::current_path(dir_.Path());
}

void BitmapSimTest::TearDown() {
  std::filesystem::current_path(previous_);
  PrinterSimTest::TearDown();
}

void BitmapSimTest::CopyPicture(const std::string& name, const std::string& as) {
  std::filesystem::copy_file(Pictures() / name, dir_.Path() / (as.empty() ? name : as),
                             std::filesystem::copy_options::overwrite_existing);
}

void BitmapSimTest::WriteFile(const std::string& name, const std::string& bytes) {
  std::ofstream(dir_.Path() / name, std::ios::binary) << bytes;
}

Dots BitmapSimTest::ExpectedDots(const std::string& name) {
  return DotsFile(Pictures(), name);
}

int BitmapSimTest::PrintAndWait(const std::string& name) {
  constexpr const char* kEnd = "PrintBitmap-thread>>> -------Printing bitmap End -----";
  const long printed = CountOf(Log(), kEnd);
  const int result = printer::PrintBitmapFile(name.c_str());
  if (result == HS_OK) {
    EXPECT_TRUE(WaitForEntry(kEnd, printed + 1, 30000)) << name;
  }
  return result;
}

Dots BitmapSimTest::PrintedDots() {
  EXPECT_TRUE(printer_.sync());
  return RasterDots(printer_.received());
}

std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

namespace {

void Put(std::string& bytes, std::size_t at, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

}  // namespace

std::string BmpBytes(const BmpFields& fields, const std::string& palette, std::size_t pixelBytes) {
  std::string bytes(14 + fields.infoSize, '\0');
  bytes[0] = 'B';
  bytes[1] = 'M';
  Put(bytes, 2, static_cast<uint32_t>(bytes.size() + palette.size() + pixelBytes), 4);
  Put(bytes, 10, fields.offBits, 4);
  Put(bytes, 14, fields.infoSize, 4);
  Put(bytes, 18, static_cast<uint32_t>(fields.width), 4);
  Put(bytes, 22, static_cast<uint32_t>(fields.height), 4);
  Put(bytes, 26, 1, 2);
  Put(bytes, 28, fields.bitCount, 2);
  Put(bytes, 30, fields.compression, 4);
  Put(bytes, 34, fields.sizeImage, 4);
  return bytes + palette + std::string(pixelBytes, '\x55');
}

}  // namespace kestrune::testing
