// The simulators' --session-dir end to end: bytes on the printer's line come
// out as receipt files, pictures and the page; the board's commands, replies
// and control changes as timed events that the page shows beside them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "escpos/decoder.h"
#include "receipt/png_file.h"
#include "receipt/receipt_renderer.h"
#include "receipt/tsv_events.h"
#include "session_simulator.h"
#include "support/printer_client.h"
#include "support/sim_client.h"
#include "support/temp_dir.h"

namespace kestrune {
namespace {

namespace fs = std::filesystem;
using test::SessionSimulator;
using namespace std::string_literals;

std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// What the pictures of the session should be: the bytes rendered here.
receipt::RgbImage Rendered(const std::string& bytes, unsigned millimetres) {
  std::string error;
  auto renderer = receipt::ReceiptRenderer::Open(receipt::DefaultFontPath(), &error);
  if (!renderer) return {};
  auto commands = escpos::DecodeAll(bytes);
  return receipt::ToRgb(renderer->render(commands, receipt::GeometryFor("KC1", millimetres)));
}

receipt::RgbImage Picture(const fs::path& path) {
  receipt::RgbImage image;
  std::string error;
  EXPECT_TRUE(receipt::ReadPng(path.string(), &image, &error)) << error;
  return image;
}

TEST(SessionDirTest, PrinterWritesEachCutReceiptAndTheRestAtExit) {
  test::TempDir temp;
  const fs::path dir = temp.Path() / "session";
  SessionSimulator printer(TEST_PRINTERSIM, {"--session-dir", dir.string(), "--paper", "58"});
  ASSERT_TRUE(printer.waitReady()) << printer.output();
  EXPECT_TRUE(fs::exists(dir / "index.html")) << "the page is there from the start";
  // The second receipt switches to 80 mm paper; the bytes arrive split in
  // the middle of a cut and of the next text.
  const std::string first = "\x1b@\x1d!\x11TOTAL\n\x1d!\x00 12.50\n\x10\x04\x02\x1bm"s;
  const std::string second = "\n\x1bN\n\x00THANK YOU\n\x1bp\x00\xc8\xe8"s;
  const std::string line = first + second;
  ASSERT_TRUE(printer.write(line.substr(0, first.size() - 1)));
  ASSERT_TRUE(printer.write(line.substr(first.size() - 1, 8)));
  test::PrinterClient control(printer.controlPort());
  ASSERT_TRUE(control.sync());
  EXPECT_EQ(FileText(dir / "receipt-001.bin"), first);
  EXPECT_FALSE(fs::exists(dir / "receipt-002.bin")) << "no cut yet";
  ASSERT_TRUE(printer.write(line.substr(first.size() + 7)));
  ASSERT_TRUE(control.sync());
  EXPECT_EQ(control.command("quit"), "ok");
  EXPECT_EQ(printer.waitExit(), 0);

  EXPECT_EQ(FileText(dir / "receipt-002.bin"), second);
  EXPECT_FALSE(fs::exists(dir / "receipt-003.bin"));
  receipt::RgbImage picture1 = Picture(dir / "receipt-001.png");
  receipt::RgbImage picture2 = Picture(dir / "receipt-002.png");
  EXPECT_EQ(picture1.pixels, Rendered(first, 58).pixels);
  EXPECT_EQ(picture2.pixels, Rendered(second, 80).pixels);
  EXPECT_EQ(FileText(dir / "receipt-001.txt"), "TOTAL\n 12.50\n[partial cut]\n");
  EXPECT_EQ(FileText(dir / "receipt-002.txt"), "\nTHANK YOU\n[drawer pin 2]\n");
  std::vector<receipt::Event> receipts = receipt::ReadEvents((dir / "receipts.tsv").string());
  ASSERT_EQ(receipts.size(), 2u);
  EXPECT_EQ(receipts[1].text, "receipt-002");
  std::string page = FileText(dir / "index.html");
  EXPECT_NE(page.find("src=\"receipt-002.png\""), std::string::npos);
  EXPECT_NE(page.find("text &quot;TOTAL&quot;"), std::string::npos) << "the decoded commands";
  EXPECT_NE(page.find("1b 40 1d 21 11 54 4f 54"), std::string::npos) << "the bytes in hex";
  EXPECT_NE(page.find("transcript, 0 notes</summary><pre>TOTAL\n"), std::string::npos);
}

TEST(SessionDirTest, BoardEventsAreTimedAndShownAfterTheReceipts) {
  test::TempDir temp;
  const fs::path dir = temp.Path() / "session";
  {
    SessionSimulator board(TEST_SCALESIM, {"--session-dir", dir.string(), "--interval", "50"});
    ASSERT_TRUE(board.waitReady()) << board.output();
    test::SimClient control(board.controlPort());
    ASSERT_TRUE(control.set("weight", "01.235"));
    ASSERT_TRUE(board.write("TARE\r\n"));
    ASSERT_TRUE(control.sync());
    EXPECT_EQ(control.command("state").substr(0, 2), "ok");
    EXPECT_EQ(control.command("quit"), "ok");
    EXPECT_EQ(board.waitExit(), 0);
  }
  std::vector<receipt::Event> events = receipt::ReadEvents((dir / "scale-events.tsv").string());
  std::vector<std::string> seen;
  std::vector<std::string> frames;  // the streamed runs, as many as there were ticks between
  for (const receipt::Event& e : events) {
    if (e.kind != "frames") seen.push_back(e.kind + " " + e.text);
    if (e.kind == "frames") frames.push_back(e.text.substr(e.text.find(": ") + 2));
  }
  std::vector<std::string> expected = {"control set interval 50", "control set weight 01.235",
                                       "command TARE", "reply RET:OK\\r\\n"};
  EXPECT_EQ(seen, expected) << "the options count; state and quit change nothing";
  // Each run is of another frame, in the order the board showed them: at rest,
  // with the load, tared (whichever of them a tick of 50 ms caught).
  ASSERT_FALSE(frames.empty()) << "the board streams from its start";
  const std::vector<std::string> shown = {"WGT:100.000P00.000", "WGT:101.235P00.000",
                                          "WGT:100.000P01.235"};
  size_t next = 0;
  for (const std::string& frame : frames) {
    while (next < shown.size() && shown[next] != frame) ++next;
    ASSERT_LT(next, shown.size()) << frame << " out of order";
    ++next;
  }
  for (size_t i = 1; i < events.size(); ++i) EXPECT_LE(events[i - 1].time, events[i].time);

  SessionSimulator printer(TEST_PRINTERSIM, {"--session-dir", dir.string()});
  ASSERT_TRUE(printer.waitReady()) << printer.output();
  ASSERT_TRUE(printer.write("PAID\n\x1bm"));
  test::PrinterClient control(printer.controlPort());
  ASSERT_TRUE(control.sync());
  std::string page = FileText(dir / "index.html");
  size_t tare = page.find("<code>TARE</code>");
  size_t receipt = page.find("id=\"receipt-001\"");
  size_t load = page.find("<code>set weight 01.235</code>");
  ASSERT_NE(tare, std::string::npos);
  ASSERT_NE(receipt, std::string::npos);
  ASSERT_NE(load, std::string::npos);
  EXPECT_LT(receipt, load) << "the receipts come first, then the board's events";
  EXPECT_LT(load, tare) << "the board's events in time order";
  EXPECT_NE(page.find("<code>" + frames.front() + "</code>"), std::string::npos);
}

}  // namespace
}  // namespace kestrune
