// Faults of the scale's serial device, injected at every call of every kind
// in turn: whichever call fails, comes back short or finds the device gone,
// the operation answers one of its own codes with the log line that goes with
// it, leaves no handle behind, and once the device is whole again the same
// operation works. A few situations are then pinned down to the exact code,
// log line and port state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrune/kestrune.h"
#include "scale/scale_api.h"
#include "scale/scale_port.h"
#include "scale_test_dir.h"
#include "support/fake_device.h"
#include "support/instant_clock.h"

namespace kestrune {
namespace {

using test::FakeDevice;
using Call = FakeDevice::Call;
using Fault = FakeDevice::Fault;

constexpr char kFrame[] = "WGT:101.235P00.000\r\n";

struct Outcome {
  int result;
  const char* logged;  // the line that goes with the result
};

struct Operation {
  const char* name;
  int (*run)();
  std::vector<Outcome> failures;  // every code other than success, with its line
  int success = HS_OK;
};

char gTare[6];

int ReadWeight() {
  char frame[16];
  return scale::ReadStandard(frame);
}
int Tare() {
  return scale::SendTare(gTare);
}
int PresetTare() {
  std::copy_n(" 1.500", 6, gTare);
  return scale::SendPreTare(gTare);
}

const std::vector<Operation>& Operations() {
  static const std::vector<Operation> operations = {
      {"OpenADCom",
       scale::OpenADCom,
       {{0, "OpenADCom>>>Open AD Com Port Fail!"},
        {0, "OpenADCom>>>Open AD Com Port Fail:Not Scale Port!"},
        {0, "CloseADCom>>>Close ADCom complete!"}},
       1},
      {"read_standard",
       ReadWeight,
       {{HS_FAIL, "read_standard>>>Open AD Com Fail!"},
        {HS_FAIL, "read_standard>>>Can not read scale data!"}}},
      {"send_zero", scale::SendZero, {{-2, "send_zero>>>Open AD Com Fail!"}, {HS_NO_ACK, ""}}},
      {"send_tare",
       Tare,
       {{-1, "send_tare>>>Open ADCom Failed!"},
        {HS_NO_ACK, ""},
        {HS_NO_WEIGHT, "send_tare>>>Can not read tare weight!"}}},
      {"send_pre_tare",
       PresetTare,
       {{HS_FAIL, "send_pre_tare>>>Open AD Com Port Fail!"},
        {HS_TARE_REJECTED, "send_pre_tare>>>over loaded or wrong parameter!"},
        {HS_NO_WEIGHT, "send_pre_tare>>>Can not read weight data from scale!"}}},
  };
  return operations;
}

const Call kCalls[] = {Call::Open,          Call::GetLineState, Call::SetLineState,
                       Call::SetQueueSizes, Call::GetTimeouts,  Call::SetTimeouts,
                       Call::Purge,         Call::Read,         Call::Write,
                       Call::Drain};
const Fault kFaults[] = {Fault::Fail, Fault::Short, Fault::Vanish};

const char* CallName(Call call) {
  static const char* const names[] = {"open",          "getLineState", "setLineState", "raiseRts",
                                      "setQueueSizes", "getTimeouts",  "setTimeouts",  "purge",
                                      "read",          "write",        "close",        "drain"};
  return names[static_cast<int>(call)];
}
const char* FaultName(Fault fault) {
  return fault == Fault::Fail ? "fails" : fault == Fault::Short ? "is short" : "vanishes";
}

class ScaleFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    scale::ResetScaleState();
    board_.streamWhenIdle(kFrame);
    for (const char* command : {"ZERO\r\n", "TARE\r\n", "YTARE 1.500\r\n", "OPEN\r\n"})
      board_.whenReceived(command, "RET:OK\r\n");
    dir_.writeConfig("KC1", "COM4");
  }
  void TearDown() override { scale::CloseADCom(); }

  // How many calls of each kind the operation makes from a closed port.
  std::vector<int> CallsOf(const Operation& operation) {
    scale::CloseADCom();
    std::vector<int> before;
    for (Call call : kCalls) before.push_back(board_.count(call));
    EXPECT_EQ(operation.run(), operation.success) << operation.name << " on a whole device";
    std::vector<int> made;
    for (size_t i = 0; i < before.size(); ++i) made.push_back(board_.count(kCalls[i]) - before[i]);
    return made;
  }

  FakeDevice board_;
  test::FakePort port_{board_, 4};
  test::InstantClock clock_;
  testing::ScaleTestDir dir_;
};

TEST_F(ScaleFaults, EveryCallOfEveryKindFailingInTurn) {
  for (const Operation& operation : Operations()) {
    const std::vector<int> made = CallsOf(operation);
    for (size_t kind = 0; kind < std::size(kCalls); ++kind) {
      for (Fault fault : kFaults) {
        for (int n = 1; n <= made[kind]; ++n) {
          SCOPED_TRACE(std::string(operation.name) + ": " + CallName(kCalls[kind]) + " " +
                       std::to_string(n) + " " + FaultName(fault));
          scale::CloseADCom();
          dir_.takeScaleLog();
          board_.failAt(kCalls[kind], n, fault);
          const int result = operation.run();
          const std::string log = dir_.takeScaleLog();
          bool known = result == operation.success;
          for (const Outcome& outcome : operation.failures)
            known = known ||
                    (result == outcome.result && log.find(outcome.logged) != std::string::npos);
          EXPECT_TRUE(known) << "result " << result << ", log:\n" << log;
          EXPECT_LE(board_.openHandles(), 1);
          EXPECT_EQ(board_.openHandles(), scale::ScalePortOpen() ? 1 : 0);

          board_.restore();
          EXPECT_EQ(operation.run(), operation.success) << "once the device is whole again";
        }
      }
    }
  }
  scale::CloseADCom();
  EXPECT_EQ(board_.openHandles(), 0);
}

struct FaultCase {
  const char* name;
  int operation;  // index into Operations()
  bool openFirst;
  Call call;
  int n;  // counted from the start of the operation
  Fault fault;
  int result;
  const char* logged;
  bool portOpenAfter;
};

class ScaleFaultTable : public ScaleFaults, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(ScaleFaultTable, GivesItsCodeAndLineAndRecovers) {
  const FaultCase& c = GetParam();
  const Operation& operation = Operations()[c.operation];
  if (c.openFirst) {
    ASSERT_EQ(scale::OpenADCom(), 1);
  }
  dir_.takeScaleLog();
  board_.takeWritten();
  board_.failAt(c.call, c.n, c.fault);
  EXPECT_EQ(operation.run(), c.result);
  const std::string log = dir_.takeScaleLog();
  EXPECT_NE(log.find(c.logged), std::string::npos) << log;
  EXPECT_EQ(scale::ScalePortOpen(), c.portOpenAfter);
  EXPECT_EQ(board_.openHandles(), c.portOpenAfter ? 1 : 0);
  const std::string written = board_.takeWritten();
  if (c.fault != Fault::Vanish && c.call != Call::Write) {
    EXPECT_EQ(written.find("PAUSE") == std::string::npos,
              written.find("RESUME") == std::string::npos)
        << "a paused board is resumed: " << written;
  }
  board_.restore();
  EXPECT_EQ(operation.run(), operation.success);
}

enum { kOpen, kRead, kZero, kTare, kPresetTare };

INSTANTIATE_TEST_SUITE_P(
    Situations, ScaleFaultTable,
    ::testing::Values(FaultCase{"OpenRefused", kOpen, false, Call::Open, 1, Fault::Fail, 0,
                                "OpenADCom>>>Open AD Com Port Fail!", false},
                      FaultCase{"LineSettingsRefused", kOpen, false, Call::SetLineState, 1,
                                Fault::Fail, 0, "OpenADCom>>>Open AD Com Port Fail!", false},
                      FaultCase{"ReadWithoutDevice", kRead, false, Call::Open, 1, Fault::Vanish,
                                HS_FAIL, "read_standard>>>Open AD Com Fail!", false},
                      FaultCase{"UnpluggedWhileReading", kRead, true, Call::Read, 1, Fault::Vanish,
                                HS_FAIL, "read_standard>>>Can not read scale data!", false},
                      FaultCase{"ZeroWithoutDevice", kZero, false, Call::Open, 1, Fault::Fail, -2,
                                "send_zero>>>Open AD Com Fail!", false},
                      FaultCase{"ZeroCommandLost", kZero, true, Call::Write, 2, Fault::Vanish,
                                HS_NO_ACK, "send_zero>>>Send:PAUSE", false},
                      FaultCase{"TareWithoutDevice", kTare, false, Call::Open, 1, Fault::Vanish, -1,
                                "send_tare>>>Open ADCom Failed!", false},
                      FaultCase{"PresetTareWithoutDevice", kPresetTare, false, Call::Open, 1,
                                Fault::Fail, HS_FAIL, "send_pre_tare>>>Open AD Com Port Fail!",
                                false},
                      FaultCase{"PresetTareCommandFails", kPresetTare, true, Call::Write, 2,
                                Fault::Fail, HS_TARE_REJECTED,
                                "send_pre_tare>>>over loaded or wrong parameter!", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrune
