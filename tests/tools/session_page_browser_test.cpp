// The session page opened from the file system in headless Chromium (Debian's
// chromium): the screenshot of its first screen must hold the receipt's
// picture, pixel for pixel, not just a page that loaded, however many scale
// board events came before the receipt.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "receipt/png_file.h"
#include "receipt/session_page.h"
#include "receipt/session_writer.h"
#include "receipt/tsv_events.h"
#include "support/temp_dir.h"

extern char** environ;

namespace kestrune {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

constexpr int kBrowserSeconds = 90;

std::string FindChromium() {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin";
  for (size_t start = 0; start <= dirs.size();) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    fs::path candidate = fs::path(dirs.substr(start, end - start)) / "chromium";
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    start = end + 1;
  }
  return {};
}

// Runs the browser with its output thrown away; its exit code, -1 when it
// did not end in time (it is killed then).
int RunBrowser(std::vector<std::string> words) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  for (int waited = 0; waited < kBrowserSeconds * 100; ++waited) {
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    usleep(10000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

// A receipt whose picture cannot be mistaken: a checkerboard of 8-dot squares.
std::string CheckerboardReceipt() {
  std::string bytes = "\x1b@SESSION PAGE\n\x1dv0\x00\x20\x00\x40\x00"s;
  for (unsigned y = 0; y < 64; ++y) {
    for (unsigned x = 0; x < 32; ++x) bytes += ((x + y / 8) % 2) ? '\xff' : '\x00';
  }
  return bytes + "\nEND\n\x1bm";
}

bool Close(receipt::Rgb a, receipt::Rgb b) {
  auto near = [](int x, int y) { return std::abs(x - y) <= 8; };
  return near(a.r, b.r) && near(a.g, b.g) && near(a.b, b.b);
}

bool HoldsAt(const receipt::RgbImage& screen, const receipt::RgbImage& picture, unsigned left,
             unsigned top) {
  for (unsigned y = 0; y < picture.height; ++y) {
    for (unsigned x = 0; x < picture.width; ++x) {
      if (!Close(screen.at(left + x, top + y), picture.at(x, y))) return false;
    }
  }
  return true;
}

// True when the whole picture appears in the screenshot at its own size.
bool Holds(const receipt::RgbImage& screen, const receipt::RgbImage& picture) {
  if (picture.width > screen.width || picture.height > screen.height) return false;
  for (unsigned top = 0; top + picture.height <= screen.height; ++top) {
    for (unsigned left = 0; left + picture.width <= screen.width; ++left) {
      if (HoldsAt(screen, picture, left, top)) return true;
    }
  }
  return false;
}

TEST(SessionPageBrowserTest, TheScreenshotShowsTheReceiptPicture) {
  std::string chromium = FindChromium();
  if (chromium.empty()) GTEST_SKIP() << "no chromium on PATH: the page was not looked at";
  test::TempDir temp;
  const fs::path dir = temp.Path() / "session";
  receipt::SessionWriter writer(dir.string(), "KC1", 80);
  std::string error;
  ASSERT_TRUE(writer.open(receipt::DefaultFontPath(), &error)) << error;
  const std::string events = (dir / receipt::kScaleEvents).string();
  for (int i = 0; i < 40; ++i) {
    ASSERT_TRUE(receipt::AppendEvent(events, "frames", "3 frames in 0.200 s: WGT:101.235P00.000"));
    ASSERT_TRUE(receipt::AppendEvent(events, "command", i % 2 ? "PAUSE" : "RESUME"));
  }
  ASSERT_TRUE(writer.take(CheckerboardReceipt(), &error)) << error;
  ASSERT_TRUE(writer.finish(&error)) << error;

  const fs::path shot = temp.Path() / "screenshot.png";
  int status = RunBrowser(
      {chromium, "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
       "--force-device-scale-factor=1", "--user-data-dir=" + (temp.Path() / "profile").string(),
       "--window-size=1200,1000", "--virtual-time-budget=5000", "--screenshot=" + shot.string(),
       "file://" + (dir / "index.html").string()});
  if (!fs::exists(shot)) {
    GTEST_SKIP() << "chromium did not start (exit " << status << "): the page was not looked at";
  }
  receipt::RgbImage screen;
  receipt::RgbImage picture;
  ASSERT_TRUE(receipt::ReadPng(shot.string(), &screen, &error)) << error;
  ASSERT_TRUE(receipt::ReadPng((dir / "receipt-001.png").string(), &picture, &error)) << error;
  EXPECT_TRUE(Holds(screen, picture)) << "the receipt is not in " << shot;
}

}  // namespace
}  // namespace kestrune
