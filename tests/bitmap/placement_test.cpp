// Buffers that go to or come from a file lie at addresses congruent to their
// offset in it modulo 4096, where the system's copy between the file's cached
// pages and them runs at full speed (bitmap/aligned_buffer.h): the reads of a
// picture from its pixel offset, the one-bit rows of "monochrome.bmp" (62) and
// the 24-bit rows of "jpgbmp24.bmp" (54), whatever the file's layout and
// wherever the heap puts the memory. The image library alone, without the
// printer.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "bitmap/aligned_buffer.h"
#include "bitmap/monochrome.h"
#include "bitmap/picture.h"
#include "bitmap/raster.h"
#include "bitmap/workspace.h"
#include "bmp_bytes.h"
#include "support/file_contents.h"
#include "support/temp_dir.h"

namespace kestrune::test {
namespace {

uintptr_t InPage(const void* address) {
  return reinterpret_cast<uintptr_t>(address) % bitmap::AlignedBuffer::kPageSize;
}

TEST(AlignedBufferTest, PlacedForEveryOffsetAndKeptWhenPlacedAgain) {
  bitmap::AlignedBuffer buffer;
  const uint64_t offsets[] = {0, 54, 62, 4095, 4096 + 54, 1234567, 4096 * 3 + 1};
  for (std::size_t size : {std::size_t{1}, std::size_t{5000}, std::size_t{300000}}) {
    for (uint64_t offset : offsets) {
      ASSERT_TRUE(buffer.ReserveFor(size, offset));
      EXPECT_EQ(InPage(buffer.data()), offset % 4096) << size << " at " << offset;
      EXPECT_EQ(buffer.size(), size);
      std::memset(buffer.data(), 0x5A, size + bitmap::AlignedBuffer::kSlack);  // all of it ours
    }
    ASSERT_TRUE(buffer.Reserve(size));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.data()) % bitmap::AlignedBuffer::kAlignment, 0u);
  }
}

struct GapCase {
  uint32_t gap;  // bytes between the headers and the pixels
};

// A temporary directory that is also the working directory, where
// "monochrome.bmp" goes.
class PlacementTest : public ::testing::TestWithParam<GapCase> {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.Path());
  }
  void TearDown() override { std::filesystem::current_path(previous_); }

  TempDir dir_;
  std::filesystem::path previous_;
};

TEST_P(PlacementTest, TheConversionReadsAndWritesPlacedBuffers) {
  const uint32_t gap = GetParam().gap;
  WriteBytes(
      dir_.File("source.bmp"),
      BmpFile({.width = 33, .height = 7, .gap = gap, .pixels = Rows24(33, 7, [](int x, int y) {
                                                       return (x + y) % 3 ? 0 : ~0u;
                                                     })}));
  bitmap::Workspace work;
  bitmap::ConvertResult result = bitmap::ConvertToMonochrome(dir_.File("source.bmp").c_str(), work);
  ASSERT_TRUE(result.written);
  EXPECT_EQ(InPage(work.read.data()), (54 + gap) % 4096);
  EXPECT_EQ(InPage(result.image.rows.data()), 62u);
}

TEST_P(PlacementTest, TheEncoderReadsIntoAPlacedBuffer) {
  const uint32_t gap = GetParam().gap;
  WriteBytes(dir_.File("image.bmp"),
             BmpFile({.width = 40,
                      .height = 9,
                      .bitCount = 1,
                      .gap = gap,
                      .pixels = Rows1(40, 9, 8, [](int x, int y) { return (x ^ y) & 1; })}));
  bitmap::AlignedBuffer buffer;
  ASSERT_EQ(bitmap::ReadMonoFile(dir_.File("image.bmp").c_str(), buffer).reason,
            bitmap::ImageRefusal::None);
  EXPECT_EQ(InPage(buffer.data()), (62 + gap) % 4096);
}

INSTANTIATE_TEST_SUITE_P(Gaps, PlacementTest,
                         ::testing::Values(GapCase{0}, GapCase{10}, GapCase{1000},
                                           GapCase{4096 - 62 + 3}, GapCase{4096}));

TEST(PicturePlacementTest, TheRowsOfAPictureFollowItsFileHeaders) {
  bitmap::Picture24 picture;
  for (int32_t width : {1, 576, 2048}) {
    ASSERT_TRUE(picture.Allocate(width, 3));
    EXPECT_EQ(InPage(picture.rows.data()), 54u) << width;
  }
}

}  // namespace
}  // namespace kestrune::test
