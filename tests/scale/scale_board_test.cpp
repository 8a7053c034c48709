// Scale-board operations against the simulator: result, WeightFrame or tare
// buffer, the bytes the board received and the scale log.
#include <cstring>
#include <string>

#include "board_fixture.h"
#include "config/settings.h"
#include "kestrune/kestrune.h"
#include "platform/device.h"
#include "scale/scale_port.h"
#include "sim_raw.h"
#include "support/under_wine.h"

namespace kestrune::testing {
namespace {

using Settings = std::vector<std::pair<std::string, std::string>>;

struct ReadCase {
  const char* model;
  Settings board;
  int result;
  const char* frame;
  const char* logged;  // a line the scale log must hold, or nullptr
};

// The caller's buffer as it was before the call, and the entry of a read that found no frame.
constexpr const char* kUntouched = "################";
constexpr const char* kNoData = "read_standard>>>Can not read scale data!\r\r\n";

class ReadStandard : public BoardTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadStandard, JudgesTheFrame) {
  const ReadCase& c = GetParam();
  UseModel(c.model);
  if (std::string(c.model) == "KG1") Board({{"kind", "S"}});
  ASSERT_EQ(scale::OpenADCom(), 1);  // a board that answers, then the case's lines
  Board(c.board);
  StartRecording();
  char frame[17];
  std::memset(frame, '#', sizeof frame);
  EXPECT_EQ(scale::ReadStandard(frame), c.result);
  if (c.frame != nullptr) {
    EXPECT_EQ(std::string(frame, 16), c.frame);
  }
  EXPECT_EQ(frame[16], '#');
  std::string log = Log();
  if (c.logged != nullptr) {
    EXPECT_NE(log.find(c.logged), std::string::npos) << c.logged << log;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Frames, ReadStandard,
    ::testing::Values(
        ReadCase{
            "KC1", {{"weight", "01.235"}}, HS_OK, "101.2350P00.0000", "101.2350P00.0000\r\r\n"},
        ReadCase{"KC1",
                 {{"weight", "12.000"}, {"tare", "03.100"}},
                 HS_OVERLOAD,
                 "112.0000P03.1000",
                 "read_standard>>>The weight is overload! Data: \r\r\n"},
        ReadCase{
            "KC1", {{"weight", "10.045"}, {"tare", "05.000"}}, HS_OK, "110.0450P05.0000", nullptr},
        ReadCase{"KC1", {{"weight", "15.039"}}, HS_OK, "115.0390P00.0000", nullptr},
        ReadCase{"KC1", {{"weight", "15.050"}}, HS_OVERLOAD, nullptr, nullptr},
        ReadCase{"KC1",
                 {{"weight", "-0.005"}},
                 HS_UNDERLOAD,
                 "1-0.0050P00.0000",
                 "read_standard>>>The weight is underload! Data: \r\r\n"},
        ReadCase{"KA1", {{"weight", "--O---"}}, HS_OVERLOAD, nullptr, nullptr},
        ReadCase{"KA1", {{"weight", "-0.010"}}, HS_UNDERLOAD, nullptr, nullptr},
        ReadCase{"KA1",
                 {{"weight", "25.000"}},
                 HS_FAIL,
                 "125.0000P00.0000",
                 "read_standard>>>Unlegal data has been readed! Data: \r\r\n"},
        // Letters where digits belong: a model that judges the weight text
        // refuses them as unusable data; the others find no frame at all.
        ReadCase{"KA1",
                 {{"weight", "AB.CDE"}},
                 HS_FAIL,
                 "1AB.CDE0P00.0000",
                 "read_standard>>>Unlegal data has been readed! Data: \r\r\n"},
        ReadCase{"KC1", {{"weight", "AB.CDE"}}, HS_FAIL, kUntouched, kNoData},
        ReadCase{"KA1", {{"weight", "-B.CDE"}}, HS_FAIL, kUntouched, kNoData},
        ReadCase{"KF1", {{"weight", "30.000"}, {"tare", "35.000"}}, HS_OVERLOAD, nullptr, nullptr},
        ReadCase{"KF1", {{"weight", "60.000"}}, HS_OK, nullptr, nullptr},
        ReadCase{"KG1",
                 {{"kind", "S"}, {"tareflag", "T"}, {"weight", "000.000"}},
                 HS_OK,
                 "7000.000P00.0000",
                 nullptr},
        ReadCase{"KG1", {{"kind", "S"}, {"range", "H"}}, HS_UNDERLOAD, nullptr, nullptr},
        ReadCase{"KG1", {{"kind", "S"}, {"range", "E"}}, HS_OVERLOAD, nullptr, nullptr},
        ReadCase{"KG1",
                 {{"kind", "S"}, {"sign", "-"}, {"weight", "001.235"}},
                 HS_OK,
                 "1-01.235P00.0000",
                 nullptr},
        // Stray bytes before the line are dropped.
        ReadCase{"KC1",
                 {{"mode", "raw"}, Raw("xyWGT:101.235P00.000\r\n")},
                 HS_OK,
                 "101.2350P00.0000",
                 nullptr},
        // Replies are skipped until a weight line comes.
        ReadCase{"KC1",
                 {{"mode", "raw"}, Raw("RET:OK\r\nWGT:101.235P00.000\r\n")},
                 HS_OK,
                 "101.2350P00.0000",
                 nullptr},
        // Noise without a start character, and a silent board after a
        // successful open, are failures, never a zero weight.
        ReadCase{"KC1",
                 {{"mode", "noise"}},
                 HS_FAIL,
                 nullptr,
                 "read_standard>>>Can not read scale data!\r\r\n"},
        ReadCase{"KG1",
                 {{"kind", "S"}, {"mode", "noise"}},
                 HS_FAIL,
                 nullptr,
                 "read_standard>>>Can not read scale data!\r\r\n"},
        // Damaged frames (true load 1.235 kg): a byte lost, garbled or added, a
        // bare start character. None is a weight, and the buffer keeps what
        // the caller left in it.
        ReadCase{
            "KC1", {{"mode", "raw"}, Raw("WGT:101.25P00.000\r\n")}, HS_FAIL, kUntouched, kNoData},
        ReadCase{
            "KC1", {{"mode", "raw"}, Raw("WGT:101.2P00.000\r\n")}, HS_FAIL, kUntouched, kNoData},
        ReadCase{"KC1",
                 {{"mode", "raw"},
                  Raw("WGT:101.\x80"
                      "35P00.000\r\n")},
                 HS_FAIL,
                 kUntouched,
                 kNoData},
        ReadCase{"KC1", {{"mode", "raw"}, Raw("W\n")}, HS_FAIL, kUntouched, kNoData},
        ReadCase{
            "KA1", {{"mode", "raw"}, Raw("WGT:101.235Q00.000\r\n")}, HS_FAIL, kUntouched, kNoData},
        ReadCase{"KG1",
                 {{"kind", "S"}, {"mode", "raw"}, Raw("S0@0+001.235\r\n")},
                 HS_FAIL,
                 kUntouched,
                 kNoData},
        ReadCase{"KG1",
                 {{"kind", "S"},
                  {"mode", "raw"},
                  Raw("S0@0\x8D"
                      "0001.235\r\n")},
                 HS_FAIL,
                 kUntouched,
                 kNoData},
        ReadCase{"KG1",
                 {{"kind", "S"}, {"mode", "raw"}, Raw("S0@0-0001.235\r\n")},
                 HS_OK,
                 "1-01.235P00.0000",
                 nullptr}));

// The printer's port opener writes Model into the settings while the scale
// port stays open: each read judges by the model as it is at that moment.
TEST_F(BoardTest, TheRangeFollowsTheModelAsItIsNow) {
  UseModel("KC1");
  Board({{"weight", "15.050"}});
  ASSERT_EQ(scale::OpenADCom(), 1);
  char frame[16];
  EXPECT_EQ(scale::ReadStandard(frame), HS_OVERLOAD);
  config::SetSetting(config::Setting::Model, "KA1");
  EXPECT_EQ(scale::ReadStandard(frame), HS_FAIL) << "the weight text alone: unusable";
  config::SetSetting(config::Setting::Model, "KC1");
  EXPECT_EQ(scale::ReadStandard(frame), HS_OVERLOAD);
}

TEST_F(BoardTest, SameFrameIsLoggedOnce) {
  UseModel("KC1");
  Board({{"weight", "01.235"}});
  char frame[16];
  ASSERT_EQ(scale::ReadStandard(frame), HS_OK);
  Log();
  ASSERT_EQ(scale::ReadStandard(frame), HS_OK);
  EXPECT_EQ(Log().find("101.2350P00.0000"), std::string::npos);
}

TEST_F(BoardTest, MissingBufferConsumesTheLine) {
  UseModel("KC1");
  ASSERT_EQ(scale::OpenADCom(), 1);
  StartRecording();
  EXPECT_EQ(scale::ReadStandard(nullptr), HS_FAIL);
  EXPECT_NE(Log().find("read_standard>>>The Read buf is Null, Check your parameter pls!\r\r\n"),
            std::string::npos);
}

TEST_F(BoardTest, SilentBoardFailsTheProbeAndClosesThePort) {
  UseModel("KC1");
  Board({{"mode", "silent"}});
  StartRecording();
  EXPECT_EQ(scale::OpenADCom(), 0);
  std::string log = Log();
  EXPECT_NE(log.find("OpenADCom>>>Open AD Com Port Success!\r\r\n"), std::string::npos);
  EXPECT_NE(log.find("CloseADCom>>>Close ADCom complete!\r\r\n"), std::string::npos);
  char frame[16];
  EXPECT_EQ(scale::ReadStandard(frame), HS_FAIL);
  EXPECT_NE(Log().find("read_standard>>>Open AD Com Fail!\r\r\n"), std::string::npos);
}

// A board left paused by an exchange that was cut off: the failed probe asks
// it to stream again, so that the next one opens the scale.
TEST_F(BoardTest, SilentBoardIsAskedToStreamAgain) {
  UseModel("KC1");
  Board({{"mode", "silent"}, {"onresume", "normal"}});
  StartRecording();
  EXPECT_EQ(scale::OpenADCom(), 0);
  ExpectReceived("RESUME\r\n");
  EXPECT_EQ(scale::OpenADCom(), 1);
}

TEST_F(BoardTest, ReplyAsFirstLineIsNotAScaleButThePortStaysOpen) {
  UseModel("KC1");
  Board({{"mode", "raw"}, Raw("RET:OK\r\n")});
  StartRecording();
  EXPECT_EQ(scale::OpenADCom(), 0);
  EXPECT_NE(Log().find("OpenADCom>>>Open AD Com Port Fail:Not Scale Port!\r\r\n"),
            std::string::npos);
  EXPECT_TRUE(scale::ScalePortOpen());
  Board({{"mode", "normal"}});
  EXPECT_EQ(scale::OpenADCom(), 1);
  EXPECT_EQ(scale::OpenADCom(), 1);
  EXPECT_NE(Log().find("OpenADPort>>>Success,Port already opened!\r\r\n"), std::string::npos);
}

TEST_F(BoardTest, LinesBrokenTwiceCloseThePort) {
  UseModel("KC1");
  Board({{"mode", "raw"}, Raw("WGT:1"), {"interval", "450"}});
  StartRecording();
  EXPECT_EQ(scale::OpenADCom(), 0);
  ExpectReceived("RESUME\r\n");
  EXPECT_FALSE(scale::ScalePortOpen());
}

TEST_F(BoardTest, ResumeRecoversABrokenStream) {
  UseModel("KC1");
  Board({{"mode", "raw"}, Raw("WGT:1"), {"interval", "450"}, {"onresume", "normal"}});
  StartRecording();
  EXPECT_EQ(scale::OpenADCom(), 1);  // the second line is whole
  ExpectReceived("RESUME\r\n");
  EXPECT_TRUE(scale::ScalePortOpen());
  EXPECT_FALSE(scale::ScaleConfirmed());  // so the next operation probes again
  Board({{"interval", "40"}});
  char frame[16];
  EXPECT_EQ(scale::ReadStandard(frame), HS_OK);
  EXPECT_TRUE(scale::ScaleConfirmed());
}

TEST_F(BoardTest, PortNamesAndRates) {
  UseModel("KC1", "com1");
  StartRecording();
  EXPECT_EQ(scale::OpenADCom(), 0);
  EXPECT_NE(Log().find("OpenADPort>>>Open AD Com Port Fail! not set COM port in XML file!\r\r\n"),
            std::string::npos);
  UseModel("KC1", "COM");
  EXPECT_EQ(scale::OpenADCom(), 0);
  EXPECT_NE(Log().find("OpenADCom>>>Open AD Com Port Fail!\r\r\n"), std::string::npos);
  dir_.writeConfig("KC1", SimPort(), "4800");
  EXPECT_EQ(scale::OpenADCom(), 1);
}

TEST_F(BoardTest, OpenPortIsExclusive) {
  if (test::UnderWine()) GTEST_SKIP() << "Wine does not make a COM port exclusive";
  UseModel("KC1");
  ASSERT_EQ(scale::OpenADCom(), 1);
  platform::Device* second = platform::OpenSerialDevice(test::SimClient::PortNumber());
  EXPECT_EQ(second, nullptr);
  if (second != nullptr) platform::DeviceCloser()(second);
}

}  // namespace

}  // namespace kestrune::testing
