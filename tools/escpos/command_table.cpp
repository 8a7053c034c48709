#include "escpos/command_table.h"

#include <algorithm>
#include <cstdint>

#include "escpos/control_bytes.h"

namespace kestrune::escpos {
namespace {

// How a command's length follows from its bytes.
enum class Shape : uint8_t {
  kFixed,            // the code and `arguments` bytes
  kColumnPicture,    // ESC * m nL nH, then n or 3n bytes
  kTabStops,         // ESC D n1 ... nk NUL, at most 32 rising stops
  kUserCharacters,   // ESC & y c1 c2, then for each character x and y*x bytes
  kBlock,            // ESC/FS/GS ( fn pL pH, then pL + 256 pH bytes
  kLongBlock,        // GS 8 L p1 p2 p3 p4, then p1 + ... + 2^24 p4 bytes
  kBarcode,          // GS k m d... NUL, or GS k m n d1...dn
  kRasterPicture,    // GS v 0 m xL xH yL yH, then x * y bytes
  kVariablePicture,  // GS Q 0 m xL xH yL yH, then x * (y + 7) / 8 bytes
  kStoredPicture,    // GS * x y, then x * y * 8 bytes
  kNvPictures,       // FS q n, then n times xL xH yL yH and x * y * 8 bytes
  kCut,              // GS V m, and n after m 65, 66, 97, 98, 103, 104
  kStatus,           // DLE EOT n, and a after n 7 and 8
  kRealTime,         // DLE DC4 fn and its arguments
};

struct Entry {
  unsigned char prefix;
  unsigned char code;
  Shape shape;
  uint8_t arguments;
  const char* purpose;
};

constexpr Entry kCommands[] = {
    {kEsc, 0x0c, Shape::kFixed, 0, "page mode print"},
    {kEsc, ' ', Shape::kFixed, 1, "character spacing"},
    {kEsc, '!', Shape::kFixed, 1, "print mode"},
    {kEsc, '$', Shape::kFixed, 2, "absolute position"},
    {kEsc, '%', Shape::kFixed, 1, "user characters on or off"},
    {kEsc, '&', Shape::kUserCharacters, 0, "user characters"},
    {kEsc, '(', Shape::kBlock, 0, "extended setting"},
    {kEsc, '*', Shape::kColumnPicture, 0, "column picture"},
    {kEsc, '-', Shape::kFixed, 1, "underline"},
    {kEsc, '2', Shape::kFixed, 0, "default line spacing"},
    {kEsc, '3', Shape::kFixed, 1, "line spacing"},
    {kEsc, '4', Shape::kFixed, 0, "italic on"},
    {kEsc, '5', Shape::kFixed, 0, "italic off"},
    {kEsc, '<', Shape::kFixed, 0, "return home"},
    {kEsc, '=', Shape::kFixed, 1, "peripheral select"},
    {kEsc, '?', Shape::kFixed, 1, "user character cancelled"},
    {kEsc, '@', Shape::kFixed, 0, "initialize"},
    {kEsc, 'B', Shape::kFixed, 2, "buzzer"},
    {kEsc, 'D', Shape::kTabStops, 0, "tab stops"},
    {kEsc, 'E', Shape::kFixed, 1, "emphasis"},
    {kEsc, 'G', Shape::kFixed, 1, "double-strike"},
    {kEsc, 'J', Shape::kFixed, 1, "feed dots"},
    {kEsc, 'K', Shape::kFixed, 1, "reverse feed dots"},
    {kEsc, 'L', Shape::kFixed, 0, "page mode"},
    {kEsc, 'M', Shape::kFixed, 1, "font"},
    {kEsc, 'R', Shape::kFixed, 1, "international characters"},
    {kEsc, 'S', Shape::kFixed, 0, "standard mode"},
    {kEsc, 'T', Shape::kFixed, 1, "page mode direction"},
    {kEsc, 'U', Shape::kFixed, 1, "unidirectional printing"},
    {kEsc, 'V', Shape::kFixed, 1, "rotation"},
    {kEsc, 'W', Shape::kFixed, 8, "page mode area"},
    {kEsc, '\\', Shape::kFixed, 2, "relative position"},
    {kEsc, 'a', Shape::kFixed, 1, "justification"},
    {kEsc, 'c', Shape::kFixed, 2, "panel and sensor setting"},
    {kEsc, 'd', Shape::kFixed, 1, "feed lines"},
    {kEsc, 'e', Shape::kFixed, 1, "reverse feed lines"},
    {kEsc, 'i', Shape::kFixed, 0, "cut"},
    {kEsc, 'm', Shape::kFixed, 0, "cut"},
    {kEsc, 'p', Shape::kFixed, 3, "drawer pulse"},
    {kEsc, 'r', Shape::kFixed, 1, "print colour"},
    {kEsc, 't', Shape::kFixed, 1, "character table"},
    {kEsc, 'u', Shape::kFixed, 1, "peripheral status"},
    {kEsc, 'v', Shape::kFixed, 0, "paper sensor status"},
    {kEsc, '{', Shape::kFixed, 1, "upside-down"},
    {kFs, '!', Shape::kFixed, 1, "kanji print mode"},
    {kFs, '&', Shape::kFixed, 0, "kanji mode on"},
    {kFs, '(', Shape::kBlock, 0, "extended setting"},
    {kFs, '-', Shape::kFixed, 1, "kanji underline"},
    {kFs, '.', Shape::kFixed, 0, "kanji mode off"},
    {kFs, '2', Shape::kFixed, 74, "kanji user character"},
    {kFs, 'C', Shape::kFixed, 1, "kanji code system"},
    {kFs, 'S', Shape::kFixed, 2, "kanji spacing"},
    {kFs, 'W', Shape::kFixed, 1, "kanji quadruple size"},
    {kFs, 'p', Shape::kFixed, 2, "stored picture print"},
    {kFs, 'q', Shape::kNvPictures, 0, "stored pictures"},
    {kGs, '!', Shape::kFixed, 1, "character size"},
    {kGs, '$', Shape::kFixed, 2, "page mode vertical position"},
    {kGs, '(', Shape::kBlock, 0, "extended setting"},
    {kGs, '*', Shape::kStoredPicture, 0, "downloaded picture"},
    {kGs, '/', Shape::kFixed, 1, "downloaded picture print"},
    {kGs, '8', Shape::kLongBlock, 0, "extended setting"},
    {kGs, ':', Shape::kFixed, 0, "macro definition"},
    {kGs, 'B', Shape::kFixed, 1, "reverse"},
    {kGs, 'E', Shape::kFixed, 1, "head energy"},
    {kGs, 'H', Shape::kFixed, 1, "barcode text position"},
    {kGs, 'I', Shape::kFixed, 1, "printer id"},
    {kGs, 'L', Shape::kFixed, 2, "left margin"},
    {kGs, 'P', Shape::kFixed, 2, "motion units"},
    {kGs, 'Q', Shape::kVariablePicture, 0, "variable picture"},
    {kGs, 'T', Shape::kFixed, 1, "line start"},
    {kGs, 'V', Shape::kCut, 0, "cut"},
    {kGs, 'W', Shape::kFixed, 2, "print width"},
    {kGs, '\\', Shape::kFixed, 2, "page mode relative position"},
    {kGs, '^', Shape::kFixed, 3, "macro run"},
    {kGs, 'a', Shape::kFixed, 1, "automatic status back"},
    {kGs, 'b', Shape::kFixed, 1, "smoothing"},
    {kGs, 'c', Shape::kFixed, 0, "counter print"},
    {kGs, 'f', Shape::kFixed, 1, "barcode text font"},
    {kGs, 'g', Shape::kFixed, 4, "maintenance counter"},
    {kGs, 'h', Shape::kFixed, 1, "barcode height"},
    {kGs, 'k', Shape::kBarcode, 0, "barcode"},
    {kGs, 'r', Shape::kFixed, 1, "status"},
    {kGs, 'v', Shape::kRasterPicture, 0, "raster picture"},
    {kGs, 'w', Shape::kFixed, 1, "barcode module width"},
    {kDle, kEot, Shape::kStatus, 0, "real-time status"},
    {kDle, kEnq, Shape::kFixed, 1, "real-time request"},
    {kDle, kDc4, Shape::kRealTime, 0, "real-time command"},
};

unsigned At(std::string_view in, size_t i) {
  return static_cast<unsigned char>(in[i]);
}

const Entry* Find(std::string_view in) {
  if (in.size() < 2) return nullptr;
  for (const Entry& e : kCommands)
    if (e.prefix == At(in, 0) && e.code == At(in, 1)) return &e;
  return nullptr;
}

constexpr Measure kMore{};

// Lengths are counted in 64 bits, so that no header wraps a 32-bit size into
// a short command.
Measure Known(uint64_t length, size_t have) {
  if (have < length) return kMore;
  return {Measure::Result::kKnown, static_cast<size_t>(length)};
}

Measure Unknown(size_t length) {
  return {Measure::Result::kUnknown, length};
}

// Bytes n to n+1 as a little-endian number.
uint64_t Word(std::string_view in, size_t n) {
  return At(in, n) | At(in, n + 1) << 8;
}

Measure ColumnPicture(std::string_view in) {
  if (in.size() < 3) return kMore;
  unsigned m = At(in, 2);
  if (m != 0 && m != 1 && m != 32 && m != 33) return Unknown(3);
  if (in.size() < 5) return kMore;
  return Known(5 + Word(in, 3) * (m < 32 ? 1 : 3), in.size());
}

// A printer ends the stops at NUL, at a stop not right of the one before
// (that byte is then data), or after the 32nd.
Measure TabStops(std::string_view in) {
  constexpr size_t kMaxStops = 32;
  unsigned previous = 0;
  for (size_t i = 2; i < 2 + kMaxStops; ++i) {
    if (i >= in.size()) return kMore;
    unsigned stop = At(in, i);
    if (stop == 0) return Known(i + 1, in.size());
    if (stop <= previous) return Known(i, in.size());
    previous = stop;
  }
  return Known(2 + kMaxStops, in.size());
}

Measure UserCharacters(std::string_view in) {
  if (in.size() < 5) return kMore;
  unsigned rows = At(in, 2), first = At(in, 3), last = At(in, 4);
  if (rows < 1 || rows > 3 || first < 0x20 || last > 0x7e || first > last) return Unknown(2);
  uint64_t at = 5;
  for (unsigned c = first; c <= last; ++c) {
    if (at >= in.size()) return kMore;
    at += 1 + uint64_t{rows} * At(in, static_cast<size_t>(at));
  }
  return Known(at, in.size());
}

Measure Block(std::string_view in) {
  if (in.size() < 5) return kMore;
  return Known(5 + Word(in, 3), in.size());
}

Measure LongBlock(std::string_view in) {
  if (in.size() < 3) return kMore;
  if (At(in, 2) != 'L') return Unknown(3);
  if (in.size() < 7) return kMore;
  uint64_t length = Word(in, 3) | Word(in, 5) << 16;
  return Known(7 + length, in.size());
}

// Form 1 (m 0 to 6) ends at NUL; a printer takes at most 255 bytes of it.
Measure Barcode(std::string_view in) {
  constexpr size_t kMaxData = 255;
  if (in.size() < 3) return kMore;
  unsigned m = At(in, 2);
  if (m <= 6) {
    for (size_t i = 3; i < 3 + kMaxData + 1; ++i) {
      if (i >= in.size()) return kMore;
      if (At(in, i) == 0) return Known(i + 1, in.size());
    }
    return Known(3 + kMaxData, in.size());
  }
  if (m >= 65 && m <= 79) {
    if (in.size() < 4) return kMore;
    return Known(4 + At(in, 3), in.size());
  }
  return Unknown(3);
}

Measure RasterPicture(std::string_view in) {
  if (in.size() < 3) return kMore;
  if (At(in, 2) != '0') return Unknown(3);
  if (in.size() < 8) return kMore;
  return Known(8 + Word(in, 4) * Word(in, 6), in.size());
}

Measure VariablePicture(std::string_view in) {
  if (in.size() < 3) return kMore;
  if (At(in, 2) != '0') return Unknown(3);
  if (in.size() < 8) return kMore;
  return Known(8 + Word(in, 4) * ((Word(in, 6) + 7) / 8), in.size());
}

Measure StoredPicture(std::string_view in) {
  if (in.size() < 4) return kMore;
  return Known(4 + uint64_t{At(in, 2)} * At(in, 3) * 8, in.size());
}

Measure NvPictures(std::string_view in) {
  if (in.size() < 3) return kMore;
  uint64_t at = 3;
  for (unsigned picture = 0; picture < At(in, 2); ++picture) {
    if (at + 4 > in.size()) return kMore;
    size_t header = static_cast<size_t>(at);
    at += 4 + Word(in, header) * Word(in, header + 2) * 8;
  }
  return Known(at, in.size());
}

Measure CutCommand(std::string_view in) {
  if (in.size() < 3) return kMore;
  switch (At(in, 2)) {
    case 0:
    case 1:
    case '0':
    case '1':
      return Known(3, in.size());
    case 65:
    case 66:
    case 97:
    case 98:
    case 103:
    case 104:
      return Known(4, in.size());
    default:
      return Unknown(3);
  }
}

Measure Status(std::string_view in) {
  if (in.size() < 3) return kMore;
  unsigned n = At(in, 2);
  return Known(n == 7 || n == 8 ? 4 : 3, in.size());
}

// DLE DC4 fn: 1 pulse (m t), 2 power off (1 8), 7 and 8 buffer and status
// commands; any other fn is taken with two bytes.
Measure RealTime(std::string_view in) {
  if (in.size() < 3) return kMore;
  switch (At(in, 2)) {
    case 7:
      return Known(4, in.size());
    case 8:
      return Known(10, in.size());
    default:
      return Known(5, in.size());
  }
}

Measure ByShape(const Entry& e, std::string_view in) {
  switch (e.shape) {
    case Shape::kFixed:
      return Known(2 + e.arguments, in.size());
    case Shape::kColumnPicture:
      return ColumnPicture(in);
    case Shape::kTabStops:
      return TabStops(in);
    case Shape::kUserCharacters:
      return UserCharacters(in);
    case Shape::kBlock:
      return Block(in);
    case Shape::kLongBlock:
      return LongBlock(in);
    case Shape::kBarcode:
      return Barcode(in);
    case Shape::kRasterPicture:
      return RasterPicture(in);
    case Shape::kVariablePicture:
      return VariablePicture(in);
    case Shape::kStoredPicture:
      return StoredPicture(in);
    case Shape::kNvPictures:
      return NvPictures(in);
    case Shape::kCut:
      return CutCommand(in);
    case Shape::kStatus:
      return Status(in);
    case Shape::kRealTime:
      return RealTime(in);
  }
  return Unknown(2);
}

std::string_view PrefixName(unsigned char prefix) {
  switch (prefix) {
    case kDle:
      return "DLE";
    case kEsc:
      return "ESC";
    case kFs:
      return "FS";
    default:
      return "GS";
  }
}

std::string CodeName(unsigned char code) {
  switch (code) {
    case 0x0c:
      return "FF";
    case kEot:
      return "EOT";
    case kEnq:
      return "ENQ";
    case kDc4:
      return "DC4";
    case ' ':
      return "SP";
    default:
      return std::string(1, static_cast<char>(code));
  }
}

std::string SingleByteName(unsigned byte) {
  switch (byte) {
    case 0x09:
      return "HT";
    case 0x0c:
      return "FF";
    case 0x18:
      return "CAN";
    default:
      return "";
  }
}

std::string_view SingleBytePurpose(unsigned byte) {
  switch (byte) {
    case 0x09:
      return "tab";
    case 0x0c:
      return "form feed";
    case 0x18:
      return "page mode cancel";
    default:
      return "";
  }
}

}  // namespace

Measure MeasureCommand(std::string_view in) {
  if (in.size() < 2) return kMore;
  const Entry* e = Find(in);
  if (e == nullptr) return Unknown(2);
  return ByShape(*e, in);
}

std::string CommandName(std::string_view bytes) {
  if (bytes.size() == 1) return SingleByteName(At(bytes, 0));
  const Entry* e = Find(bytes);
  if (e == nullptr) return "";
  // Appended piece by piece: GCC 12 sees a false overlap in a + b + c here.
  std::string name(PrefixName(e->prefix));
  name += ' ';
  name += CodeName(e->code);
  // GS ( k, GS 8 L, GS v 0: the byte after the code names the command too.
  bool named = e->shape == Shape::kBlock || e->shape == Shape::kLongBlock ||
               e->shape == Shape::kRasterPicture || e->shape == Shape::kVariablePicture;
  if (named && bytes.size() > 2) {
    name += ' ';
    name += CodeName(static_cast<unsigned char>(bytes[2]));
  }
  return name;
}

size_t HeaderLength(std::string_view bytes) {
  constexpr size_t kShownStops = 5;
  const Entry* e = bytes.size() < 2 ? nullptr : Find(bytes);
  size_t header = bytes.size();
  if (e != nullptr) {
    switch (e->shape) {
      case Shape::kColumnPicture:
      case Shape::kUserCharacters:
        header = 5;
        break;
      case Shape::kTabStops:
        header = 2 + kShownStops;
        break;
      case Shape::kBlock:
        header = 7;  // with the cn fn or m fn that name the function
        break;
      case Shape::kLongBlock:
        header = 9;
        break;
      case Shape::kBarcode:
        header = bytes.size() > 2 && At(bytes, 2) <= 6 ? 3 : 4;
        break;
      case Shape::kRasterPicture:
      case Shape::kVariablePicture:
        header = 8;
        break;
      case Shape::kStoredPicture:
        header = 4;
        break;
      case Shape::kNvPictures:
        header = 3;
        break;
      default:
        break;
    }
  }
  return std::min(header, bytes.size());
}

std::string_view CommandPurpose(std::string_view bytes) {
  if (bytes.size() == 1) return SingleBytePurpose(At(bytes, 0));
  const Entry* e = Find(bytes);
  return e == nullptr ? "" : e->purpose;
}

}  // namespace kestrune::escpos
