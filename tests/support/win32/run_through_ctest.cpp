#include "support/run_through_ctest.h"

#include <windows.h>

#include <cstdio>
#include <filesystem>

namespace kestrune::test {

std::string ProgramName() {
  char path[MAX_PATH + 1] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  return std::filesystem::path(path).stem().string();
}

// A Windows program cannot start CTest on the Linux host that runs it under
// Wine: it says how.
int RunThroughCtest(const std::vector<std::string>&) {
  const std::string name = ProgramName();
  std::fprintf(stderr,
               "%s needs what its CTest registration gives it (a simulator, paths, a folder): "
               "run it as CTest does, in its folder of the Windows build:\n  ctest -R '^%s$' -V\n",
               name.c_str(), name.c_str());
  return 1;
}

}  // namespace kestrune::test
