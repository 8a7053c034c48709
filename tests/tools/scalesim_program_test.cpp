// The kestrune-scalesim program as a technician runs it, started by
// with_scalesim.sh with --weight 01.235 --tare 00.500 --interval 50 and a
// --link: the control protocol over TCP, the board on its pseudo-terminal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/device.h"
#include "support/board_line.h"
#include "support/sim_client.h"

namespace kestrune {
namespace {

using platform::Device;
using platform::DeviceCloser;
using platform::OpenSerialDevice;
using platform::SerialTimeouts;
using test::SimClient;

class ScalesimProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(board_.connected()) << "run me with with_scalesim.sh";
    port_ = OpenSerialDevice(SimClient::PortNumber());
    ASSERT_NE(port_, nullptr);
    SerialTimeouts timeouts{600, 200, 100, 500, 2000};
    ASSERT_TRUE(port_->methods->setTimeouts(port_, &timeouts));
    // Back to the start-up state without "reset", which would drop the options.
    ASSERT_TRUE(board_.set("ack", "all"));
    ASSERT_TRUE(board_.set("delay", "0"));
    ASSERT_TRUE(board_.set("weight", "01.235"));
    ASSERT_TRUE(board_.set("tare", "00.500"));
    SendLine("RESUME");
    ASSERT_TRUE(port_->methods->purge(port_, platform::kPurgeAll));
  }
  void TearDown() override {
    if (port_ != nullptr) DeviceCloser()(port_);
  }

  // Returns when the board has handled the line and its answer, if due, is out.
  void SendLine(const std::string& command) {
    std::string bytes = command + "\r\n";
    ASSERT_EQ(port_->methods->write(port_, bytes.data(), bytes.size()),
              static_cast<long>(bytes.size()));
    ASSERT_TRUE(board_.sync());
  }
  std::string ReadLine(char start) { return test::ReadBoardLine(port_, start, 400); }
  // The state's frame fields and drawer count, without the plate's load and
  // zero point, which a zero command in an earlier test moves.
  std::string Fields() {
    std::string state = board_.state();
    return state.substr(0, state.find(" load="));
  }

  SimClient board_;
  platform::Device* port_ = nullptr;
};

TEST_F(ScalesimProgramTest, StartsWithTheOptionsGiven) {
  EXPECT_EQ(Fields(), "ok paused=0 weight=01.235 tare=00.500 drawer=0");
  EXPECT_EQ(ReadLine('W'), "WGT:101.235P00.500\r\n");
  const char* pty = std::getenv(("KESTRUNE_" + SimClient::PortName()).c_str());
  ASSERT_NE(pty, nullptr);
  EXPECT_EQ(std::filesystem::read_symlink(TEST_LINK_PATH).string(), pty);
}

TEST_F(ScalesimProgramTest, APausedBoardIsQuietUntilResumed) {
  SendLine("PAUSE");  // frames sent before it are on the line by now, and purged
  ASSERT_TRUE(port_->methods->purge(port_, platform::kPurgeAll));
  char byte;
  EXPECT_EQ(port_->methods->read(port_, &byte, 1), 0);
  SendLine("RESUME");
  EXPECT_EQ(ReadLine('W'), "WGT:101.235P00.500\r\n");
}

TEST_F(ScalesimProgramTest, CommandsAreAcknowledgedOnTheLine) {
  ASSERT_TRUE(board_.set("ack", "calz"));
  SendLine("PAUSE");  // frames sent before it are on the line by now, and purged
  ASSERT_TRUE(port_->methods->purge(port_, platform::kPurgeAll));
  SendLine("ZERO");
  char byte;
  EXPECT_EQ(port_->methods->read(port_, &byte, 1), 0) << "ZERO goes unanswered under 'calz'";
  SendLine("CALZ");
  EXPECT_EQ(ReadLine('R'), "RET:OK\r\n");
  // The load on the plate is the zero point now; the tare stays.
  EXPECT_EQ(Fields(), "ok paused=1 weight=-0.500 tare=00.500 drawer=0");
}

TEST_F(ScalesimProgramTest, ALateAnswerComesAfterItsDelay) {
  ASSERT_TRUE(board_.set("delay", "400"));
  SendLine("PAUSE");
  ASSERT_TRUE(port_->methods->purge(port_, platform::kPurgeAll));
  SendLine("OPEN");
  char byte;
  EXPECT_EQ(port_->methods->read(port_, &byte, 1), 0) << "not within 300 ms";
  EXPECT_EQ(ReadLine('R'), "RET:OK\r\n");
  EXPECT_EQ(Fields(), "ok paused=1 weight=01.235 tare=00.500 drawer=1");
}

// Written and synced at once, many times: the record is whole every time, and
// the answer of an acknowledged command is on the line already.
TEST_F(ScalesimProgramTest, SyncWaitsUntilTheLineHasDrained) {
  SendLine("PAUSE");
  ASSERT_TRUE(port_->methods->purge(port_, platform::kPurgeAll));
  for (int i = 0; i < 40; ++i) {
    ASSERT_TRUE(board_.clear());
    std::string bytes = "\r\nYTARE" + std::to_string(10 + i) + ".000\r\n";
    ASSERT_EQ(port_->methods->write(port_, bytes.data(), bytes.size()),
              static_cast<long>(bytes.size()));
    ASSERT_TRUE(board_.sync());
    ASSERT_EQ(board_.received(), bytes) << i;
    std::string tare = " tare=" + std::to_string(10 + i) + ".000 ";
    ASSERT_NE(board_.state().find(tare), std::string::npos) << i;
    ASSERT_EQ(ReadLine('R'), "RET:OK\r\n") << i;
  }
}

TEST_F(ScalesimProgramTest, SeveralControlClientsAreServed) {
  SimClient second;
  ASSERT_TRUE(second.connected());
  EXPECT_EQ(second.state().rfind("ok paused=", 0), 0u);
  EXPECT_EQ(board_.command("bogus"), "error unknown command");
  EXPECT_EQ(second.command("set weight 1"), "error 6 characters expected");
}

}  // namespace
}  // namespace kestrune
