// The walk of a JPEG file's markers: which files are whole, cut short or
// have too many scans, whatever pieces the bytes come in.
#include "platform/jpeg_markers.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrune::platform {
namespace {

const std::string kSoi("\xFF\xD8", 2);
const std::string kEoi("\xFF\xD9", 2);
// A segment with a length and two bytes (APP0, a table), and a scan header
// whose coded data follows it.
const std::string kApp("\xFF\xE0\x00\x04\xAB\xCD", 6);
const std::string kScanHeader("\xFF\xDA\x00\x04\x01\x00", 6);

std::string Scan(const std::string& data) {
  return kScanHeader + data;
}

std::string Scans(int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += Scan("\x12\x34");
  return out;
}

JpegShape WalkInPieces(const std::string& bytes, std::size_t piece) {
  JpegMarkerWalk walk;
  for (std::size_t at = 0; at < bytes.size(); at += piece)
    walk.Feed(reinterpret_cast<const uint8_t*>(bytes.data()) + at,
              std::min(piece, bytes.size() - at));
  return walk.Finish();
}

TEST(JpegMarkers, ShapesOfFiles) {
  const int limit = static_cast<int>(kMaxJpegScans);
  struct Case {
    const char* what;
    std::string bytes;
    JpegShape shape;
  } cases[] = {
      {"whole", kSoi + kApp + Scan("\x01\x02\x03") + kEoi, JpegShape::Whole},
      {"data after the end", kSoi + kApp + Scan("\x01") + kEoi + "trailing", JpegShape::Whole},
      {"stuffed zeros and restarts in the data",
       kSoi + Scan(std::string("\x01\xFF\x00\x02\xFF\xD0\x03\xFF\xFF\xFF\x00", 11)) + kEoi,
       JpegShape::Whole},
      {"fill bytes before the end", kSoi + Scan("\x01") + "\xFF\xFF\xFF" + kEoi, JpegShape::Whole},
      {"a table between scans", kSoi + Scan("\x01") + kApp + Scan("\x02") + kEoi, JpegShape::Whole},
      {"stray bytes between segments", kSoi + "junk" + kApp + Scan("\x01") + kEoi,
       JpegShape::Whole},
      {"an empty segment", kSoi + std::string("\xFF\xFE\x00\x02", 4) + Scan("\x01") + kEoi,
       JpegShape::Whole},
      {"an end marker inside a segment is not the end",
       kSoi + std::string("\xFF\xE1\x00\x04\xFF\xD9", 6) + Scan("\x01"), JpegShape::CutShort},
      {"cut in the coded data", kSoi + kApp + Scan("\x01\x02\x03"), JpegShape::CutShort},
      {"cut in a segment", kSoi + kApp.substr(0, 5), JpegShape::CutShort},
      {"cut in a length", kSoi + kApp.substr(0, 3), JpegShape::CutShort},
      {"cut after an 0xFF", kSoi + Scan("\x01\xFF"), JpegShape::CutShort},
      {"the headers alone", kSoi + kApp, JpegShape::CutShort},
      {"SOI alone", kSoi, JpegShape::CutShort},
      {"the scan limit", kSoi + Scans(limit) + kEoi, JpegShape::Whole},
      {"one scan more", kSoi + Scans(limit + 1) + kEoi, JpegShape::TooManyScans},
      {"many more, cut short", kSoi + Scans(limit + 50), JpegShape::TooManyScans},
      {"empty", "", JpegShape::NotJpeg},
      {"one byte", "\xFF", JpegShape::NotJpeg},
      {"not a JPEG", "\x89PNG\r\n\x1a\n", JpegShape::NotJpeg},
      {"a length below 2, taken as 2", kSoi + std::string("\xFF\xE0\x00\x00", 4) + kEoi,
       JpegShape::Whole},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto* bytes = reinterpret_cast<const uint8_t*>(c.bytes.data());
    EXPECT_EQ(WalkJpegBytes(bytes, c.bytes.size()), c.shape);
    for (std::size_t piece : {1, 2, 3, 7})
      EXPECT_EQ(WalkInPieces(c.bytes, piece), c.shape) << piece;
  }
}

TEST(JpegMarkers, CountsScansAndStopsOnceDecided) {
  JpegMarkerWalk walk;
  const std::string file = kSoi + Scans(3) + kEoi;
  walk.Feed(reinterpret_cast<const uint8_t*>(file.data()), file.size());
  EXPECT_EQ(walk.Scans(), 3u);
  EXPECT_TRUE(walk.Decided());
  const std::string more = Scans(200);
  walk.Feed(reinterpret_cast<const uint8_t*>(more.data()), more.size());
  EXPECT_EQ(walk.Finish(), JpegShape::Whole);
  EXPECT_EQ(walk.Scans(), 3u);
}

}  // namespace
}  // namespace kestrune::platform
