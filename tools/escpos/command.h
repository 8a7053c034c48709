#pragma once
// One decoded ESC/POS command of a receipt printer's byte stream. Every
// command keeps what a receipt renderer needs; unknown bytes are kept as they
// came, so that nothing the printer received is lost.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace kestrune::escpos {

struct Initialize {  // ESC @
  bool operator==(const Initialize&) const = default;
};

// GS ! n: the width factor less one in the high nibble, the height factor
// less one in the low nibble, each 0 to 7 (times 1 to 8): GS ! 1 is double
// height, GS ! 2 triple height, GS ! 0x10 double width, GS ! 0x11 both. A
// nibble above 7 is not defined, and the printer ignores the command.
struct CharacterSize {
  uint8_t n = 0;
  bool defined() const { return (n & 0x88u) == 0; }
  unsigned widthFactor() const { return ((n >> 4) & 7u) + 1u; }
  unsigned heightFactor() const { return (n & 7u) + 1u; }
  bool operator==(const CharacterSize&) const = default;
};

struct Text {  // a run of printable bytes (0x20 and above), in the printer's code page
  std::string bytes;
  bool operator==(const Text&) const = default;
};

struct LineFeed {  // LF
  bool operator==(const LineFeed&) const = default;
};

struct CarriageReturn {  // CR
  bool operator==(const CarriageReturn&) const = default;
};

enum class CutForm : uint8_t {
  EscM,              // ESC m
  Full,              // GS V 0 or GS V 48
  Partial,           // GS V 1 or GS V 49
  FullAfterFeed,     // GS V 65 n: feed n, then cut (also GS V 97 n and 103 n)
  PartialAfterFeed,  // GS V 66 n (also GS V 98 n and 104 n)
};

struct Cut {
  CutForm form = CutForm::EscM;
  uint8_t feed = 0;  // the n of the forms with a feed
  bool operator==(const Cut&) const = default;
};

struct DrawerPulse {  // ESC p m t1 t2: pin m, on t1 x 2 ms, off t2 x 2 ms
  uint8_t pin = 0;
  uint8_t onTime = 0;
  uint8_t offTime = 0;
  bool operator==(const DrawerPulse&) const = default;
};

struct PaperWidth {  // 1B 4E 0A 00 or 01, the KC printers' paper width
  unsigned millimetres = 80;
  bool operator==(const PaperWidth&) const = default;
};

struct CodeTable {  // ESC t n of a table known here (code_pages.h): 0 PC437, 19 PC858
  uint8_t n = 0;
  bool operator==(const CodeTable&) const = default;
};

struct StatusRequest {  // DLE EOT n, answered at once by the printer
  uint8_t n = 0;
  bool operator==(const StatusRequest&) const = default;
};

struct RasterImage {  // GS v 0 m xL xH yL yH, then widthBytes x heightDots bytes
  uint8_t mode = 0;
  uint16_t widthBytes = 0;
  uint16_t heightDots = 0;
  std::string bits;  // rows top first; bit 7 of a byte is its leftmost dot, 1 prints
  bool dot(unsigned x, unsigned y) const;
  bool operator==(const RasterImage&) const = default;
};

// A command of the common set taken whole, its data included, that has no
// fields of its own here: ESC a n, GS L nL nH, ESC * m nL nH d..., GS k ...;
// command_table.h names it. A single control byte (HT, FF, CAN) is one too.
struct Known {
  std::string bytes;
  bool operator==(const Known&) const = default;
};

// Bytes that are no command known here: an ESC, GS, FS or DLE with the byte
// that made it unknown (or with the byte of a form not known), or a lone
// control byte.
struct Unknown {
  std::string bytes;
  bool operator==(const Unknown&) const = default;
};

using Command =
    std::variant<Initialize, CharacterSize, Text, LineFeed, CarriageReturn, Cut, DrawerPulse,
                 PaperWidth, CodeTable, StatusRequest, RasterImage, Known, Unknown>;

// The short name of the command's kind: init, size, text, lf, cr, cut, pulse,
// width, table, status, raster, known, unknown.
std::string_view KindName(const Command& command);

}  // namespace kestrune::escpos
