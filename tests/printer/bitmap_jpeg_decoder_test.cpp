// The system's JPEG decoder (libjpeg-turbo, or GDI+ under Wine) against
// Pillow's decoding of the same files, and the files it cannot decode. Runs in
// the folder of pictures that bitmap_images.py made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/image_decoder.h"
#include "platform/jpeg_markers.h"
#include "support/temp_dir.h"
#include "support/under_wine.h"

namespace kestrune::platform {
namespace {

constexpr uint8_t kUntouched = 0xab;

std::string Bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

struct Decoded {
  JpegDecode result = JpegDecode::Undecodable;
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rows;
};

Decoded Decode(JpegDecoder& decoder, const std::string& path, bool refuse = false) {
  Decoded decoded;
  decoded.result = decoder.Decode(path.c_str(), [&](uint32_t width, uint32_t height) -> uint8_t* {
    decoded.width = width;
    decoded.height = height;
    if (refuse) return nullptr;
    decoded.rows.assign(Bgr24RowBytes(width) * height, kUntouched);
    return decoded.rows.data();
  });
  return decoded;
}

Decoded Decode(const std::string& path, bool refuse = false) {
  JpegDecoder decoder;
  return Decode(decoder, path, refuse);
}

TEST(JpegDecoder, GivesBottomUpBgrRowsAsPillowReadsThem) {
  struct Case {
    const char* file;
    uint32_t width, height;
  };
  // The inks' pictures: CMYK and YCCK with Adobe's marker (inks inverted),
  // CMYK without it (plain inks).
  for (const Case& c : {Case{"colour.jpg", 203, 61}, Case{"grey.jpg", 150, 50},
                        Case{"tall.jpg", 576, 640}, Case{"cmyk_adobe.jpg", 97, 45},
                        Case{"ycck_adobe.jpg", 97, 45}, Case{"cmyk_plain.jpg", 97, 45}}) {
    SCOPED_TRACE(c.file);
    const Decoded decoded = Decode(c.file);
    ASSERT_EQ(decoded.result, JpegDecode::Decoded);
    ASSERT_EQ(decoded.width, c.width);
    ASSERT_EQ(decoded.height, c.height);
    const std::string rgb = Bytes(std::string(c.file) + ".rgb");
    ASSERT_EQ(rgb.size(), std::size_t{c.width} * c.height * 3);
    const std::size_t stride = Bgr24RowBytes(c.width);
    long differing = 0, distant = 0, total = 0;
    for (uint32_t y = 0; y < c.height; ++y) {
      const uint8_t* row = decoded.rows.data() + (c.height - 1 - y) * stride;
      for (uint32_t x = 0; x < c.width; ++x)
        for (int channel = 0; channel < 3; ++channel) {
          const int want = static_cast<uint8_t>(rgb[(y * c.width + x) * 3 + 2 - channel]);
          const int got = row[x * 3 + channel];
          differing += want != got;
          total += std::abs(want - got);
          distant += std::abs(want - got) > 24;
        }
      for (std::size_t pad = c.width * 3u; pad < stride; ++pad) EXPECT_EQ(row[pad], kUntouched);
    }
    if (test::UnderWine()) {
      // GDI+ decodes with another library, which smooths the colour planes
      // otherwise: close on the whole, apart at sharp colour edges. An upside
      // down or shifted picture is far off everywhere.
      EXPECT_LE(total / static_cast<long>(rgb.size()), 2);
      EXPECT_LE(distant, static_cast<long>(rgb.size() / 20));
    } else {
      EXPECT_EQ(differing, 0);  // the same libjpeg-turbo as Pillow's
    }
  }
}

// Every row is told once and is final when told, so a user of a strip sees
// what the whole decode gives. A picture this size is decoded in several
// strips on Linux.
TEST(JpegDecoder, TellsEachStripOnceWhenItsRowsAreFinal) {
  std::vector<uint8_t> rows;
  std::vector<uint8_t> seen;
  std::vector<int> told;
  std::size_t stride = 0;
  int strips = 0;
  const JpegDecode result = DecodeJpegFile(
      "tall.jpg",
      [&](uint32_t width, uint32_t height) -> uint8_t* {
        stride = Bgr24RowBytes(width);
        rows.assign(stride * height, kUntouched);
        seen.assign(rows.size(), kUntouched);
        told.assign(height, 0);
        return rows.data();
      },
      [&](uint32_t first, uint32_t count) {
        ++strips;
        ASSERT_LE(first + count, told.size());
        for (uint32_t row = first; row < first + count; ++row) ++told[row];
        std::copy_n(rows.begin() + first * stride, count * stride, seen.begin() + first * stride);
      });
  ASSERT_EQ(result, JpegDecode::Decoded);
  EXPECT_EQ(std::count(told.begin(), told.end(), 1), static_cast<long>(told.size()));
  EXPECT_GE(strips, test::UnderWine() ? 1 : 2);  // GDI+ tells the whole picture once
  EXPECT_TRUE(seen == rows);
}

// The file with `scans` more copies of its last scan (header and data)
// before its end marker: still a well-formed file, one scan over the limit
// when `scans` is the limit itself.
std::string RepeatedScans(const std::string& jpeg, uint32_t scans) {
  const std::size_t last = jpeg.rfind("\xFF\xDA");
  const std::size_t end = jpeg.size() - 2;  // the EOI
  std::string out = jpeg.substr(0, end);
  for (uint32_t i = 0; i < scans; ++i) out += jpeg.substr(last, end - last);
  return out + jpeg.substr(end);
}

TEST(JpegDecoder, AProgressivePictureWithinTheScanLimitDecodes) {
  test::TempDir dir;
  const std::string progressive = Bytes("progressive.jpg");
  uint32_t scans = 0;
  for (std::size_t at = 0; (at = progressive.find("\xFF\xDA", at)) != std::string::npos; ++at)
    ++scans;
  ASSERT_GT(scans, 1u);
  const std::string path = dir.File("many.jpg");
  std::ofstream(path, std::ios::binary) << RepeatedScans(progressive, kMaxJpegScans - scans);
  EXPECT_EQ(Decode(path).result, JpegDecode::Decoded);
  std::ofstream(path, std::ios::binary) << RepeatedScans(progressive, kMaxJpegScans - scans + 1);
  EXPECT_EQ(Decode(path).result, JpegDecode::Undecodable);
}

// Stray bytes before `markers` empty comments right after SOI: a warning
// each for libjpeg, which GDI+ does not count.
std::string StrayBytes(const std::string& jpeg, int markers) {
  std::string out = jpeg.substr(0, 2);
  for (int i = 0; i < markers; ++i) out += std::string("X\xFF\xFE\x00\x02", 5);
  return out + jpeg.substr(2);
}

TEST(JpegDecoder, WarningsAreBounded) {
  test::TempDir dir;
  const std::string colour = Bytes("colour.jpg");
  const std::size_t scan = colour.rfind("\xFF\xDA");
  struct Case {
    const char* what;
    std::string bytes;
    JpegDecode result;  // on Linux; GDI+ has no warnings to count
  };
  const Case cases[] = {
      {"a few stray bytes", StrayBytes(colour, 3), JpegDecode::Decoded},
      {"stray bytes before 17 markers", StrayBytes(colour, 17), JpegDecode::Undecodable},
      // Whole by its markers, but its coded data ends before the last row.
      {"a scan cut short inside", colour.substr(0, scan + (colour.size() - scan) / 2) + "\xFF\xD9",
       JpegDecode::Undecodable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.File("warned.jpg");
    std::ofstream(path, std::ios::binary) << c.bytes;
    if (test::UnderWine() && c.result != JpegDecode::Decoded) continue;
    EXPECT_EQ(Decode(path).result, c.result);
  }
}

TEST(JpegDecoder, FilesItCannotDecode) {
  test::TempDir dir;
  const std::string colour = Bytes("colour.jpg");
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"text", "not a picture at all"},
      {"only the start marker", colour.substr(0, 2)},
      {"empty", ""},
      // Cut short: a decoder would make up the missing rows at the claimed size.
      {"cut in the upper half", Bytes("cut_top.jpg")},
      {"cut in the lower half", Bytes("cut_bottom.jpg")},
      {"without its end marker", colour.substr(0, colour.size() - 2)},
      {"the headers alone", colour.substr(0, colour.find("\xFF\xDA"))},
      // A scan bomb: the picture's last scan header repeated far beyond any
      // picture's need.
      {"more scans than any picture needs", RepeatedScans(colour, kMaxJpegScans)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.File("broken.jpg");
    std::ofstream(path, std::ios::binary) << c.bytes;
    EXPECT_EQ(Decode(path).result, JpegDecode::Undecodable);
  }
  EXPECT_EQ(Decode(dir.File("missing.jpg")).result, JpegDecode::Undecodable);
}

// One decoder kept across pictures, as the print path keeps it, is left
// whole by a file it could not decode and by a size the caller refused.
TEST(JpegDecoder, AKeptDecoderGivesWhatAFreshOneGives) {
  test::TempDir dir;
  const std::string broken = dir.File("broken.jpg");
  std::ofstream(broken, std::ios::binary) << Bytes("colour.jpg").substr(0, 400);
  struct Step {
    std::string file;
    bool refuse;
  };
  const Step steps[] = {{"tall.jpg", false}, {broken, false},        {"colour.jpg", true},
                        {"grey.jpg", false}, {"missing.jpg", false}, {"colour.jpg", false},
                        {"tall.jpg", false}};
  JpegDecoder kept;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.file);
    const Decoded again = Decode(kept, step.file, step.refuse);
    const Decoded fresh = Decode(step.file, step.refuse);
    EXPECT_EQ(again.result, fresh.result);
    EXPECT_TRUE(again.rows == fresh.rows);
  }
}

TEST(JpegDecoder, ASizeTheCallerRefusesIsNotDecoded) {
  const Decoded decoded = Decode("colour.jpg", true);
  EXPECT_EQ(decoded.result, JpegDecode::Refused);
  EXPECT_EQ(decoded.width, 203u);
  EXPECT_EQ(decoded.height, 61u);
}

}  // namespace
}  // namespace kestrune::platform
