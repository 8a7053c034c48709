#pragma once
// The worker's memory of a printer port it cannot open. The posting operations
// go on answering HS_OK while the work waits, so the printer log says once
// when an outage begins and once when the port opens again, and the trace
// keeps the port and the operating system's reason; the cycles in between
// write nothing.
namespace kestrune::printer {

class PortOutage {
 public:
  // After a cycle's open attempts; gives `opened` back.
  bool note(bool opened);

 private:
  bool loggedOpen_ = true;  // what the log said last; nothing said means open
};

}  // namespace kestrune::printer
