#include "multi_process/holder_process.h"

#include <vector>

#include "harness/process_environment.h"

namespace kestrune::test {

std::unique_ptr<ChildProcess> StartPrinterHolder(const std::string& libraryPath) {
  auto holder = std::make_unique<ChildProcess>(PathFromEnvironment("KESTRUNE_TEST_PRINTER_HOLDER"),
                                               std::vector<std::string>{libraryPath});
  if (!holder->started() || holder->readLine() != "loaded") return nullptr;
  return holder;
}

std::string Ask(ChildProcess& holder, const std::string& command, int timeoutMs) {
  if (!holder.sendLine(command)) return "";
  return holder.readLine(timeoutMs);
}

}  // namespace kestrune::test
