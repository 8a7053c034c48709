/*
 * Decodes one setting command at a time into the PrintMode that the caller keeps. ApplySetting
 * picks the branch by command name and reads the arguments from byte 2 on; its result says whether
 * the command was recognised, not whether the mode changed.
 */
#include "receipt/print_mode.h"

#include <string>

#include "escpos/command_table.h"

namespace kestrune::receipt {
namespace {

// A missing byte reads as 0, and the cast keeps bytes from 0x80 up positive.
unsigned Arg(std::string_view bytes, size_t i) {
  return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0;
}

// n and its ASCII digit ('0', '1', '2') mean the same.
unsigned Choice(unsigned n) {
  return n >= '0' && n <= '9' ? n - '0' : n;
}

// ESC ! n: bit 0 font B, 3 emphasis, 4 double height, 5 double width,
// 7 underline. It sets the size as GS ! does, so the later of the two wins.
void PrintModeByte(unsigned n, PrintMode* mode) {
  // Each field is overwritten: n = 0x30 gives double height and width, and also turns emphasis,
  // underline and font B off.
  mode->fontB = n & 0x01;
  mode->emphasis = n & 0x08;
  mode->heightFactor = (n & 0x10) ? 2 : 1;
  mode->widthFactor = (n & 0x20) ? 2 : 1;
  mode->underline = (n & 0x80) ? 1 : 0;
}

void TabStops(std::string_view bytes, PrintMode* mode) {
  mode->tabStops.clear();
  // Stops end at the first NUL: 8, 16, 0 gives two, and a leading 0 leaves none.
  for (size_t i = 2; i < bytes.size() && bytes[i] != '\0'; ++i)
    mode->tabStops.push_back(static_cast<int>(Arg(bytes, i)));
}

bool ApplyLineStart(const std::string& name, std::string_view bytes, PrintMode* mode) {
  if (name == "ESC a") {
    unsigned n = Choice(Arg(bytes, 2));
    if (n <= 2) mode->justification = static_cast<Justification>(n);
  } else if (name == "GS L") {
    // Low byte first: 0x40, 0x01 is 64 + 256 = 320 dots.
    mode->leftMargin = static_cast<int>(Arg(bytes, 2) | Arg(bytes, 3) << 8);
  } else if (name == "GS W") {
    mode->printWidth = static_cast<int>(Arg(bytes, 2) | Arg(bytes, 3) << 8);
  } else {
    return false;
  }
  return true;
}

}  // namespace

std::vector<int> PrintMode::DefaultTabStops() {
  std::vector<int> stops;
  for (int column = 8; column <= 256; column += 8) stops.push_back(column);
  return stops;
}

bool ApplySetting(std::string_view bytes, bool atLineStart, PrintMode* mode) {
  std::string name = escpos::CommandName(bytes);
  unsigned n = Arg(bytes, 2);
  if (name == "ESC a" || name == "GS L" || name == "GS W") {
    // In mid-line the command is ignored but still counts as handled.
    return !atLineStart || ApplyLineStart(name, bytes, mode);
  }
  if (name == "ESC !") {
    PrintModeByte(n, mode);
  } else if (name == "ESC E") {
    mode->emphasis = n & 1;
  } else if (name == "ESC G") {
    mode->doubleStrike = n & 1;
  } else if (name == "ESC -") {
    // '2' (50) gives 2; a value above 2 keeps the current underline.
    mode->underline = Choice(n) <= 2 ? Choice(n) : mode->underline;
  } else if (name == "GS B") {
    mode->reverse = n & 1;
  } else if (name == "ESC M") {
    mode->fontB = Choice(n) == 1;
  } else if (name == "ESC SP") {
    mode->characterSpacing = static_cast<int>(n);
  } else if (name == "ESC 2") {
    mode->lineSpacing = -1;
  } else if (name == "ESC 3") {
    mode->lineSpacing = static_cast<int>(n);
  } else if (name == "ESC D") {
    TabStops(bytes, mode);
  } else {
    return false;
  }
  return true;
}

}  // namespace kestrune::receipt
