// A serial device that fails (an unplugged USB adapter) must not leave a dead
// device behind: the port is closed and the next operation opens it again. The
// board is a scripted fake on the scale's port; every wait runs on an instant
// clock.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kestrune/kestrune.h"
#include "platform/trace.h"
#include "scale/scale_api.h"
#include "scale/scale_port.h"
#include "scale_test_dir.h"
#include "support/fake_device.h"
#include "support/instant_clock.h"
#include "support/os_errors.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"

namespace kestrune {
namespace {

using test::FakeDevice;
using Call = FakeDevice::Call;
using Fault = FakeDevice::Fault;

constexpr char kFrame[] = "WGT:101.235P00.000\r\n";

class ScalePortFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    board_.streamWhenIdle(kFrame);
    board_.whenReceived("ZERO\r\n", "RET:OK\r\n");
    dir_.writeConfig("KC1", "COM4");
  }
  void TearDown() override { scale::CloseADCom(); }

  FakeDevice board_;
  test::FakePort port_{board_, 4};
  test::InstantClock clock_;
  testing::ScaleTestDir dir_;
};

TEST_F(ScalePortFailure, ReadErrorClosesThePortAndTheNextCallReopens) {
  char frame[16];
  ASSERT_EQ(scale::ReadStandard(frame), HS_OK);
  EXPECT_EQ(board_.count(Call::Open), 1);

  board_.vanish();
  EXPECT_EQ(scale::ReadStandard(frame), HS_FAIL);
  EXPECT_FALSE(scale::ScalePortOpen());
  EXPECT_FALSE(scale::ScaleConfirmed());
  EXPECT_EQ(board_.count(Call::Close), 1);
  EXPECT_EQ(board_.openHandles(), 0);

  board_.restore();
  ASSERT_EQ(scale::ReadStandard(frame), HS_OK);
  EXPECT_EQ(std::string(frame, 16), "101.2350P00.0000");
  EXPECT_EQ(board_.count(Call::Open), 2);
}

TEST_F(ScalePortFailure, OneFailedReadIsEnoughToReopen) {
  char frame[16];
  ASSERT_EQ(scale::ReadStandard(frame), HS_OK);
  board_.failAt(Call::Read, 1);
  EXPECT_EQ(scale::ReadStandard(frame), HS_FAIL);
  EXPECT_EQ(board_.openHandles(), 0);
  EXPECT_EQ(scale::ReadStandard(frame), HS_OK) << "the device itself still works";
  EXPECT_EQ(board_.count(Call::Open), 2);
}

TEST_F(ScalePortFailure, WriteErrorClosesThePort) {
  ASSERT_EQ(scale::OpenADCom(), 1);
  board_.vanish();
  EXPECT_EQ(scale::SendZero(), HS_NO_ACK);
  EXPECT_FALSE(scale::ScalePortOpen());
  EXPECT_TRUE(board_.written().empty());
  board_.restore();
  EXPECT_EQ(scale::OpenADCom(), 1);
  EXPECT_EQ(board_.count(Call::Open), 2);
}

TEST_F(ScalePortFailure, AShortWriteIsContinuedNotRepeated) {
  ASSERT_EQ(scale::OpenADCom(), 1);
  board_.failAt(Call::Write, 2, Fault::Short);  // ZERO, after PAUSE
  EXPECT_EQ(scale::SendZero(), HS_OK);
  EXPECT_EQ(board_.written(), "PAUSE\r\nZERO\r\nRESUME\r\n");
  EXPECT_EQ(board_.count(Call::Write), 4);
}

TEST_F(ScalePortFailure, ZeroWaitsAreTakenOnTheClockNotSlept) {
  ASSERT_EQ(scale::OpenADCom(), 1);
  clock_.clearSleeps();
  uint64_t before = clock_.nowMs();
  EXPECT_EQ(scale::SendZero(), HS_OK);
  EXPECT_EQ(clock_.sleeps(), (std::vector<uint32_t>{100, 80}));
  EXPECT_EQ(clock_.nowMs() - before, 180u);
}

TEST_F(ScalePortFailure, AFailedOpenLeavesNothingOpenAndIsLogged) {
  board_.failAt(Call::Open, 1);
  EXPECT_EQ(scale::OpenADCom(), 0);
  EXPECT_FALSE(scale::ScalePortOpen());
  std::string log = dir_.takeScaleLog();
  EXPECT_NE(log.find("OpenADCom>>>Open AD Com Port Fail!"), std::string::npos) << log;
  EXPECT_EQ(scale::OpenADCom(), 1);
}

// Setup steps after the open: whichever fails, the device is closed again and
// the next open starts afresh.
TEST_F(ScalePortFailure, ASetupStepThatFailsClosesTheDevice) {
  const Call steps[] = {Call::GetLineState, Call::SetLineState, Call::SetQueueSizes,
                        Call::GetTimeouts,  Call::SetTimeouts,  Call::Purge};
  for (Call step : steps) {
    board_.failAt(step, 1);
    EXPECT_EQ(scale::OpenADCom(), 0) << static_cast<int>(step);
    EXPECT_EQ(board_.openHandles(), 0) << static_cast<int>(step);
    EXPECT_FALSE(scale::ScalePortOpen());
  }
  EXPECT_EQ(scale::OpenADCom(), 1);
  EXPECT_EQ(board_.count(Call::Open), 7);
  EXPECT_EQ(board_.timeouts().readInterval, 600u);
}

// A port that is not faked reaches the operating system, which has no such
// device: the error is kept for this thread and traced to KESTRUNE_DEBUG,
// while the scale log keeps its fixed text only.
TEST_F(ScalePortFailure, TheSystemsReasonGoesToTheTraceNotTheLogs) {
  test::TempDir traceDir;
  std::string trace = traceDir.File("trace.txt");
  test::ScopedEnvironment debug("KESTRUNE_DEBUG", trace);
  test::ScopedEnvironment device("KESTRUNE_COM200", "/nonexistent/kestrune-com200");
  dir_.writeConfig("KC1", "COM200");
  dir_.takeScaleLog();
  platform::ClearOsError();
  EXPECT_EQ(scale::OpenADCom(), 0);

  platform::OsError error = platform::LastOsError();
  EXPECT_EQ(error.code, test::MissingDeviceError());
  EXPECT_STREQ(error.call, test::OpenCallName());
  EXPECT_NE(std::string(error.path).find("200"), std::string::npos) << error.path;
  std::string log = dir_.takeScaleLog();
  EXPECT_NE(log.find("OpenADCom>>>Open AD Com Port Fail!"), std::string::npos) << log;
  EXPECT_EQ(log.find("kestrune:"), std::string::npos) << log;
  EXPECT_EQ(log.find(error.path), std::string::npos) << log;
  EXPECT_EQ(dir_.printerLog(), "");
  std::FILE* file = std::fopen(trace.c_str(), "rb");
  ASSERT_NE(file, nullptr) << "nothing was traced";
  char line[512] = {};
  const size_t length = std::fread(line, 1, sizeof line - 1, file);
  std::fclose(file);
  ASSERT_GT(length, 0u) << "the trace is empty";
  EXPECT_EQ(std::string(line).rfind(std::string("kestrune: ") + test::OpenCallName() + " ", 0), 0u)
      << line;
  EXPECT_NE(std::string(line).find(error.path), std::string::npos) << line;
}

}  // namespace
}  // namespace kestrune
