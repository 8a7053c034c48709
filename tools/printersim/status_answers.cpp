#include "printersim/status_answers.h"

#include <variant>

#include "escpos/command_table.h"

namespace kestrune::printersim {
namespace {

// Offline status (DLE EOT 2) bits.
constexpr unsigned kCoverOpen = 0x04;
constexpr unsigned kPaperEndStop = 0x20;
constexpr unsigned kError = 0x40;
// Bits 1 and 4 are set in every DLE EOT answer.
constexpr unsigned kFixed = 0x12;

unsigned Offline(const StatusState& state) {
  return state.offline.empty() ? kFixed : static_cast<unsigned char>(state.offline[0]);
}

bool PaperEnd(const StatusState& state) {
  return (Offline(state) & kPaperEndStop) != 0;
}

bool IsOffline(const StatusState& state) {
  return (Offline(state) & (kCoverOpen | kPaperEndStop | kError)) != 0;
}

char Byte(unsigned value) {
  return static_cast<char>(value);
}

// DLE EOT n: 1 printer, 2 offline, 3 error, 4 paper roll sensor.
std::string RealTimeStatus(unsigned n, const StatusState& state) {
  switch (n) {
    case 1:
      return {Byte(kFixed | (IsOffline(state) ? 0x08 : 0))};
    case 2:
      return state.offline;
    case 3:
      return {Byte(kFixed | (Offline(state) & kError))};
    case 4:
      return {Byte(kFixed | (PaperEnd(state) ? 0x60 : 0))};
    default:
      return {};
  }
}

// Automatic status back: four bytes, the first with bit 4 set and bits 0, 1 and 7 clear.
std::string AutomaticStatus(const StatusState& state) {
  unsigned first = 0x10 | (IsOffline(state) ? 0x08 : 0) | ((Offline(state) & kCoverOpen) << 3);
  unsigned second = (Offline(state) & kError) ? 0x20 : 0;
  unsigned third = PaperEnd(state) ? 0x0c : 0;
  return {Byte(first), Byte(second), Byte(third), Byte(0)};
}

// GS I n: the ids of a printer of this kind; 65 to 69 answer a text block.
std::string PrinterId(unsigned n) {
  auto block = [](const char* text) { return "_" + std::string(text) + std::string(1, '\0'); };
  switch (n) {
    case 1:
    case 49:
      return {Byte(0x20)};  // model id
    case 2:
    case 50:
      return {Byte(0x02)};  // type id: an autocutter, no multi-byte characters
    case 3:
    case 51:
      return {Byte(0x64)};  // firmware version id
    case 65:
      return block("1.00");  // firmware version
    case 66:
      return block("KESTRUNE");  // maker
    case 67:
      return block("KESTRUNE-SIM");  // model
    case 68:
      return block("00000001");  // serial number
    default:
      return {};
  }
}

// GS r n: 1 paper sensors (near end 0x03, end 0x0c), 2 drawer (closed).
std::string TransmitStatus(unsigned n, const StatusState& state) {
  if (n == 1 || n == 49) return {Byte(PaperEnd(state) ? 0x0c : 0)};
  if (n == 2 || n == 50) return {Byte(0)};
  return {};
}

std::string KnownAnswer(const std::string& bytes, StatusState* state) {
  if (bytes.size() < 3) return {};
  std::string name = escpos::CommandName(bytes);
  unsigned n = static_cast<unsigned char>(bytes[2]);
  if (name == "GS I") return PrinterId(n);
  if (name == "GS r") return TransmitStatus(n, *state);
  if (name == "GS a") {
    state->automatic = n != 0;
    return state->automatic ? AutomaticStatus(*state) : std::string();
  }
  return {};
}

}  // namespace

std::string AutomaticStatusOnChange(const StatusState& before, const StatusState& after) {
  if (!after.automatic || after.offline.empty()) return {};
  std::string now = AutomaticStatus(after);
  return now == AutomaticStatus(before) ? std::string() : now;
}

std::string AnswerTo(const escpos::Command& command, StatusState* state) {
  if (state->offline.empty()) return {};  // a printer that answers nothing
  if (const auto* request = std::get_if<escpos::StatusRequest>(&command))
    return RealTimeStatus(request->n, *state);
  if (const auto* known = std::get_if<escpos::Known>(&command))
    return KnownAnswer(known->bytes, state);
  if (std::holds_alternative<escpos::Initialize>(command)) state->automatic = false;
  return {};
}

}  // namespace kestrune::printersim
