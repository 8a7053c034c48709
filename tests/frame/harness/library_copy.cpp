#include "harness/library_copy.h"

#include <fstream>
#include <system_error>

#include "harness/process_environment.h"
#include "harness/quiet_configuration.h"

namespace kestrune::test {

LibraryCopy::LibraryCopy(CopyConfiguration configuration) {
  std::filesystem::path original = PathFromEnvironment("KESTRUNE_TEST_LIBRARY");
  if (original.empty()) return;
  library_ = directory_.Path() / original.filename();
  std::error_code error;
  if (!std::filesystem::copy_file(original, library_, error)) return;
  if (configuration != CopyConfiguration::None) {
    std::ofstream file(directory_.Path() / kConfigurationFileName, std::ios::binary);
    file << (configuration == CopyConfiguration::Quiet ? QuietConfiguration()
                                                       : ScaleOnlyConfiguration());
    if (!file) return;
  }
  ready_ = true;
}

}  // namespace kestrune::test
