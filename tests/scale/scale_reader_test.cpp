// The line reader on a real serial line to the simulator.
#include <cstring>
#include <string>

#include "board_fixture.h"
#include "scale/scale_port.h"
#include "serial/port_name.h"
#include "sim_raw.h"

namespace kestrune::testing {
namespace {

using scale::ScaleReader;

class LineReader : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    ASSERT_EQ(scale::OpenSerialPort(serial::ComPortNumber(SimPort()), 9600), 1);
  }
  std::string ReadFresh(ScaleReader reader = ScaleReader::Standard) {
    scale::PurgeScalePort();
    return Read(reader);
  }
  static std::string Read(ScaleReader reader = ScaleReader::Standard) {
    return std::string(scale::ReadSerialLineData(reader), scale::kLineBufferSize);
  }
  static std::string Buffer(const std::string& text, bool noData) {
    std::string buffer = text;
    buffer.resize(scale::kLineBufferSize, '\0');
    if (noData) buffer[scale::kNoDataMark] = 'N';
    return buffer;
  }
};

TEST_F(LineReader, StrayBytesAreDropped) {
  Board({{"mode", "raw"}, Raw("\x01zWGT:101.235P00.000\r\n")});
  EXPECT_EQ(ReadFresh(), Buffer("WGT:101.235P00.000\r\n", false));
}

TEST_F(LineReader, ShortReplyKeepsTheRestOfThePreset) {
  Board({{"mode", "raw"}, Raw("RET:OK\r\n")});
  EXPECT_EQ(ReadFresh(), Buffer("RET:OK\r\n000P00.000\r\n", false));
}

TEST_F(LineReader, LongLineIsCutAt32AndTheRestWaits) {
  const std::string first = std::string(1, 'W').append(31, 'a');
  const std::string rest = std::string(1, 'W').append(7, 'b');
  Board({{"mode", "raw"}, Raw(first + rest)});
  EXPECT_EQ(ReadFresh(), Buffer(first, false));
  EXPECT_EQ(Read().substr(0, 8), rest);
}

TEST_F(LineReader, NoiseGivesThePresetWithTheMark) {
  Board({{"mode", "noise"}});
  EXPECT_EQ(ReadFresh(), Buffer("WGT:000.000P00.000\r\n", true));
}

// The piece of a line comes once, when the mode changes after the purge, and
// the next is seconds away: however late this thread reads (a loaded machine),
// the purge cannot drop it and no second piece can run on from it.
TEST_F(LineReader, LineThatBreaksOffGivesTheBrokenPattern) {
  Board({{"mode", "silent"}, Raw("WGT:1"), {"interval", "5000"}});
  scale::PurgeScalePort();
  Board({{"mode", "raw"}});
  EXPECT_EQ(Read(), Buffer("WGT:999.999P99.999\r\n", true));
}

TEST_F(LineReader, SilentKg1BoardKeepsTheTareState) {
  Board({{"mode", "silent"}});
  scale::SetKg1TareStatus('T');
  EXPECT_EQ(ReadFresh(ScaleReader::SFrames), Buffer("ST@0+\r000.000\r\n", true));
  scale::SetKg1TareStatus('0');
}

TEST_F(LineReader, WritesToAClosedPortSendNothing) {
  scale::CloseScalePort();
  StartRecording();
  scale::WriteSerialText("PAUSE\r\n");
  EXPECT_EQ(Read(), Buffer("WGT:000.000P00.000\r\n", true));
  ExpectReceived("");
}

TEST_F(BoardTest, Kg1BoardAnswersWithSFrames) {
  UseModel("KG1");
  Board({{"kind", "S"}});
  EXPECT_EQ(scale::OpenADCom(), 1);
  EXPECT_TRUE(scale::ScaleConfirmed());
}

}  // namespace
}  // namespace kestrune::testing
