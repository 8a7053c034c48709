#include <string>

#include "config/settings.h"
#include "platform/environment.h"

namespace kestrune::config {

std::string ConfigurationPathIn(const std::string& directory) {
  std::string named = platform::SecureEnvironmentValue(kConfigurationVariable);
  return named.empty() ? directory + "DalvexKestrune.xml" : named;
}

}  // namespace kestrune::config
