#pragma once
// The scale board's behaviour without a device or a clock: bytes come in,
// frames and answers go out, and the caller passes the time.
#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <string_view>

#include "scalesim/board_settings.h"

namespace kestrune::scalesim {

class Board {
 public:
  explicit Board(uint32_t seed = 1);

  BoardSettings& settings() { return settings_; }
  const BoardSettings& settings() const { return settings_; }

  // Defaults again, streaming, nothing recorded, no answer waiting.
  void reset();

  // Bytes from the line at nowMs. Every line ending in CR LF is a command;
  // answers are queued for nowMs + delay.
  void receive(std::string_view bytes, uint64_t nowMs);

  // What one tick of the stream sends: a frame, noise, the raw bytes, or
  // nothing while paused or silent.
  std::string tick();

  // The answers due by nowMs, oldest first, taken off the queue.
  std::string takeDueAnswers(uint64_t nowMs);
  // False when no answer is waiting.
  bool nextAnswerDue(uint64_t* dueMs) const;

  bool paused() const { return paused_; }
  unsigned drawerOpenings() const { return drawerOpenings_; }
  // Every byte received since the last clear.
  const std::string& received() const { return received_; }
  void clearReceived() { received_.clear(); }

  // The weight text of the frame kind in use.
  const std::string& currentWeight() const;

 private:
  struct Answer {
    uint64_t dueMs;
    std::string bytes;
  };

  void handleLine(const std::string& line, uint64_t nowMs);
  bool acknowledges(const std::string& command) const;
  // Applies an acknowledged command; false when its text is malformed.
  bool apply(const std::string& command);
  void queueAnswer(std::string bytes, uint64_t nowMs);

  BoardSettings settings_;
  std::minstd_rand random_;
  bool paused_ = false;
  unsigned drawerOpenings_ = 0;
  std::string received_;
  std::string line_;
  std::deque<Answer> answers_;
};

}  // namespace kestrune::scalesim
