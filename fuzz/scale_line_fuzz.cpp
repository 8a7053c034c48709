// Bytes from the scale board → what the scale operations return and write
// into the caller's buffers. The board is a scripted device on the scale's
// port that streams a fuzzed frame and answers each command with fuzzed
// bytes; now and then a call of the device fails, comes back short or the
// device vanishes. The buffers are exactly as large as the interface says
// (16 bytes for a weight frame, 6 for a tare), on the heap, so that a byte
// written past them is an AddressSanitizer report.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "base/module_directory.h"
#include "config/file_bytes.h"
#include "config/settings.h"
#include "fuzz_check.h"
#include "fuzz_instance.h"
#include "kestrune/kestrune.h"
#include "scale/scale_api.h"
#include "scale/scale_configuration.h"
#include "support/fake_device.h"
#include "support/instant_clock.h"
#include "support/temp_dir.h"

namespace {

using namespace kestrune;
using fuzz::Expect;
using test::FakeDevice;

const char* const kModels[] = {"KA1", "KA2", "KB1", "KC1", "KC2", "KD1", "KE1", "KF1", "KG1"};
const char* const kRates[] = {"9600", "115200", "4800"};
// What the board answers, each with its own fuzzed reply.
const char* const kCommands[] = {"PAUSE\r\n", "RESUME\r\n", "ZERO\r\n", "CALZ\r\n",
                                 "TARE\r\n",  "YTARE",      "OPEN\r\n"};

struct Terminal {
  test::TempDir dir;
  test::InstantClock clock;
  std::string configuration;  // the document last written
};

Terminal& TheTerminal() {
  static Terminal* terminal = new Terminal;  // lives to the end of the process
  return *terminal;
}

void UseConfiguration(Terminal& terminal, const std::string& model, const std::string& rate) {
  const std::string document =
      testing::ScaleConfiguration(model, "COM4", rate, terminal.dir.Path());
  if (document == terminal.configuration) return;
  Expect(config::WriteFileBytes(terminal.dir.File("DalvexKestrune.xml"), document),
         "the configuration is written");
  terminal.configuration = document;
  config::LoadSettingsOrDefaults();  // the drawer asks the model before any open reloads it
}

template <size_t N>
std::unique_ptr<char[]> ExactBuffer(FuzzedDataProvider& input, const char (&fill)[N]) {
  auto buffer = std::make_unique<char[]>(N - 1);
  const std::string text = input.ConsumeBytesAsString(N - 1);
  for (size_t i = 0; i < N - 1; ++i) buffer[i] = i < text.size() ? text[i] : fill[i];
  return buffer;
}

bool OneOf(int result, std::initializer_list<int> codes) {
  for (int code : codes)
    if (result == code) return true;
  return false;
}

void ScriptBoard(FuzzedDataProvider& input, FakeDevice& board) {
  board.clearRules();
  for (const char* command : kCommands)
    if (input.ConsumeBool()) board.whenReceived(command, input.ConsumeRandomLengthString(48));
  if (input.ConsumeBool()) board.streamWhenIdle(input.ConsumeRandomLengthString(48));
  if (input.ConsumeBool()) board.queueInput(input.ConsumeRandomLengthString(48));
  if (input.ConsumeIntegralInRange(0, 7) == 0) {
    const auto call = static_cast<FakeDevice::Call>(
        input.ConsumeIntegralInRange(0, static_cast<int>(FakeDevice::Call::Close) - 1));
    const auto fault = static_cast<FakeDevice::Fault>(input.ConsumeIntegralInRange(0, 2));
    board.failAt(call, input.ConsumeIntegralInRange(1, 4), fault);
  }
  if (input.ConsumeIntegralInRange(0, 15) == 0) board.restore();
}

void RunOperation(FuzzedDataProvider& input, const std::string& model) {
  const bool withBuffer = input.ConsumeIntegralInRange(0, 9) != 0;
  switch (input.ConsumeIntegralInRange(0, 8)) {
    case 0: {
      auto frame = ExactBuffer(input, "################");
      Expect(OneOf(scale::ReadStandard(withBuffer ? frame.get() : nullptr),
                   {HS_OK, HS_FAIL, HS_UNDERLOAD, HS_OVERLOAD}),
             "read_standard gives a weight code");
      return;
    }
    case 1:
    case 2:
    case 3: {
      auto tare = ExactBuffer(input, "00.000");
      char* buffer = withBuffer ? tare.get() : nullptr;
      const int result = input.ConsumeBool() ? scale::SendTare(buffer) : scale::ClearTare(buffer);
      Expect(OneOf(result, {HS_OK, HS_FAIL, HS_NO_ACK, HS_NO_WEIGHT, HS_TARE_REJECTED,
                            HS_BAD_TARE_TEXT, -1}),
             "a tare gives a tare code");
      return;
    }
    case 4: {
      auto tare = ExactBuffer(input, " 1.500");
      Expect(OneOf(scale::SendPreTare(withBuffer ? tare.get() : nullptr),
                   {HS_OK, HS_FAIL, HS_NO_WEIGHT, HS_TARE_REJECTED, HS_BAD_TARE_TEXT}),
             "a preset tare gives a tare code");
      return;
    }
    case 5:
      Expect(OneOf(scale::SendZero(), {HS_OK, HS_FAIL, HS_NO_ACK, -2}), "a zero gives its code");
      return;
    case 6:
      Expect(OneOf(scale::OpenADCom(), {0, 1}), "an open gives 1 or 0");
      return;
    case 7:
      Expect(scale::CloseADCom() == 1, "a close gives 1");
      return;
    default:
      if (model != "KB1") return;  // the others' drawer hangs on the printer
      Expect(OneOf(scale::OpenCashDrawerEx(), {HS_OK, HS_FAIL}), "a drawer pulse gives its code");
      return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::UsePrivateInstance("scale_line");
  SetModuleDirectoryFromPath(TheTerminal().dir.File("libkestrune.so"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Terminal& terminal = TheTerminal();
  FuzzedDataProvider input(data, size);
  const std::string model = input.PickValueInArray(kModels);
  UseConfiguration(terminal, model, input.PickValueInArray(kRates));
  {
    FakeDevice board;
    test::FakePort port(board, 4);
    scale::ResetScaleState();
    for (int step = 0; step < 8 && input.remaining_bytes() > 0; ++step) {
      ScriptBoard(input, board);
      RunOperation(input, model);
    }
    scale::CloseADCom();
    Expect(board.openHandles() == 0, "no handle is left open");
  }
  std::filesystem::remove(terminal.dir.File("scale2024-01.txt"));
  terminal.clock.clearSleeps();
  return 0;
}
