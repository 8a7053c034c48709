#include "scale_test_dir.h"

#include <fstream>

#include "base/module_directory.h"
#include "config/settings.h"
#include "scale_configuration.h"

namespace kestrune::testing {
namespace fs = std::filesystem;

ScaleTestDir::ScaleTestDir() {
  SetModuleDirectoryFromPath(dir_.File("kestrune.lib"));
}

void ScaleTestDir::writeConfig(const std::string& model, const std::string& portName,
                               const std::string& baudRate) {
  std::ofstream(dir_.Path() / "DalvexKestrune.xml", std::ios::binary)
      << ScaleConfiguration(model, portName, baudRate, dir_.Path());
  SetModuleDirectoryFromPath(dir_.File("kestrune.lib"));
  config::LoadSettings();
}

std::string ScaleTestDir::readLogs(const std::string& prefix, bool remove) {
  std::string text;
  for (const auto& entry : fs::directory_iterator(dir_.Path())) {
    std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) != 0 || name == prefix + ".txt") continue;
    std::ifstream file(entry.path(), std::ios::binary);
    text += std::string(std::istreambuf_iterator<char>(file), {});
    file.close();
    if (remove) fs::remove(entry.path());
  }
  return text;
}

std::string ScaleTestDir::takeScaleLog() {
  return readLogs("scale", true);
}
std::string ScaleTestDir::printerLog() {
  return readLogs("printer", false);
}

}  // namespace kestrune::testing
