#include "scalesim/board.h"

#include "scalesim/frames.h"
#include "scalesim/plate.h"

namespace kestrune::scalesim {
namespace {

constexpr size_t kMaxRecorded = 1 << 20;
constexpr size_t kMaxLine = 256;  // a longer run without LF is noise, not a command
constexpr char kAck[] = "RET:OK\r\n";

bool IsPresetTare(const std::string& command) {
  return command.rfind("YTARE", 0) == 0;
}

bool IsAnsweredCommand(const std::string& command) {
  return command == "ZERO" || command == "CALZ" || command == "TARE" || command == "OPEN" ||
         IsPresetTare(command);
}

}  // namespace

Board::Board(uint32_t seed) : random_(seed) {}

void Board::reset() {
  settings_ = BoardSettings{};
  paused_ = false;
  drawerOpenings_ = 0;
  received_.clear();
  line_.clear();
  answers_.clear();
}

const std::string& Board::currentWeight() const {
  return settings_.kind == FrameKind::S ? settings_.sWeight : settings_.weight;
}

void Board::receive(std::string_view bytes, uint64_t nowMs) {
  if (received_.size() + bytes.size() <= kMaxRecorded) received_.append(bytes);
  for (char c : bytes) {
    if (c != '\n') {
      line_.push_back(c);
      if (line_.size() > kMaxLine) line_.clear();
      continue;
    }
    // Only CR LF ends a command; a bare LF ends a line that is no command.
    if (!line_.empty() && line_.back() == '\r') {
      line_.pop_back();
      handleLine(line_, nowMs);
    }
    line_.clear();
  }
}

void Board::handleLine(const std::string& line, uint64_t nowMs) {
  if (line == "PAUSE") paused_ = true;
  if (line == "RESUME") {
    paused_ = false;
    if (settings_.normalOnResume) settings_.mode = StreamMode::Normal;
  }
  if (!IsAnsweredCommand(line)) return;
  if (line == "OPEN") ++drawerOpenings_;
  if (acknowledges(line) && apply(line)) {
    queueAnswer(kAck, nowMs);
  } else if (settings_.nack == NackPolicy::Frame) {
    queueAnswer(WeightFrame(settings_), nowMs);
  }
}

bool Board::acknowledges(const std::string& command) const {
  switch (settings_.ack) {
    case AckPolicy::All:
      return true;
    case AckPolicy::None:
      return false;
    case AckPolicy::Calz:
      return command == "CALZ";
  }
  return false;
}

bool Board::apply(const std::string& command) {
  if (command == "ZERO" || command == "CALZ") {
    Zero(&settings_);
  } else if (command == "TARE") {
    Tare(&settings_);
  } else if (IsPresetTare(command)) {
    // "YTARE" and six characters that make a weight
    return command.size() == 11 && PresetTare(&settings_, std::string_view(command).substr(5));
  }
  return true;
}

void Board::queueAnswer(std::string bytes, uint64_t nowMs) {
  if (settings_.mode == StreamMode::Silent) return;
  answers_.push_back({nowMs + settings_.delayMs, std::move(bytes)});
}

std::string Board::tick() {
  if (paused_) return {};
  switch (settings_.mode) {
    case StreamMode::Normal:
      return WeightFrame(settings_);
    case StreamMode::Silent:
      return {};
    case StreamMode::Noise:
      return NoiseBytes(random_);
    case StreamMode::Raw:
      return settings_.raw;
  }
  return {};
}

std::string Board::takeDueAnswers(uint64_t nowMs) {
  std::string out;
  while (!answers_.empty() && answers_.front().dueMs <= nowMs) {
    out += answers_.front().bytes;
    answers_.pop_front();
  }
  // A board turned silent meanwhile sends nothing, late answers neither.
  return settings_.mode == StreamMode::Silent ? std::string() : out;
}

bool Board::nextAnswerDue(uint64_t* dueMs) const {
  if (answers_.empty()) return false;
  *dueMs = answers_.front().dueMs;
  return true;
}

}  // namespace kestrune::scalesim
