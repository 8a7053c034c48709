// The POSIX serial backend on a real pseudo-terminal, with the scale-board
// simulator (in this process) on the other end.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "platform/serial_device.h"
#include "scalesim/frames.h"
#include "scalesim/scale_simulator.h"
#include "support/pause.h"
#include "support/posix/child_process.h"
#include "support/scoped_environment.h"
#include "support/sim_client.h"

namespace kestrune::platform {
namespace {

using Clock = std::chrono::steady_clock;
using test::PauseMs;
using test::ScopedEnvironment;

long MsSince(Clock::time_point start) {
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

class PtyPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_EQ(board_.apply("set mode silent"), "ok");  // quiet from the first tick on
    ASSERT_TRUE(board_.start(&error)) << error;
    device_.emplace("KESTRUNE_COM7", board_.ptyPath());
    port_ = Serial().open(7);
    ASSERT_NE(port_, kInvalidSerial);
    ASSERT_TRUE(Serial().purge(port_, kPurgeAll));
  }
  void TearDown() override { closePort(); }

  void closePort() {
    if (port_ != kInvalidSerial) Serial().close(port_);
    port_ = kInvalidSerial;
  }
  void setTimeouts(uint32_t interval, uint32_t multiplier, uint32_t constant) {
    SerialTimeouts timeouts{interval, multiplier, constant, 500, 2000};
    ASSERT_TRUE(Serial().setTimeouts(port_, &timeouts));
  }
  void board(const std::string& command) { ASSERT_EQ(board_.apply(command), "ok") << command; }
  std::string boardReceived() {
    std::string reply = board_.apply("received");
    return reply.size() > 3 ? test::DecodeHex(reply.substr(3)) : std::string();
  }

  scalesim::ScaleSimulator board_;
  std::optional<ScopedEnvironment> device_;
  SerialHandle port_ = kInvalidSerial;
};

TEST_F(PtyPortTest, ASecondOpenerIsRefusedHereAndInAnotherProcess) {
  EXPECT_EQ(Serial().open(7), kInvalidSerial);
  int child = test::RunInChildProcess([] {
    SerialHandle other = Serial().open(7);
    if (other == kInvalidSerial) return 0;
    Serial().close(other);
    return 1;
  });
  EXPECT_EQ(child, 0);
  closePort();
  port_ = Serial().open(7);
  EXPECT_NE(port_, kInvalidSerial) << "the port opens again once closed";
}

TEST_F(PtyPortTest, EveryByteValuePassesUnchangedBothWays) {
  std::string all;
  for (int value = 0; value < 256; ++value) all.push_back(static_cast<char>(value));
  board("set raw " + scalesim::ToHex(all));
  board("set interval 60000");
  board("set mode raw");
  setTimeouts(0, 0, 3000);
  std::string got(all.size(), '\0');
  ASSERT_EQ(Serial().read(port_, got.data(), got.size()), 256);
  EXPECT_EQ(got, all);

  board("clear");
  ASSERT_EQ(Serial().write(port_, all.data(), all.size()), 256);
  for (int i = 0; i < 100 && boardReceived().size() < all.size(); ++i) PauseMs(10);
  EXPECT_EQ(boardReceived(), all);
}

TEST_F(PtyPortTest, LineStatesReadBackOnAPseudoTerminal) {
  LineState initial;
  ASSERT_TRUE(Serial().getLineState(port_, &initial));
  EXPECT_NE(initial.baudRate, 0u);
  struct Case {
    LineState set;
    uint8_t stopBack;
  };
  LineState plain;  // 9600 8N1, no flow control, DTR and RTS low
  LineState hardware = plain;
  hardware.baudRate = 115200;
  hardware.outxCtsFlow = true;
  hardware.rtsControl = RtsControl::Enable;
  // A pseudo-terminal keeps 8 data bits and no parity whatever is asked (the
  // framing mapping has its own test); stop bits and the rest it keeps.
  LineState twoStops = plain;
  twoStops.baudRate = 4800;
  twoStops.stopBits = 1;
  twoStops.dtrControl = DtrControl::Enable;
  const Case cases[] = {{plain, 0}, {hardware, 0}, {twoStops, 2}};
  for (const Case& c : cases) {
    ASSERT_TRUE(Serial().setLineState(port_, &c.set));
    LineState back;
    ASSERT_TRUE(Serial().getLineState(port_, &back));
    EXPECT_EQ(back.baudRate, c.set.baudRate);
    EXPECT_EQ(back.dataBits, c.set.dataBits);
    EXPECT_EQ(back.parity, c.set.parity);
    EXPECT_EQ(back.stopBits, c.stopBack);
    EXPECT_EQ(back.outxCtsFlow, c.set.outxCtsFlow);
    EXPECT_EQ(back.dtrControl, c.set.dtrControl);
    EXPECT_EQ(back.rtsControl, c.set.rtsControl);
  }
  EXPECT_TRUE(Serial().raiseRts(port_)) << "no modem lines is no failure";
  EXPECT_TRUE(Serial().setQueueSizes(port_, 4096, 4096));
}

TEST_F(PtyPortTest, TimeoutsAreKeptPerPort) {
  SerialTimeouts set{600, 200, 100, 500, 2000};
  ASSERT_TRUE(Serial().setTimeouts(port_, &set));
  SerialTimeouts back;
  ASSERT_TRUE(Serial().getTimeouts(port_, &back));
  EXPECT_EQ(back.readInterval, 600u);
  EXPECT_EQ(back.readTotalMultiplier, 200u);
  EXPECT_EQ(back.readTotalConstant, 100u);
  EXPECT_EQ(back.writeTotalMultiplier, 500u);
  EXPECT_EQ(back.writeTotalConstant, 2000u);
}

TEST_F(PtyPortTest, ASilentLineReturnsNothingOnceTheTotalRunsOut) {
  setTimeouts(0, 50, 100);  // two bytes: 200 ms
  char buffer[2];
  Clock::time_point start = Clock::now();
  EXPECT_EQ(Serial().read(port_, buffer, sizeof buffer), 0);
  long elapsed = MsSince(start);
  EXPECT_GE(elapsed, 150);
  EXPECT_LT(elapsed, 1500);
}

TEST_F(PtyPortTest, AGapLongerThanTheIntervalEndsTheRead) {
  board("set raw 414243");
  board("set interval 60000");
  board("set mode raw");
  setTimeouts(100, 0, 4000);
  char buffer[10];
  Clock::time_point start = Clock::now();
  EXPECT_EQ(Serial().read(port_, buffer, sizeof buffer), 3);
  EXPECT_LT(MsSince(start), 2000) << "the interval, not the 4 s total, ended it";
  EXPECT_EQ(std::string(buffer, 3), "ABC");
}

TEST_F(PtyPortTest, PurgeDropsPendingInput) {
  board("set interval 10");
  board("set mode normal");
  PauseMs(150);
  board("set mode silent");
  PauseMs(50);
  setTimeouts(0, 0, 200);
  char byte;
  ASSERT_EQ(Serial().read(port_, &byte, 1), 1) << "frames are waiting";
  ASSERT_TRUE(Serial().purge(port_, kPurgeAll));
  EXPECT_EQ(Serial().read(port_, &byte, 1), 0);
}

TEST_F(PtyPortTest, AVanishedPeerIsAFailureNotATimeout) {
  board_.stop();  // closes the master side
  setTimeouts(0, 0, 500);
  char byte;
  EXPECT_EQ(Serial().read(port_, &byte, 1), -1);
  EXPECT_EQ(Serial().write(port_, "PAUSE\r\n", 7), -1);
}

TEST_F(PtyPortTest, TwoDigitPortsHaveTheirOwnVariable) {
  closePort();
  ScopedEnvironment twelve("KESTRUNE_COM12", board_.ptyPath());
  ScopedEnvironment one("KESTRUNE_COM1", "/nonexistent/tty");
  port_ = Serial().open(12);
  EXPECT_NE(port_, kInvalidSerial);
}

TEST(PosixSerialOpenTest, NumbersAndDevicesThatAreNoPortDoNotOpen) {
  ScopedEnvironment missing("KESTRUNE_COM8", "/nonexistent/tty");
  ScopedEnvironment notATerminal("KESTRUNE_COM9", "/dev/null");
  for (unsigned number : {8u, 9u, 0u, 256u}) {
    EXPECT_EQ(Serial().open(number), kInvalidSerial) << number;
  }
}

TEST(PosixSerialOpenTest, HandlesThatAreNoOpenPortAreRefused) {
  LineState state;
  SerialTimeouts timeouts;
  char byte;
  for (SerialHandle handle : {kInvalidSerial, SerialHandle{0}, SerialHandle{1} << 40}) {
    EXPECT_FALSE(Serial().getLineState(handle, &state));
    EXPECT_FALSE(Serial().setLineState(handle, &state));
    EXPECT_FALSE(Serial().getTimeouts(handle, &timeouts));
    EXPECT_FALSE(Serial().purge(handle, kPurgeAll));
    EXPECT_EQ(Serial().read(handle, &byte, 1), -1);
    EXPECT_EQ(Serial().write(handle, &byte, 1), -1);
    Serial().close(handle);  // harmless; never closes a descriptor it did not open
  }
}

}  // namespace
}  // namespace kestrune::platform
