#pragma once
#include <filesystem>
#include <string>

namespace kestrune::testing {

// A configuration document for a scale on `portName`, with both logs switched
// on and written into `logDir` ("scale<year>-<month>.txt", "printer...").
std::string ScaleConfiguration(const std::string& model, const std::string& portName,
                               const std::string& baudRate, const std::filesystem::path& logDir);

}  // namespace kestrune::testing
