#pragma once
// The whole virtual terminal: the two simulators as children, the files and
// links a checkout needs, and the commands that change what the devices show.
// Commands may come from several threads; they run one at a time.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sim/child_simulator.h"
#include "sim/options.h"
#include "sim/terminal_files.h"
#include "sim/terminal_state.h"

namespace kestrune::sim {

class VirtualTerminal {
 public:
  VirtualTerminal(Options options, std::string dir);
  ~VirtualTerminal();
  VirtualTerminal(const VirtualTerminal&) = delete;
  VirtualTerminal& operator=(const VirtualTerminal&) = delete;

  // Starts both simulators and writes the configuration, the variables and
  // the Wine links. False with *error; what was made is taken down again.
  bool start(std::string* error);
  // The "export NAME=VALUE" lines of the variables a checkout needs.
  std::vector<std::string> exports(int controlPort) const;
  bool writeEnvFile(int controlPort, std::string* error);

  // One command line; the reply ("ok ..." or "error ..."). Sets *quit for quit.
  std::string apply(const std::string& line, bool* quit);
  // Notices simulators that ended on their own (their device is then unplugged).
  void reap();
  void stop();

  std::string configPath() const { return dir_ + "/DalvexKestrune.xml"; }
  std::string envPath() const { return dir_ + "/kestrune.env"; }
  std::string sessionDir() const { return dir_ + "/session"; }

 private:
  std::string scaleLink() const;
  std::string printerLink() const;
  std::vector<std::string> scaleArgv() const;
  std::vector<std::string> printerArgv() const;
  bool plug(bool scale, std::string* error);
  std::string unplug(bool scale);
  std::string replug(bool scale);
  std::string send(bool scale, const std::vector<std::string>& lines);
  std::string applyLocked(const std::string& line, bool* quit);
  std::string stateText() const;

  Options options_;
  std::string dir_;
  std::string scalesim_;
  std::string printersim_;
  std::vector<std::string> printerExtras_;  // what this printersim takes beyond its basics
  std::vector<std::string> scaleExtras_;
  TerminalState state_;
  std::mutex mutex_;
  std::unique_ptr<ChildSimulator> scale_;
  std::unique_ptr<ChildSimulator> printer_;
  bool scaleUnplugged_ = false;  // the device pulled out, its simulator still running
  bool printerUnplugged_ = false;
  std::vector<std::unique_ptr<WinePortLink>> wineLinks_;
  std::unique_ptr<MadeFile> envFile_;
};

}  // namespace kestrune::sim
