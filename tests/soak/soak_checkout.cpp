// One checkout process of the soak run: the real library loaded once, a till
// thread that prints numbered receipts, a scale thread that weighs and now and
// then tares, and a drawer thread, for a set time. It writes what the library
// accepted and returned, and its own memory and descriptors every second, for
// scripts/soak.sh to judge against what the simulators saw.
//
//   soak_checkout <library> <seconds> <out file> <release file> [--no-scale]
//
// The scale port is opened exclusively and kept open, so only one checkout
// process of a terminal weighs; the others are started with --no-scale.
// After the time it waits for the release file (the printer has gone quiet),
// since the worker ends with the process and anything it still has queued
// would go with it.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>
#include <string>
#include <thread>

#include "harness/loaded_library.h"
#include "kestrune/kestrune.h"

namespace {

using Clock = std::chrono::steady_clock;
using FrameCall = int (*)(char*);
using TextCall = int (*)(const char*, int);
using IntCall = int (*)(int);
using VoidCall = int (*)();

struct Api {
  FrameCall readStandard, sendTare, clearTare;
  TextCall printText;
  IntCall beginPrint;
  VoidCall openDrawer;
};

std::mutex gOutLock;
std::FILE* gOut = nullptr;

void Record(const std::string& line) {
  std::lock_guard<std::mutex> hold(gOutLock);
  std::fprintf(gOut, "%s\n", line.c_str());
  std::fflush(gOut);
}

void Pause(std::mt19937& random, int fromMs, int toMs) {
  std::this_thread::sleep_for(
      std::chrono::milliseconds(std::uniform_int_distribution<int>(fromMs, toMs)(random)));
}

// "receipt <id> <lines> <result>": the lines are "<id> <i>/<lines>", then "END <id>".
void Till(const Api& api, Clock::time_point end, unsigned seed) {
  std::mt19937 random(seed);
  const std::string pid = std::to_string(getpid());
  for (int n = 1; Clock::now() < end; ++n) {
    const std::string id = "R" + pid + "-" + std::to_string(n);
    const int lines = std::uniform_int_distribution<int>(1, 8)(random);
    bool queued = true;
    for (int i = 1; i <= lines; ++i) {
      const std::string text = id + " " + std::to_string(i) + "/" + std::to_string(lines);
      queued = api.printText(text.c_str(), 0) == HS_OK && queued;
    }
    queued = api.printText(("END " + id).c_str(), 0) == HS_OK && queued;
    const int result = api.beginPrint(0);
    Record("receipt " + id + " " + std::to_string(lines) + " " +
           std::to_string(queued ? result : HS_FAIL));
    Pause(random, 300, 1200);
  }
}

// "weigh <result> <frame>" and "tare <result>".
void Scale(const Api& api, Clock::time_point end, unsigned seed) {
  std::mt19937 random(seed);
  while (Clock::now() < end) {
    char frame[17] = {};
    const int result = api.readStandard(frame);
    Record("weigh " + std::to_string(result) + " " + std::string(frame, 16));
    if (std::uniform_int_distribution<int>(0, 19)(random) == 0) {
      char tare[7] = {};
      Record("tare " + std::to_string(api.sendTare(tare)));
      Record("cleartare " + std::to_string(api.clearTare(tare)));
    }
    Pause(random, 20, 200);
  }
}

// "drawer <result>"
void Drawer(const Api& api, Clock::time_point end, unsigned seed) {
  std::mt19937 random(seed);
  while (Clock::now() < end) {
    Pause(random, 2000, 6000);
    Record("drawer " + std::to_string(api.openDrawer()));
  }
}

long Descriptors() {
  long count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    ++count;
  return count;
}

long ResidentKb() {
  long pages = 0, resident = 0;
  std::FILE* statm = std::fopen("/proc/self/statm", "re");
  if (statm == nullptr) return -1;
  if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = -1;
  std::fclose(statm);
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// "sample <seconds> <rss kB> <descriptors>"
void Sample(Clock::time_point start, const std::atomic<bool>& done) {
  while (!done) {
    const auto seconds = std::chrono::duration<double>(Clock::now() - start).count();
    char line[96];
    std::snprintf(line, sizeof line, "sample %.1f %ld %ld", seconds, ResidentKb(), Descriptors());
    Record(line);
    std::this_thread::sleep_for(std::chrono::seconds(1));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool weighs = argc == 5;
  if (argc != 5 && !(argc == 6 && std::string(argv[5]) == "--no-scale")) {
    std::fprintf(stderr,
                 "usage: soak_checkout <library> <seconds> <out file> <release file> "
                 "[--no-scale]\n");
    return 2;
  }
  gOut = std::fopen(argv[3], "we");
  kestrune::test::LoadedLibrary library(argv[1]);
  if (gOut == nullptr || !library.loaded()) {
    std::fprintf(stderr, "soak_checkout: %s\n", library.error().c_str());
    return 2;
  }
  const Api api{
      library.function<FrameCall>("read_standard"), library.function<FrameCall>("send_tare"),
      library.function<FrameCall>("clear_tare"),    library.function<TextCall>("PrintText"),
      library.function<IntCall>("BeginPrint"),      library.function<VoidCall>("OpenCashDrawerEx")};
  const auto start = Clock::now();
  const auto end = start + std::chrono::seconds(std::atoi(argv[2]));
  const unsigned seed = static_cast<unsigned>(getpid());
  std::atomic<bool> done{false};
  std::thread sampler(Sample, start, std::cref(done));
  std::thread till(Till, std::cref(api), end, seed);
  std::thread scale;
  if (weighs) scale = std::thread(Scale, std::cref(api), end, seed + 1);
  std::thread drawer(Drawer, std::cref(api), end, seed + 2);
  till.join();
  if (scale.joinable()) scale.join();
  drawer.join();
  Record("done");
  while (!std::filesystem::exists(argv[4]))
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  done = true;
  sampler.join();
  return 0;
}
