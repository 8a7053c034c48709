// A path device on a named pipe whose server does not read: like a printer
// that takes no more data, and every overlapped read and write must still come
// back within the device's time-outs, cancelled.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <string>

#include "platform/device.h"

namespace kestrune::platform {
namespace {

using Clock = std::chrono::steady_clock;

long MsSince(Clock::time_point start) {
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

class PipeDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    name_ = "\\\\.\\pipe\\kestrune-device-" + std::to_string(GetCurrentProcessId());
    server_ = CreateNamedPipeA(name_.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 64,
                               64, 0, nullptr);
    ASSERT_NE(server_, INVALID_HANDLE_VALUE);
    device_.reset(OpenPathDevice(name_.c_str()));
    ASSERT_NE(device_, nullptr);
  }
  void TearDown() override {
    device_.reset();
    if (server_ != INVALID_HANDLE_VALUE) CloseHandle(server_);
  }
  void setTimeouts(SerialTimeouts timeouts) {
    ASSERT_TRUE(device_->methods->setTimeouts(device_.get(), &timeouts));
  }

  std::string name_;
  HANDLE server_ = INVALID_HANDLE_VALUE;
  DeviceOwner device_;
};

TEST_F(PipeDeviceTest, ANodeHasNoLineButTimeouts) {
  LineState state;
  EXPECT_FALSE(device_->methods->getLineState(device_.get(), &state));
  EXPECT_FALSE(device_->methods->setQueueSizes(device_.get(), 4096, 4096));
  setTimeouts({80, 50, 100, 500, 2000});
  SerialTimeouts back;
  ASSERT_TRUE(device_->methods->getTimeouts(device_.get(), &back));
  EXPECT_EQ(back.readTotalMultiplier, 50u);
  EXPECT_TRUE(device_->methods->purge(device_.get(), kPurgeAll));
}

TEST_F(PipeDeviceTest, WhatTheServerSendsIsRead) {
  setTimeouts({50, 0, 2000, 0, 2000});
  DWORD sent = 0;
  ASSERT_TRUE(WriteFile(server_, "\x12\x34\x56", 3, &sent, nullptr));
  char buffer[3];
  EXPECT_EQ(device_->methods->read(device_.get(), buffer, sizeof buffer), 3);
  EXPECT_EQ(std::string(buffer, 3), "\x12\x34\x56");
}

TEST_F(PipeDeviceTest, AGapLongerThanTheIntervalEndsTheRead) {
  setTimeouts({50, 0, 3000, 0, 2000});
  DWORD sent = 0;
  ASSERT_TRUE(WriteFile(server_, "ABC", 3, &sent, nullptr));
  char buffer[10];
  Clock::time_point start = Clock::now();
  EXPECT_EQ(device_->methods->read(device_.get(), buffer, sizeof buffer), 3);
  EXPECT_LT(MsSince(start), 2000) << "the interval, not the 3 s total, ended it";
  EXPECT_EQ(std::string(buffer, 3), "ABC");
}

TEST_F(PipeDeviceTest, ASilentDeviceCostsTheReadTotalAndTheReadIsCancelled) {
  setTimeouts({80, 50, 100, 500, 2000});
  char byte = 0;
  Clock::time_point start = Clock::now();
  EXPECT_EQ(device_->methods->read(device_.get(), &byte, 1), 0);
  long elapsed = MsSince(start);
  EXPECT_GE(elapsed, 120);
  EXPECT_LT(elapsed, 5000);
  DWORD sent = 0;
  ASSERT_TRUE(WriteFile(server_, "Z", 1, &sent, nullptr));
  EXPECT_EQ(device_->methods->read(device_.get(), &byte, 1), 1)
      << "the cancelled read took nothing away";
  EXPECT_EQ(byte, 'Z');
}

TEST_F(PipeDeviceTest, ADeviceThatTakesNoMoreCutsTheWriteShort) {
  setTimeouts({0, 0, 0, 0, 200});
  std::string block(1 << 20, 'x');
  Clock::time_point start = Clock::now();
  long written = device_->methods->write(device_.get(), block.data(), block.size());
  long elapsed = MsSince(start);
  EXPECT_GE(written, 0);
  EXPECT_LT(written, static_cast<long>(block.size()));
  EXPECT_GE(elapsed, 150);
  EXPECT_LT(elapsed, 5000);
}

}  // namespace
}  // namespace kestrune::platform
