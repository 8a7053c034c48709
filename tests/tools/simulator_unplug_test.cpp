// Unplugging and replugging a simulated device through its control port, as
// the soak run does at random moments: a descriptor held on the old line fails
// like one on a pulled USB adapter, the --link name goes and comes back on a
// new pseudo-terminal. Run once under each launcher, with --link TEST_LINK_PATH.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "support/printer_client.h"
#include "support/sim_client.h"

namespace kestrune {
namespace {

// What both simulators' clients offer here.
struct Device {
  std::string (*command)(const std::string& line);
  std::string probe;     // written to the line
  std::string expected;  // the beginning of what comes back
};

test::SimClient* gBoard = nullptr;
test::PrinterClient* gPrinter = nullptr;

std::string BoardCommand(const std::string& line) {
  return gBoard->command(line);
}
std::string PrinterCommand(const std::string& line) {
  return gPrinter->command(line);
}

// The board streams frames unasked; the printer answers the status request.
Device Present() {
  if (std::getenv("KESTRUNE_PRINTERSIM_CONTROL") != nullptr) {
    static test::PrinterClient printer;
    gPrinter = &printer;
    return {PrinterCommand, "\x10\x04\x02", "\x12"};
  }
  static test::SimClient board;
  gBoard = &board;
  return {BoardCommand, "", "WGT:"};
}

class Line {
 public:
  explicit Line(const char* path) : fd_(open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)) {}
  ~Line() {
    if (fd_ >= 0) close(fd_);
  }
  Line(const Line&) = delete;
  Line& operator=(const Line&) = delete;

  bool isOpen() const { return fd_ >= 0; }
  bool write(const std::string& bytes) {
    return ::write(fd_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  }
  // Reads until `prefix` has come (true), the line failed or 2 s went by.
  bool readsBack(const std::string& prefix) {
    std::string got;
    for (int round = 0; round < 20; ++round) {
      struct pollfd entry {
        fd_, POLLIN, 0
      };
      if (poll(&entry, 1, 100) < 0) return false;
      char buffer[256];
      ssize_t n = read(fd_, buffer, sizeof buffer);
      if (n == 0 || (n < 0 && errno != EAGAIN)) return false;
      if (n > 0) got.append(buffer, static_cast<size_t>(n));
      if (got.find(prefix) != std::string::npos) return true;
    }
    return false;
  }
  // A hung-up line: reads give end of file or EIO, writes fail.
  bool hungUp() {
    char byte;
    ssize_t n = read(fd_, &byte, 1);
    bool readFails = n == 0 || (n < 0 && errno == EIO);
    return readFails && ::write(fd_, "x", 1) < 0 && errno == EIO;
  }

 private:
  int fd_;
};

bool Exists(const char* path) {
  struct stat st {};
  return lstat(path, &st) == 0;
}

std::string LinkTarget(const char* path) {
  char target[256];
  ssize_t n = readlink(path, target, sizeof target);
  return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
}

TEST(SimulatorUnplugTest, TheLineFailsAndComesBackUnderItsLink) {
  Device device = Present();
  Line before(TEST_LINK_PATH);
  ASSERT_TRUE(before.isOpen());
  ASSERT_TRUE(before.write(device.probe));
  ASSERT_TRUE(before.readsBack(device.expected));

  EXPECT_EQ(device.command("unplug"), "ok");
  EXPECT_FALSE(Exists(TEST_LINK_PATH));
  EXPECT_TRUE(before.hungUp());
  EXPECT_EQ(device.command("unplug"), "error unplugged already");

  const std::string reply = device.command("replug");
  ASSERT_EQ(reply.rfind("ok pty /dev/pts/", 0), 0u) << reply;
  EXPECT_EQ(LinkTarget(TEST_LINK_PATH), reply.substr(7));
  EXPECT_EQ(device.command("replug"), "error plugged in already");
  Line after(TEST_LINK_PATH);
  ASSERT_TRUE(after.isOpen());
  ASSERT_TRUE(after.write(device.probe));
  EXPECT_TRUE(after.readsBack(device.expected));
}

TEST(SimulatorUnplugTest, ThePrinterKeepsItsRecordAcrossAnUnplug) {
  if (std::getenv("KESTRUNE_PRINTERSIM_CONTROL") == nullptr) GTEST_SKIP() << "the printer's record";
  test::PrinterClient printer;
  ASSERT_TRUE(printer.clear());
  {
    Line line(TEST_LINK_PATH);
    ASSERT_TRUE(line.write("before"));
    ASSERT_TRUE(printer.sync());
  }
  ASSERT_EQ(printer.command("unplug"), "ok");
  ASSERT_EQ(printer.command("replug").rfind("ok pty ", 0), 0u);
  Line line(TEST_LINK_PATH);
  ASSERT_TRUE(line.write(" after"));
  ASSERT_TRUE(printer.sync());
  EXPECT_EQ(printer.received(), "before after");
}

}  // namespace
}  // namespace kestrune
