// The main of the test programs that need what their CTest registration gives
// them: a simulator started by its launcher, paths in the environment, a folder
// of pictures to run in. The registration says so in KESTRUNE_TEST_REGISTERED;
// a program started by hand hands itself to CTest, which gives it all that.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/run_through_ctest.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  ::testing::InitGoogleTest(&argc, argv);
  if (std::getenv("KESTRUNE_TEST_REGISTERED") == nullptr && !GTEST_FLAG_GET(list_tests))
    return kestrune::test::RunThroughCtest(args);
  return RUN_ALL_TESTS();
}
