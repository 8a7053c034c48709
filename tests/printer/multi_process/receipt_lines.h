#pragma once
// Receipt lines that say who queued them: "<tag> r<receipt> l<line>", padded
// with dots to a width, so that the printer's decoded stream shows which
// receipt every line belongs to and in what order the lines came out.
#include <string>
#include <vector>

namespace kestrune::test {

struct LineTag {
  std::string tag;  // the process or thread: no spaces
  int receipt = 0;
  int line = 0;
  bool operator==(const LineTag&) const = default;
};

std::string ReceiptLine(const LineTag& tag, std::size_t width);
// False when the text is not a receipt line (or is a cut-off or merged one).
bool ParseReceiptLine(const std::string& text, LineTag* tag);

// The texts of the simulator's decoded commands (`text "..."`), in order.
std::vector<std::string> DecodedTexts(const std::vector<std::string>& decoded);

}  // namespace kestrune::test
