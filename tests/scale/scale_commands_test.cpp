// Zero, tare, preset tare, clear tare and the scale-board cash drawer against
// the simulator: result, tare buffer, bytes the board received, scale log.
#include <cstring>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "kestrune/kestrune.h"
#include "sim_raw.h"
#include "support/run_threads.h"

namespace kestrune::testing {
namespace {

bool Holds(const std::string& log, const char* line) {
  return log.find(line) != std::string::npos;
}

TEST_F(BoardTest, ZeroFallsBackToCalz) {
  UseModel("KC1");
  ASSERT_EQ(scale::OpenADCom(), 1);
  Board({{"ack", "calz"}, {"nack", "frame"}});
  StartRecording();
  EXPECT_EQ(scale::SendZero(), HS_OK);
  ExpectReceived("PAUSE\r\nZERO\r\nCALZ\r\nRESUME\r\n");
  std::string log = Log();
  EXPECT_TRUE(Holds(log, "send_zero>>>Send:CALZ\\r\\n\r\r\n"));
  EXPECT_TRUE(Holds(log, "send_zero>>>Send zero Success!\r\r\n"));
}

TEST_F(BoardTest, ZeroWithoutAcknowledgement) {
  UseModel("KA1");
  ASSERT_EQ(scale::OpenADCom(), 1);
  Board({{"ack", "none"}});
  StartRecording();
  EXPECT_EQ(scale::SendZero(), HS_NO_ACK);
  ExpectReceived("PAUSE\r\nZERO\r\nCALZ\r\nRESUME\r\n");
}

TEST_F(BoardTest, ZeroWhenThePortCannotOpen) {
  UseModel("KC1", "USB");
  EXPECT_EQ(scale::SendZero(), -2);
  EXPECT_TRUE(Holds(Log(), "send_zero>>>Open AD Com Fail!\r\r\n"));
}

struct PresetCase {
  const char* text;
  const char* sent;  // the preset-tare command the board receives, or nullptr
  int result;
  const char* buffer;
};

class PresetTare : public BoardTest, public ::testing::WithParamInterface<PresetCase> {};

TEST_P(PresetTare, SendsTheTextTheBoardTakes) {
  const PresetCase& c = GetParam();
  UseModel("KC1");
  ASSERT_EQ(scale::OpenADCom(), 1);
  StartRecording();
  char tare[7] = {};
  std::memcpy(tare, c.text, 6);
  EXPECT_EQ(scale::SendPreTare(tare), c.result);
  EXPECT_STREQ(tare, c.buffer);
  std::string expected = c.sent ? std::string("PAUSE\r\n") + c.sent + "RESUME\r\n" : "RESUME\r\n";
  ExpectReceived(expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PresetTare,
    ::testing::Values(PresetCase{"1.5000", "\r\nYTARE 1.500\r\n", HS_OK, "1.5000"},
                      PresetCase{"12.345", "\r\nYTARE12.345\r\n", HS_OK, "12.345"},
                      PresetCase{"123.45", "\r\nYTARE123.45\r\n", HS_OK, "123.45"},
                      PresetCase{"1,5000", nullptr, HS_BAD_TARE_TEXT, "1,5000"}));

TEST_F(BoardTest, PresetTareReportsTheBoardsTare) {
  UseModel("KD1");
  ASSERT_EQ(scale::OpenADCom(), 1);
  char tare[7] = "1.5000";
  EXPECT_EQ(scale::SendPreTare(tare), HS_OK);
  EXPECT_STREQ(tare, "1.5000");  // " 1.500" from the board: five bytes, the sixth kept
  std::strcpy(tare, "123.45");
  StartRecording();
  EXPECT_EQ(scale::SendPreTare(tare), HS_OK);
  EXPECT_TRUE(Holds(Log(), "send_pre_tare>>>The tare value may can not be accepted!\r\r\n"));
}

TEST_F(BoardTest, PresetTareRejectedOrWithoutWeight) {
  UseModel("KC1");
  ASSERT_EQ(scale::OpenADCom(), 1);
  Board({{"ack", "none"}});
  char tare[7] = "12.345";
  EXPECT_EQ(scale::SendPreTare(tare), HS_TARE_REJECTED);
  EXPECT_TRUE(Holds(Log(), "send_pre_tare>>>over loaded or wrong parameter!\r\r\n"));
  Board({{"ack", "all"}, {"mode", "raw"}, Raw("")});  // acknowledges, then stays silent
  StartRecording();
  EXPECT_EQ(scale::SendPreTare(tare), HS_NO_WEIGHT);
  EXPECT_STREQ(tare, "12.345");
  ExpectReceived("PAUSE\r\n\r\nYTARE12.345\r\nRESUME\r\nRESUME\r\n");
}

TEST_F(BoardTest, PresetTareOnModelsWithoutIt) {
  UseModel("KA1");
  ASSERT_EQ(scale::OpenADCom(), 1);
  StartRecording();
  char tare[7] = "12.345";
  EXPECT_EQ(scale::SendPreTare(tare), HS_OK);
  EXPECT_STREQ(tare, " 0.000");
  ExpectReceived("");
}

TEST_F(BoardTest, TareTakesTheLoad) {
  UseModel("KB1");
  Board({{"weight", "01.500"}});
  ASSERT_EQ(scale::OpenADCom(), 1);
  StartRecording();
  char tare[7] = "xxxxxx";
  EXPECT_EQ(scale::SendTare(tare), HS_OK);
  EXPECT_STREQ(tare, "01.500");
  ExpectReceived("PAUSE\r\nTARE\r\nRESUME\r\n");
  std::string log = Log();
  EXPECT_TRUE(
      Holds(log, "send_pre_tare>>>This scale model not support pre_tare,will return HS_OK!\r\r\n"));
  EXPECT_TRUE(Holds(log, "send_tare>>>clear_tare_end success!\r\r\n"));
}

TEST_F(BoardTest, TareByKeyIsTheSameExchange) {
  UseModel("KD1");
  Board({{"weight", "02.250"}});
  ASSERT_EQ(scale::OpenADCom(), 1);
  StartRecording();
  char first[7] = {}, second[7] = {};
  EXPECT_EQ(scale::SendTare(first), HS_OK);
  const std::string sent = "PAUSE\r\n\r\nYTARE00.000\r\nRESUME\r\nPAUSE\r\nTARE\r\nRESUME\r\n";
  ExpectReceived(sent);
  Board({{"weight", "02.250"}, {"tare", "00.000"}});
  StartRecording();
  EXPECT_EQ(scale::SetTareByKey(second), HS_OK);
  ExpectReceived(sent);
  EXPECT_STREQ(first, second);
}

TEST_F(BoardTest, TareFailures) {
  UseModel("KA1");
  ASSERT_EQ(scale::OpenADCom(), 1);
  Board({{"ack", "none"}});
  char tare[7] = {};
  EXPECT_EQ(scale::SendTare(tare), HS_NO_ACK);
  EXPECT_STREQ(tare, " 0.000");
  Board({{"ack", "all"}, {"mode", "raw"}, Raw("")});
  StartRecording();
  EXPECT_EQ(scale::SendTare(nullptr), HS_NO_WEIGHT);  // no buffer: runs, writes nothing back
  ExpectReceived("PAUSE\r\nTARE\r\nRESUME\r\nRESUME\r\n");
  EXPECT_TRUE(Holds(Log(), "send_tare>>>Can not read tare weight!\r\r\n"));
  // A frame with a tare digit lost is no weight either: no tare is reported from it.
  Board({{"mode", "raw"}, Raw("WGT:101.235P01.50\r\n")});
  std::memcpy(tare, "######", 6);
  EXPECT_EQ(scale::SendTare(tare), HS_NO_WEIGHT);
  EXPECT_EQ(std::string(tare).find("01.50"), std::string::npos) << tare;
  scale::CloseADCom();
  UseModel("KA1", "LPT1");
  EXPECT_EQ(scale::SendTare(tare), -1);
  EXPECT_TRUE(Holds(Log(), "send_tare>>>Open ADCom Failed!\r\r\n"));
}

// The whole record is made of whole exchanges; false with the place of the
// first one that something else cut into.
::testing::AssertionResult MadeOfWholeExchanges(const std::string& record,
                                                const std::vector<std::string>& exchanges,
                                                std::vector<int>* counts) {
  counts->assign(exchanges.size(), 0);
  for (size_t at = 0; at < record.size();) {
    size_t i = 0;
    while (i < exchanges.size() && record.compare(at, exchanges[i].size(), exchanges[i]) != 0) ++i;
    if (i == exchanges.size())
      return ::testing::AssertionFailure() << "cut into at byte " << at << ": "
                                           << ::testing::PrintToString(record.substr(at, 48));
    ++(*counts)[i];
    at += exchanges[i].size();
  }
  return ::testing::AssertionSuccess();
}

// Two threads on the board at once. send_tare's zero preset tare and its tare
// command are one exchange to the board: no other thread's PAUSE ... RESUME
// gets in between, and every call succeeds. Each thread syncs with the board
// after each call: the round trip lets the other thread in, and send_zero
// returns as soon as its RESUME is written, which read_standard's purge would
// drop while still in the line's queue (as a UART drops what it has not sent).
TEST_F(BoardTest, ConcurrentOperationsKeepEachExchangeWhole) {
  UseModel("KD1");
  Board({{"weight", "01.500"}});
  ASSERT_EQ(scale::OpenADCom(), 1);
  StartRecording();
  constexpr int kRounds = 4;
  std::vector<int> tareResults, otherResults;  // each filled by its own thread
  test::RunConcurrently({
      [&] {
        test::SimClient line;
        for (int i = 0; i < kRounds; ++i) {
          char tare[7] = {};
          tareResults.push_back(scale::SendTare(tare));
          tareResults.push_back(line.sync() ? HS_OK : HS_FAIL);
          tareResults.push_back(scale::ClearTare(tare));
          tareResults.push_back(line.sync() ? HS_OK : HS_FAIL);
        }
      },
      [&] {
        test::SimClient line;
        for (int i = 0; i < 2 * kRounds; ++i) {
          char frame[16];
          // A zero between the other thread's tare and its clear leaves the
          // net weight below zero until the clear: a whole frame either way.
          int read = scale::ReadStandard(frame);
          otherResults.push_back(read == HS_UNDERLOAD ? HS_OK : read);
          otherResults.push_back(scale::SendZero());
          otherResults.push_back(line.sync() ? HS_OK : HS_FAIL);
        }
      },
  });
  EXPECT_EQ(tareResults, std::vector<int>(4 * kRounds, HS_OK));
  EXPECT_EQ(otherResults, std::vector<int>(6 * kRounds, HS_OK));
  ASSERT_TRUE(board_.sync());
  const std::string tare = "PAUSE\r\n\r\nYTARE00.000\r\nRESUME\r\nPAUSE\r\nTARE\r\nRESUME\r\n";
  const std::string zero = "PAUSE\r\nZERO\r\nRESUME\r\n";
  std::vector<int> counts;
  EXPECT_TRUE(MadeOfWholeExchanges(Received(), {tare, zero}, &counts));
  EXPECT_EQ(counts, (std::vector<int>{2 * kRounds, 2 * kRounds}));
}

// Operations that return as soon as their RESUME is written, each followed at
// once by read_standard, whose purge must let that RESUME out instead of
// dropping it: else the board stays paused and no weight comes.
TEST_F(BoardTest, ResumeSurvivesTheNextReadsPurge) {
  UseModel("KC1");
  ASSERT_EQ(scale::OpenADCom(), 1);
  struct Case {
    const char* ack;
    int result;
    const char* sent;
  };
  const Case cases[] = {{"all", HS_OK, "PAUSE\r\nZERO\r\nRESUME\r\n"},
                        {"none", HS_NO_ACK, "PAUSE\r\nZERO\r\nCALZ\r\nRESUME\r\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ack);
    Board({{"ack", c.ack}});
    StartRecording();
    EXPECT_EQ(scale::SendZero(), c.result);
    char frame[16];
    EXPECT_EQ(scale::ReadStandard(frame), HS_OK);
    ExpectReceived(c.sent);
    EXPECT_NE(board_.state().find("paused=0"), std::string::npos) << board_.state();
  }
}

TEST_F(BoardTest, ClearTareByModel) {
  UseModel("KD1");
  ASSERT_EQ(scale::OpenADCom(), 1);
  StartRecording();
  char tare[7] = {};
  EXPECT_EQ(scale::ClearTare(tare), HS_OK);
  ExpectReceived("PAUSE\r\n\r\nYTARE00.000\r\nRESUME\r\nPAUSE\r\nTARE\r\nRESUME\r\n");
  UseModel("KC2");
  StartRecording();
  EXPECT_EQ(scale::ClearTare(tare), HS_OK);
  ExpectReceived("PAUSE\r\n\r\nYTARE00.000\r\nRESUME\r\n");
}

TEST_F(BoardTest, Kg1TakesNoCommands) {
  UseModel("KG1");
  Board({{"kind", "S"}});
  StartRecording();
  char tare[7] = "abcdef";
  EXPECT_EQ(scale::SendZero(), HS_OK);
  EXPECT_EQ(scale::SendTare(tare), HS_OK);
  EXPECT_EQ(scale::SendPreTare(tare), HS_OK);
  EXPECT_EQ(scale::ClearTare(tare), HS_OK);
  EXPECT_EQ(scale::SetTareByKey(tare), HS_OK);
  EXPECT_STREQ(tare, "abcdef");
  ExpectReceived("");
}

TEST_F(BoardTest, DrawerOnTheScaleBoard) {
  UseModel("KB1");
  ASSERT_EQ(scale::OpenADCom(), 1);
  StartRecording();
  EXPECT_EQ(scale::OpenCashDrawerEx(), HS_OK);
  ExpectReceived("PAUSE\r\nOPEN\r\nRESUME\r\n");
  EXPECT_TRUE(Holds(Log(), "OpenCashDrawerEx>>>Open Cash Drawer Success\r\r\n"));
  EXPECT_TRUE(
      Holds(dir_.printerLog(), "OpenCashDrawerEx>>>Start to open cashdrawer devices!\r\r\n"));
  Board({{"ack", "none"}});
  StartRecording();
  EXPECT_EQ(scale::OpenCashDrawerEx(), HS_FAIL);
  ExpectReceived("PAUSE\r\nOPEN\r\nRESUME\r\n");
}

TEST_F(BoardTest, DrawerRefusals) {
  UseModel("KB1", "none");
  EXPECT_EQ(scale::OpenCashDrawerEx(), HS_FAIL);
  EXPECT_TRUE(Holds(Log(), "OpenCashDrawerEx>>>Open ADCom Failed!\r\r\n"));
  for (const char* model : {"KE1", "KF1", "KG1", "kb1", ""}) {
    UseModel(model);
    EXPECT_EQ(scale::OpenCashDrawerEx(), HS_FAIL) << model;
  }
  EXPECT_TRUE(Holds(dir_.printerLog(), "OpenCashDrawerEx>>>Unknow devices!\r\r\n"));
  ExpectReceived("");
}

// The scale log entries of one call, without their time stamps, in order.
std::vector<std::string> Messages(const std::string& log) {
  std::vector<std::string> messages;
  for (size_t start = 0, end; (end = log.find("\r\r\n", start)) != std::string::npos;
       start = end + 3) {
    std::string entry = log.substr(start, end - start);
    size_t stamp = entry.find(":  ");
    messages.push_back(stamp == 19 ? entry.substr(22) : entry);
  }
  return messages;
}

struct LoggedCase {
  const char* name;
  const char* model;
  std::vector<std::pair<std::string, std::string>> board;
  int (*call)();
  std::vector<std::string> messages;
};

class ExchangeLog : public BoardTest, public ::testing::WithParamInterface<LoggedCase> {};

// Every step of each exchange, in the order it is logged.
TEST_P(ExchangeLog, LogsEachStepInOrder) {
  const LoggedCase& c = GetParam();
  UseModel(c.model);
  ASSERT_EQ(scale::OpenADCom(), 1);
  Board(c.board);
  StartRecording();
  c.call();
  EXPECT_EQ(Messages(Log()), c.messages);
}

const std::vector<std::string> kPresetTareSteps = {
    "send_pre_tare>>>Send:PAUSE\\r\\n",         "send_pre_tare>>>Send:\\r\\nYTARE",
    "send_pre_tare>>>ReadSerialLineData_start", "send_pre_tare>>>ReadSerialLineData_end",
    "send_pre_tare>>>Send pre tare success!",   "send_pre_tare>>>Send:RESUME\\r\\n",
    "send_pre_tare>>>send_pre_tare success!"};

std::vector<std::string> Then(std::vector<std::string> first,
                              const std::vector<std::string>& more) {
  first.insert(first.end(), more.begin(), more.end());
  return first;
}

int TareOf12345() {
  char tare[7] = "123.45";
  return scale::SendPreTare(tare);
}
int Tare() {
  char tare[7] = {};
  return scale::SendTare(tare);
}

INSTANTIATE_TEST_SUITE_P(
    Exchanges, ExchangeLog,
    ::testing::Values(
        LoggedCase{"ZeroAcknowledged",
                   "KC1",
                   {},
                   scale::SendZero,
                   {"send_zero>>>Send:PAUSE\\r\\n", "send_zero>>>Send:ZERO\\r\\n",
                    "send_zero>>>Send zero Success!", "send_zero>>>Send:RESUME\\r\\n"}},
        LoggedCase{"ZeroByCalz",
                   "KC1",
                   {{"ack", "calz"}},
                   scale::SendZero,
                   {"send_zero>>>Send:PAUSE\\r\\n", "send_zero>>>Send:ZERO\\r\\n",
                    "send_zero>>>Send:CALZ\\r\\n", "send_zero>>>Send zero Success!",
                    "send_zero>>>Send:RESUME\\r\\n"}},
        LoggedCase{"ZeroUnanswered",
                   "KC1",
                   {{"ack", "none"}},
                   scale::SendZero,
                   {"send_zero>>>Send:PAUSE\\r\\n", "send_zero>>>Send:ZERO\\r\\n",
                    "send_zero>>>Send:CALZ\\r\\n", "send_zero>>>Send:RESUME\\r\\n"}},
        LoggedCase{
            "PresetTareWithThreeIntegerPlaces",
            "KC1",
            {},
            TareOf12345,
            {"send_pre_tare>>>Send:PAUSE\\r\\n", "send_pre_tare>>>Send:\\r\\nYTARE",
             "send_pre_tare>>>The tare value may can not be accepted!",
             "send_pre_tare>>>ReadSerialLineData_start", "send_pre_tare>>>ReadSerialLineData_end",
             "send_pre_tare>>>Send pre tare success!", "send_pre_tare>>>Send:RESUME\\r\\n",
             "send_pre_tare>>>send_pre_tare success!"}},
        LoggedCase{
            "PresetTareRejected",
            "KC1",
            {{"ack", "none"}},
            TareOf12345,
            {"send_pre_tare>>>Send:PAUSE\\r\\n", "send_pre_tare>>>Send:\\r\\nYTARE",
             "send_pre_tare>>>The tare value may can not be accepted!",
             "send_pre_tare>>>ReadSerialLineData_start", "send_pre_tare>>>ReadSerialLineData_end",
             "send_pre_tare>>>over loaded or wrong parameter!",
             "send_pre_tare>>>Send:RESUME\\r\\n"}},
        LoggedCase{
            "TareAfterAZeroPresetTare",
            "KD1",
            {},
            Tare,
            Then(kPresetTareSteps,
                 {"send_tare>>>Send:PAUSE\\r\\n", "send_tare>>>Send:\\r\\nTARE\\r\\n",
                  "send_tare>>>ReadSerialLineData_start", "send_tare>>>ReadSerialLineData_end",
                  "send_tare>>>send:RESUME\\r\\n", "send_tare>>>clear_tare_end success!"})},
        LoggedCase{"TareUnanswered",
                   "KA1",
                   {{"ack", "none"}},
                   Tare,
                   {"send_pre_tare>>>This scale model not support pre_tare,will return HS_OK!",
                    "send_tare>>>Send:PAUSE\\r\\n", "send_tare>>>Send:\\r\\nTARE\\r\\n",
                    "send_tare>>>ReadSerialLineData_start", "send_tare>>>ReadSerialLineData_end"}},
        LoggedCase{"DrawerOpened",
                   "KB1",
                   {},
                   scale::OpenCashDrawerEx,
                   {"OpenCashDrawerEx>>>Send:PAUSE\\r\\n", "OpenCashDrawerEx>>>Send:OPEN\\r\\n",
                    "OpenCashDrawerEx>>>Read Serial Start", "OpenCashDrawerEx>>>Read Serial End",
                    "OpenCashDrawerEx>>>Open Cash Drawer Success",
                    "OpenCashDrawerEx>>>Send:RESUME\\r\\n"}},
        LoggedCase{"DrawerUnanswered",
                   "KB1",
                   {{"ack", "none"}},
                   scale::OpenCashDrawerEx,
                   {"OpenCashDrawerEx>>>Send:PAUSE\\r\\n", "OpenCashDrawerEx>>>Send:OPEN\\r\\n",
                    "OpenCashDrawerEx>>>Read Serial Start", "OpenCashDrawerEx>>>Read Serial End",
                    "OpenCashDrawerEx>>>Send:RESUME\\r\\n"}}),
    [](const ::testing::TestParamInfo<LoggedCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrune::testing
