#pragma once
// Markers that the simulator writes into its own line to learn when the line
// has drained: a pseudo-terminal keeps the order of the bytes written into it,
// so once a marker comes out of the master side, every byte the library wrote
// before the marker went in has been read too. The reader takes the markers
// out again, so the board never sees them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kestrune::scalesim {

// NUL, "SYNC", eight hex digits of the token, NUL: no board command holds a NUL.
constexpr std::size_t kSyncMarkerSize = 14;
std::string SyncMarker(uint32_t token);

class SyncMarkerFilter {
 public:
  // The bytes of one read without the markers in them. *seen takes the token
  // of the last whole marker found. The start of a marker that a read cut off
  // is held back until the next read completes it. Everything else, NUL bytes
  // included, passes unchanged.
  std::string take(std::string_view bytes, uint32_t* seen);

 private:
  std::string held_;
};

}  // namespace kestrune::scalesim
