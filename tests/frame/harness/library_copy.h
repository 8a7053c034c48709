#pragma once
// The library under test copied into a directory of its own, as it lies on a
// terminal: its configuration file is looked for (and written) beside it.
#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace kestrune::test {

enum class CopyConfiguration {
  None,         // no file: the library writes its default one at load
  Quiet,        // scale and printer on port "none", so device operations fail at once
  ScaleOnCom6,  // as Quiet, but the scale stays on COM6 (which KESTRUNE_COM6 can name)
};

class LibraryCopy {
 public:
  explicit LibraryCopy(CopyConfiguration configuration);

  // False when the build did not say where the library is, or copying failed.
  bool ready() const { return ready_; }
  const std::filesystem::path& directory() const { return directory_.Path(); }
  std::string path() const { return library_.string(); }

 private:
  TempDir directory_;
  std::filesystem::path library_;
  bool ready_ = false;
};

// The configuration file's name beside the library.
constexpr const char* kConfigurationFileName = "DalvexKestrune.xml";

}  // namespace kestrune::test
