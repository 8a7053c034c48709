#pragma once
// What the simulated scale board sends and how it answers, with the defaults
// of a board at rest: an empty plate, no tare, every command acknowledged.
#include <cstdint>
#include <string>

namespace kestrune::scalesim {

enum class FrameKind { W, S };  // "WGT:..." frames, or "S..." frames (model KG1)
enum class StreamMode { Normal, Silent, Noise, Raw };
enum class AckPolicy { All, None, Calz };  // Calz: only "CALZ" is acknowledged
enum class NackPolicy { Silent, Frame };   // Frame: one weight frame instead of "RET:OK"

// The plate, in grams: what lies on it and the board's references. The net
// weight the frames show is load - zero - tare (plate.h).
struct Plate {
  int64_t load = 0;
  int64_t zero = 0;  // the load at the last zero command
  int64_t tare = 0;
};

struct BoardSettings {
  Plate plate;
  // The frame fields, written from the plate at each of its changes; a
  // control line may set them to any text (an overload indication, noise).
  FrameKind kind = FrameKind::W;
  char status = '1';
  std::string weight = "00.000";  // W frames: 6 characters
  std::string tare = "00.000";
  std::string sWeight = "000.000";  // S frames: 7 characters
  char tareFlag = '0';              // S position 1: "T" while a tare is in use
  char stable = '@';                // S position 2
  char range = '0';                 // S position 3: "0" in range, "F"/"H" under
  char sign = '+';                  // S position 4
  uint32_t intervalMs = 100;
  StreamMode mode = StreamMode::Normal;
  std::string raw;  // sent on every tick in raw mode
  AckPolicy ack = AckPolicy::All;
  NackPolicy nack = NackPolicy::Silent;
  uint32_t delayMs = 0;  // before an answer goes out
  // A garbled stream that RESUME puts right: on RESUME the mode turns normal.
  bool normalOnResume = false;
};

}  // namespace kestrune::scalesim
