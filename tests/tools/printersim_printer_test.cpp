// The simulated printer's behaviour, driven directly: status answers, the
// record and its counts, the control protocol's replies and the options.
#include "printersim/printer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "printersim/control_commands.h"
#include "printersim/options.h"

namespace kestrune::printersim {
namespace {

using namespace std::string_literals;

// Runs one protocol line against the printer and hands back only the reply text. The quit flag is
// dropped, so a test that needs it calls ApplyControlCommand itself.
std::string Control(Printer& printer, const std::string& line) {
  bool quit = false;
  return ApplyControlCommand(printer, line, &quit);
}

const std::string kStatusRequest = "\x10\x04\x02";

TEST(PrintersimPrinterTest, StatusRequestsAreAnsweredAsSet) {
  struct Case {
    const char* setting;  // nullptr: as started
    std::string bytes;
    std::string answer;
  };
  // Read as bits, 0x12 is the idle answer; 0x04 adds cover open and 0x20 paper end, which makes
  // 0x36. From 0x36, DLE EOT 1 gives 0x1a (0x12 plus 0x08, offline) and DLE EOT 4 gives 0x72 (0x12
  // plus 0x60). Literals are split after "\x1d" before an "a", because a hex escape swallows every
  // hex digit that follows it. Answers that hold a NUL carry their own length, since a plain
  // literal would end there.
  const Case cases[] = {
      {nullptr, kStatusRequest, "\x12"},
      {"set status 16", kStatusRequest, "\x16"},
      {"set status 32", kStatusRequest, "\x32"},
      {"set status 36", kStatusRequest, "\x36"},
      {"set status 00", kStatusRequest, std::string(1, '\0')},
      {"set status 36 36 36", kStatusRequest, "\x36\x36\x36"},
      {"set status none", kStatusRequest, ""},
      {nullptr, kStatusRequest + "\x1b@" + kStatusRequest, "\x12\x12"},
      // The other requests agree with the offline status: 36 is cover open
      // and paper end, so offline (DLE EOT 1), paper end on the sensors.
      {nullptr, "\x10\x04\x01\x10\x04\x03\x10\x04\x04", "\x12\x12\x12"},
      {"set status 36", "\x10\x04\x01\x10\x04\x03\x10\x04\x04", "\x1a\x12\x72"},
      {"set status 52", "\x10\x04\x03", "\x52"},  // an error
      {nullptr, "\x1dr\x01\x1dr\x02", std::string(2, '\0')},
      {"set status 32", "\x1dr1", "\x0c"},
      {nullptr, "\x1dI\x01\x1dI\x02", "\x20\x02"},
      {nullptr, "\x1dIC", "_KESTRUNE-SIM"s + '\0'},
      {nullptr,
       "\x1d"
       "a"
       "\x04",
       "\x10"s + '\0' + '\0' + '\0'},  // at once when enabled
      {"set status 36",
       "\x1d"
       "a"
       "\x04",
       "\x38"s + '\0' + "\x0c" + '\0'},
      {nullptr,
       "\x1d"
       "a"
       "\x00",
       ""},
      {"set status none", "\x10\x04\x01\x1dr\x01\x1dI\x01", ""},
      {nullptr, "\x10\x04", ""},
      {nullptr, "\x1b\x10\x04\x02", ""},  // ESC DLE is one unknown command
  };
  for (const Case& c : cases) {
    // Each row gets a new printer, so neither a setting nor an unfinished command passes from one
    // row to the next.
    Printer printer;
    if (c.setting) {
      ASSERT_EQ(Control(printer, c.setting), "ok") << c.setting;
    }
    EXPECT_EQ(printer.receive(c.bytes), c.answer) << ::testing::PrintToString(c.bytes);
  }
}

TEST(PrintersimPrinterTest, ASplitRequestIsAnsweredWhenComplete) {
  Printer printer;
  // Each call returns just the answers its own bytes brought about, so the first two return
  // nothing while the decoder keeps the partial command between calls.
  EXPECT_EQ(printer.receive("\x10"), "");
  EXPECT_EQ(printer.receive("\x04"), "");
  EXPECT_EQ(printer.receive("\x02"), "\x12");
  EXPECT_EQ(printer.count("answers"), 1u);
}

TEST(PrintersimPrinterTest, TheRecordCountsEachKind) {
  Printer printer;
  // This call brings 17 bytes and the next one 11, which makes the 28 expected under "bytes".
  printer.receive("\x1b@\x1d!\x02TOTAL\n\r\x1b@\x1bm\n");
  // The length 5 is spelled out because the pulse command holds a NUL. The lone ESC at the end
  // stays unfinished: it counts as one pending byte and not as a command.
  printer.receive(std::string("\x1bp\0\xc8\xe8", 5) + "\x1bm" + kStatusRequest + "\x1b");
  struct Case {
    const char* kind;
    size_t count;
  };
  const Case cases[] = {{"init", 2},   {"size", 1},    {"text", 1},    {"lf", 2},
                        {"cr", 1},     {"cut", 2},     {"pulse", 1},   {"status", 1},
                        {"raster", 0}, {"unknown", 0}, {"answers", 1}, {"pending", 1},
                        {"bytes", 28}};
  for (const Case& c : cases) EXPECT_EQ(printer.count(c.kind), c.count) << c.kind;
  EXPECT_EQ(Control(printer, "count cut"), "ok 2");
  EXPECT_EQ(Control(printer, "state"), "ok status=12 bytes=28 pending=1");
  // Commands are joined with "|" in order of arrival. The trailing ESC is absent because an entry
  // is made only when a command is complete.
  EXPECT_EQ(Control(printer, "decoded"),
            "ok init|size 2|text \"TOTAL\"|lf|cr|init|cut|lf|pulse 0 200 232|cut|status 2");
}

TEST(PrintersimPrinterTest, ClearForgetsTheRecordButNotAnUnfinishedCommand) {
  Printer printer;
  // ESC p still lacks its three parameters here, so the clear falls in the middle of a command.
  printer.receive("AB\x1bp");
  EXPECT_EQ(Control(printer, "received"), "ok 41421b70");
  EXPECT_EQ(Control(printer, "clear"), "ok");
  EXPECT_EQ(Control(printer, "received"), "ok");
  EXPECT_EQ(Control(printer, "decoded"), "ok");
  EXPECT_EQ(printer.count("text"), 0u);
  // These three bytes complete the ESC p from before the clear. The command is decoded whole,
  // though the received record holds only its last three bytes.
  printer.receive(std::string("\0\x01\x02", 3));
  EXPECT_EQ(Control(printer, "decoded"), "ok pulse 0 1 2");
  EXPECT_EQ(Control(printer, "received"), "ok 000102") << "the record begins at the clear";

  ASSERT_EQ(Control(printer, "set status none"), "ok");
  // A lone GS and a changed status give the reset two things to undo; "!" would otherwise be taken
  // as the second byte of GS !.
  printer.receive("\x1d");
  EXPECT_EQ(Control(printer, "reset"), "ok");
  EXPECT_EQ(Control(printer, "state"), "ok status=12 bytes=0 pending=0");
  printer.receive("!");
  EXPECT_EQ(Control(printer, "decoded"), "ok text \"!\"") << "reset drops the unfinished GS";
}

// The table its text prints in: its own, another after ESC t, its own again
// after ESC @ and reset; an ESC t of a table not known here changes nothing.
TEST(PrintersimPrinterTest, TheTableFollowsEscTAndInitialize) {
  struct Case {
    std::string bytes;
    const char* table;
  };
  // The rows run in order on one printer and build on each other. The single NUL in the third row
  // is the n that the ESC t before it waits for, and selects PC437; ESC t 3 then leaves PC437 in
  // place.
  const Case cases[] = {
      {"", "PC858"},
      {"\x1bt", "PC858"},  // ESC t waits for its n
      {std::string(1, '\0'), "PC437"},
      {"text\n", "PC437"},
      {"\x1bt\x03", "PC437"},
      {"\x1bt\x10", "WPC1252"},
      {"\x1bt\x11", "PC866"},
      {"\x1bt\x13", "PC858"},
      {"\x1bt", "PC858"},
      {std::string(1, '\0') + "\x1b@", "PC858"},
  };
  Printer printer;
  // This is the printer's own table, the one ESC @ and reset return to, so it is set before any
  // bytes arrive.
  printer.setCodePage(escpos::CodePage::kPc858);
  for (const Case& c : cases) {
    printer.receive(c.bytes);
    EXPECT_EQ(Control(printer, "table"), std::string("ok ") + c.table)
        << ::testing::PrintToString(c.bytes);
  }
  printer.receive("\x1bt" + std::string(1, '\0'));
  EXPECT_EQ(Control(printer, "table"), "ok PC437");
  EXPECT_EQ(Control(printer, "reset"), "ok");
  EXPECT_EQ(Control(printer, "table"), "ok PC858");
  // Reset also empties the counts, so the ESC t commands above no longer show.
  EXPECT_EQ(printer.count("table"), 0u);
  printer.receive("\x1bt\x13\x1bt\x05");
  EXPECT_EQ(printer.count("table"), 1u);
  EXPECT_EQ(printer.count("known"), 1u) << "ESC t 5: a table not known here";
}

TEST(PrintersimPrinterTest, TheRecordStopsAtItsLimitWhileAnswersGoOn) {
  Printer printer;
  printer.receive(std::string(Printer::kMaxRecorded - 2, 'x'));
  // Four more bytes arrive where two would still fit. None of them is stored, so the record stays
  // at kMaxRecorded - 2, while the byte count goes on to kMaxRecorded + 2 and the request is still
  // counted and answered.
  EXPECT_EQ(printer.receive(kStatusRequest + "\n"), "\x12");
  EXPECT_EQ(printer.received().size(), Printer::kMaxRecorded - 2);
  EXPECT_EQ(printer.count("status"), 1u);
  EXPECT_EQ(printer.count("bytes"), Printer::kMaxRecorded + 2);
  EXPECT_EQ(printer.decoded().size(), 1u);
}

TEST(PrintersimControlTest, BadLinesGetAnError) {
  const char* bad[] = {"set status", "set status 1", "set status xy", "set status ", "set colour 1",
                       "count",      "count cuts",   "count ",        "hello",       "",
                       "sync"};
  for (const char* line : bad) {
    Printer printer;
    // rfind with position 0 can match only at the start, so this is a prefix test, and a zero
    // result means the reply begins with "error ".
    EXPECT_EQ(Control(printer, line).rfind("error ", 0), 0u) << line;
  }
  Printer printer;
  bool quit = false;
  // The line end is part of the input here: CR LF must be stripped before the word is compared.
  EXPECT_EQ(ApplyControlCommand(printer, "quit\r\n", &quit), "ok");
  EXPECT_TRUE(quit);
}

TEST(PrintersimOptionsTest, OptionsAndTheirErrors) {
  std::vector<std::string> words = {"kestrune-printersim",
                                    "--status",
                                    "none",
                                    "--link",
                                    "/tmp/p",
                                    "--usb-root",
                                    "/tmp/u",
                                    "--usb-lp",
                                    "3",
                                    "--usb-vendor",
                                    "0483",
                                    "--control",
                                    "4000",
                                    "--code-page",
                                    "pc858"};
  std::vector<char*> argv;
  // The pointers lead into the strings of words, so words must not change or go away while argv is
  // in use.
  for (std::string& word : words) argv.push_back(word.data());
  Options options;
  std::string error;
  ASSERT_TRUE(ParseOptions(static_cast<int>(argv.size()), argv.data(), &options, &error)) << error;
  // The option is kept as a control line, in the same form the control protocol takes.
  EXPECT_EQ(options.settings, std::vector<std::string>{"set status none"});
  EXPECT_EQ(options.link, "/tmp/p");
  EXPECT_EQ(options.usbRoot, "/tmp/u");
  EXPECT_EQ(options.usb.lpNumber, 3u);
  EXPECT_EQ(options.usb.vendor, "0483");
  // No --usb-product was given, so this is the default standing beside a vendor that was set.
  EXPECT_EQ(options.usb.product, "7540");
  EXPECT_EQ(options.controlPort, 4000);
  EXPECT_EQ(options.codePage, escpos::CodePage::kPc858);

  // 70000 is beyond the 16 bits of a TCP port, and "--status" stands last with no value after it.
  const std::vector<std::vector<std::string>> bad = {
      {"x", "--usb-lp", "256"}, {"x", "--usb-lp", "a"}, {"x", "--control", "70000"},
      {"x", "--bogus", "1"},    {"x", "--status"},      {"x", "--code-page", "PC860"},
  };
  // The row is copied because ParseOptions takes char* and the strings of a const row give only
  // const data.
  for (std::vector<std::string> line : bad) {
    std::vector<char*> args;
    for (std::string& word : line) args.push_back(word.data());
    Options ignored;
    EXPECT_FALSE(ParseOptions(static_cast<int>(args.size()), args.data(), &ignored, &error))
        << line[1];
  }
}

}  // namespace
}  // namespace kestrune::printersim
