// The shared test doubles behave as their users rely on: the fake device's
// script, record and faults, and the instant clock's sleeps.
#include <gtest/gtest.h>

#include <string>

#include "platform/device.h"
#include "platform/time.h"
#include "support/fake_device.h"
#include "support/instant_clock.h"
#include "support/run_threads.h"

namespace kestrune::test {
namespace {

using Call = FakeDevice::Call;
using Fault = FakeDevice::Fault;
using platform::Device;
using platform::DeviceOwner;

long Read(Device* device, std::string* out, size_t length) {
  std::string buffer(length, '\0');
  long got = device->methods->read(device, buffer.data(), length);
  if (got > 0) *out = buffer.substr(0, static_cast<size_t>(got));
  return got;
}

long Write(Device* device, const std::string& bytes) {
  return device->methods->write(device, bytes.data(), bytes.size());
}

TEST(FakeDeviceTest, QueuedInputIsReadInOrderAndAnEmptyQueueTimesOut) {
  FakeDevice fake;
  DeviceOwner device(fake.open());
  fake.queueInput("AB");
  fake.queueInput("C");
  std::string got;
  EXPECT_EQ(Read(device.get(), &got, 2), 2);
  EXPECT_EQ(got, "AB");
  EXPECT_EQ(Read(device.get(), &got, 5), 1);
  EXPECT_EQ(got, "C");
  EXPECT_EQ(Read(device.get(), &got, 5), 0);
}

TEST(FakeDeviceTest, RulesAnswerWhatIsReceivedEvenInPieces) {
  FakeDevice fake;
  DeviceOwner device(fake.open());
  fake.whenReceived("ZERO\r\n", "RET:OK\r\n");
  Write(device.get(), "PAUSE\r\nZE");
  EXPECT_EQ(fake.pendingInput(), "");
  Write(device.get(), "RO\r\n");
  EXPECT_EQ(fake.pendingInput(), "RET:OK\r\n");
  Write(device.get(), "ZERO\r\n");
  EXPECT_EQ(fake.pendingInput(), "RET:OK\r\nRET:OK\r\n") << "each command answered once";
  EXPECT_EQ(fake.written(), "PAUSE\r\nZERO\r\nZERO\r\n");
}

TEST(FakeDeviceTest, AStreamingBoardFillsAnEmptyQueueAndPurgeDropsInput) {
  FakeDevice fake;
  DeviceOwner device(fake.open());
  fake.streamWhenIdle("W\n");
  fake.queueInput("R\n");
  std::string got;
  Read(device.get(), &got, 2);
  EXPECT_EQ(got, "R\n");
  Read(device.get(), &got, 2);
  EXPECT_EQ(got, "W\n");
  fake.queueInput("stale");
  ASSERT_TRUE(device->methods->purge(device.get(), platform::kPurgeAll));
  EXPECT_EQ(fake.lastPurgeFlags(), static_cast<unsigned>(platform::kPurgeAll));
  Read(device.get(), &got, 2);
  EXPECT_EQ(got, "W\n");
}

TEST(FakeDeviceTest, TheNthCallFailsOrComesBackShort) {
  struct Case {
    Call call;
    Fault fault;
    long secondWrite;  // what the second of three writes of "abcd" returns
    long secondRead;   // the same for reads of 4 bytes
  };
  const Case cases[] = {
      {Call::Write, Fault::Fail, -1, 4},
      {Call::Write, Fault::Short, 2, 4},
      {Call::Read, Fault::Fail, 4, -1},
      {Call::Read, Fault::Short, 4, 2},
  };
  for (const Case& c : cases) {
    FakeDevice fake;
    DeviceOwner device(fake.open());
    fake.failAt(c.call, 2, c.fault);
    fake.queueInput(std::string(12, 'r'));
    std::string got;
    long writes[3], reads[3];
    for (int i = 0; i < 3; ++i) {
      writes[i] = Write(device.get(), "abcd");
      reads[i] = Read(device.get(), &got, 4);
    }
    EXPECT_EQ(writes[0], 4);
    EXPECT_EQ(writes[1], c.secondWrite);
    EXPECT_EQ(writes[2], 4) << "only the n-th call";
    EXPECT_EQ(reads[0], 4);
    EXPECT_EQ(reads[1], c.secondRead);
    EXPECT_EQ(reads[2], 4);
  }
}

TEST(FakeDeviceTest, AVanishedDeviceFailsEveryCallAndOpenUntilRestored) {
  FakeDevice fake;
  DeviceOwner device(fake.open());
  fake.failAt(Call::Purge, 1, Fault::Vanish);
  EXPECT_EQ(Write(device.get(), "x"), 1);
  EXPECT_FALSE(device->methods->purge(device.get(), platform::kPurgeAll));
  EXPECT_EQ(Write(device.get(), "x"), -1);
  std::string got;
  EXPECT_EQ(Read(device.get(), &got, 1), -1);
  platform::SerialTimeouts timeouts;
  EXPECT_FALSE(device->methods->setTimeouts(device.get(), &timeouts));
  EXPECT_EQ(fake.open(), nullptr);
  device.reset();
  EXPECT_EQ(fake.openHandles(), 0) << "a vanished device still closes";
  fake.restore();
  DeviceOwner again(fake.open());
  EXPECT_NE(again, nullptr);
  EXPECT_EQ(fake.count(Call::Open), 3);
}

TEST(FakeDeviceTest, TheFakeKeepsWhatSetupSets) {
  FakeDevice fake;
  DeviceOwner device(fake.open());
  platform::LineState state;
  state.baudRate = 19200;
  state.rtsControl = platform::RtsControl::Enable;
  ASSERT_TRUE(device->methods->setLineState(device.get(), &state));
  platform::LineState back;
  ASSERT_TRUE(device->methods->getLineState(device.get(), &back));
  EXPECT_EQ(back.baudRate, 19200u);
  EXPECT_EQ(back.rtsControl, platform::RtsControl::Enable);
}

TEST(FakeDeviceTest, ThreadsMayWriteAtOnce) {
  FakeDevice fake;
  DeviceOwner device(fake.open());
  std::vector<std::function<void()>> tasks;
  for (int t = 0; t < 4; ++t) {
    tasks.push_back([&] {
      for (int i = 0; i < 200; ++i) Write(device.get(), "ab");
    });
  }
  RunConcurrently(tasks);
  EXPECT_EQ(fake.written().size(), 4u * 200u * 2u);
  EXPECT_EQ(fake.count(Call::Write), 800);
}

TEST(InstantClockTest, SleepsReturnAtOnceAndMoveTheClock) {
  InstantClock clock(5000);
  EXPECT_EQ(platform::Time().monotonicMs(), 5000u);
  platform::SleepMs(1305);
  platform::SleepMs(1000);
  clock.advance(7);
  EXPECT_EQ(platform::Time().monotonicMs(), 7312u);
  EXPECT_EQ(clock.sleeps(), (std::vector<uint32_t>{1305, 1000}));
  EXPECT_EQ(clock.totalSleptMs(), 2305u);
  clock.clearSleeps();
  EXPECT_TRUE(clock.sleeps().empty());
}

TEST(InstantClockTest, TheLocalTimeIsTheTestsAndTheSystemClockComesBack) {
  {
    InstantClock clock;
    clock.setLocalTime({2025, 12, 31, 23, 59, 59});
    platform::LocalTime now = platform::Time().localNow();
    EXPECT_EQ(now.year, 2025);
    EXPECT_EQ(now.month, 12);
    EXPECT_EQ(now.second, 59);
  }
  EXPECT_EQ(&platform::Time(), &platform::SystemTime());
}

}  // namespace
}  // namespace kestrune::test
