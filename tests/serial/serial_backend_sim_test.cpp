// The system's serial backend (termios on Linux, the Win32 comm API under Wine)
// talking to the scale-board simulator; run by with_scalesim.sh.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/device.h"
#include "support/board_line.h"
#include "support/fake_device.h"
#include "support/pause.h"
#include "support/sim_client.h"
#include "support/under_wine.h"

namespace kestrune::platform {
namespace {

using Clock = std::chrono::steady_clock;
using test::SimClient;

constexpr SerialTimeouts kScaleTimeouts{600, 200, 100, 500, 2000};

class SimPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(board_.connected()) << "run me with with_scalesim.sh";
    ASSERT_TRUE(board_.reset());
    port_ = OpenSerialDevice(SimClient::PortNumber());
    ASSERT_NE(port_, nullptr) << SimClient::PortName();
    ASSERT_TRUE(port_->methods->setTimeouts(port_, &kScaleTimeouts));
  }
  void TearDown() override {
    if (port_ != nullptr) DeviceCloser()(port_);
  }

  std::string readLine(char start) { return test::ReadBoardLine(port_, start, 200); }

  SimClient board_;
  Device* port_ = nullptr;
};

TEST_F(SimPortTest, TheLineTakesTheScalesSetup) {
  LineState state;
  ASSERT_TRUE(port_->methods->getLineState(port_, &state));
  state.baudRate = 9600;
  state.dataBits = 8;
  state.parity = 0;
  state.stopBits = 0;
  state.outxCtsFlow = false;
  state.outxDsrFlow = false;
  state.dtrControl = DtrControl::Disable;
  state.rtsControl = RtsControl::Disable;
  state.outX = state.inX = false;
  ASSERT_TRUE(port_->methods->setLineState(port_, &state));
  LineState back;
  ASSERT_TRUE(port_->methods->getLineState(port_, &back));
  EXPECT_EQ(back.baudRate, 9600u);
  EXPECT_EQ(back.dataBits, 8);
  EXPECT_EQ(back.parity, 0);
  EXPECT_EQ(back.stopBits, 0);
  EXPECT_FALSE(back.outxCtsFlow);

  LineState hardware = back;  // the printer's setup with flow control
  hardware.outxCtsFlow = true;
  hardware.rtsControl = RtsControl::Enable;
  EXPECT_TRUE(port_->methods->setLineState(port_, &hardware));
  EXPECT_TRUE(port_->methods->raiseRts(port_));
  EXPECT_TRUE(port_->methods->setQueueSizes(port_, 4096, 4096));
  SerialTimeouts timeouts;
  ASSERT_TRUE(port_->methods->getTimeouts(port_, &timeouts));
  EXPECT_EQ(timeouts.readInterval, 600u);
  EXPECT_EQ(timeouts.writeTotalConstant, 2000u);
  EXPECT_TRUE(port_->methods->purge(port_, kPurgeTxClear | kPurgeRxClear));
}

TEST_F(SimPortTest, AWeightFrameArrivesWhole) {
  ASSERT_TRUE(board_.set("weight", "01.235"));
  ASSERT_TRUE(board_.set("tare", "00.500"));
  ASSERT_TRUE(port_->methods->purge(port_, kPurgeAll));
  std::string frame = readLine('W');
  if (frame != "WGT:101.235P00.500\r\n") frame = readLine('W');  // one sent before the change
  EXPECT_EQ(frame, "WGT:101.235P00.500\r\n");
}

TEST_F(SimPortTest, TheBoardGetsCommandsAndAnswersThem) {
  ASSERT_TRUE(board_.clear());
  ASSERT_EQ(port_->methods->write(port_, "PAUSE\r\n", 7), 7);
  ASSERT_TRUE(board_.waitReceived("PAUSE\r\n", 3000));
  EXPECT_EQ(board_.state().rfind("ok paused=1 ", 0), 0u) << board_.state();
  test::PauseMs(150);  // a frame may have been on its way
  ASSERT_TRUE(port_->methods->purge(port_, kPurgeAll));
  ASSERT_EQ(port_->methods->write(port_, "ZERO\r\n", 6), 6);
  EXPECT_EQ(readLine('R'), "RET:OK\r\n");
  ASSERT_EQ(port_->methods->write(port_, "RESUME\r\n", 8), 8);
  EXPECT_EQ(readLine('W').substr(0, 4), "WGT:");
  EXPECT_EQ(board_.received(), "PAUSE\r\nZERO\r\nRESUME\r\n");
}

TEST_F(SimPortTest, ASilentBoardCostsOneTimeout) {
  ASSERT_TRUE(board_.set("mode", "silent"));
  test::PauseMs(150);
  ASSERT_TRUE(port_->methods->purge(port_, kPurgeAll));
  char byte;
  Clock::time_point start = Clock::now();
  EXPECT_EQ(port_->methods->read(port_, &byte, 1), 0);
  auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
  EXPECT_GE(elapsed.count(), 200);  // 200 ms per byte + 100 ms
  EXPECT_LT(elapsed.count(), 2000);
}

// readAvailable waits for the first byte as a one-byte read does (200 + 100
// ms), not as a read of its whole buffer would (64 bytes: 12.9 s), and then
// brings the rest of what came without waiting for more.
TEST_F(SimPortTest, ReadAvailableKeepsTheOneByteTimeout) {
  ASSERT_TRUE(board_.set("mode", "silent"));
  test::PauseMs(150);
  ASSERT_TRUE(port_->methods->purge(port_, kPurgeAll));
  char buffer[64];
  Clock::time_point start = Clock::now();
  EXPECT_EQ(port_->methods->readAvailable(port_, buffer, sizeof buffer), 0);
  auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
  EXPECT_GE(elapsed.count(), 200);
  EXPECT_LT(elapsed.count(), 2000);
}

TEST_F(SimPortTest, ReadAvailableBringsAFrameInFewReads) {
  const std::string frame = "WGT:101.235P00.500\r\n";
  ASSERT_TRUE(board_.set("raw", "5747543a3130312e3233355030302e3530300d0a"));
  ASSERT_TRUE(board_.set("interval", "60000"));
  ASSERT_TRUE(board_.set("mode", "silent"));
  ASSERT_TRUE(port_->methods->purge(port_, kPurgeAll));
  ASSERT_TRUE(board_.set("mode", "raw"));  // one frame now, the next in a minute
  std::string got;
  int reads = 0;
  char buffer[64];
  Clock::time_point start = Clock::now();
  while (got.size() < frame.size() && reads < 40) {
    long n = port_->methods->readAvailable(port_, buffer, sizeof buffer);
    ASSERT_GT(n, 0) << "after " << got.size() << " bytes";
    got.append(buffer, static_cast<size_t>(n));
    ++reads;
  }
  EXPECT_EQ(got, frame);
  EXPECT_LT(reads, static_cast<int>(frame.size())) << "bytes that came together, read together";
  EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(),
            2000);
}

// A drained write is out on the line: a purge of the input right after it
// keeps it.
TEST_F(SimPortTest, DrainedWritesSurviveTheInputPurge) {
  ASSERT_TRUE(board_.clear());
  ASSERT_EQ(port_->methods->write(port_, "PAUSE\r\n", 7), 7);
  ASSERT_TRUE(port_->methods->drain(port_));
  ASSERT_TRUE(port_->methods->purge(port_, kPurgeRxAbort | kPurgeRxClear));
  ASSERT_TRUE(board_.sync());
  EXPECT_EQ(board_.received(), "PAUSE\r\n");
  ASSERT_EQ(port_->methods->write(port_, "RESUME\r\n", 8), 8);
}

TEST_F(SimPortTest, ASecondOpenerIsRefused) {
  if (test::UnderWine()) GTEST_SKIP() << "Wine does not make a COM port exclusive";
  Device* second = OpenSerialDevice(SimClient::PortNumber());
  EXPECT_EQ(second, nullptr);
  DeviceCloser()(second);
}

// The terminal's two serial devices side by side: a scripted printer port
// beside the scale port that the system opens onto the simulator.
TEST_F(SimPortTest, AFakedPortWorksBesideTheSystemsPort) {
  unsigned printerPort = SimClient::PortNumber() == 9 ? 8 : 9;
  test::FakeDevice printer;
  test::FakePort faked(printer, printerPort);
  DeviceOwner printerLine(OpenSerialDevice(printerPort));
  ASSERT_NE(printerLine, nullptr);
  DeviceOwner second(OpenSerialDevice(SimClient::PortNumber()));
  if (!test::UnderWine()) {
    EXPECT_EQ(second, nullptr) << "the scale port is still the system's";
  }

  ASSERT_TRUE(board_.clear());
  ASSERT_EQ(printerLine->methods->write(printerLine.get(), "\x1b@", 2), 2);
  ASSERT_EQ(port_->methods->write(port_, "PAUSE\r\n", 7), 7);
  ASSERT_TRUE(board_.waitReceived("PAUSE\r\n", 3000));
  EXPECT_EQ(board_.received(), "PAUSE\r\n");
  EXPECT_EQ(printer.written(), "\x1b@");
  ASSERT_EQ(port_->methods->write(port_, "RESUME\r\n", 8), 8);
}

TEST(SimPortNameTest, NumbersThatAreNoComPortDoNotOpen) {
  for (unsigned number : {0u, 256u, 1000u}) {
    Device* handle = OpenSerialDevice(number);
    EXPECT_EQ(handle, nullptr) << number;
    DeviceCloser()(handle);
  }
}

}  // namespace
}  // namespace kestrune::platform
