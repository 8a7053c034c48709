#pragma once
// Configuration documents for the receipt printer on the simulator, and what
// the tests read back: the printer log's entries and the bytes of a print.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace kestrune::testing {

// Element paths and their texts, "Model" or "POSPrinter/PaperWidth".
using Settings = std::vector<std::pair<std::string, std::string>>;

// The default document with the printer on `portName`, a KC1 terminal whose
// printer status is asked, both logs on in `logDir` and the scale on port
// "none"; `overrides` replace any of these.
std::string PrinterConfiguration(const std::string& portName, const std::filesystem::path& logDir,
                                 const Settings& overrides);

// The printer log's entries (all monthly files of "printer*.txt" in `logDir`),
// without stamps and line ends. The bytes of a line logged after its entry
// follow as an element of their own.
std::vector<std::string> PrinterLogEntries(const std::filesystem::path& logDir);
std::vector<std::string> ScaleLogEntries(const std::filesystem::path& logDir);

// The worker asks for the status before every task; what a print sent is the
// rest.
std::string WithoutStatusRequests(const std::string& received);

// How many of `entries` equal `entry`.
long CountOf(const std::vector<std::string>& entries, const std::string& entry);
// The entries that begin with `prefix`, in order.
std::vector<std::string> EntriesOf(const std::vector<std::string>& entries,
                                   const std::string& prefix);

}  // namespace kestrune::testing
