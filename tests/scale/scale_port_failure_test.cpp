// A serial device that fails (an unplugged USB adapter) must not leave a dead
// handle behind: the port is closed and the next operation opens it again.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kestrune/kestrune.h"
#include "platform/serial_device.h"
#include "platform/time.h"
#include "scale/scale_api.h"
#include "scale_test_dir.h"
#include "scale/scale_port.h"

namespace kestrune {
namespace {

struct FakeDevice {
  int opens = 0;
  int closes = 0;
  bool failing = false;
  std::string pending;  // what the board sends next
  std::string written;
} gDevice;

constexpr char kFrame[] = "WGT:101.235P00.000\r\n";

platform::SerialOps FakeOps() {
  platform::SerialOps ops{};
  ops.open = [](unsigned) -> platform::SerialHandle {
    ++gDevice.opens;
    return 7;
  };
  ops.getLineState = [](platform::SerialHandle, platform::LineState*) { return true; };
  ops.setLineState = [](platform::SerialHandle, const platform::LineState*) { return true; };
  ops.raiseRts = [](platform::SerialHandle) { return true; };
  ops.setQueueSizes = [](platform::SerialHandle, uint32_t, uint32_t) { return true; };
  ops.getTimeouts = [](platform::SerialHandle, platform::SerialTimeouts*) { return true; };
  ops.setTimeouts = [](platform::SerialHandle, const platform::SerialTimeouts*) { return true; };
  ops.purge = [](platform::SerialHandle, unsigned) { return gDevice.pending = kFrame, true; };
  ops.read = [](platform::SerialHandle, void* buffer, size_t) -> long {
    if (gDevice.failing) return -1;
    if (gDevice.pending.empty()) return 0;
    *static_cast<char*>(buffer) = gDevice.pending[0];
    gDevice.pending.erase(0, 1);
    return 1;
  };
  ops.write = [](platform::SerialHandle, const void* data, size_t length) -> long {
    if (gDevice.failing) return -1;
    gDevice.written.append(static_cast<const char*>(data), length);
    return static_cast<long>(length);
  };
  ops.close = [](platform::SerialHandle) { ++gDevice.closes; };
  return ops;
}

const platform::SerialOps kFakeOps = FakeOps();
const platform::TimeOps kInstantTime{platform::SystemTime().localNow, [](uint32_t) {},
                                     platform::SystemTime().monotonicMs};

class ScalePortFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    gDevice = FakeDevice{};
    platform::SetSerialOps(&kFakeOps);
    platform::SetTimeOps(&kInstantTime);
    dir_.writeConfig("KC1", "COM4");
  }
  void TearDown() override {
    scale::CloseADCom();
    platform::SetSerialOps(nullptr);
    platform::SetTimeOps(nullptr);
  }
  testing::ScaleTestDir dir_;
};

TEST_F(ScalePortFailure, ReadErrorClosesThePortAndTheNextCallReopens) {
  char frame[16];
  ASSERT_EQ(scale::ReadStandard(frame), HS_OK);
  EXPECT_EQ(gDevice.opens, 1);

  gDevice.failing = true;
  EXPECT_EQ(scale::ReadStandard(frame), HS_FAIL);
  EXPECT_FALSE(scale::ScalePortOpen());
  EXPECT_FALSE(scale::ScaleConfirmed());
  EXPECT_EQ(gDevice.closes, 1);

  gDevice.failing = false;
  ASSERT_EQ(scale::ReadStandard(frame), HS_OK);
  EXPECT_EQ(std::string(frame, 16), "101.2350P00.0000");
  EXPECT_EQ(gDevice.opens, 2);
}

TEST_F(ScalePortFailure, WriteErrorClosesThePort) {
  ASSERT_EQ(scale::OpenADCom(), 1);
  gDevice.failing = true;
  EXPECT_EQ(scale::SendZero(), HS_NO_ACK);
  EXPECT_FALSE(scale::ScalePortOpen());
  EXPECT_TRUE(gDevice.written.empty());
  gDevice.failing = false;
  EXPECT_EQ(scale::OpenADCom(), 1);
  EXPECT_EQ(gDevice.opens, 2);
}

}  // namespace
}  // namespace kestrune
