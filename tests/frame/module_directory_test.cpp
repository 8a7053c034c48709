// The library finds its directory from its own file, not from the program
// that loads it: its configuration file appears beside the loaded copy.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "harness/library_copy.h"
#include "harness/loaded_library.h"
#include "harness/process_environment.h"
#include "harness/test_instance.h"

namespace kestrune::test {
namespace {

TEST(ModuleDirectory, ConfigurationIsWrittenBesideTheLoadedCopy) {
  const FreshInstance instance;
  LibraryCopy copy(CopyConfiguration::None);
  ASSERT_TRUE(copy.ready()) << "KESTRUNE_TEST_LIBRARY names no library to copy";
  const std::filesystem::path beside = copy.directory() / kConfigurationFileName;
  const std::filesystem::path besideProgram = ExecutableDirectory() / kConfigurationFileName;
  const bool programHadOne = std::filesystem::exists(besideProgram);
  ASSERT_FALSE(std::filesystem::exists(beside));

  LoadedLibrary library(copy.path());
  ASSERT_TRUE(library.loaded()) << library.error();

  ASSERT_TRUE(std::filesystem::exists(beside)) << beside;
  std::ifstream file(beside, std::ios::binary);
  EXPECT_EQ(file.get(), '<');
  if (!programHadOne) {
    EXPECT_FALSE(std::filesystem::exists(besideProgram));
  }
}

}  // namespace
}  // namespace kestrune::test
