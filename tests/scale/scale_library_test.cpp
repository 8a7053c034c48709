// The scale operations through the real library (dlopen, or LoadLibrary under
// Wine) and both calling conventions, against the simulator.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "harness/library_copy.h"
#include "harness/loaded_library.h"
#include "kestrune/kestrune.h"
#include "scale_configuration.h"
#include "support/sim_client.h"

namespace kestrune::testing {
namespace {

using Buffered = int (*)(char*);
using BufferedStd = int(KESTRUNE_STDCALL*)(char*);
using Plain = int (*)();
using PlainStd = int(KESTRUNE_STDCALL*)();

class ScaleLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(copy_.ready()) << "KESTRUNE_TEST_LIBRARY names no library to copy";
    std::ofstream(copy_.directory() / test::kConfigurationFileName, std::ios::binary)
        << ScaleConfiguration("KC1", test::SimClient::PortName(), "9600", copy_.directory());
    library_ = std::make_unique<test::LoadedLibrary>(copy_.path());
    ASSERT_TRUE(library_->loaded()) << library_->error();
    ASSERT_TRUE(board_.reset());
    board_.set("interval", "40");
  }
  void TearDown() override {
    if (library_ && library_->loaded()) library_->function<Plain>("CloseADCom")();
  }

  // The plain function and its twin called one after the other on the same
  // board; both results are returned.
  std::pair<int, int> Both(const char* name, char* buffer) {
    auto plain = library_->function<Buffered>(name);
    auto twin = library_->function<BufferedStd>(std::string(name) + "_stdcall");
    if (plain == nullptr || twin == nullptr) return {-100, -100};
    int first = plain(buffer);
    return {first, twin(buffer)};
  }
  std::pair<int, int> Both(const char* name) {
    auto plain = library_->function<Plain>(name);
    auto twin = library_->function<PlainStd>(std::string(name) + "_stdcall");
    if (plain == nullptr || twin == nullptr) return {-100, -100};
    int first = plain();
    return {first, twin()};
  }

  test::LibraryCopy copy_{test::CopyConfiguration::None};
  std::unique_ptr<test::LoadedLibrary> library_;
  test::SimClient board_;
};

TEST_F(ScaleLibrary, OpenADComTakesPortAndRateFromTheConfiguration) {
  using Open = int (*)(int, int);
  EXPECT_EQ(library_->function<Open>("OpenADCom")(1, 115200), 1);
}

TEST_F(ScaleLibrary, TwinsReturnWhatTheirPlainFunctionsReturn) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> board;
    const char* operation;
    const char* tare;  // buffer contents going in, or nullptr for a frame buffer
    int result;
  } cases[] = {
      {{{"weight", "01.235"}}, "read_standard", nullptr, HS_OK},
      {{{"weight", "15.100"}}, "read_standard", nullptr, HS_OVERLOAD},
      {{{"weight", "-0.010"}}, "read_standard", nullptr, HS_UNDERLOAD},
      {{{"mode", "noise"}}, "read_standard", nullptr, HS_FAIL},
      {{{"ack", "none"}}, "send_tare", "000000", HS_NO_ACK},
      {{{"ack", "none"}}, "send_pre_tare", "12.345", HS_TARE_REJECTED},
      {{}, "send_pre_tare", "1,5000", HS_BAD_TARE_TEXT},
      {{{"mode", "raw"}, {"raw", ""}}, "send_pre_tare", "12.345", HS_NO_WEIGHT},
      {{}, "clear_tare", "000000", HS_OK},
      {{}, "set_tare_bykey", "000000", HS_OK},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(library_->function<Plain>("CloseADCom")(), 1);
    ASSERT_TRUE(board_.reset());
    board_.set("interval", "40");
    using Open = int (*)(int, int);
    ASSERT_EQ(library_->function<Open>("OpenADCom")(6, 9600), 1);
    for (const auto& [key, value] : c.board) board_.set(key, value);
    char buffer[17] = {};
    if (c.tare != nullptr) std::memcpy(buffer, c.tare, 6);
    auto [plain, twin] = Both(c.operation, buffer);
    EXPECT_EQ(plain, c.result) << c.operation;
    EXPECT_EQ(twin, plain) << c.operation;
  }
}

TEST_F(ScaleLibrary, ZeroAndCloseCodesMatchAcrossConventions) {
  using Open = int (*)(int, int);
  ASSERT_EQ(library_->function<Open>("OpenADCom")(6, 9600), 1);
  board_.set("ack", "none");
  EXPECT_EQ(Both("send_zero"), std::make_pair(HS_NO_ACK, HS_NO_ACK));
  board_.set("ack", "all");
  EXPECT_EQ(Both("send_zero"), std::make_pair(HS_OK, HS_OK));
  EXPECT_EQ(Both("CloseADCom"), std::make_pair(1, 1));
}

TEST_F(ScaleLibrary, FailedOpenCodesMatchAcrossConventions) {
  std::ofstream(copy_.directory() / test::kConfigurationFileName, std::ios::binary)
      << ScaleConfiguration("KC1", "none", "9600", copy_.directory());
  char tare[7] = "000000";
  EXPECT_EQ(Both("send_zero"), std::make_pair(-2, -2));
  EXPECT_EQ(Both("send_tare", tare), std::make_pair(-1, -1));
  EXPECT_EQ(Both("read_standard", tare), std::make_pair(HS_FAIL, HS_FAIL));
}

}  // namespace
}  // namespace kestrune::testing
