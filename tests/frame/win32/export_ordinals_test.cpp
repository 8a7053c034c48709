// The DLL's export table as the Windows loader resolves it: each name and its
// ordinal lead to one function, and no other ordinal is exported.
#include <gtest/gtest.h>
#include <windows.h>

#include "export_table.h"
#include "harness/library_copy.h"
#include "harness/loaded_library.h"
#include "harness/test_instance.h"

namespace kestrune::test {
namespace {

class ExportOrdinals : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(copy_.ready()) << "KESTRUNE_TEST_LIBRARY names no library to copy";
    ASSERT_TRUE(library_.loaded()) << library_.error();
  }

  FARPROC ByOrdinal(int ordinal) const {
    return GetProcAddress(static_cast<HMODULE>(library_.handle()), MAKEINTRESOURCEA(ordinal));
  }
  FARPROC ByName(const std::string& name) const {
    return GetProcAddress(static_cast<HMODULE>(library_.handle()), name.c_str());
  }

  const FreshInstance instance_;
  const LibraryCopy copy_{CopyConfiguration::Quiet};
  const LoadedLibrary library_{copy_.path()};
};

TEST_F(ExportOrdinals, NameAndOrdinalLeadToTheSameFunction) {
  for (const ExportedName& exported : AllExportedNames()) {
    FARPROC byName = ByName(exported.name);
    ASSERT_NE(byName, nullptr) << exported.name;
    EXPECT_EQ(ByOrdinal(exported.ordinal), byName)
        << exported.name << " is not ordinal " << exported.ordinal;
  }
}

TEST_F(ExportOrdinals, EveryOrdinalFromOneToNinetyTwoResolves) {
  for (int ordinal = 1; ordinal <= kExportCount; ++ordinal)
    EXPECT_NE(ByOrdinal(ordinal), nullptr) << ordinal;
}

TEST_F(ExportOrdinals, NoOrdinalBeyondTheTable) {
  EXPECT_EQ(ByOrdinal(kExportCount + 1), nullptr);
  EXPECT_EQ(ByOrdinal(1000), nullptr);
}

TEST_F(ExportOrdinals, DecoratedStdcallNamesAreNotExported) {
  EXPECT_EQ(ByName("ShowProduct_stdcall@24"), nullptr);
  EXPECT_EQ(ByName("_ShowProduct_stdcall@24"), nullptr);
  EXPECT_EQ(ByName("_OpenPrinter"), nullptr);
}

}  // namespace
}  // namespace kestrune::test
