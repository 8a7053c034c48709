#include "scalesim/control_commands.h"

#include <charconv>
#include <initializer_list>
#include <utility>

#include "scalesim/frames.h"
#include "scalesim/plate.h"

namespace kestrune::scalesim {
namespace {

using simcommon::WithoutLineEnd;
using Setter = std::string (*)(BoardSettings&, std::string_view);

std::string SetChar(char* field, std::string_view value) {
  if (value.size() != 1) return "error one character expected";
  *field = value[0];
  return "ok";
}

std::string SetText(std::string* field, std::string_view value, size_t length) {
  if (value.size() != length) return "error " + std::to_string(length) + " characters expected";
  *field = std::string(value);
  return "ok";
}

bool ParseMs(std::string_view value, uint32_t* ms) {
  auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), *ms);
  return error == std::errc() && end == value.data() + value.size();
}

template <typename Enum>
std::string SetChoice(Enum* field, std::string_view value,
                      std::initializer_list<std::pair<std::string_view, Enum>> choices) {
  for (const auto& [name, choice] : choices) {
    if (value == name) {
      *field = choice;
      return "ok";
    }
  }
  return "error unknown value";
}

// The field as it is; a number in it goes onto the plate (plate.h).
std::string SetWeight(BoardSettings& s, std::string_view v) {
  std::string reply = s.kind == FrameKind::S ? SetText(&s.sWeight, v, 7) : SetText(&s.weight, v, 6);
  if (reply == "ok") TakeWeightField(&s);
  return reply;
}
std::string SetTare(BoardSettings& s, std::string_view v) {
  std::string reply = SetText(&s.tare, v, 6);
  if (reply == "ok") TakeTareField(&s);
  return reply;
}
std::string SetLoad(BoardSettings& s, std::string_view v) {
  int64_t grams = 0;
  if (!ParseKilograms(v, &grams) || grams > kMaxLoadGrams || grams < -kMaxLoadGrams)
    return "error kilograms of -999.999..999.999 expected";
  s.plate.load = grams;
  ShowPlate(&s);
  return "ok";
}
std::string SetStatus(BoardSettings& s, std::string_view v) {
  if (v.size() != 1 || v[0] < '0' || v[0] > '9') return "error one digit expected";
  return SetChar(&s.status, v);
}
std::string SetKind(BoardSettings& s, std::string_view v) {
  return SetChoice<FrameKind>(&s.kind, v, {{"W", FrameKind::W}, {"S", FrameKind::S}});
}
std::string SetRange(BoardSettings& s, std::string_view v) {
  return SetChar(&s.range, v);
}
std::string SetTareFlag(BoardSettings& s, std::string_view v) {
  return SetChar(&s.tareFlag, v);
}
std::string SetStable(BoardSettings& s, std::string_view v) {
  return SetChar(&s.stable, v);
}
std::string SetSign(BoardSettings& s, std::string_view v) {
  std::string reply = SetChar(&s.sign, v);
  if (reply == "ok" && s.kind == FrameKind::S) TakeWeightField(&s);
  return reply;
}
std::string SetInterval(BoardSettings& s, std::string_view v) {
  uint32_t ms = 0;
  if (!ParseMs(v, &ms) || ms == 0 || ms > 600000) return "error interval of 1..600000 ms expected";
  s.intervalMs = ms;
  return "ok";
}
std::string SetDelay(BoardSettings& s, std::string_view v) {
  uint32_t ms = 0;
  if (!ParseMs(v, &ms) || ms > 600000) return "error delay of 0..600000 ms expected";
  s.delayMs = ms;
  return "ok";
}
std::string SetMode(BoardSettings& s, std::string_view v) {
  return SetChoice<StreamMode>(&s.mode, v,
                               {{"normal", StreamMode::Normal},
                                {"silent", StreamMode::Silent},
                                {"noise", StreamMode::Noise},
                                {"raw", StreamMode::Raw}});
}
std::string SetRaw(BoardSettings& s, std::string_view v) {
  std::string bytes;
  if (!FromHex(v, &bytes)) return "error hex bytes expected";
  s.raw = std::move(bytes);
  return "ok";
}
std::string SetAck(BoardSettings& s, std::string_view v) {
  return SetChoice<AckPolicy>(
      &s.ack, v, {{"all", AckPolicy::All}, {"none", AckPolicy::None}, {"calz", AckPolicy::Calz}});
}
std::string SetNack(BoardSettings& s, std::string_view v) {
  return SetChoice<NackPolicy>(&s.nack, v,
                               {{"silent", NackPolicy::Silent}, {"frame", NackPolicy::Frame}});
}
std::string SetOnResume(BoardSettings& s, std::string_view v) {
  return SetChoice<bool>(&s.normalOnResume, v, {{"keep", false}, {"normal", true}});
}

constexpr std::pair<std::string_view, Setter> kSetters[] = {
    {"load", SetLoad},         {"weight", SetWeight}, {"tare", SetTare},
    {"status", SetStatus},     {"kind", SetKind},     {"range", SetRange},
    {"tareflag", SetTareFlag}, {"stable", SetStable}, {"sign", SetSign},
    {"interval", SetInterval}, {"mode", SetMode},     {"raw", SetRaw},
    {"ack", SetAck},           {"nack", SetNack},     {"delay", SetDelay},
    {"onresume", SetOnResume},
};

// "set <key> <value>": the value is everything after the one space behind the
// key, so that weights such as " 1.500" keep their leading space.
std::string ApplySet(Board& board, std::string_view rest) {
  size_t space = rest.find(' ');
  if (space == std::string_view::npos) return "error set <key> <value>";
  std::string_view key = rest.substr(0, space);
  std::string_view value = rest.substr(space + 1);
  for (const auto& [name, setter] : kSetters) {
    if (key == name) return setter(board.settings(), value);
  }
  return "error unknown setting " + std::string(key);
}

std::string StateLine(const Board& board) {
  return "ok paused=" + std::string(board.paused() ? "1" : "0") +
         " weight=" + board.currentWeight() + " tare=" + board.settings().tare +
         " drawer=" + std::to_string(board.drawerOpenings()) +
         " load=" + KilogramText(board.settings().plate.load) +
         " zero=" + KilogramText(board.settings().plate.zero);
}

}  // namespace

std::string ApplyControlCommand(Board& board, std::string_view line, bool* quit) {
  line = WithoutLineEnd(line);
  if (line.rfind("set ", 0) == 0) return ApplySet(board, line.substr(4));
  if (line == "received") {
    std::string hex = ToHex(board.received());
    return hex.empty() ? "ok" : "ok " + hex;
  }
  if (line == "clear") {
    board.clearReceived();
    return "ok";
  }
  if (line == "reset") {
    board.reset();
    return "ok";
  }
  if (line == "state") return StateLine(board);
  if (line == "quit") {
    *quit = true;
    return "ok";
  }
  return "error unknown command";
}

}  // namespace kestrune::scalesim
