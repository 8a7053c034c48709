// A library in a folder deeper than Windows' 260 characters reads and writes
// its configuration beside itself, not in some parent folder. (Windows' own
// limit is its backend's: the loader does not take such paths there.)
#include <gtest/gtest.h>

#include <filesystem>

#include "harness/library_copy.h"
#include "harness/loaded_library.h"
#include "harness/test_instance.h"

namespace kestrune::test {
namespace {

TEST(LongLibraryPath, ConfigurationIsWrittenBesideALibraryDeeperThan300Characters) {
  const FreshInstance instance;
  LibraryCopy copy(CopyConfiguration::None);
  ASSERT_TRUE(copy.ready()) << "KESTRUNE_TEST_LIBRARY names no library to copy";
  std::filesystem::path deep = copy.directory();
  while (deep.string().size() <= 300) deep /= std::string(60, 'd');
  std::filesystem::create_directories(deep);
  const std::filesystem::path library = deep / std::filesystem::path(copy.path()).filename();
  std::filesystem::copy_file(copy.path(), library);
  ASSERT_GT(library.string().size(), 300u);

  LoadedLibrary loaded(library.string());
  ASSERT_TRUE(loaded.loaded()) << loaded.error();

  EXPECT_TRUE(std::filesystem::exists(deep / kConfigurationFileName)) << deep;
  for (std::filesystem::path parent = deep.parent_path(); parent != copy.directory().parent_path();
       parent = parent.parent_path())
    EXPECT_FALSE(std::filesystem::exists(parent / kConfigurationFileName)) << parent;
}

}  // namespace
}  // namespace kestrune::test
