// The POSIX serial backend on a real pseudo-terminal, with the scale-board
// simulator (in this process) on the other end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/device.h"
#include "platform/trace.h"
#include "scalesim/frames.h"
#include "scalesim/scale_simulator.h"
#include "serial/serial_setup.h"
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
    port_ = OpenSerialDevice(7);
    ASSERT_NE(port_, nullptr);
    ASSERT_TRUE(port_->methods->purge(port_, kPurgeAll));
  }
  void TearDown() override { closePort(); }

  void closePort() {
    if (port_ != nullptr) DeviceCloser()(port_);
    port_ = nullptr;
  }
  void setTimeouts(uint32_t interval, uint32_t multiplier, uint32_t constant) {
    SerialTimeouts timeouts{interval, multiplier, constant, 500, 2000};
    ASSERT_TRUE(port_->methods->setTimeouts(port_, &timeouts));
  }
  void board(const std::string& command) { ASSERT_EQ(board_.apply(command), "ok") << command; }
  std::string boardReceived() {
    std::string reply = board_.apply("received");
    return reply.size() > 3 ? test::DecodeHex(reply.substr(3)) : std::string();
  }

  scalesim::ScaleSimulator board_;
  std::optional<ScopedEnvironment> device_;
  Device* port_ = nullptr;
};

TEST_F(PtyPortTest, ASecondOpenerIsRefusedHereAndInAnotherProcess) {
  EXPECT_EQ(OpenSerialDevice(7), nullptr);
  int child = test::RunInChildProcess([] {
    Device* other = OpenSerialDevice(7);
    if (other == nullptr) return 0;
    DeviceCloser()(other);
    return 1;
  });
  EXPECT_EQ(child, 0);
  closePort();
  port_ = OpenSerialDevice(7);
  EXPECT_NE(port_, nullptr) << "the port opens again once closed";
}

TEST_F(PtyPortTest, EveryByteValuePassesUnchangedBothWays) {
  std::string all;
  for (int value = 0; value < 256; ++value) all.push_back(static_cast<char>(value));
  board("set raw " + scalesim::ToHex(all));
  board("set interval 60000");
  board("set mode raw");
  setTimeouts(0, 0, 3000);
  std::string got(all.size(), '\0');
  ASSERT_EQ(port_->methods->read(port_, got.data(), got.size()), 256);
  EXPECT_EQ(got, all);

  board("clear");
  ASSERT_EQ(port_->methods->write(port_, all.data(), all.size()), 256);
  for (int i = 0; i < 100 && boardReceived().size() < all.size(); ++i) PauseMs(10);
  EXPECT_EQ(boardReceived(), all);
}

TEST_F(PtyPortTest, LineStatesReadBackOnAPseudoTerminal) {
  LineState initial;
  ASSERT_TRUE(port_->methods->getLineState(port_, &initial));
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
    ASSERT_TRUE(port_->methods->setLineState(port_, &c.set));
    LineState back;
    ASSERT_TRUE(port_->methods->getLineState(port_, &back));
    EXPECT_EQ(back.baudRate, c.set.baudRate);
    EXPECT_EQ(back.dataBits, c.set.dataBits);
    EXPECT_EQ(back.parity, c.set.parity);
    EXPECT_EQ(back.stopBits, c.stopBack);
    EXPECT_EQ(back.outxCtsFlow, c.set.outxCtsFlow);
    EXPECT_EQ(back.dtrControl, c.set.dtrControl);
    EXPECT_EQ(back.rtsControl, c.set.rtsControl);
  }
  EXPECT_TRUE(port_->methods->raiseRts(port_)) << "no modem lines is no failure";
  EXPECT_TRUE(port_->methods->setQueueSizes(port_, 4096, 4096));
}

TEST_F(PtyPortTest, TimeoutsAreKeptPerPort) {
  SerialTimeouts set{600, 200, 100, 500, 2000};
  ASSERT_TRUE(port_->methods->setTimeouts(port_, &set));
  SerialTimeouts back;
  ASSERT_TRUE(port_->methods->getTimeouts(port_, &back));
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
  EXPECT_EQ(port_->methods->read(port_, buffer, sizeof buffer), 0);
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
  EXPECT_EQ(port_->methods->read(port_, buffer, sizeof buffer), 3);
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
  ASSERT_EQ(port_->methods->read(port_, &byte, 1), 1) << "frames are waiting";
  ASSERT_TRUE(port_->methods->purge(port_, kPurgeAll));
  EXPECT_EQ(port_->methods->read(port_, &byte, 1), 0);
}

TEST_F(PtyPortTest, AVanishedPeerIsAFailureNotATimeout) {
  board_.stop();  // closes the master side
  setTimeouts(0, 0, 500);
  char byte;
  EXPECT_EQ(port_->methods->read(port_, &byte, 1), -1);
  EXPECT_EQ(port_->methods->readAvailable(port_, &byte, 1), -1);
  EXPECT_EQ(port_->methods->write(port_, "PAUSE\r\n", 7), -1);
}

TEST_F(PtyPortTest, TwoDigitPortsHaveTheirOwnVariable) {
  closePort();
  ScopedEnvironment twelve("KESTRUNE_COM12", board_.ptyPath());
  ScopedEnvironment one("KESTRUNE_COM1", "/nonexistent/tty");
  port_ = OpenSerialDevice(12);
  EXPECT_NE(port_, nullptr);
}

TEST(PosixSerialOpenTest, NumbersAndDevicesThatAreNoPortDoNotOpen) {
  ScopedEnvironment missing("KESTRUNE_COM8", "/nonexistent/tty");
  ScopedEnvironment notATerminal("KESTRUNE_COM9", "/dev/null");
  for (unsigned number : {8u, 9u, 0u, 256u}) {
    EXPECT_EQ(OpenSerialDevice(number), nullptr) << number;
  }
}

// The exclusive mode a port took must not outlive it: a TIOCEXCL flag would
// belong to the terminal, which the simulator keeps, the advisory lock belongs
// to the open file. Root passes TIOCEXCL, so the flag is read back (TIOCGEXCL)
// rather than tried; qemu-user does not pass that request on (ENOSYS), and
// there the lock alone tells.
bool TerminalIsFree(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  int exclusive = 1;
  const bool flagFree = ::ioctl(fd, TIOCGEXCL, &exclusive) == 0 ? exclusive == 0 : errno == ENOSYS;
  bool free = flagFree && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return free;
}

TEST_F(PtyPortTest, TheExclusiveModeIsTakenAndGivenBackOnClose) {
  EXPECT_FALSE(TerminalIsFree(board_.ptyPath()));
  closePort();
  EXPECT_TRUE(TerminalIsFree(board_.ptyPath()));
}

TEST_F(PtyPortTest, AFailedSetupGivesTheExclusiveModeBack) {
  closePort();
  // Nine data bits have no termios form: setup fails after the open took the port.
  serial::LineRequest request{7, 9600, 0, 9, 1, 0};
  EXPECT_EQ(serial::OpenSerialLine(request, SerialTimeouts{}), nullptr);
  EXPECT_TRUE(TerminalIsFree(board_.ptyPath()));
  port_ = OpenSerialDevice(7);
  EXPECT_NE(port_, nullptr) << "a second opener gets the port";
}

// However the holder ends, its end frees the port: the kernel drops the lock
// with the process, and no flag stays on the terminal behind it.
TEST_F(PtyPortTest, APortIsFreeOnceItsHolderHasEndedHoweverItEnded) {
  closePort();
  const struct {
    const char* how;
    void (*end)();
  } endings[] = {
      {"exit without a close", [] { std::_Exit(0); }},
      {"abort", [] { std::abort(); }},
      {"SIGKILL", [] { ::raise(SIGKILL); }},
  };
  for (const auto& ending : endings) {
    test::RunInChildProcess([&] {
      if (OpenSerialDevice(7) == nullptr) return 1;
      ending.end();
      return 2;
    });
    EXPECT_TRUE(TerminalIsFree(board_.ptyPath())) << ending.how;
    port_ = OpenSerialDevice(7);
    EXPECT_NE(port_, nullptr) << ending.how;
    closePort();
  }
}

// A holder that is alive but stopped still holds the port.
TEST_F(PtyPortTest, ALiveHolderInAnotherProcessKeepsThePort) {
  closePort();
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    ::close(ready[0]);
    char opened = OpenSerialDevice(7) != nullptr ? 'y' : 'n';
    if (::write(ready[1], &opened, 1) != 1) std::_Exit(1);
    ::pause();  // until killed below
    std::_Exit(0);
  }
  ::close(ready[1]);
  char opened = 0;
  ASSERT_EQ(::read(ready[0], &opened, 1), 1);
  ::close(ready[0]);
  EXPECT_EQ(opened, 'y');
  ClearOsError();
  EXPECT_EQ(OpenSerialDevice(7), nullptr);
  EXPECT_STREQ(LastOsError().call, "flock");
  EXPECT_EQ(LastOsError().code, EWOULDBLOCK);
  ::kill(holder, SIGKILL);
  int status = 0;
  ::waitpid(holder, &status, 0);
  port_ = OpenSerialDevice(7);
  EXPECT_NE(port_, nullptr) << "the port opens once the holder is killed";
}

TEST(PosixSerialOpenTest, AMissingDeviceKeepsTheCallTheErrorAndThePath) {
  ScopedEnvironment missing("KESTRUNE_COM8", "/nonexistent/tty8");
  ClearOsError();
  EXPECT_EQ(OpenSerialDevice(8), nullptr);
  OsError error = LastOsError();
  EXPECT_EQ(error.code, ENOENT);
  EXPECT_STREQ(error.call, "open");
  EXPECT_STREQ(error.path, "/nonexistent/tty8");
}

TEST(PosixSerialOpenTest, ADeviceThatIsNoTerminalSaysSo) {
  ScopedEnvironment notATerminal("KESTRUNE_COM9", "/dev/null");
  ClearOsError();
  EXPECT_EQ(OpenSerialDevice(9), nullptr);
  EXPECT_EQ(LastOsError().code, ENOTTY);
  EXPECT_STREQ(LastOsError().call, "tcgetattr");
}

}  // namespace
}  // namespace kestrune::platform
