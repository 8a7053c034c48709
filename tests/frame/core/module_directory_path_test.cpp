// How the directory is cut from the library's full path.
#include <gtest/gtest.h>

#include <string>

#include "base/module_directory.h"
#include "platform/module_path.h"

namespace kestrune::test {
namespace {

// Paths written with '|' for the platform's separator.
std::string WithSeparator(std::string text) {
  // The text is taken by value, so the swap changes only this copy and one row of a table serves
  // both separators.
  for (char& c : text)
    if (c == '|') c = platform::PathSeparator();
  return text;
}

class ModuleDirectoryFromPath : public ::testing::Test {
 protected:
  // The directory outlives the test that set it, so each test ends by putting back the one cut
  // from the running module's own path.
  void TearDown() override { SetModuleDirectoryFromPath(platform::ModuleFilePath()); }
};

TEST_F(ModuleDirectoryFromPath, KeepsEverythingUpToTheLastSeparator) {
  // The cut falls just after the last separator. A bare file name therefore gives an empty
  // directory, and a path ending in a separator comes back whole.
  struct Case {
    const char* path;
    const char* directory;
  } const cases[] = {
      {"C:|pos|bin|devices.dll", "C:|pos|bin|"},
      {"|opt|pos|libkestrune.so", "|opt|pos|"},
      {"devices.dll", ""},
      {"", ""},
      {"|devices.dll", "|"},
      {"C:|pos|bin|", "C:|pos|bin|"},
      {"C:|pos.d|bin", "C:|pos.d|"},
  };
  for (const Case& c : cases) {
    SetModuleDirectoryFromPath(WithSeparator(c.path));
    EXPECT_EQ(ModuleDirectory(), WithSeparator(c.directory)) << c.path;
  }
}

// The path is taken whole: only the platform's call limits its length.
TEST_F(ModuleDirectoryFromPath, KeepsTheWholeOfALongPath) {
  // The head is 1 + 250 + 1 + 200 + 1 = 453 characters, longer than the 260 of Windows' MAX_PATH.
  const std::string head = WithSeparator("|") + std::string(250, 'a') + WithSeparator("|") +
                           std::string(200, 'b') + WithSeparator("|");
  SetModuleDirectoryFromPath(head + "libkestrune.so");
  EXPECT_EQ(ModuleDirectory(), head);
}

TEST_F(ModuleDirectoryFromPath, ReplacesTheDirectoryOfAnEarlierPath) {
  // The second path is the shorter one, so anything left of the first would show in the
  // comparison.
  SetModuleDirectoryFromPath(WithSeparator("C:|a|much|longer|directory|name|x.dll"));
  SetModuleDirectoryFromPath(WithSeparator("C:|b|x.dll"));
  EXPECT_EQ(ModuleDirectory(), WithSeparator("C:|b|"));
}

}  // namespace
}  // namespace kestrune::test
