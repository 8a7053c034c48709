// Serial line setup and the line's writes and reads on a scripted device:
// the steps in their order, each step's failure, and the retry rules.
#include "serial/serial_line.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "serial/serial_setup.h"
#include "serial/serial_timeouts.h"
#include "support/fake_device.h"

namespace kestrune::serial {
namespace {

using test::FakeDevice;
using Call = FakeDevice::Call;
using Fault = FakeDevice::Fault;

constexpr int kPort = 6;
constexpr LineRequest kScaleLine{kPort, 9600, 0, 8, 1, 0};
constexpr LineRequest kPrinterLine{kPort, 57600, 2, 7, 3, 1};

class SerialLineTest : public ::testing::Test {
 protected:
  // The line has no destructor (it may live at namespace scope): close it here.
  void TearDown() override { line_.close(); }

  FakeDevice device_;
  test::FakePort port_{device_, kPort};
  SerialLine line_;
};

TEST_F(SerialLineTest, SetupAppliesTheRequestTheTimeoutsAndClearsTheQueues) {
  ASSERT_TRUE(line_.open(kPrinterLine, kPrinterTimeouts));
  platform::LineState state = device_.lineState();
  EXPECT_EQ(state.baudRate, 9600u) << "57600 is not applied: the line keeps its rate";
  EXPECT_EQ(state.dataBits, 7);
  EXPECT_EQ(state.parity, 2);
  EXPECT_EQ(state.stopBits, 2);
  EXPECT_TRUE(state.outxCtsFlow);
  EXPECT_EQ(state.rtsControl, platform::RtsControl::Enable);
  EXPECT_EQ(state.dtrControl, platform::DtrControl::Disable);
  EXPECT_EQ(device_.count(Call::RaiseRts), 1);
  EXPECT_EQ(device_.timeouts().readInterval, 80u);
  EXPECT_EQ(device_.lastPurgeFlags(),
            static_cast<unsigned>(platform::kPurgeTxClear | platform::kPurgeRxClear));
}

TEST_F(SerialLineTest, AnOpenLineIsLeftAsItIs) {
  ASSERT_TRUE(line_.open(kScaleLine, kScaleTimeouts));
  ASSERT_TRUE(line_.open(kPrinterLine, kPrinterTimeouts));
  EXPECT_EQ(device_.count(Call::Open), 1);
  EXPECT_EQ(device_.timeouts().readInterval, 600u);
}

// As SQLite's I/O-error tests do: fail each step in turn; nothing may stay open.
TEST_F(SerialLineTest, EveryFailingStepLeavesNothingOpen) {
  const Call steps[] = {Call::Open,          Call::GetLineState, Call::SetLineState,
                        Call::SetQueueSizes, Call::GetTimeouts,  Call::SetTimeouts,
                        Call::Purge};
  for (Call step : steps) {
    device_.failAt(step, 1);
    EXPECT_FALSE(line_.open(kScaleLine, kScaleTimeouts)) << static_cast<int>(step);
    EXPECT_FALSE(line_.isOpen());
    EXPECT_EQ(device_.openHandles(), 0) << static_cast<int>(step);
  }
  EXPECT_TRUE(line_.open(kScaleLine, kScaleTimeouts)) << "the next open starts afresh";
  line_.close();
  EXPECT_EQ(device_.openHandles(), 0);
}

TEST_F(SerialLineTest, PortNumbersOutsideTheRangeOpenNothing) {
  for (int number : {0, -1, 256}) {
    LineRequest request = kScaleLine;
    request.portNumber = number;
    EXPECT_EQ(OpenSerialLine(request, kScaleTimeouts), nullptr) << number;
  }
  EXPECT_EQ(device_.count(Call::Open), 0);
}

TEST_F(SerialLineTest, AShortWriteIsContinuedNotRepeated) {
  ASSERT_TRUE(line_.open(kScaleLine, kScaleTimeouts));
  device_.failAt(Call::Write, 1, Fault::Short);
  device_.failAt(Call::Write, 2, Fault::Short);
  EXPECT_TRUE(line_.write("TARE\r\n", 6));
  EXPECT_EQ(device_.written(), "TARE\r\n");
  EXPECT_EQ(device_.count(Call::Write), 3);
}

TEST_F(SerialLineTest, FiveShortAttemptsAreAll) {
  ASSERT_TRUE(line_.open(kScaleLine, kScaleTimeouts));
  for (int i = 1; i <= 6; ++i) device_.failAt(Call::Write, i, Fault::Short);
  EXPECT_FALSE(line_.write("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ", 36));
  EXPECT_EQ(device_.count(Call::Write), 5);
  // Halves: 18, 9, 4, 2, 1 bytes, each continuing where the last stopped.
  EXPECT_EQ(device_.written(), std::string("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ", 34));
  EXPECT_TRUE(line_.isOpen()) << "time-outs do not close the line";
}

TEST_F(SerialLineTest, AFailedWriteOrReadClosesTheLine) {
  for (Call call : {Call::Write, Call::Read}) {
    ASSERT_TRUE(line_.open(kScaleLine, kScaleTimeouts));
    device_.failAt(call, 1);
    char byte;
    if (call == Call::Write) {
      EXPECT_FALSE(line_.write("ZERO\r\n", 6));
    } else {
      EXPECT_EQ(line_.readByte(&byte), -1);
    }
    EXPECT_FALSE(line_.isOpen());
    EXPECT_EQ(device_.openHandles(), 0);
  }
}

TEST_F(SerialLineTest, ReadsTakeOneByteAndAClosedLineDoesNothing) {
  char byte = 0;
  EXPECT_EQ(line_.readByte(&byte), 0);
  EXPECT_FALSE(line_.write("x", 1));
  line_.purge();
  EXPECT_EQ(device_.count(Call::Write) + device_.count(Call::Purge), 0);
  ASSERT_TRUE(line_.open(kScaleLine, kScaleTimeouts));
  device_.queueInput("WG");
  EXPECT_EQ(line_.readByte(&byte), 1);
  EXPECT_EQ(byte, 'W');
  line_.purge();
  EXPECT_EQ(device_.lastPurgeFlags(),
            static_cast<unsigned>(platform::kPurgeRxAbort | platform::kPurgeRxClear));
  EXPECT_EQ(line_.readByte(&byte), 0) << "purged, the line's own buffer too";
}

// Bytes that came with a line's first byte wait in the line's buffer for the
// next reads; one device read takes them all.
TEST_F(SerialLineTest, OneDeviceReadServesTheBytesThatCameTogether) {
  ASSERT_TRUE(line_.open(kScaleLine, kScaleTimeouts));
  device_.queueInput("RET:OK\r\n");
  std::string got;
  char byte = 0;
  while (line_.readByte(&byte) == 1) got += byte;
  EXPECT_EQ(got, "RET:OK\r\n");
  EXPECT_EQ(device_.count(Call::Read), 2) << "one for the line, one that found nothing";
}

// What was written is let out before the purge, so only input is dropped; a
// line that cannot drain drops its output as well.
TEST_F(SerialLineTest, PurgeDrainsWhatWasWrittenFirst) {
  constexpr unsigned kInput = platform::kPurgeRxAbort | platform::kPurgeRxClear;
  struct Case {
    bool write;
    bool drainFails;
    int drains;
    unsigned flags;
  } const cases[] = {
      {false, false, 0, kInput},
      {true, false, 1, kInput},
      {true, true, 1, platform::kPurgeAll},
  };
  ASSERT_TRUE(line_.open(kScaleLine, kScaleTimeouts));
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.write << c.drainFails);
    int before = device_.count(Call::Drain);
    if (c.write) {
      ASSERT_TRUE(line_.write("RESUME\r\n", 8));
    }
    if (c.drainFails) device_.failAt(Call::Drain, 1);
    line_.purge();
    EXPECT_EQ(device_.count(Call::Drain) - before, c.drains);
    EXPECT_EQ(device_.lastPurgeFlags(), c.flags);
    line_.purge();
    EXPECT_EQ(device_.count(Call::Drain) - before, c.drains) << "nothing written since";
  }
}

static_assert(std::is_trivially_destructible_v<SerialLine>);
[[maybe_unused]] constinit SerialLine gConstantLine;  // constant-initialised

}  // namespace
}  // namespace kestrune::serial
