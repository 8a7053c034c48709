#include "platform/jpeg_markers.h"

#include <cstring>

namespace kestrune::platform {
namespace {

constexpr uint8_t kSoi = 0xD8;
constexpr uint8_t kEoi = 0xD9;
constexpr uint8_t kSos = 0xDA;

// Markers without a length: the restarts, TEM and SOI.
bool IsStandalone(uint8_t code) {
  return (code >= 0xD0 && code <= 0xD7) || code == 0x01 || code == kSoi;
}

}  // namespace

void JpegMarkerWalk::TakeCode(uint8_t code) {
  if (code == 0xFF) return;  // fill bytes before the marker
  inScan_ = false;
  if (code == 0x00) {
    state_ = State::Between;  // a stray stuffed byte, skipped as a decoder skips it
  } else if (code == kEoi) {
    state_ = State::End;
  } else if (IsStandalone(code)) {
    state_ = State::Between;
  } else if (code == kSos && ++scans_ > kMaxJpegScans) {
    state_ = State::TooManyScans;
  } else {
    inScan_ = code == kSos;
    state_ = State::Length0;
  }
}

// Takes what it can of the bytes in the present state; returns how many.
std::size_t JpegMarkerWalk::Step(const uint8_t* bytes, std::size_t length) {
  const uint8_t byte = bytes[0];
  switch (state_) {
    case State::Start0:
      state_ = byte == 0xFF ? State::Start1 : State::NotJpeg;
      return 1;
    case State::Start1:
      state_ = byte == kSoi ? State::Between : State::NotJpeg;
      return 1;
    case State::Between: {
      const void* mark = std::memchr(bytes, 0xFF, length);
      if (mark == nullptr) return length;  // extraneous bytes, as a decoder skips them
      state_ = State::Code;
      return static_cast<std::size_t>(static_cast<const uint8_t*>(mark) - bytes) + 1;
    }
    case State::Code:
      TakeCode(byte);
      return 1;
    case State::Length0:
      length_ = static_cast<uint16_t>(byte << 8);
      state_ = State::Length1;
      return 1;
    case State::Length1:
      length_ = static_cast<uint16_t>(length_ | byte);
      // A length below 2 counts its own two bytes and nothing more, as
      // libjpeg reads it.
      remaining_ = length_ < 2 ? 0 : length_ - 2u;
      state_ = State::Segment;
      return 1;
    case State::Segment: {
      const std::size_t taken = remaining_ < length ? remaining_ : length;
      remaining_ -= taken;
      if (remaining_ == 0) state_ = inScan_ ? State::Entropy : State::Between;
      return taken;
    }
    case State::Entropy: {
      const void* mark = std::memchr(bytes, 0xFF, length);
      if (mark == nullptr) return length;
      state_ = State::EntropyFF;
      return static_cast<std::size_t>(static_cast<const uint8_t*>(mark) - bytes) + 1;
    }
    case State::EntropyFF:
      // A stuffed zero or a restart belongs to the coded data; fill bytes
      // come before a marker; anything else ends the scan.
      if (byte == 0x00 || (byte >= 0xD0 && byte <= 0xD7))
        state_ = State::Entropy;
      else if (byte != 0xFF)
        TakeCode(byte);
      return 1;
    default:
      return length;
  }
}

void JpegMarkerWalk::Feed(const uint8_t* bytes, std::size_t length) {
  while (length > 0 && !Decided()) {
    // A segment of length 2 is over before it has a byte.
    if (state_ == State::Segment && remaining_ == 0) {
      state_ = inScan_ ? State::Entropy : State::Between;
      continue;
    }
    const std::size_t taken = Step(bytes, length);
    bytes += taken;
    length -= taken;
  }
}

JpegShape JpegMarkerWalk::Finish() const {
  switch (state_) {
    case State::End:
      return JpegShape::Whole;
    case State::Start0:
    case State::Start1:
    case State::NotJpeg:
      return JpegShape::NotJpeg;
    case State::TooManyScans:
      return JpegShape::TooManyScans;
    default:
      return JpegShape::CutShort;
  }
}

JpegShape WalkJpegBytes(const uint8_t* bytes, std::size_t length) {
  JpegMarkerWalk walk;
  walk.Feed(bytes, length);
  return walk.Finish();
}

const char* JpegShapeText(JpegShape shape) {
  switch (shape) {
    case JpegShape::CutShort:
      return "the file ends before its last row";
    case JpegShape::TooManyScans:
      return "more scans than any picture needs";
    default:
      return "";
  }
}

}  // namespace kestrune::platform
