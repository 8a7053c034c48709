#include "receipt/receipt_layout.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "escpos/command_table.h"
#include "escpos/command_text.h"
#include "escpos/overloaded.h"
#include "receipt/code_page.h"
#include "receipt/print_mode.h"
#include "receipt/symbol_commands.h"

namespace kestrune::receipt {

using escpos::Overloaded;

namespace {

constexpr int kLineGap = 6;     // between lines of characters: 30 dots for 24-dot cells
constexpr int kTopMargin = 16;  // blank paper before the first line
constexpr int kCutterGap = 64;  // from the print head down to the cutter
constexpr int kEndGap = 24;     // paper shown below the last line of an uncut receipt
constexpr int kPieceGap = 24;   // between the pieces a cut makes

std::string Hex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

}  // namespace

std::string Numbered(size_t number, const char* gap) {
  std::string label = "?";
  label += std::to_string(number);
  return label + gap;
}

namespace {

std::string PinName(uint8_t pin) {
  if (pin == 0 || pin == '0') return "pin 2";
  if (pin == 1 || pin == '1') return "pin 5";
  return "pin ? (" + std::to_string(pin) + ")";
}

// ESC * m: 8 dots high (m 0, 1) or 24 (m 32, 33); single density (m 0, 32)
// prints each dot two dots wide, and the 8-dot forms print three dots high.
escpos::RasterImage ColumnRows(const std::string& bytes, unsigned* scaleX, unsigned* scaleY) {
  unsigned m = static_cast<unsigned char>(bytes[2]);
  unsigned columnBytes = m >= 32 ? 3 : 1;
  unsigned columns = static_cast<unsigned>(bytes.size() - 5) / columnBytes;
  *scaleX = (m == 0 || m == 32) ? 2 : 1;
  *scaleY = m >= 32 ? 1 : 3;
  escpos::RasterImage image;
  image.widthBytes = static_cast<uint16_t>((columns + 7) / 8);
  image.heightDots = static_cast<uint16_t>(8 * columnBytes);
  image.bits.assign(size_t{image.widthBytes} * image.heightDots, '\0');
  for (unsigned x = 0; x < columns; ++x) {
    for (unsigned y = 0; y < image.heightDots; ++y) {
      unsigned char column = static_cast<unsigned char>(bytes[5 + x * columnBytes + y / 8]);
      if (!((column >> (7 - y % 8)) & 1)) continue;
      image.bits[size_t{y} * image.widthBytes + x / 8] |= static_cast<char>(0x80 >> (x % 8));
    }
  }
  return image;
}

void AppendUtf8(char32_t c, std::string* out) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xc0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3f)));
  } else if (c < 0x10000) {
    out->push_back(static_cast<char>(0xe0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3f)));
  } else {
    out->push_back(static_cast<char>(0xf0 | (c >> 18)));
    out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3f)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3f)));
  }
}

std::string PictureLine(unsigned width, unsigned height) {
  return "[picture " + std::to_string(width) + "x" + std::to_string(height) + "]";
}

escpos::RasterImage SymbolRows(const symbols::Symbol& symbol) {
  escpos::RasterImage image;
  image.widthBytes = static_cast<uint16_t>((symbol.width + 7) / 8);
  image.heightDots = static_cast<uint16_t>(symbol.height);
  image.bits.assign(size_t{image.widthBytes} * image.heightDots, '\0');
  for (int y = 0; y < symbol.height; ++y) {
    for (int x = 0; x < symbol.width; ++x) {
      if (!symbol.ink[size_t(y) * symbol.width + x]) continue;
      image.bits[size_t(y) * image.widthBytes + x / 8] |= static_cast<char>(0x80 >> (x % 8));
    }
  }
  return image;
}

int Signed16(const std::string& bytes) {
  int value = static_cast<unsigned char>(bytes[2]) | static_cast<unsigned char>(bytes[3]) << 8;
  return value >= 0x8000 ? value - 0x10000 : value;
}

int Word16(const std::string& bytes) {
  return static_cast<unsigned char>(bytes[2]) | static_cast<unsigned char>(bytes[3]) << 8;
}

class Builder {
 public:
  Builder(const PaperGeometry& geometry, escpos::CodePage table) : own_(table), table_(table) {
    layout_.geometry = geometry;
  }

  void add(const escpos::Command& command) {
    std::visit(Overloaded{
                   [&](const escpos::Initialize&) { initialize(); },
                   [&](const escpos::CharacterSize& c) { setSize(c); },
                   [&](const escpos::Text& t) { text(t.bytes); },
                   [&](const escpos::LineFeed&) { lineFeed(); },
                   [&](const escpos::CarriageReturn&) {},  // no automatic feed: nothing
                   [&](const escpos::Cut& c) { cut(c); },
                   [&](const escpos::DrawerPulse& p) {
                     mark(MarkKind::kDrawer, "drawer " + PinName(p.pin));
                     layout_.transcript.push_back("[drawer " + PinName(p.pin) + "]");
                   },
                   [&](const escpos::PaperWidth&) {},  // the caller chose the geometry
                   [&](const escpos::CodeTable& t) {
                     table_ = escpos::CodePageOfTable(t.n).value_or(table_);
                   },
                   [&](const escpos::StatusRequest&) {},  // answered, never printed
                   [&](const escpos::RasterImage& r) { image(r); },
                   [&](const escpos::Known& k) { known(k); },
                   [&](const escpos::Unknown& u) { unknown(u); },
               },
               command);
    lastUnknown_ = std::holds_alternative<escpos::Unknown>(command);
  }

  Layout finish() {
    printLine();
    bool empty = !used_ && !layout_.pieces.empty();
    if (!empty) layout_.pieces.push_back({pieceTop_, y_ + kEndGap, std::nullopt});
    layout_.height = layout_.pieces.back().bottom;
    return std::move(layout_);
  }

 private:
  // A character or a column picture waiting in the line buffer.
  struct Pending {
    PlacedCharacter character;
    const escpos::RasterImage* image = nullptr;
    unsigned scaleX = 1;
    unsigned scaleY = 1;
    int height() const {
      if (image != nullptr) return static_cast<int>(image->heightDots * scaleY);
      return static_cast<int>(character.cellHeight * character.heightFactor);
    }
    int right() const {
      if (image != nullptr) return character.x + static_cast<int>(image->widthBytes * 8u * scaleX);
      return character.x + character.advance;
    }
  };

  unsigned cellWidth() const {
    unsigned a = layout_.geometry.cellWidth;
    return mode_.fontB ? a * 3 / 4 : a;  // font B: 9 x 17 beside 12 x 24
  }
  unsigned cellHeight() const {
    unsigned a = layout_.geometry.cellHeight;
    return mode_.fontB ? a * 17 / 24 : a;
  }
  int lineSpacing() const {
    if (mode_.lineSpacing >= 0) return mode_.lineSpacing;
    return static_cast<int>(layout_.geometry.cellHeight) + kLineGap;
  }
  // The print area that GS L and GS W leave, from the head's left edge.
  int areaWidth() const {
    int head = static_cast<int>(layout_.geometry.printDots) - mode_.leftMargin;
    int width = mode_.printWidth < 0 ? head : std::min(mode_.printWidth, head);
    return std::max(width, static_cast<int>(cellWidth()));
  }
  int advance() const {
    return static_cast<int>(cellWidth() * mode_.widthFactor) +
           mode_.characterSpacing * static_cast<int>(mode_.widthFactor);
  }

  // ESC @ clears the print buffer and brings back the print mode, the line
  // layout and the printer's own table.
  void initialize() {
    line_.clear();
    x_ = 0;
    mode_ = PrintMode{};
    symbols_ = SymbolSettings{};
    table_ = own_;
  }

  void setSize(const escpos::CharacterSize& size) {
    if (!size.defined()) return;
    mode_.widthFactor = size.widthFactor();
    mode_.heightFactor = size.heightFactor();
  }

  // A character that does not fit the line begins the next one.
  void text(const std::string& bytes) {
    for (unsigned char byte : bytes) {
      int width = advance();
      if (x_ + width > areaWidth() && !line_.empty()) printLine();
      Pending p;
      p.character = {x_,
                     0,
                     PrintedCharacter(table_, byte),
                     mode_.widthFactor,
                     mode_.heightFactor,
                     cellWidth(),
                     cellHeight(),
                     width,
                     mode_.emphasis || mode_.doubleStrike,
                     mode_.underline,
                     mode_.reverse};
      line_.push_back(p);
      x_ += width;
    }
  }

  void lineFeed() {
    if (line_.empty()) {
      y_ += lineSpacing();
      layout_.transcript.emplace_back();
    }
    printLine();
  }

  // The line's text as printed, a space for each cell of room between
  // characters (a tab, a position); a line of column pictures is a picture,
  // joined to the picture line above when it is as wide.
  void transcribe(int width) {
    std::string text;
    int x = 0;
    bool picture = false;
    for (const Pending& p : line_) {
      if (p.image != nullptr) {
        picture = true;
        continue;
      }
      int cell = std::max(1, p.character.advance);
      for (; x + cell <= p.character.x; x += cell) text += ' ';
      AppendUtf8(p.character.character, &text);
      x = p.character.x + cell;
    }
    if (!picture || !text.empty()) return layout_.transcript.push_back(text);
    int height = 0;
    for (const Pending& p : line_) height = std::max(height, p.height());
    joinPicture(static_cast<unsigned>(width), static_cast<unsigned>(height));
  }

  // Bands right below each other, as wide, make one picture.
  void joinPicture(unsigned width, unsigned height) {
    auto& lines = layout_.transcript;
    if (!lines.empty() && band_.line == lines.size() - 1 && band_.width == width) {
      band_.height += height;
      lines.back() = PictureLine(width, band_.height);
      return;
    }
    lines.push_back(PictureLine(width, height));
    band_ = {lines.size() - 1, width, height};
  }

  // Where the line's content begins: the left margin, and the room that
  // centring or right justification leaves.
  int lineOffset(int width) const {
    int room = std::max(0, areaWidth() - width);
    switch (mode_.justification) {
      case Justification::kCentre:
        return mode_.leftMargin + room / 2;
      case Justification::kRight:
        return mode_.leftMargin + room;
      case Justification::kLeft:
        break;
    }
    return mode_.leftMargin;
  }

  // What a line holds stands on its bottom, as the printer prints it; the
  // paper then moves by the line spacing, or by the line's height where that
  // is more (or by `feed` dots: ESC J).
  void printLine(int feed = -1) {
    if (line_.empty()) {
      if (feed >= 0) y_ += feed;
      return;
    }
    int height = 0, width = 0;
    for (const Pending& p : line_) {
      height = std::max(height, p.height());
      width = std::max(width, p.right());
    }
    int offset = lineOffset(width);
    transcribe(width);
    for (const Pending& p : line_) {
      int top = y_ + height - p.height();
      if (p.image != nullptr) {
        layout_.images.push_back({offset + p.character.x, top, p.image, p.scaleX, p.scaleY});
        continue;
      }
      PlacedCharacter c = p.character;
      c.x += offset;
      c.y = top;
      layout_.characters.push_back(c);
    }
    y_ += feed >= 0 ? feed : std::max(height, lineSpacing());
    line_.clear();
    x_ = 0;
    used_ = true;
  }

  // GS v 0 m: bit 0 of m doubles the width, bit 1 the height; justified.
  void image(const escpos::RasterImage& raster) {
    printLine();
    unsigned scaleX = (raster.mode & 1) ? 2 : 1;
    unsigned scaleY = (raster.mode & 2) ? 2 : 1;
    int width = static_cast<int>(raster.widthBytes * 8u * scaleX);
    layout_.images.push_back({lineOffset(width), y_, &raster, scaleX, scaleY});
    layout_.transcript.push_back(
        PictureLine(raster.widthBytes * 8u * scaleX, raster.heightDots * scaleY));
    y_ += static_cast<int>(raster.heightDots * scaleY);
    used_ = true;
  }

  // ESC *: a band of the picture in the line, as wide as its columns.
  void columnPicture(const std::string& bytes) {
    Pending p;
    layout_.columnPictures.push_back(ColumnRows(bytes, &p.scaleX, &p.scaleY));
    p.image = &layout_.columnPictures.back();
    p.character.x = x_;
    line_.push_back(p);
    x_ += static_cast<int>(p.image->widthBytes * 8u * p.scaleX);
  }

  // A barcode or 2-D code, justified like a picture, with its text above or
  // below where GS H asks; a printer prints nothing for data its symbology
  // does not carry.
  void symbol(const escpos::Known& command, const symbols::SymbolRequest& request) {
    printLine();
    std::string why;
    std::optional<symbols::Symbol> drawn = symbols::DrawSymbol(request, &why);
    if (!drawn) {
      note(escpos::FormatCommand(command) + " " +
           std::string(escpos::CommandPurpose(command.bytes)) + ": " + why + ", not printed");
      return;
    }
    layout_.columnPictures.push_back(SymbolRows(*drawn));
    const escpos::RasterImage* rows = &layout_.columnPictures.back();
    int width = drawn->width;
    int x = lineOffset(width);
    bool above = symbols_.hri == HriPosition::kAbove || symbols_.hri == HriPosition::kBoth;
    bool below = symbols_.hri == HriPosition::kBelow || symbols_.hri == HriPosition::kBoth;
    bool barcode = request.kind != symbols::SymbolKind::kQrCode &&
                   request.kind != symbols::SymbolKind::kPdf417;
    if (barcode && above) hriLine(drawn->hri, x + width / 2);
    layout_.images.push_back({x, y_, rows, 1, 1});
    y_ += drawn->height;
    if (barcode && below) hriLine(drawn->hri, x + width / 2);
    layout_.transcript.push_back("[" + drawn->transcript + "]");
    used_ = true;
  }

  // The text a barcode carries, centred on it, in the font GS f chose.
  void hriLine(const std::string& text, int centre) {
    unsigned cellW =
        symbols_.hriFontB ? layout_.geometry.cellWidth * 3 / 4 : layout_.geometry.cellWidth;
    unsigned cellH =
        symbols_.hriFontB ? layout_.geometry.cellHeight * 17 / 24 : layout_.geometry.cellHeight;
    int x = std::max(0, centre - static_cast<int>(text.size() * cellW) / 2);
    for (unsigned char byte : text) {
      PlacedCharacter c;
      c.x = x;
      c.y = y_;
      c.character = byte;
      c.cellWidth = cellW;
      c.cellHeight = cellH;
      c.advance = static_cast<int>(cellW);
      layout_.characters.push_back(c);
      x += static_cast<int>(cellW);
    }
    y_ += static_cast<int>(cellH);
  }

  // GS ( L and GS 8 L, functions 112 and 50: a raster graphic stored in the
  // print buffer (monochrome, each dot 1 or 2 wide and high), then printed
  // as GS v 0 prints; other functions are noted.
  bool graphics(const std::string& name, const std::string& bytes) {
    size_t at = name == "GS 8 L" ? 7 : 5;
    auto p = [&](size_t i) -> unsigned {
      return at + i < bytes.size() ? static_cast<unsigned char>(bytes[at + i]) : 0;
    };
    unsigned fn = p(1);
    if (p(0) != 48 || (fn != 112 && fn != 50)) return false;
    if (fn == 50) {
      if (!stored_) return true;
      printGraphic();
      return true;
    }
    unsigned x = p(6) | p(7) << 8, y = p(8) | p(9) << 8;
    size_t rowBytes = (x + 7) / 8;
    if (p(2) != 48 || (p(3) != 1 && p(3) != 2) || (p(4) != 1 && p(4) != 2) ||
        bytes.size() < at + 10 + rowBytes * y)
      return false;
    escpos::RasterImage image;
    image.widthBytes = static_cast<uint16_t>(rowBytes);
    image.heightDots = static_cast<uint16_t>(y);
    image.bits = bytes.substr(at + 10, rowBytes * y);
    layout_.columnPictures.push_back(std::move(image));
    stored_ = {&layout_.columnPictures.back(), p(3), p(4)};
    return true;
  }

  void printGraphic() {
    printLine();
    const escpos::RasterImage& raster = *stored_.image;
    int width = static_cast<int>(raster.widthBytes * 8u * stored_.scaleX);
    layout_.images.push_back({lineOffset(width), y_, &raster, stored_.scaleX, stored_.scaleY});
    layout_.transcript.push_back(
        PictureLine(raster.widthBytes * 8u * stored_.scaleX, raster.heightDots * stored_.scaleY));
    y_ += static_cast<int>(raster.heightDots * stored_.scaleY);
    stored_ = {};
    used_ = true;
  }

  // HT: to the next tab stop right of the position; none left: ignored.
  void tab() {
    int column = static_cast<int>(cellWidth()) + mode_.characterSpacing;
    for (int stop : mode_.tabStops) {
      int x = stop * column;
      if (x <= x_) continue;
      if (x < areaWidth()) x_ = x;
      return;
    }
  }

  void moveTo(int x) {
    if (x >= 0 && x < areaWidth()) x_ = x;
  }

  // ESC d n: the line printed and n lines fed in all.
  void feedLines(int lines) {
    if (lines == 0) return printLine(0);
    lineFeed();
    y_ += (lines - 1) * lineSpacing();
  }

  // ESC e n: the line printed, then the paper back n lines, as far as the
  // top of the piece of paper it is on.
  void reverseFeed(int lines) {
    printLine();
    y_ = std::max(pieceTop_ + kTopMargin, y_ - lines * lineSpacing());
  }

  // Commands that move the position or the paper, or put a picture in the line.
  bool motion(const std::string& name, const std::string& bytes) {
    int n = bytes.size() > 2 ? static_cast<unsigned char>(bytes[2]) : 0;
    if (name == "HT") {
      tab();
    } else if (name == "ESC d") {
      feedLines(n);
    } else if (name == "ESC J") {
      printLine(n);
    } else if (name == "ESC e") {
      reverseFeed(n);
    } else if (name == "ESC $") {
      moveTo(Word16(bytes));
    } else if (name == "ESC \\") {
      moveTo(x_ + Signed16(bytes));
    } else if (name == "ESC *") {
      columnPicture(bytes);
    } else {
      return false;
    }
    used_ = true;
    return true;
  }

  void cut(const escpos::Cut& cut) {
    printLine();
    bool feeds =
        cut.form == escpos::CutForm::FullAfterFeed || cut.form == escpos::CutForm::PartialAfterFeed;
    int bottom = y_ + kCutterGap + (feeds ? cut.feed : 0);
    layout_.pieces.push_back({pieceTop_, bottom, cut.form});
    bool partial = cut.form == escpos::CutForm::EscM || cut.form == escpos::CutForm::Partial ||
                   cut.form == escpos::CutForm::PartialAfterFeed;
    layout_.transcript.push_back(partial ? "[partial cut]" : "[cut]");
    pieceTop_ = bottom + kPieceGap;
    y_ = pieceTop_ + kTopMargin;
    used_ = false;
  }

  void mark(MarkKind kind, std::string label) {
    int height = static_cast<int>(cellHeight() * mode_.heightFactor);
    layout_.marks.push_back({kind, x_, y_, height, std::move(label)});
    used_ = true;
  }

  // A run of unknown bytes is one note, with the first of them and the count.
  void unknown(const escpos::Unknown& bytes) {
    if (lastUnknown_ && !layout_.unknown.empty()) {
      unknownRun_ += bytes.bytes.size();
      std::string& note = layout_.unknown.back();
      note = note.substr(0, note.find(" (")) + " (" + std::to_string(unknownRun_) + " bytes)";
      return;
    }
    unknownRun_ = bytes.bytes.size();
    note(Hex(bytes.bytes.substr(0, kShownUnknown)) +
         (unknownRun_ > kShownUnknown ? " (" + std::to_string(unknownRun_) + " bytes)" : ""));
  }

  // A command taken whole is drawn, or named in the notes; the status and
  // real-time requests print nothing on a printer either.
  void known(const escpos::Known& command) {
    std::string name = escpos::CommandName(command.bytes);
    if (Silent(name) || ApplySetting(command.bytes, line_.empty(), &mode_)) return;
    if (motion(name, command.bytes)) return;
    std::optional<symbols::SymbolRequest> request;
    if (ApplySymbolCommand(command.bytes, &symbols_, &request)) {
      if (request) symbol(command, *request);
      return;
    }
    if ((name == "GS ( L" || name == "GS 8 L") && graphics(name, command.bytes)) return;
    note(escpos::FormatCommand(command) + " " + std::string(escpos::CommandPurpose(command.bytes)) +
         ": not drawn");
  }

  void note(std::string text) {
    layout_.unknown.push_back(std::move(text));
    mark(MarkKind::kUnknown, Numbered(layout_.unknown.size(), " ") + layout_.unknown.back());
  }

  static bool Silent(const std::string& name) {
    static constexpr std::string_view kSilent[] = {"GS r",    "GS I",    "GS a",  "DLE EOT",
                                                   "DLE ENQ", "DLE DC4", "ESC u", "ESC v"};
    return std::find(std::begin(kSilent), std::end(kSilent), name) != std::end(kSilent);
  }

  static constexpr size_t kShownUnknown = 8;

  Layout layout_;
  std::vector<Pending> line_;
  PrintMode mode_;
  SymbolSettings symbols_;
  struct StoredGraphic {
    const escpos::RasterImage* image = nullptr;  // in the layout's column pictures
    unsigned scaleX = 1, scaleY = 1;
    explicit operator bool() const { return image != nullptr; }
  } stored_;
  struct Band {
    size_t line = SIZE_MAX;  // the transcript line of the last column picture
    unsigned width = 0, height = 0;
  } band_;
  int x_ = 0;  // from the left margin
  int y_ = kTopMargin;
  int pieceTop_ = 0;
  bool used_ = false;  // something printed or marked on the current piece
  bool lastUnknown_ = false;
  size_t unknownRun_ = 0;   // bytes of the run of unknown ones the last note holds
  escpos::CodePage own_;    // the printer's own table
  escpos::CodePage table_;  // the one it prints in now
};

}  // namespace

Layout LayOut(const std::vector<escpos::Command>& commands, const PaperGeometry& geometry,
              escpos::CodePage table) {
  Builder builder(geometry, table);
  for (const escpos::Command& command : commands) builder.add(command);
  return builder.finish();
}

std::string TranscriptText(const Layout& layout) {
  std::string text;
  for (const std::string& line : layout.transcript) text += line + "\n";
  return text;
}

std::string TranscriptPath(const std::string& picturePath) {
  std::string_view suffix = ".png";
  bool png = picturePath.size() >= suffix.size() &&
             picturePath.compare(picturePath.size() - suffix.size(), suffix.size(), suffix) == 0;
  return (png ? picturePath.substr(0, picturePath.size() - suffix.size()) : picturePath) + ".txt";
}

unsigned PaperWidthAfter(const std::vector<escpos::Command>& commands, unsigned current) {
  for (const escpos::Command& command : commands) {
    if (const auto* width = std::get_if<escpos::PaperWidth>(&command)) current = width->millimetres;
  }
  return current;
}

escpos::CodePage TableAfter(const std::vector<escpos::Command>& commands, escpos::CodePage own,
                            escpos::CodePage current) {
  for (const escpos::Command& command : commands) {
    if (std::holds_alternative<escpos::Initialize>(command)) current = own;
    if (const auto* table = std::get_if<escpos::CodeTable>(&command))
      current = escpos::CodePageOfTable(table->n).value_or(current);
  }
  return current;
}

}  // namespace kestrune::receipt
