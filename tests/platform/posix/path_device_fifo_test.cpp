// A path device on a FIFO: like a printer node that takes no more data, the
// pipe fills up, and every read and write must still come back within the
// device's time-outs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <string>

#include "platform/device.h"
#include "support/temp_dir.h"

namespace kestrune::platform {
namespace {

using Clock = std::chrono::steady_clock;

long MsSince(Clock::time_point start) {
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

class FifoDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string path = dir_.File("lp0");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    device_.reset(OpenPathDevice(path.c_str()));  // read-write: it is its own peer
    ASSERT_NE(device_, nullptr);
  }
  void setTimeouts(SerialTimeouts timeouts) {
    ASSERT_TRUE(device_->methods->setTimeouts(device_.get(), &timeouts));
  }
  long read(void* buffer, size_t length) {
    return device_->methods->read(device_.get(), buffer, length);
  }
  long write(const void* data, size_t length) {
    return device_->methods->write(device_.get(), data, length);
  }

  test::TempDir dir_;
  DeviceOwner device_;
};

TEST_F(FifoDeviceTest, ANodeHasNoLineButTimeoutsAndPurge) {
  LineState state;
  EXPECT_FALSE(device_->methods->getLineState(device_.get(), &state));
  EXPECT_FALSE(device_->methods->setLineState(device_.get(), &state));
  EXPECT_FALSE(device_->methods->raiseRts(device_.get()));
  EXPECT_FALSE(device_->methods->setQueueSizes(device_.get(), 4096, 4096));
  setTimeouts({80, 50, 100, 500, 2000});
  SerialTimeouts back;
  ASSERT_TRUE(device_->methods->getTimeouts(device_.get(), &back));
  EXPECT_EQ(back.readInterval, 80u);
  EXPECT_EQ(back.writeTotalConstant, 2000u);
  EXPECT_TRUE(device_->methods->purge(device_.get(), kPurgeAll));
}

TEST_F(FifoDeviceTest, BytesGoOutAndComeBack) {
  setTimeouts({50, 0, 2000, 0, 2000});
  ASSERT_EQ(write("\x1b@\x10\x04\x01", 5), 5);
  char buffer[16];
  Clock::time_point start = Clock::now();
  ASSERT_EQ(read(buffer, sizeof buffer), 5);
  EXPECT_LT(MsSince(start), 1500) << "the interval after the last byte ended it, not the total";
  EXPECT_EQ(std::string(buffer, 5), "\x1b@\x10\x04\x01");
}

TEST_F(FifoDeviceTest, ASilentDeviceCostsTheReadTotal) {
  setTimeouts({80, 50, 100, 500, 2000});
  char byte;
  Clock::time_point start = Clock::now();
  EXPECT_EQ(read(&byte, 1), 0);
  long elapsed = MsSince(start);
  EXPECT_GE(elapsed, 140);  // 50 per byte + 100
  EXPECT_LT(elapsed, 3000);
}

TEST_F(FifoDeviceTest, ADeviceThatTakesNoMoreCutsTheWriteShort) {
  setTimeouts({0, 0, 0, 0, 200});
  std::string block(1 << 20, 'x');  // far more than the pipe holds
  Clock::time_point start = Clock::now();
  long written = write(block.data(), block.size());
  long elapsed = MsSince(start);
  EXPECT_GT(written, 0);
  EXPECT_LT(written, static_cast<long>(block.size()));
  EXPECT_GE(elapsed, 150);
  EXPECT_LT(elapsed, 5000);
  EXPECT_EQ(write("y", 1), 0) << "still full: nothing goes, after the time-out again";
}

}  // namespace
}  // namespace kestrune::platform
