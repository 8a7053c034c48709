// The simulated board's behaviour, driven directly: frames, commands and their
// answers, stream modes, and the control protocol's replies.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "scalesim/board.h"
#include "scalesim/control_commands.h"
#include "scalesim/frames.h"
#include "scalesim/options.h"
#include "scalesim/session_log.h"
#include "scalesim/sync_marker.h"

namespace kestrune::scalesim {
namespace {

std::string Control(Board& board, const std::string& line) {
  bool quit = false;
  return ApplyControlCommand(board, line, &quit);
}

TEST(ScalesimFrameTest, FramesHaveTheBoardsLayout) {
  struct Case {
    const char* what;
    const char* settings[4];
    const char* frame;
  };
  const Case cases[] = {
      {"W at rest", {}, "WGT:100.000P00.000\r\n"},
      {"W negative, tared",
       {"set status 3", "set weight -0.010", "set tare 00.500"},
       "WGT:3-0.010P00.500\r\n"},
      {"W overload", {"set weight --O---"}, "WGT:1--O---P00.000\r\n"},
      {"S at rest", {"set kind S"}, "S0@0+0000.000\r\n"},
      {"S tared, unstable",
       {"set kind S", "set weight 001.235", "set tareflag T", "set stable  "},
       "ST 0+0001.235\r\n"},
  };
  for (const Case& c : cases) {
    Board board;
    for (const char* line : c.settings) {
      if (line == nullptr) continue;
      ASSERT_EQ(Control(board, line), "ok") << line;
    }
    EXPECT_EQ(board.tick(), c.frame) << c.what;
  }
  Board board;
  EXPECT_EQ(board.tick().size(), 20u);
  Control(board, "set kind S");
  Control(board, "set range F");
  Control(board, "set sign -");
  EXPECT_EQ(board.tick(), "S0@F-0000.000\r\n");
}

TEST(ScalesimBoardTest, CommandsAreAnsweredByPolicy) {
  struct Case {
    const char* ack;
    const char* nack;
    const char* bytes;
    const char* answer;
    const char* weight;
    const char* tare;
    unsigned drawer;
  };
  const char* frame = "WGT:101.235P00.000\r\n";
  const Case cases[] = {
      {"all", "silent", "ZERO\r\n", "RET:OK\r\n", "00.000", "00.000", 0},
      {"none", "silent", "ZERO\r\n", "", "01.235", "00.000", 0},
      {"none", "frame", "ZERO\r\n", frame, "01.235", "00.000", 0},
      {"calz", "silent", "ZERO\r\n", "", "01.235", "00.000", 0},
      {"calz", "silent", "CALZ\r\n", "RET:OK\r\n", "00.000", "00.000", 0},
      {"all", "silent", "TARE\r\n", "RET:OK\r\n", "00.000", "01.235", 0},
      {"all", "silent", "\r\nYTARE 1.500\r\n", "RET:OK\r\n", "-0.265", " 1.500", 0},
      {"all", "frame", "\r\nYTARE  .   \r\n", frame, "01.235", "00.000", 0},  // no weight
      {"all", "frame", "YTARE12\r\n", frame, "01.235", "00.000", 0},
      {"all", "silent", "OPEN\r\n", "RET:OK\r\n", "01.235", "00.000", 1},
      {"none", "silent", "OPEN\r\n", "", "01.235", "00.000", 1},
      {"all", "frame", "ZERO\n", "", "01.235", "00.000", 0},  // a bare LF ends no command
      {"all", "frame", "zero\r\n", "", "01.235", "00.000", 0},
      {"all", "frame", "PAUSE\r\nRESUME\r\n", "", "01.235", "00.000", 0},
  };
  for (const Case& c : cases) {
    Board board;
    Control(board, "set weight 01.235");
    Control(board, std::string("set ack ") + c.ack);
    Control(board, std::string("set nack ") + c.nack);
    board.receive(c.bytes, 1000);
    EXPECT_EQ(board.takeDueAnswers(1000), c.answer) << c.bytes;
    EXPECT_EQ(board.settings().weight, c.weight) << c.bytes;
    EXPECT_EQ(board.settings().tare, c.tare) << c.bytes;
    EXPECT_EQ(board.drawerOpenings(), c.drawer) << c.bytes;
  }
}

// What lies on the plate and the board's zero and tare: the frames show
// load - zero - tare, whatever order the checkout and the customer go in.
TEST(ScalesimPlateTest, TheFramesShowTheLoadLessZeroAndTare) {
  struct Step {
    const char* input;  // a control line, or board command bytes (ending in CR LF)
    const char* frame;  // the next frame
  };
  struct Case {
    const char* what;
    Step steps[5];
  };
  const Case cases[] = {
      {"a box tared, then the goods in it",
       {{"set load 0.350", "WGT:100.350P00.000\r\n"},
        {"TARE\r\n", "WGT:100.000P00.350\r\n"},
        {"set load 1.585", "WGT:101.235P00.350\r\n"},
        {"set load 0", "WGT:1-0.350P00.350\r\n"}}},
      {"zero with a load, the tare stays",
       {{"set load 0.200", "WGT:100.200P00.000\r\n"},
        {"ZERO\r\n", "WGT:100.000P00.000\r\n"},
        {"set load 1.200", "WGT:101.000P00.000\r\n"},
        {"TARE\r\n", "WGT:100.000P01.000\r\n"},
        {"CALZ\r\n", "WGT:1-1.000P01.000\r\n"}}},
      {"a preset tare, then a cleared one",
       {{"set load 2", "WGT:102.000P00.000\r\n"},
        {"\r\nYTARE 0.500\r\n", "WGT:101.500P 0.500\r\n"},
        {"\r\nYTARE00.000\r\n", "WGT:102.000P00.000\r\n"}}},
      {"a frame field set as text is the gross on the plate",
       {{"set weight 01.500", "WGT:101.500P00.000\r\n"},
        {"TARE\r\n", "WGT:100.000P01.500\r\n"},
        {"set weight 01.235", "WGT:101.235P01.500\r\n"},
        {"\r\nYTARE00.000\r\n", "WGT:101.235P00.000\r\n"}}},
      {"beyond what six characters show",
       {{"set load 99.999", "WGT:199.999P00.000\r\n"},
        {"\r\nYTARE-1.000\r\n", "WGT:1--O---P-1.000\r\n"},
        {"set load -9.999", "WGT:1-8.999P-1.000\r\n"},
        {"\r\nYTARE 0.001\r\n", "WGT:1--O---P 0.001\r\n"}}},
      {"S frames",
       {{"set kind S", "S0@0+0000.000\r\n"},
        {"set load 1.585", "S0@0+0001.585\r\n"},
        {"TARE\r\n", "ST@0+0000.000\r\n"},
        {"set load 0.5", "ST@F-0001.085\r\n"},
        {"set load -999.999", "ST@E-0999.999\r\n"}}},
  };
  for (const Case& c : cases) {
    Board board;
    for (const Step& step : c.steps) {
      if (step.input == nullptr) break;
      std::string input = step.input;
      if (input.size() >= 2 && input.compare(input.size() - 2, 2, "\r\n") == 0) {
        board.receive(input, 0);
        EXPECT_EQ(board.takeDueAnswers(0), "RET:OK\r\n") << c.what << ": " << input;
      } else {
        ASSERT_EQ(Control(board, input), "ok") << c.what << ": " << input;
      }
      EXPECT_EQ(board.tick(), step.frame) << c.what << ": after " << input;
    }
  }
}

TEST(ScalesimBoardTest, PauseStopsTheStreamButNotTheAnswers) {
  Board board;
  board.receive("PAU", 0);
  EXPECT_FALSE(board.paused()) << "only a whole line counts";
  board.receive("SE\r\n", 0);
  EXPECT_TRUE(board.paused());
  EXPECT_EQ(board.tick(), "");
  board.receive("ZERO\r\n", 0);
  EXPECT_EQ(board.takeDueAnswers(0), "RET:OK\r\n");
  board.receive("RESUME\r\n", 0);
  EXPECT_EQ(board.tick(), "WGT:100.000P00.000\r\n");
}

TEST(ScalesimBoardTest, ADelayHoldsTheAnswerBack) {
  Board board;
  ASSERT_EQ(Control(board, "set delay 200"), "ok");
  board.receive("CALZ\r\n", 1000);
  uint64_t due = 0;
  ASSERT_TRUE(board.nextAnswerDue(&due));
  EXPECT_EQ(due, 1200u);
  EXPECT_EQ(board.takeDueAnswers(1199), "");
  EXPECT_EQ(board.takeDueAnswers(1200), "RET:OK\r\n");
  EXPECT_FALSE(board.nextAnswerDue(&due));
}

TEST(ScalesimBoardTest, StreamModes) {
  Board board;
  ASSERT_EQ(Control(board, "set mode silent"), "ok");
  board.receive("ZERO\r\n", 0);
  EXPECT_EQ(board.tick(), "");
  EXPECT_EQ(board.takeDueAnswers(0), "") << "silent answers nothing either";

  ASSERT_EQ(Control(board, "set mode noise"), "ok");
  for (int i = 0; i < 50; ++i) {
    std::string noise = board.tick();
    ASSERT_EQ(noise.size(), 32u);
    EXPECT_EQ(noise.find_first_of("WRS\n"), std::string::npos);
  }

  ASSERT_EQ(Control(board, "set raw 01 02 5747543a31"), "ok");
  ASSERT_EQ(Control(board, "set mode raw"), "ok");
  EXPECT_EQ(board.tick(), std::string("\x01\x02WGT:1"));
}

TEST(ScalesimControlTest, StateReceivedClearAndReset) {
  Board board;
  const std::string atRest = "ok paused=0 weight=00.000 tare=00.000 drawer=0 load=0.000 zero=0.000";
  EXPECT_EQ(Control(board, "state"), atRest);
  EXPECT_EQ(Control(board, "received"), "ok");
  board.receive("PAUSE\r\nOPEN\r\n", 0);
  ASSERT_EQ(Control(board, "set weight 12.345\r\n"), "ok");
  EXPECT_EQ(Control(board, "state"),
            "ok paused=1 weight=12.345 tare=00.000 drawer=1 load=12.345 zero=0.000");
  EXPECT_EQ(Control(board, "received"), "ok " + ToHex("PAUSE\r\nOPEN\r\n"));
  EXPECT_EQ(Control(board, "clear"), "ok");
  EXPECT_EQ(Control(board, "received"), "ok");
  board.receive("OPEN\r\n", 0);
  EXPECT_EQ(Control(board, "reset"), "ok");
  EXPECT_EQ(Control(board, "state"), atRest);
  EXPECT_EQ(Control(board, "received"), "ok");
  EXPECT_EQ(board.takeDueAnswers(0), "") << "reset drops waiting answers";
  Control(board, "set kind S");
  EXPECT_EQ(Control(board, "set weight 001.235"), "ok");
  EXPECT_EQ(Control(board, "state"),
            "ok paused=0 weight=001.235 tare=00.000 drawer=0 load=1.235 zero=0.000");
}

TEST(ScalesimControlTest, BadLinesGetAnError) {
  const char* bad[] = {"set weight 1.5",
                       "set load 1.2345",
                       "set load 1000",
                       "set load  1.5",
                       "set load .5",
                       "set load 01.2kg",
                       "set tare 0000000",
                       "set status x",
                       "set kind X",
                       "set interval 0",
                       "set interval 1e3",
                       "set delay -1",
                       "set raw 0g",
                       "set raw 123",
                       "set mode loud",
                       "set ack some",
                       "set nack frames",
                       "set range ",
                       "set colour red",
                       "set weight",
                       "hello",
                       ""};
  for (const char* line : bad) {
    Board board;
    EXPECT_EQ(Control(board, line).rfind("error ", 0), 0u) << line;
  }
  Board board;
  bool quit = false;
  EXPECT_EQ(ApplyControlCommand(board, "quit", &quit), "ok");
  EXPECT_TRUE(quit);
}

// The board's events for the session page: the streamed frames as runs of the
// same frame, each written when it ends, at the time of its first frame and
// before the event that ended it.
TEST(ScalesimSessionLogTest, StreamedFramesAreRunsOfTheSameFrame) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("scalesim-session-" + std::to_string(getpid()));
  fs::remove_all(dir);
  {
    SessionLog log(dir.string());
    std::string error;
    ASSERT_TRUE(log.open(&error)) << error;
    for (int i = 0; i < 3; ++i) log.streamed("WGT:100.000P00.000\r\n", false);
    log.controlled("set load 1.585\r\n", "ok");
    log.streamed("WGT:101.585P00.000\r\n", false);
    log.streamed("WGT:101.585P00.000\r\n", false);
    log.received("PAUSE\r\n\r\nYTA");
    log.received("RE00.350\r\n");
    log.replied("RET:OK\r\n");
    log.streamed("WGT:101.235P00.350\r\n", false);
    log.streamed("\x01\x02", true);
    log.streamed("\x03\x04", true);
    log.controlled("state", "ok paused=0");  // no change: not an event, the run goes on
    log.streamed("\x05\x06", true);
    log.streamStopped();
    log.streamStopped();  // nothing more to end
    log.streamed("WGT:101.235P00.350\r\n", false);
  }  // the last run is written at the end
  std::ifstream file(dir / "scale-events.tsv");
  std::vector<std::string> events;
  for (std::string line; std::getline(file, line);) {
    std::string event = line.substr(line.find('\t') + 1);
    // "3 frames in 0.000 s: ..." without the run's length of time
    size_t in = event.find(" in "), colon = event.find(": ");
    if (in != std::string::npos && colon != std::string::npos) event.erase(in, colon - in);
    events.push_back(event);
  }
  fs::remove_all(dir);
  const std::vector<std::string> expected = {
      "frames\t3 frames: WGT:100.000P00.000",
      "control\tset load 1.585",
      "frames\t2 frames: WGT:101.585P00.000",
      "command\tPAUSE",
      "command\t",
      "command\tYTARE00.350",
      "reply\tRET:OK\\r\\n",
      "frames\t1 frame: WGT:101.235P00.350",
      "frames\t3 ticks: noise, 2 bytes without a line end",
      "frames\t1 frame: WGT:101.235P00.350",
  };
  EXPECT_EQ(events, expected);
}

TEST(ScalesimHexTest, BytesRoundTrip) {
  std::string all;
  for (int value = 0; value < 256; ++value) all.push_back(static_cast<char>(value));
  std::string back;
  ASSERT_TRUE(FromHex(ToHex(all), &back));
  EXPECT_EQ(back, all);
  ASSERT_TRUE(FromHex("0D 0a", &back));
  EXPECT_EQ(back, "\r\n");
}

TEST(ScalesimOptionsTest, TheKindComesBeforeTheWeight) {
  const char* argv[] = {"kestrune-scalesim",
                        "--weight",
                        "001.235",
                        "--kind",
                        "S",
                        "--interval",
                        "50",
                        "--link",
                        "/tmp/x",
                        "--control",
                        "4000"};
  Options options;
  std::string error;
  ASSERT_TRUE(ParseOptions(11, const_cast<char**>(argv), &options, &error)) << error;
  ASSERT_EQ(options.settings.size(), 3u);
  EXPECT_EQ(options.settings[0], "set kind S");
  EXPECT_EQ(options.settings[1], "set weight 001.235");
  EXPECT_EQ(options.settings[2], "set interval 50");
  EXPECT_EQ(options.link, "/tmp/x");
  EXPECT_EQ(options.controlPort, 4000);

  const char* unknown[] = {"kestrune-scalesim", "--colour", "red"};
  EXPECT_FALSE(ParseOptions(3, const_cast<char**>(unknown), &options, &error));
  const char* missing[] = {"kestrune-scalesim", "--weight"};
  EXPECT_FALSE(ParseOptions(2, const_cast<char**>(missing), &options, &error));
  const char* badPort[] = {"kestrune-scalesim", "--control", "70000"};
  EXPECT_FALSE(ParseOptions(3, const_cast<char**>(badPort), &options, &error));
}

// The markers of "sync" come out of the line's bytes wherever a read cuts them,
// and every other byte passes unchanged, NUL bytes and look-alikes included.
TEST(ScalesimSyncMarkerTest, MarkersAreTakenOutOfTheStream) {
  const std::string marker = SyncMarker(0x1234abcd);
  ASSERT_EQ(marker.size(), kSyncMarkerSize);
  const std::string stream = "PAUSE\r\n" + marker + "RESUME\r\n" + SyncMarker(7);
  for (size_t cut = 0; cut <= stream.size(); ++cut) {
    SyncMarkerFilter filter;
    uint32_t seen = 0;
    std::string out = filter.take(std::string_view(stream).substr(0, cut), &seen);
    out += filter.take(std::string_view(stream).substr(cut), &seen);
    EXPECT_EQ(out, "PAUSE\r\nRESUME\r\n") << cut;
    EXPECT_EQ(seen, 7u) << cut;
  }
  struct Case {
    std::string bytes;
    std::string kept;  // after a final read of "Z"
  } cases[] = {
      {std::string("A\0B", 3), std::string("A\0BZ", 4)},    // a NUL of the library's own
      {std::string("\0SYN", 4), std::string("\0SYNZ", 5)},  // held, then let through
      {std::string("\0SYNC0000000g\r\n", 15), std::string("\0SYNC0000000g\r\nZ", 16)},
      {std::string("\0\0SYNC00000001\0", 15), std::string("\0Z", 2)},
  };
  for (const Case& c : cases) {
    SyncMarkerFilter filter;
    uint32_t seen = 0;
    std::string out = filter.take(c.bytes, &seen);
    out += filter.take("Z", &seen);
    EXPECT_EQ(out, c.kept);
  }
}

}  // namespace
}  // namespace kestrune::scalesim
