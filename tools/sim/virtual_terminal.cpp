#include "sim/virtual_terminal.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <iostream>
#include <sstream>

namespace kestrune::sim {
namespace {

bool Executable(const std::string& path) {
  return access(path.c_str(), X_OK) == 0;
}

std::string SelfDirectory() {
  char path[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  std::string self(path, static_cast<size_t>(n));
  return self.substr(0, self.rfind('/'));
}

// Beside this program (installed), in its build tree's sibling folder, or on PATH.
std::string FindSimulator(const std::string& given, const std::string& name) {
  if (!given.empty()) return given;
  std::string self = SelfDirectory();
  for (const std::string& candidate :
       {self + "/" + name, self + "/../" + name.substr(9) + "/" + name})
    if (Executable(candidate)) return candidate;
  const char* path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');)
    if (Executable(folder + "/" + name)) return folder + "/" + name;
  return name;
}

bool Lists(const std::string& help, const std::string& option) {
  return help.find(option + " ") != std::string::npos;
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

}  // namespace

VirtualTerminal::VirtualTerminal(Options options, std::string dir)
    : options_(std::move(options)), dir_(std::move(dir)) {
  state_.sFrames = options_.model == "KG1";
  state_.kaPrinter = options_.model == "KA1" || options_.model == "KA2";
  scalesim_ = FindSimulator(options_.scalesim, "kestrune-scalesim");
  printersim_ = FindSimulator(options_.printersim, "kestrune-printersim");
}

VirtualTerminal::~VirtualTerminal() {
  stop();
}

std::string VirtualTerminal::scaleLink() const {
  return dir_ + "/com" + std::to_string(options_.scalePort);
}

std::string VirtualTerminal::printerLink() const {
  return dir_ + "/com" + std::to_string(options_.printerPort);
}

std::vector<std::string> VirtualTerminal::scaleArgv() const {
  std::vector<std::string> argv = {scalesim_, "--link", scaleLink()};
  if (state_.sFrames) argv.insert(argv.end(), {"--kind", "S"});
  argv.insert(argv.end(), scaleExtras_.begin(), scaleExtras_.end());
  return argv;
}

std::vector<std::string> VirtualTerminal::printerArgv() const {
  std::vector<std::string> argv = {printersim_};
  if (options_.usbPrinter)
    argv.insert(argv.end(), {"--usb-root", dir_ + "/usb"});
  else
    argv.insert(argv.end(), {"--link", printerLink()});
  argv.insert(argv.end(), printerExtras_.begin(), printerExtras_.end());
  return argv;
}

bool VirtualTerminal::start(std::string* error) {
  // Options that a simulator of this build may not have yet are passed only
  // when its --help lists them.
  std::string scaleHelp = OutputOf({scalesim_, "--help"});
  std::string printerHelp = OutputOf({printersim_, "--help"});
  if (Lists(scaleHelp, "--session-dir")) scaleExtras_ = {"--session-dir", sessionDir()};
  if (Lists(printerHelp, "--session-dir")) printerExtras_ = {"--session-dir", sessionDir()};
  if (Lists(printerHelp, "--paper"))
    printerExtras_.insert(printerExtras_.end(), {"--paper", std::to_string(options_.paperMm)});
  if (Lists(printerHelp, "--model"))
    printerExtras_.insert(printerExtras_.end(), {"--model", options_.model});
  if (!options_.codePage.empty()) {
    if (!Lists(printerHelp, "--code-page")) {
      *error = "the printer simulator " + printersim_ + " has no --code-page";
      return false;
    }
    printerExtras_.insert(printerExtras_.end(), {"--code-page", options_.codePage});
  }
  if (!options_.listen.empty()) {
    if (!Lists(printerHelp, "--listen")) {
      *error = "the printer simulator " + printersim_ + " has no --listen";
      return false;
    }
    printerExtras_.insert(printerExtras_.end(), {"--listen", options_.listen});
  }
  if (!options_.weight.empty() && !SetLoad(options_.weight, &state_, error)) return false;
  if (!WriteFileAtomically(configPath(), ConfigurationText(options_, dir_), error)) return false;
  if (!plug(true, error) || !plug(false, error)) {
    stop();
    return false;
  }
  if (options_.winePrefix.empty()) return true;
  std::vector<std::pair<int, std::string>> ports = {{options_.scalePort, scaleLink()}};
  if (!options_.usbPrinter) ports.emplace_back(options_.printerPort, printerLink());
  for (const auto& [port, target] : ports) {
    wineLinks_.push_back(std::make_unique<WinePortLink>(options_.winePrefix, port, target));
    if (!wineLinks_.back()->create(error)) {
      stop();
      return false;
    }
  }
  return true;
}

std::vector<std::string> VirtualTerminal::exports(int controlPort) const {
  std::vector<std::string> lines = {"export KESTRUNE_COM" + std::to_string(options_.scalePort) +
                                    "=" + ShellQuoted(scaleLink())};
  if (options_.usbPrinter) {
    lines.push_back("export KESTRUNE_SYSFS_ROOT=" + ShellQuoted(dir_ + "/usb/sys"));
    lines.push_back("export KESTRUNE_DEV_ROOT=" + ShellQuoted(dir_ + "/usb/dev"));
  } else {
    lines.push_back("export KESTRUNE_COM" + std::to_string(options_.printerPort) + "=" +
                    ShellQuoted(printerLink()));
  }
  if (!options_.instance.empty())
    lines.push_back("export KESTRUNE_INSTANCE=" + ShellQuoted(options_.instance));
  if (!options_.codePage.empty())
    lines.push_back("export KESTRUNE_CODE_PAGE=" + ShellQuoted(options_.codePage));
  if (printer_ && !printer_->listenAddress().empty())
    lines.push_back("export KESTRUNE_SIM_PRINTER_ADDRESS=" +
                    ShellQuoted(printer_->listenAddress()));
  // The Linux library reads this terminal's configuration wherever it is
  // installed. Not for the Windows library under Wine, which takes its
  // environment from here too but reads paths of its own: it reads the copy
  // beside it.
  if (options_.winePrefix.empty())
    lines.push_back("export KESTRUNE_CONFIG=" + ShellQuoted(configPath()));
  lines.push_back("export KESTRUNE_SIM_DIR=" + ShellQuoted(dir_));
  lines.push_back("export KESTRUNE_SIM_CONTROL=" + std::to_string(controlPort));
  return lines;
}

bool VirtualTerminal::writeEnvFile(int controlPort, std::string* error) {
  std::string text;
  for (const std::string& line : exports(controlPort)) text += line + "\n";
  if (!WriteFileAtomically(envPath(), text, error)) return false;
  envFile_ = std::make_unique<MadeFile>(envPath());
  return true;
}

bool VirtualTerminal::plug(bool scale, std::string* error) {
  auto& child = scale ? scale_ : printer_;
  (scale ? scaleUnplugged_ : printerUnplugged_) = false;
  child = std::make_unique<ChildSimulator>(scale ? scaleArgv() : printerArgv());
  if (!child->start(error)) {
    child.reset();
    return false;
  }
  std::string reply = send(scale, scale ? ScaleLines(state_) : PrinterLines(state_));
  if (reply == "ok") return true;
  *error = reply;
  child.reset();
  return false;
}

// The simulator pulls its device out and plugs it back in itself, keeping
// its record and settings (and its session folder's numbering). One that has
// ended is started again.
std::string VirtualTerminal::unplug(bool scale) {
  auto& child = scale ? scale_ : printer_;
  bool& unplugged = scale ? scaleUnplugged_ : printerUnplugged_;
  if (!child || unplugged) return "error already unplugged";
  std::string reply = child->request("unplug");
  if (reply.rfind("ok", 0) == 0) unplugged = true;
  return reply;
}

std::string VirtualTerminal::replug(bool scale) {
  auto& child = scale ? scale_ : printer_;
  bool& unplugged = scale ? scaleUnplugged_ : printerUnplugged_;
  std::string error;
  if (!child) return plug(scale, &error) ? "ok" : "error " + error;
  if (!unplugged) return "error already plugged in";
  std::string reply = child->request("replug");
  if (reply.rfind("ok", 0) != 0) return reply;
  unplugged = false;
  return "ok";
}

// The lines in order; "ok", or the first reply that is not.
std::string VirtualTerminal::send(bool scale, const std::vector<std::string>& lines) {
  const auto& child = scale ? scale_ : printer_;
  if (!child) return std::string("error the ") + (scale ? "scale" : "printer") + " is unplugged";
  for (const std::string& line : lines) {
    std::string reply = child->request(line);
    if (reply.rfind("ok", 0) != 0) return reply;
  }
  return "ok";
}

std::string VirtualTerminal::apply(const std::string& line, bool* quit) {
  std::lock_guard<std::mutex> hold(mutex_);
  return applyLocked(line, quit);
}

std::string VirtualTerminal::applyLocked(const std::string& line, bool* quit) {
  std::vector<std::string> words = Words(line);
  if (words.empty()) return "error empty command";
  const std::string& verb = words[0];
  std::string arg = words.size() > 1 ? words[1] : "";
  std::string error;
  if (verb == "quit" && words.size() == 1) {
    *quit = true;
    return "ok";
  }
  if (verb == "state" && words.size() == 1) return "ok " + stateText();
  if ((verb == "scale" || verb == "printer") && words.size() > 1) {
    const auto& child = verb == "scale" ? scale_ : printer_;
    if (!child) return "error the " + verb + " is unplugged";
    return child->request(line.substr(line.find(verb) + verb.size() + 1));
  }
  if ((verb == "unplug" || verb == "replug") && words.size() == 2 &&
      (arg == "scale" || arg == "printer")) {
    return verb == "unplug" ? unplug(arg == "scale") : replug(arg == "scale");
  }
  // What lies on the plate; the board takes its zero point and tare off it.
  if ((verb == "plate" || verb == "weight") && words.size() == 2) {
    TerminalState next = state_;
    if (!SetLoad(arg, &next, &error)) return "error " + error;
    state_ = next;
    return send(true, {LoadLine(state_)});
  }
  if (verb == "lift" && words.size() == 1) {
    LiftLoad(&state_);
    return send(true, {LoadLine(state_)});
  }
  if (words.size() == 1 && (verb == "silent" || verb == "garbled" || verb == "normal")) {
    state_.mode = verb == "garbled" ? "noise" : verb;
    return send(true, {ModeLine(state_)});
  }
  bool cover = verb == "cover" && (arg == "open" || arg == "close");
  bool paper = verb == "paper" && (arg == "out" || arg == "in");
  if ((cover || paper) && words.size() == 2) {
    if (cover)
      state_.coverOpen = arg == "open";
    else
      state_.paperOut = arg == "out";
    return send(false, PrinterLines(state_));
  }
  return "error unknown command: " + line;
}

std::string VirtualTerminal::stateText() const {
  std::string text = "model=" + options_.model + " width=" + std::to_string(options_.paperMm);
  text += std::string(" scale=") + (scale_ && !scaleUnplugged_ ? "plugged" : "unplugged");
  text += std::string(" printer=") + (printer_ && !printerUnplugged_ ? "plugged" : "unplugged");
  text += " plate=" + state_.load;
  text += " mode=" + state_.mode;
  text += std::string(" cover=") + (state_.coverOpen ? "open" : "closed");
  text += std::string(" paper=") + (state_.paperOut ? "out" : "in");
  return text;
}

void VirtualTerminal::reap() {
  std::lock_guard<std::mutex> hold(mutex_);
  for (auto* child : {&scale_, &printer_})
    if (*child && (*child)->ended()) {
      child->reset();
      std::cerr << "kestrune-sim: the " << (child == &scale_ ? "scale" : "printer")
                << " simulator ended; replug starts it again\n";
    }
}

void VirtualTerminal::stop() {
  std::lock_guard<std::mutex> hold(mutex_);
  wineLinks_.clear();
  scale_.reset();
  printer_.reset();
  envFile_.reset();
}

}  // namespace kestrune::sim
