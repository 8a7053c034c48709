#include "escpos/decoder.h"

#include <cstdint>

#include "escpos/code_pages.h"
#include "escpos/command_table.h"
#include "escpos/control_bytes.h"

namespace kestrune::escpos {
namespace {

// The outcome of looking at the start of the input: a complete command and
// the number of bytes it took, or nothing until more bytes come.
struct Step {
  bool complete = false;
  size_t used = 0;
};

unsigned char At(std::string_view in, size_t i) {
  return static_cast<unsigned char>(in[i]);
}

Step Done(Command* out, Command command, size_t used) {
  *out = std::move(command);
  return {true, used};
}

Step Unrecognised(std::string_view in, size_t used, Command* out) {
  return Done(out, Unknown{std::string(in.substr(0, used))}, used);
}

// A command of the common set by its measured length, whole, or the bytes
// that made it unknown.
Step Measured(std::string_view in, Command* out) {
  Measure measure = MeasureCommand(in);
  switch (measure.result) {
    case Measure::Result::kMore:
      return {};
    case Measure::Result::kUnknown:
      return Unrecognised(in, measure.length, out);
    case Measure::Result::kKnown:
      break;
  }
  return Done(out, Known{std::string(in.substr(0, measure.length))}, measure.length);
}

// 1B 4E 0A n: n 0 selects 80 mm paper, 1 selects 58 mm.
Step ParsePaperWidth(std::string_view in, Command* out) {
  if (in.size() < 3) return {};
  if (At(in, 2) != 0x0a) return Unrecognised(in, 3, out);
  if (in.size() < 4) return {};
  if (At(in, 3) > 1) return Unrecognised(in, 4, out);
  return Done(out, PaperWidth{At(in, 3) == 0 ? 80u : 58u}, 4);
}

// ESC t n: a table of code_pages.h; another one is a known command, with its n.
Step ParseCodeTable(std::string_view in, Command* out) {
  if (in.size() < 3) return {};
  if (!CodePageOfTable(At(in, 2))) return Measured(in, out);
  return Done(out, CodeTable{At(in, 2)}, 3);
}

Step ParseEsc(std::string_view in, Command* out) {
  if (in.size() < 2) return {};
  switch (At(in, 1)) {
    case '@':
      return Done(out, Initialize{}, 2);
    case 'm':
      return Done(out, Cut{CutForm::EscM, 0}, 2);
    case 'p':
      if (in.size() < 5) return {};
      return Done(out, DrawerPulse{At(in, 2), At(in, 3), At(in, 4)}, 5);
    case 'N':
      return ParsePaperWidth(in, out);
    case 't':
      return ParseCodeTable(in, out);
    default:
      return Measured(in, out);
  }
}

Step ParseCut(std::string_view in, Command* out) {
  if (in.size() < 3) return {};
  switch (At(in, 2)) {
    case 0:
    case '0':
      return Done(out, Cut{CutForm::Full, 0}, 3);
    case 1:
    case '1':
      return Done(out, Cut{CutForm::Partial, 0}, 3);
    // 65 and 66 feed n and cut; 97, 98, 103 and 104 feed to the cutter and
    // n more, and cut: drawn alike.
    case 'A':
    case 'a':
    case 'g':
      if (in.size() < 4) return {};
      return Done(out, Cut{CutForm::FullAfterFeed, At(in, 3)}, 4);
    case 'B':
    case 'b':
    case 'h':
      if (in.size() < 4) return {};
      return Done(out, Cut{CutForm::PartialAfterFeed, At(in, 3)}, 4);
    default:
      return Measured(in, out);
  }
}

// GS v 0 m xL xH yL yH, then (xL + 256 xH) x (yL + 256 yH) bytes of dots.
Step ParseRaster(std::string_view in, Command* out) {
  if (in.size() < 3) return {};
  if (At(in, 2) != '0') return Unrecognised(in, 3, out);
  if (in.size() < 8) return {};
  RasterImage image;
  image.mode = At(in, 3);
  image.widthBytes = static_cast<uint16_t>(At(in, 4) | At(in, 5) << 8);
  image.heightDots = static_cast<uint16_t>(At(in, 6) | At(in, 7) << 8);
  size_t length = 8u + size_t{image.widthBytes} * image.heightDots;
  if (in.size() < length) return {};
  image.bits.assign(in.substr(8, length - 8));
  return Done(out, std::move(image), length);
}

Step ParseGs(std::string_view in, Command* out) {
  if (in.size() < 2) return {};
  switch (At(in, 1)) {
    case '!':
      if (in.size() < 3) return {};
      return Done(out, CharacterSize{At(in, 2)}, 3);
    case 'V':
      return ParseCut(in, out);
    case 'v':
      return ParseRaster(in, out);
    default:
      return Measured(in, out);
  }
}

Step ParseDle(std::string_view in, Command* out) {
  if (in.size() < 2) return {};
  // DLE EOT 7 a and 8 a, DLE ENQ, DLE DC4: measured.
  if (At(in, 1) != kEot) return Measured(in, out);
  if (in.size() < 3) return {};
  if (At(in, 2) == 7 || At(in, 2) == 8) return Measured(in, out);
  return Done(out, StatusRequest{At(in, 2)}, 3);
}

bool IsText(unsigned char c) {
  return c >= 0x20;
}

Step ParseText(std::string_view in, Command* out) {
  size_t end = 0;
  while (end < in.size() && IsText(At(in, end))) ++end;
  return Done(out, Text{std::string(in.substr(0, end))}, end);
}

Step ParseOne(std::string_view in, Command* out) {
  unsigned char first = At(in, 0);
  if (IsText(first)) return ParseText(in, out);
  switch (first) {
    case kLf:
      return Done(out, LineFeed{}, 1);
    case kCr:
      return Done(out, CarriageReturn{}, 1);
    case kEsc:
      return ParseEsc(in, out);
    case kGs:
      return ParseGs(in, out);
    case kDle:
      return ParseDle(in, out);
    case kFs:
      return Measured(in, out);
    case kHt:
    case kFf:
    case kCan:
      return Done(out, Known{std::string(1, static_cast<char>(first))}, 1);
    default:
      return Unrecognised(in, 1, out);
  }
}

// Adds the command to the list; a text that continues a text is joined to it.
size_t Append(Command command, std::vector<Command>* commands) {
  Text* text = std::get_if<Text>(&command);
  Text* last = commands->empty() ? nullptr : std::get_if<Text>(&commands->back());
  if (text != nullptr && last != nullptr) {
    last->bytes += text->bytes;
    return 0;
  }
  commands->push_back(std::move(command));
  return 1;
}

// Decodes from the start of `in`; the number of bytes taken by complete commands.
size_t DecodeComplete(std::string_view in, std::vector<Command>* commands, size_t* appended) {
  size_t position = 0;
  while (position < in.size()) {
    Command command;
    Step step = ParseOne(in.substr(position), &command);
    if (!step.complete) break;
    position += step.used;
    *appended += Append(std::move(command), commands);
  }
  return position;
}

}  // namespace

size_t Decoder::feed(std::string_view bytes, std::vector<Command>* commands) {
  size_t appended = 0;
  if (pending_.empty()) {
    size_t used = DecodeComplete(bytes, commands, &appended);
    pending_.assign(bytes.substr(used));
  } else {
    // The unfinished command is decoded again from its first byte; only
    // an image waits for many reads, and its header is cheap to look at.
    pending_.append(bytes);
    size_t used = DecodeComplete(pending_, commands, &appended);
    pending_.erase(0, used);
  }
  return appended;
}

std::vector<Command> DecodeAll(std::string_view bytes) {
  Decoder decoder;
  std::vector<Command> commands;
  decoder.feed(bytes, &commands);
  if (!decoder.pending().empty()) commands.push_back(Unknown{decoder.pending()});
  return commands;
}

}  // namespace kestrune::escpos
