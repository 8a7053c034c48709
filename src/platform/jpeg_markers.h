#pragma once
// A JPEG file's markers, walked before it is decoded, so that both builds
// (libjpeg on POSIX, GDI+ on Windows) refuse the same files whatever their
// decoder would make of them:
// - a file that ends before its end-of-picture marker: it was cut short, and
//   a decoder makes up the rows it lacks (grey or white, at the size the
//   header claims);
// - a file with more scans than any picture needs: each scan is a pass over
//   the whole picture, and a few thousand repeated scan headers within the
//   size bounds keep a decoder busy for a minute.
// Portable: it only looks at bytes.
#include <cstddef>
#include <cstdint>

namespace kestrune::platform {

// A progressive picture has about ten scans (libjpeg's own script has 10,
// optimising encoders a few more); one per component and coefficient band of
// three components is under 200. A hundred leaves room for every encoder seen
// and bounds the decode (docs/performance.md).
constexpr uint32_t kMaxJpegScans = 100;

enum class JpegShape : uint8_t {
  Whole,         // SOI, segments and scans, EOI
  NotJpeg,       // does not begin with SOI: left to the decoder
  CutShort,      // no EOI after the last scan, or a segment cut off
  TooManyScans,  // more than kMaxJpegScans
};

// Fed the file's bytes in any pieces, in order.
class JpegMarkerWalk {
 public:
  void Feed(const uint8_t* bytes, std::size_t length);
  // What the bytes fed so far make of the file, taken as its end.
  JpegShape Finish() const;
  // True once no further byte can change the outcome.
  bool Decided() const { return state_ >= State::End; }
  uint32_t Scans() const { return scans_; }

 private:
  enum class State : uint8_t {
    Start0,     // the file's first byte, 0xFF
    Start1,     // its second, SOI
    Between,    // between segments: the next 0xFF
    Code,       // after an 0xFF between segments
    Length0,    // a segment's length, high byte
    Length1,    // and low byte
    Segment,    // the rest of a segment
    Entropy,    // a scan's coded data
    EntropyFF,  // an 0xFF within it
    End,        // EOI seen: the rest is not the picture's
    NotJpeg,
    Malformed,  // a length below 2
    TooManyScans,
  };
  std::size_t Step(const uint8_t* bytes, std::size_t length);
  void TakeCode(uint8_t code);

  State state_ = State::Start0;
  bool inScan_ = false;  // the segment being skipped is a scan header
  uint16_t length_ = 0;
  std::size_t remaining_ = 0;
  uint32_t scans_ = 0;
};

// The walk over bytes in memory.
JpegShape WalkJpegBytes(const uint8_t* bytes, std::size_t length);

// Refused before decoding.
inline bool IsRefusedShape(JpegShape shape) {
  return shape == JpegShape::CutShort || shape == JpegShape::TooManyScans;
}

// The trace text of a shape that is refused ("" for the others).
const char* JpegShapeText(JpegShape shape);

}  // namespace kestrune::platform
