// Every export called as a Windows caller calls it: in a 32-bit process the
// plain names leave their arguments for the caller to remove and the _stdcall
// names remove them themselves; on x64 neither removes any. Both names give
// the expected results.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <deque>
#include <vector>

#include "export_table.h"
#include "harness/library_copy.h"
#include "harness/loaded_library.h"
#include "harness/test_instance.h"
#include "win32/measured_call.h"

namespace kestrune::test {
namespace {

class CallingConventions : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(copy_.ready()) << "KESTRUNE_TEST_LIBRARY names no library to copy";
    ASSERT_TRUE(library_.loaded()) << library_.error();
  }

  // Real operations get a valid text and tare buffer in every argument (an
  // integer argument reads the pointer's low 32 bits), so the scale and
  // printer operations find what they read and room for what they write.
  // Stubs get plain integers.
  MeasuredResult Call(const ExportedName& exported) {
    const int count = exported.operation->argumentCount;
    std::vector<uintptr_t> arguments;
    for (int i = 0; i < count; ++i) {
      if (!exported.operation->real()) {
        arguments.push_back(0x1000u * static_cast<uintptr_t>(i + 1) + 7u);
        continue;
      }
      buffers_.emplace_back();
      std::memcpy(buffers_.back().data(), "  0.50", 6);
      arguments.push_back(reinterpret_cast<uintptr_t>(buffers_.back().data()));
    }
    return MeasuredCall(library_.symbol(exported.name), arguments);
  }

  const FreshInstance instance_;
  const LibraryCopy copy_{CopyConfiguration::Quiet};
  const LoadedLibrary library_{copy_.path()};
  std::deque<std::array<char, 64>> buffers_;  // stays put while it grows
};

TEST_F(CallingConventions, EachNameCleansTheStackAsItsConventionSays) {
  for (const ExportedName& exported : AllExportedNames()) {
    ASSERT_NE(library_.symbol(exported.name), nullptr) << exported.name;
    const int removed = kStdcallBytesPerArgument * exported.operation->argumentCount;
    EXPECT_EQ(Call(exported).bytesRemovedByCallee, exported.stdcall ? removed : 0) << exported.name;
  }
}

TEST_F(CallingConventions, StubsReturnTheirFixedValueUnderEitherConvention) {
  for (const ExportedName& exported : AllExportedNames()) {
    const ExportedOperation& operation = *exported.operation;
    if (operation.real() || operation.returnsNothing()) continue;
    int expected = exported.stdcall ? operation.stdcallResult : operation.plainResult;
    EXPECT_EQ(Call(exported).result, expected) << exported.name;
  }
}

TEST_F(CallingConventions, RealOperationsGiveOneResultUnderBothNames) {
  auto names = AllExportedNames();
  for (std::size_t i = 0; i < names.size(); i += 2) {
    if (!names[i].operation->real()) continue;
    int plain = Call(names[i]).result;
    int twin = Call(names[i + 1]).result;
    EXPECT_EQ(twin, plain) << names[i].name;
  }
}

}  // namespace
}  // namespace kestrune::test
