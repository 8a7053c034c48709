// What the session page lists: a receipt's commands with the printer thread's
// status requests folded and its empty lines marked, the board's streamed
// frames as weighings, and the receipts before the board's events.
#include "receipt/session_page.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "escpos/command_list.h"
#include "escpos/decoder.h"
#include "receipt/frame_note.h"
#include "receipt/receipt_renderer.h"
#include "receipt/session_writer.h"
#include "receipt/tsv_events.h"
#include "support/temp_dir.h"

namespace kestrune {
namespace {

using namespace std::string_literals;

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += (out.empty() ? "" : "|") + line;
  return out;
}

TEST(SessionPageTest, CommandListsFoldStatusRequestsAndMarkEmptyLines) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* lines;
    size_t commands;
    size_t statusRequests;
  };
  const std::string poll = "\x10\x04\x02";
  const Case cases[] = {
      {"the printer thread's polls around a receipt",
       poll + poll + poll + "TOTAL\n\r" + poll + "\x1bm",
       "status 2 x3|text \"TOTAL\"|lf|cr|status 2|cut", 8, 4},
      {"an empty line among lines, and the task's last line feed",
       "A\n\r\n\rB\n\r\x1d!\x01\n\r\x1b@\n",
       "text \"A\"|lf|cr|lf (empty line)|cr|text \"B\"|lf|cr|"
       "size 1|lf (empty line)|cr|init|lf (empty line)",
       13, 0},
      {"after an image or a cut the next line is empty",
       "\x1dv0\x00\x01\x00\x01\x00\x80\n"
       "X\x1bm\n"s,
       "raster 1x1|lf (empty line)|text \"X\"|cut|"
       "lf (empty line)",
       5, 0},
      {"other status requests are not folded with these", poll + "\x10\x04\x01" + poll + poll,
       "status 2|status 1|status 2 x2", 4, 4},
      {"a run of unknown bytes is one line",
       "\x1b\x99\x00\x1c\x99\x1b\x98"
       "A\x1b\x97"s,
       "unknown 1b 99 00 1c 99 1b 98 (7 bytes)|text \"A\"|unknown 1b 97", 6, 0},
  };
  for (const Case& c : cases) {
    escpos::CommandList list = escpos::ListCommands(escpos::DecodeAll(c.bytes));
    EXPECT_EQ(Joined(list.lines), c.lines) << c.what;
    EXPECT_EQ(list.commands, c.commands) << c.what;
    EXPECT_EQ(list.statusRequests, c.statusRequests) << c.what;
  }
}

TEST(SessionPageTest, FrameRunsTellTheWeighing) {
  struct Case {
    const char* text;
    const char* frame;
    const char* note;
  };
  const Case cases[] = {
      {"24 frames in 2.300 s: WGT:101.235P00.350", "WGT:101.235P00.350",
       "24 frames in 2.300 s: 1.235 kg, tare 0.350 kg, status 1"},
      {"1 frame in 0.000 s: WGT:3-0.010P 1.500", "WGT:3-0.010P 1.500",
       "1 frame in 0.000 s: -0.010 kg, tare 1.500 kg, status 3"},
      {"2 frames in 0.100 s: WGT:1--O---P00.000", "WGT:1--O---P00.000",
       "2 frames in 0.100 s: \"--O---\", tare 0.000 kg, status 1"},
      {"5 frames in 0.400 s: ST@F-0001.085", "ST@F-0001.085",
       "5 frames in 0.400 s: -1.085 kg, tare in use, stable, under the range"},
      {"3 ticks in 0.200 s: noise, 32 bytes without a line end",
       "noise, 32 bytes without a line end", "3 ticks in 0.200 s"},
      {"no run", "no run", ""},
  };
  for (const Case& c : cases) {
    receipt::FrameRun run = receipt::DescribeFrameRun(c.text);
    EXPECT_EQ(run.frame, c.frame) << c.text;
    EXPECT_EQ(run.note, c.note) << c.text;
  }
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Many board events before the first receipt: the page still opens on the receipts.
TEST(SessionPageTest, ReceiptsComeFirstThenTheBoardsEvents) {
  test::TempDir temp;
  const std::string dir = (temp.Path() / "session").string();
  receipt::SessionWriter writer(dir, "KC1", 80);
  std::string error;
  ASSERT_TRUE(writer.open(receipt::DefaultFontPath(), &error)) << error;
  const std::string events = dir + "/" + receipt::kScaleEvents;
  ASSERT_TRUE(receipt::AppendEvent(events, "command", "PAUSE"));
  ASSERT_TRUE(receipt::AppendEvent(events, "command", ""));
  ASSERT_TRUE(receipt::AppendEvent(events, "frames", "24 frames in 2.300 s: WGT:101.235P00.350"));
  ASSERT_TRUE(writer.take("\x10\x04\x02\x10\x04\x02PAID\n\r\n\x1bm"s, &error)) << error;
  ASSERT_TRUE(writer.finish(&error)) << error;
  std::string page = FileText(dir + "/" + receipt::kPageName);
  const char* inOrder[] = {
      "id=\"receipt-001\"",
      "src=\"receipt-001.png\"",
      "7 commands, 2 status requests",
      "status 2 x2\ntext &quot;PAID&quot;\nlf\ncr\nlf (empty line)\ncut\n",
      "<h2 id=\"scale\">Scale board</h2>",
      "<code>PAUSE</code>",
      "<code></code> <span class=\"note\">an empty line: CR LF alone</span>",
      ("<code>WGT:101.235P00.350</code> <span class=\"note\">24 frames in 2.300 s: 1.235 kg, "
       "tare 0.350 kg, status 1</span>"),
  };
  size_t at = 0;
  for (const char* piece : inOrder) {
    size_t found = page.find(piece, at);
    ASSERT_NE(found, std::string::npos) << piece << " not after byte " << at << " of\n" << page;
    at = found;
  }
}

}  // namespace
}  // namespace kestrune
