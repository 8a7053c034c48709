#include "receipt/receipt_layout.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "escpos/command_table.h"
#include "escpos/command_text.h"
#include "receipt/code_page.h"

namespace kestrune::receipt {
namespace {

constexpr int kLineGap = 6;     // between lines of characters: 30 dots for 24-dot cells
constexpr int kTopMargin = 16;  // blank paper before the first line
constexpr int kCutterGap = 64;  // from the print head down to the cutter
constexpr int kEndGap = 24;     // paper shown below the last line of an uncut receipt
constexpr int kPieceGap = 24;   // between the pieces a cut makes

template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
// Spelled out for compilers without deduction for aggregates (clang before 17).
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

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
  struct Pending {
    int x;
    char32_t character;
    unsigned widthFactor;
    unsigned heightFactor;
  };

  int cellWidth() const { return static_cast<int>(layout_.geometry.cellWidth); }
  int cellHeight() const { return static_cast<int>(layout_.geometry.cellHeight); }

  // ESC @ clears the print buffer and the character size, and brings back
  // the printer's own table.
  void initialize() {
    line_.clear();
    x_ = 0;
    widthFactor_ = heightFactor_ = 1;
    table_ = own_;
  }

  void setSize(const escpos::CharacterSize& size) {
    if (!size.defined()) return;
    widthFactor_ = size.widthFactor();
    heightFactor_ = size.heightFactor();
  }

  // A character that does not fit the line begins the next one.
  void text(const std::string& bytes) {
    int width = cellWidth() * static_cast<int>(widthFactor_);
    for (unsigned char byte : bytes) {
      if (x_ + width > static_cast<int>(layout_.geometry.printDots) && !line_.empty()) printLine();
      line_.push_back({x_, PrintedCharacter(table_, byte), widthFactor_, heightFactor_});
      x_ += width;
    }
  }

  void lineFeed() {
    if (line_.empty()) y_ += cellHeight() + kLineGap;
    printLine();
  }

  // Characters of a line stand on its bottom, as the printer prints them.
  void printLine() {
    if (line_.empty()) return;
    unsigned tallest = 1;
    for (const Pending& p : line_) tallest = std::max(tallest, p.heightFactor);
    int height = cellHeight() * static_cast<int>(tallest);
    for (const Pending& p : line_) {
      int top = y_ + height - cellHeight() * static_cast<int>(p.heightFactor);
      layout_.characters.push_back({p.x, top, p.character, p.widthFactor, p.heightFactor});
    }
    y_ += height + kLineGap;
    line_.clear();
    x_ = 0;
    used_ = true;
  }

  // GS v 0 m: bit 0 of m doubles the width, bit 1 the height.
  void image(const escpos::RasterImage& raster) {
    printLine();
    unsigned scaleX = (raster.mode & 1) ? 2 : 1;
    unsigned scaleY = (raster.mode & 2) ? 2 : 1;
    layout_.images.push_back({y_, &raster, scaleX, scaleY});
    y_ += static_cast<int>(raster.heightDots * scaleY);
    used_ = true;
  }

  void cut(const escpos::Cut& cut) {
    printLine();
    bool feeds =
        cut.form == escpos::CutForm::FullAfterFeed || cut.form == escpos::CutForm::PartialAfterFeed;
    int bottom = y_ + kCutterGap + (feeds ? cut.feed : 0);
    layout_.pieces.push_back({pieceTop_, bottom, cut.form});
    pieceTop_ = bottom + kPieceGap;
    y_ = pieceTop_ + kTopMargin;
    used_ = false;
  }

  void mark(MarkKind kind, std::string label) {
    int height = cellHeight() * static_cast<int>(heightFactor_);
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

  // A command taken whole that prints nothing here is named in the notes;
  // the status and real-time requests print nothing on a printer either.
  void known(const escpos::Known& command) {
    if (Silent(command.bytes)) return;
    note(escpos::FormatCommand(command) + " " + std::string(escpos::CommandPurpose(command.bytes)) +
         ": not drawn");
  }

  void note(std::string text) {
    layout_.unknown.push_back(std::move(text));
    mark(MarkKind::kUnknown, Numbered(layout_.unknown.size(), " ") + layout_.unknown.back());
  }

  static bool Silent(const std::string& bytes) {
    static constexpr std::string_view kSilent[] = {"GS r",    "GS I",    "GS a",  "DLE EOT",
                                                   "DLE ENQ", "DLE DC4", "ESC u", "ESC v"};
    std::string name = escpos::CommandName(bytes);
    return std::find(std::begin(kSilent), std::end(kSilent), name) != std::end(kSilent);
  }

  static constexpr size_t kShownUnknown = 8;

  Layout layout_;
  std::vector<Pending> line_;
  int x_ = 0;
  int y_ = kTopMargin;
  int pieceTop_ = 0;
  bool used_ = false;  // something printed or marked on the current piece
  bool lastUnknown_ = false;
  size_t unknownRun_ = 0;  // bytes of the run of unknown ones the last note holds
  unsigned widthFactor_ = 1;
  unsigned heightFactor_ = 1;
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
