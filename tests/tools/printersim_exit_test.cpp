// The kestrune-printersim program started and ended by the test itself: the
// USB tree and the link are made at start and taken away at exit, whether it
// ends by "quit" or by a signal, and the command line is checked.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/printer_client.h"
#include "support/temp_dir.h"

extern char** environ;

namespace kestrune {
namespace {

namespace fs = std::filesystem;
using test::PrinterClient;
using test::TempDir;

constexpr int kWaitMs = 10000;

std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// One run of the simulator with its standard output on a pipe.
class Simulator {
 public:
  explicit Simulator(std::vector<std::string> options) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    output_ = fds[0];
    std::vector<std::string> words = {TEST_PRINTERSIM};
    words.insert(words.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
  }
  ~Simulator() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (output_ >= 0) close(output_);
  }
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;

  // Reads the start-up lines; false when "ready" did not come.
  bool waitReady() {
    readOutput([this] { return text_.find("ready\n") != std::string::npos; });
    return text_.find("ready\n") != std::string::npos;
  }
  std::string value(const std::string& key) const {
    size_t start = text_.find(key + " ");
    if (start == std::string::npos) return {};
    start += key.size() + 1;
    return text_.substr(start, text_.find('\n', start) - start);
  }
  uint16_t controlPort() const { return static_cast<uint16_t>(std::stoul("0" + value("control"))); }
  const std::string& output() const { return text_; }

  void signal(int number) { kill(pid_, number); }
  // The exit code once the program has ended, -1 when it did not end in time.
  int waitExit() {
    readOutput([] { return false; });  // until the end of its output
    int status = 0;
    for (int waited = 0; waited < kWaitMs; waited += 10) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      usleep(10000);
    }
    return -1;
  }

 private:
  template <typename Done>
  void readOutput(Done done) {
    while (!done()) {
      struct pollfd entry {
        output_, POLLIN, 0
      };
      if (poll(&entry, 1, kWaitMs) <= 0) return;
      char buffer[256];
      ssize_t n = read(output_, buffer, sizeof buffer);
      if (n <= 0) return;
      text_.append(buffer, static_cast<size_t>(n));
    }
  }

  pid_t pid_ = -1;
  int output_ = -1;
  std::string text_;
};

TEST(PrintersimExitTest, QuitTakesTheTreeTheLinkAndTheRootItMadeAway) {
  TempDir temp;
  const fs::path root = temp.Path() / "usb";
  const fs::path link = temp.Path() / "printer";
  Simulator simulator({"--usb-root", root.string(), "--usb-lp", "3", "--usb-vendor", "0483",
                       "--usb-product", "7541", "--usb-serial", "AB12", "--link", link.string()});
  ASSERT_TRUE(simulator.waitReady()) << simulator.output();
  const std::string pty = simulator.value("pty");
  const fs::path device = root / "sys/devices/pci0000:00/usb1/1-1";
  EXPECT_EQ(FileText(device / "idVendor"), "0483\n");
  EXPECT_EQ(FileText(device / "idProduct"), "7541\n");
  EXPECT_EQ(FileText(device / "serial"), "AB12\n");
  EXPECT_EQ(FileText(device / "1-1:1.0/usbmisc/lp3/dev"), "180:3\n");
  EXPECT_EQ(fs::canonical(root / "sys/class/usbmisc/lp3"),
            fs::canonical(device / "1-1:1.0/usbmisc/lp3"));
  EXPECT_EQ(fs::read_symlink(root / "dev/usb/lp3"), pty);
  EXPECT_EQ(fs::read_symlink(link), pty);

  PrinterClient control(simulator.controlPort());
  EXPECT_EQ(control.command("quit"), "ok");
  EXPECT_EQ(simulator.waitExit(), 0);
  EXPECT_FALSE(fs::exists(fs::symlink_status(root))) << "the root was made by the simulator";
  EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
}

TEST(PrintersimExitTest, ASignalLeavesWhatWasThereBefore) {
  for (int number : {SIGTERM, SIGINT}) {
    TempDir temp;
    const fs::path root = temp.Path();
    fs::create_directories(root / "dev/input");
    std::ofstream(root / "notes.txt") << "keep";
    Simulator simulator({"--usb-root", root.string()});
    ASSERT_TRUE(simulator.waitReady()) << simulator.output();
    ASSERT_TRUE(fs::is_symlink(root / "dev/usb/lp0"));
    simulator.signal(number);
    EXPECT_EQ(simulator.waitExit(), 0);
    EXPECT_FALSE(fs::exists(root / "sys")) << number;
    EXPECT_FALSE(fs::exists(root / "dev/usb")) << number;
    EXPECT_TRUE(fs::is_directory(root / "dev/input")) << number;
    EXPECT_EQ(FileText(root / "notes.txt"), "keep") << number;
  }
}

TEST(PrintersimExitTest, LeftoversOfAKilledRunAreReplaced) {
  TempDir temp;
  const fs::path root = temp.Path();
  fs::create_directories(root / "dev/usb");
  fs::create_directories(root / "sys/class/usbmisc");
  fs::create_symlink("/dev/pts/999", root / "dev/usb/lp0");
  fs::create_symlink("../../nowhere", root / "sys/class/usbmisc/lp0");
  Simulator simulator({"--usb-root", root.string()});
  ASSERT_TRUE(simulator.waitReady()) << simulator.output();
  EXPECT_EQ(fs::read_symlink(root / "dev/usb/lp0"), simulator.value("pty"));
  EXPECT_EQ(fs::read_symlink(root / "sys/class/usbmisc/lp0"),
            "../../devices/pci0000:00/usb1/1-1/1-1:1.0/usbmisc/lp0");
}

TEST(PrintersimExitTest, ATreeThatCannotBeMadeStopsTheStart) {
  TempDir temp;
  std::ofstream(temp.Path() / "file") << "x";
  const fs::path link = temp.Path() / "printer";
  Simulator simulator({"--link", link.string(), "--usb-root", (temp.Path() / "file/usb").string()});
  EXPECT_FALSE(simulator.waitReady());
  EXPECT_EQ(simulator.waitExit(), 1);
  EXPECT_FALSE(fs::exists(fs::symlink_status(link))) << "the link goes with the failed start";
}

TEST(PrintersimExitTest, HelpAndBadOptions) {
  Simulator help({"--help"});
  EXPECT_EQ(help.waitExit(), 0);
  EXPECT_EQ(help.output().rfind("usage: kestrune-printersim", 0), 0u);
  EXPECT_NE(help.output().find("--usb-root"), std::string::npos);
  Simulator bad({"--bogus", "1"});
  EXPECT_EQ(bad.waitExit(), 2);
  Simulator badStatus({"--status", "xyz"});
  EXPECT_EQ(badStatus.waitExit(), 1);
}

}  // namespace
}  // namespace kestrune
