#include "support/run_through_ctest.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace kestrune::test {
namespace {

constexpr const char* kThroughCtest = "KESTRUNE_TEST_THROUGH_CTEST";

std::filesystem::path Program() {
  return std::filesystem::read_symlink("/proc/self/exe");
}

// "--gtest_filter=A.*" as GTEST_FILTER=A.*, "--gtest_shuffle" as GTEST_SHUFFLE=1.
bool PassOn(const std::string& arg) {
  constexpr const char kPrefix[] = "--gtest_";
  if (arg.rfind(kPrefix, 0) != 0) return false;
  const std::size_t equals = arg.find('=');
  std::string name = arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::string value = equals == std::string::npos ? "1" : arg.substr(equals + 1);
  return setenv(name.c_str(), value.c_str(), 1) == 0;
}

}  // namespace

std::string ProgramName() {
  return Program().filename().string();
}

int RunThroughCtest(const std::vector<std::string>& args) {
  const std::string name = ProgramName();
  if (std::getenv(kThroughCtest) != nullptr) {
    std::fprintf(stderr, "%s: CTest ran it without its registration's environment\n", name.c_str());
    return 1;
  }
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (!PassOn(args[i])) {
      std::fprintf(stderr, "%s: only GoogleTest options go through CTest, not %s\n", name.c_str(),
                   args[i].c_str());
      return 1;
    }
  }
  const std::filesystem::path folder = Program().parent_path();
  const std::string pattern = "^" + name + "$";
  std::fprintf(stderr,
               "%s needs what its CTest registration gives it (a simulator, paths, a folder); "
               "running it as CTest does:\n  cd %s && ctest -R '%s' -V\n",
               name.c_str(), folder.c_str(), pattern.c_str());
  std::fflush(stderr);
  setenv(kThroughCtest, "1", 1);
  if (chdir(folder.c_str()) != 0) return 1;
  execlp("ctest", "ctest", "-R", pattern.c_str(), "-V", static_cast<char*>(nullptr));
  std::perror("ctest");
  return 1;
}

}  // namespace kestrune::test
