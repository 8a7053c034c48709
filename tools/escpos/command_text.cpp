#include "escpos/command_text.h"

#include <algorithm>
#include <string>

#include "escpos/command_table.h"
#include "escpos/overloaded.h"

namespace kestrune::escpos {
namespace {

std::string Hex(unsigned char c) {
  static constexpr char kDigits[] = "0123456789abcdef";
  return {kDigits[c >> 4], kDigits[c & 15]};
}

std::string Quoted(const std::string& bytes) {
  std::string out = "\"";
  for (unsigned char c : bytes) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7f && c != '|') {
      out += static_cast<char>(c);
    } else {
      out += "\\x" + Hex(c);
    }
  }
  return out + "\"";
}

std::string HexBytes(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    out += Hex(c);
  }
  return out;
}

std::string CutText(const Cut& cut) {
  switch (cut.form) {
    case CutForm::EscM:
      return "cut";
    case CutForm::Full:
      return "cut full";
    case CutForm::Partial:
      return "cut partial";
    case CutForm::FullAfterFeed:
      return "cut full feed " + std::to_string(cut.feed);
    case CutForm::PartialAfterFeed:
      return "cut partial feed " + std::to_string(cut.feed);
  }
  return "cut";
}

std::string RasterText(const RasterImage& image) {
  std::string text =
      "raster " + std::to_string(image.widthBytes) + "x" + std::to_string(image.heightDots);
  return image.mode == 0 ? text : text + " mode " + std::to_string(image.mode);
}

// "ESC a 1", "GS ( k 3 0 49 81 48 +4": the name, the arguments up to the
// data in decimal, and how many bytes of data follow them.
std::string KnownText(const Known& known) {
  std::string name = CommandName(known.bytes);
  size_t nameBytes = 1 + static_cast<size_t>(std::count(name.begin(), name.end(), ' '));
  size_t header = HeaderLength(known.bytes);
  std::string text = name;
  // Appended piece by piece: GCC 12 warns falsely of overlapping copies
  // (-Wrestrict) on a literal joined to a number's text and then appended.
  for (size_t i = nameBytes; i < header; ++i) {
    text += ' ';
    text += std::to_string(static_cast<unsigned char>(known.bytes[i]));
  }
  if (known.bytes.size() > header) {
    text += " +";
    text += std::to_string(known.bytes.size() - header);
  }
  return text;
}

}  // namespace

std::string FormatCommand(const Command& command) {
  auto number = [](unsigned value) { return std::to_string(value); };
  return std::visit(Overloaded{
                        [](const Initialize&) -> std::string { return "init"; },
                        [&](const CharacterSize& c) { return "size " + number(c.n); },
                        [](const Text& t) { return "text " + Quoted(t.bytes); },
                        [](const LineFeed&) -> std::string { return "lf"; },
                        [](const CarriageReturn&) -> std::string { return "cr"; },
                        [](const Cut& c) { return CutText(c); },
                        [&](const DrawerPulse& p) {
                          return "pulse " + number(p.pin) + " " + number(p.onTime) + " " +
                                 number(p.offTime);
                        },
                        [&](const PaperWidth& w) { return "width " + number(w.millimetres); },
                        [&](const CodeTable& t) { return "table " + number(t.n); },
                        [&](const StatusRequest& s) { return "status " + number(s.n); },
                        [](const RasterImage& r) { return RasterText(r); },
                        [](const Known& k) { return KnownText(k); },
                        [](const Unknown& u) { return "unknown " + HexBytes(u.bytes); },
                    },
                    command);
}

std::vector<std::string> FormatCommands(const std::vector<Command>& commands) {
  std::vector<std::string> lines;
  lines.reserve(commands.size());
  for (const Command& command : commands) lines.push_back(FormatCommand(command));
  return lines;
}

}  // namespace kestrune::escpos
