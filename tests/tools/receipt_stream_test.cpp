// A printer's stream cut into receipts at its cuts, however the bytes arrive:
// every receipt keeps exactly its own bytes, and the rest at the end of the
// job becomes a receipt only when it shows something.
#include "receipt/receipt_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "escpos/command_text.h"

namespace kestrune {
namespace {

using namespace std::string_literals;

struct Split {
  std::vector<std::string> bytes;
  std::vector<std::string> commands;  // each receipt's commands joined with '|'
};

std::string Joined(const std::vector<escpos::Command>& commands) {
  std::string out;
  for (const std::string& line : escpos::FormatCommands(commands)) {
    out += (out.empty() ? "" : "|") + line;
  }
  return out;
}

// The receipts of the stream fed in pieces of at most `piece` bytes.
Split Feed(const std::string& stream, size_t piece) {
  receipt::ReceiptStream receipts;
  Split split;
  auto keep = [&split](const receipt::Receipt& r) {
    split.bytes.push_back(r.bytes);
    split.commands.push_back(Joined(r.commands));
  };
  for (size_t at = 0; at < stream.size(); at += piece) {
    for (const receipt::Receipt& r : receipts.feed(stream.substr(at, piece))) keep(r);
  }
  if (auto rest = receipts.finish()) keep(*rest);
  return split;
}

struct Case {
  const char* name;
  std::string stream;
  std::vector<std::string> bytes;
  std::vector<std::string> commands;
};

const std::string kImage = "\x1dv0\x00\x01\x00\x02\x00\x1b\x6d"s;  // its dots look like ESC m

const Case kCases[] = {
    {"two receipts and a line feed after the last cut",
     "\x1b@ONE\n\x1bmTWO\n\x1dV\x41\x03\n"s,
     {"\x1b@ONE\n\x1bm"s, "TWO\n\x1dV\x41\x03"s},
     {"init|text \"ONE\"|lf|cut", "text \"TWO\"|lf|cut full feed 3"}},
    {"a drawer pulse after the last cut is a receipt of its own",
     "PAID\n\x1bm\x1bp\x00\xc8\xe8"s,
     {"PAID\n\x1bm"s, "\x1bp\x00\xc8\xe8"s},
     {"text \"PAID\"|lf|cut", "pulse 0 200 232"}},
    {"an image's dots are no cut", kImage + "\x1bm"s, {kImage + "\x1bm"s}, {"raster 1x2|cut"}},
    {"an unfinished command at the end is shown as unknown bytes",
     "TEXT\x1d"s,
     {"TEXT\x1d"s},
     {"text \"TEXT\"|unknown 1d"}},
    {"status requests alone after a cut are no receipt",
     "A\x1bm\x10\x04\x02\x1b@\n"s,
     {"A\x1bm"s},
     {"text \"A\"|cut"}},
};

TEST(ReceiptStreamTest, ReceiptsAreTheSameHoweverTheBytesArrive) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    for (size_t piece : {c.stream.size(), size_t{1}, size_t{2}, size_t{3}, size_t{7}}) {
      SCOPED_TRACE(piece);
      Split split = Feed(c.stream, piece);
      EXPECT_EQ(split.bytes, c.bytes);
      EXPECT_EQ(split.commands, c.commands);
    }
  }
}

}  // namespace
}  // namespace kestrune
