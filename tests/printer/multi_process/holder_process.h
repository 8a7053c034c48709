#pragma once
// Helper processes of the multi-process printer tests (printer_holder), each
// with the library at a given path loaded.
#include <memory>
#include <string>

#include "harness/child_process.h"

namespace kestrune::test {

// Started and loaded; null when it did not answer "loaded".
std::unique_ptr<ChildProcess> StartPrinterHolder(const std::string& libraryPath);

// Sends one command line and returns the holder's answer ("" when it gave
// none within the time).
std::string Ask(ChildProcess& holder, const std::string& command, int timeoutMs = 20000);

}  // namespace kestrune::test
