// Every export of the real library, loaded into the test process: the fixed
// results of the stubs and the agreement of each real operation's two names.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>

#include "export_table.h"
#include "harness/library_copy.h"
#include "harness/loaded_library.h"
#include "harness/quiet_configuration.h"
#include "harness/test_instance.h"
#include "harness/typed_call.h"

namespace kestrune::test {
namespace {

// The instance, the copy and the loaded library are shared by every test of the suite, so whatever
// state one call leaves in the library is there for the next. SetUp checks before each test that
// the copy and the load succeeded.
class ExportedApi : public ::testing::Test {
 protected:
  // One library for the whole suite, as one application would have it.
  static void SetUpTestSuite() {
    // The order matters: the library is loaded last, when the instance and the copy with its quiet
    // configuration are already in place.
    instance_ = std::make_unique<FreshInstance>();
    copy_ = std::make_unique<LibraryCopy>(CopyConfiguration::Quiet);
    library_ = std::make_unique<LoadedLibrary>(copy_->path());
  }
  static void TearDownTestSuite() {
    // Taken down in the reverse order, so the library is let go before the copy it was loaded from
    // and the instance it ran under.
    library_.reset();
    copy_.reset();
    instance_.reset();
  }
  void SetUp() override {
    // A failed ASSERT in SetUp keeps the test body from running, so no test looks up names in a
    // library that did not load.
    ASSERT_TRUE(copy_->ready()) << "KESTRUNE_TEST_LIBRARY names no library to copy";
    ASSERT_TRUE(library_->loaded()) << library_->error();
  }

  static const LoadedLibrary& library() { return *library_; }
  static const LibraryCopy& copy() { return *copy_; }

 private:
  static inline std::unique_ptr<FreshInstance> instance_;
  static inline std::unique_ptr<LibraryCopy> copy_;
  static inline std::unique_ptr<LoadedLibrary> library_;
};

TEST_F(ExportedApi, LibraryKeptTheQuietConfiguration) {
  // A file it could not load would have been replaced with the default one,
  // whose ports are real: the device operations below rely on "none".
  std::ifstream file(copy().directory() / kConfigurationFileName, std::ios::binary);
  // Binary mode keeps line ends as they are, so the comparison is byte for byte. The extra
  // parentheses around the first iterator stop the line from being read as a function declaration.
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, QuietConfiguration());
}

TEST_F(ExportedApi, EveryExpectedNameResolves) {
  for (const ExportedName& exported : AllExportedNames())
    EXPECT_NE(library().symbol(exported.name), nullptr) << exported.name;
}

// Two names that both fail to resolve are null and therefore equal, so they fail here as well.
TEST_F(ExportedApi, TwinsOfAnOperationAreDistinctFunctions) {
  // ShowProduct's two names give different results, so no name may alias another.
  for (const ExportedOperation& operation : kExportedOperations)
    EXPECT_NE(library().symbol(operation.name), library().symbol(operation.stdcallName()))
        << operation.name;
}

TEST_F(ExportedApi, StubsReturnTheirFixedValue) {
  for (const ExportedName& exported : AllExportedNames()) {
    const ExportedOperation& operation = *exported.operation;
    if (operation.real()) continue;
    void* function = library().symbol(exported.name);
    ASSERT_NE(function, nullptr) << exported.name;
    // There is no value to compare, so the check is only that the call comes back.
    if (operation.returnsNothing()) {
      CallWithIntegers<void>(function, exported.stdcall, operation.argumentCount);
      continue;
    }
    // The two names may have different fixed results: ShowProduct gives 255 under its plain name
    // and 240 under its twin.
    int expected = exported.stdcall ? operation.stdcallResult : operation.plainResult;
    // The argument count has to be the table's. On 32-bit x86 a stdcall function removes its own
    // arguments from the stack, so a wrong count would leave the stack unbalanced.
    EXPECT_EQ(CallWithIntegers<int>(function, exported.stdcall, operation.argumentCount), expected)
        << exported.name;
  }
}

TEST_F(ExportedApi, StubsGiveTheSameValueOnEveryCall) {
  void* plain = library().symbol("ShowProduct");
  void* twin = library().symbol("ShowProduct_stdcall");
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(twin, nullptr);
  // The plain name gets six zeros and the twin six times -1, three rounds each. The results stay
  // 255 and 240.
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ((CallAs<int>(plain, false, 0, 0, 0, 0, 0, 0)), 255);
    EXPECT_EQ((CallAs<int>(twin, true, -1, -1, -1, -1, -1, -1)), 240);
  }
}

// A tare or frame buffer as the scale operations take it: six characters of
// valid tare text, room for a whole weight frame behind them.
int CallWithBuffer(const LoadedLibrary& library, const char* name, bool stdcall) {
  // Zero-filled, so the six characters of tare text are followed by 58 zero bytes. The copy below
  // leaves out the literal's own terminator.
  std::array<char, 64> buffer{};
  std::memcpy(buffer.data(), "  0.50", 6);
  std::string exported = stdcall ? std::string(name) + "_stdcall" : name;
  void* function = library.symbol(exported);
  // A name that does not resolve gives kReal (-1000) instead of a call through a null pointer.
  return function == nullptr ? kReal : CallAs<int>(function, stdcall, buffer.data());
}

// The arguments are taken by value, so a string literal travels as const char* and a plain number
// as int. What is written at the call therefore decides the types handed to CallAs, and it has to
// fit the export's real parameters.
template <class... Args>
int Call(const LoadedLibrary& library, const char* name, bool stdcall, Args... args) {
  std::string exported = stdcall ? std::string(name) + "_stdcall" : name;
  void* function = library.symbol(exported);
  return function == nullptr ? kReal : CallAs<int>(function, stdcall, args...);
}

// The library is a parameter because the table below is set up before the suite has loaded one.
// Lambdas that capture nothing convert to this plain function pointer.
struct RealCall {
  const char* name;
  int (*call)(const LoadedLibrary& library, bool stdcall);
};

// Each real operation with arguments of the documented kinds: no device is
// configured, so each fails at once, the same way under both names.
const RealCall kRealCalls[] = {
    {"OpenPrinter", [](const LoadedLibrary& l, bool s) { return Call(l, "OpenPrinter", s); }},
    {"ClosePrinterEx", [](const LoadedLibrary& l, bool s) { return Call(l, "ClosePrinterEx", s); }},
    {"PrintText",
     [](const LoadedLibrary& l, bool s) { return Call(l, "PrintText", s, "Total 12.50", 0); }},
    {"BeginPrint", [](const LoadedLibrary& l, bool s) { return Call(l, "BeginPrint", s, 0); }},
    {"PrintTextByPaperWidth",
     [](const LoadedLibrary& l, bool s) {
       return Call(l, "PrintTextByPaperWidth", s, "Total 12.50", 1, 80);
     }},
    {"PrintBitmapFile",
     [](const LoadedLibrary& l, bool s) {
       return Call(l, "PrintBitmapFile", s, "no-such-logo.bmp", 0);
     }},
    {"CutPaper", [](const LoadedLibrary& l, bool s) { return Call(l, "CutPaper", s, 0); }},
    {"send_zero", [](const LoadedLibrary& l, bool s) { return Call(l, "send_zero", s); }},
    {"send_tare", [](const LoadedLibrary& l, bool s) { return CallWithBuffer(l, "send_tare", s); }},
    {"read_standard",
     [](const LoadedLibrary& l, bool s) { return CallWithBuffer(l, "read_standard", s); }},
    {"clear_tare",
     [](const LoadedLibrary& l, bool s) { return CallWithBuffer(l, "clear_tare", s); }},
    {"OpenADCom",
     [](const LoadedLibrary& l, bool s) { return Call(l, "OpenADCom", s, 1, 115200); }},
    {"CloseADCom", [](const LoadedLibrary& l, bool s) { return Call(l, "CloseADCom", s); }},
    {"OpenCashDrawerEx",
     [](const LoadedLibrary& l, bool s) { return Call(l, "OpenCashDrawerEx", s); }},
    {"set_tare_bykey",
     [](const LoadedLibrary& l, bool s) { return CallWithBuffer(l, "set_tare_bykey", s); }},
    {"send_pre_tare",
     [](const LoadedLibrary& l, bool s) { return CallWithBuffer(l, "send_pre_tare", s); }},
};

// 0 is listed in its own right because OpenADCom answers 0 when no scale is configured. The set is
// built on the first call and kept for later ones.
bool IsLibraryCode(int result) {
  static const std::set<int> kCodes = {HS_OK,
                                       HS_FAIL,
                                       HS_NO_ACK,
                                       HS_UNDERLOAD,
                                       HS_OVERLOAD,
                                       HS_TARE_REJECTED,
                                       HS_BAD_TARE_TEXT,
                                       HS_NO_WEIGHT,
                                       0};
  return kCodes.count(result) != 0;
}

// The sets must match both ways: a real operation without a row in kRealCalls fails, and so does a
// row whose name is not a real operation. The twin test below can then claim to cover all 16.
TEST_F(ExportedApi, RealCallsCoverEveryRealOperation) {
  std::set<std::string> called, real;
  for (const RealCall& call : kRealCalls) called.insert(call.name);
  for (const ExportedOperation& operation : kExportedOperations)
    if (operation.real()) real.insert(operation.name);
  EXPECT_EQ(called, real);
}

TEST_F(ExportedApi, StdcallTwinReturnsWhatThePlainNameReturns) {
  for (const RealCall& call : kRealCalls) {
    // The plain name runs first, so the twin sees whatever state that call left behind. Only the
    // plain result is checked against the known codes, as the twin has to equal it.
    int plain = call.call(library(), false);
    int twin = call.call(library(), true);
    EXPECT_EQ(twin, plain) << call.name;
    EXPECT_TRUE(IsLibraryCode(plain)) << call.name << " returned " << plain;
  }
}

TEST_F(ExportedApi, CloseADComSucceedsWithNoPortOpen) {
  // Nothing in this test opens a port first: closing when there is nothing to close counts as
  // success and gives 1.
  EXPECT_EQ(Call(library(), "CloseADCom", false), 1);
  EXPECT_EQ(Call(library(), "CloseADCom", true), 1);
}

TEST_F(ExportedApi, OpenADComFailsWithNoScaleConfigured) {
  EXPECT_EQ(Call(library(), "OpenADCom", false, 1, 115200), 0);
  EXPECT_EQ(Call(library(), "OpenADCom", true, 1, 115200), 0);
}

TEST_F(ExportedApi, PrintTextByPaperWidthReturnsWhatPrintTextReturns) {
  const char* texts[] = {"Total 12.50", ""};
  for (const char* text : texts) {
    for (int fontSize : {0, 1, 2}) {
      // PrintText under its plain name sets the expected value once for each text and font size, 2
      // x 3 = 6 times. Each is compared with four widths under both names, 48 comparisons in all.
      // The widths include 0 and -1, so an unusual width must not change the result either.
      int expected = Call(library(), "PrintText", false, text, fontSize);
      for (int width : {0, 58, 80, -1}) {
        EXPECT_EQ(Call(library(), "PrintTextByPaperWidth", false, text, fontSize, width), expected);
        EXPECT_EQ(Call(library(), "PrintTextByPaperWidth", true, text, fontSize, width), expected);
      }
    }
  }
}

}  // namespace
}  // namespace kestrune::test
