#include "harness/scratch_directory.h"

#include <string>
#include <system_error>

#include "harness/process_environment.h"

namespace kestrune::test {

ScratchDirectory::ScratchDirectory() {
  static int counter = 0;
  std::filesystem::path base = std::filesystem::temp_directory_path();
  std::string prefix = "kestrune-frame-" + std::to_string(CurrentProcessId()) + "-";
  do {
    path_ = base / (prefix + std::to_string(++counter));
  } while (!std::filesystem::create_directory(path_));
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace kestrune::test
