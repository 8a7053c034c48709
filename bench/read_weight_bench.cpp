// read_standard against the scale-board simulator, in two benchmarks:
// - BM_ReadStandard: a frame every 50 ms; per call, the delay from the moment
//   the frame's line feed went out on the line to the call's return (what the
//   library adds to the physical wait for the next frame after its purge), and
//   the CPU time.
// - BM_ReadStandardBesideMinimalReader: the CPU time of one read_standard
//   beside that of the least a reader must do for the same frame (drop the
//   pending input, poll, read whole buffers until a "W" line has its line
//   feed), on the same line from the same board, one call of each in every
//   round. Printed at the end: the median of the rounds' CPU ratios, which
//   the shared machine's drifting speed moves far less than a ratio of two
//   separate averages.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/module_directory.h"
#include "config/settings.h"
#include "kestrune/kestrune.h"
#include "scale/scale_api.h"
#include "scalesim/scale_simulator.h"

namespace {

namespace fs = std::filesystem;

uint64_t NowMicros() {
  auto now = std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::microseconds>(now).count();
}

// A terminal directory whose configuration puts a KC1 scale on COM9.
fs::path PrepareTerminal() {
  fs::path dir = fs::temp_directory_path() / "kestrune-bench";
  fs::create_directories(dir);
  std::ofstream(dir / "DalvexKestrune.xml", std::ios::binary)
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Kestrune>\r\n<Model>KC1</Model>\r\n"
         "<Parameters>\r\n<Scale>\r\n<ScaleModel>Reserved</ScaleModel>\r\n"
         "<PortName>COM9</PortName>\r\n<BaudRate>9600</BaudRate>\r\n</Scale>\r\n"
         "</Parameters>\r\n</Kestrune>\r\n";
  kestrune::SetModuleDirectoryFromPath((dir / "libkestrune.so").string());
  kestrune::config::LoadSettings();
  return dir;
}

// The board on COM9 streaming a frame every `intervalMs`, the terminal's
// directory in `dir` and the scale port open; false, with the benchmark
// skipped, when the board does not come up or does not answer.
bool StartTerminal(kestrune::scalesim::ScaleSimulator& board, int intervalMs,
                   benchmark::State& state, fs::path* dir) {
  std::string error;
  if (!board.start(&error)) {
    state.SkipWithError(error.c_str());
    return false;
  }
  board.apply("set interval " + std::to_string(intervalMs));
  board.apply("set weight 01.235");
  setenv("KESTRUNE_COM9", board.ptyPath().c_str(), 1);
  *dir = PrepareTerminal();
  if (kestrune::scale::OpenADCom() != 1) {
    state.SkipWithError("the simulated board did not answer");
    return false;
  }
  return true;
}

void BM_ReadStandard(benchmark::State& state) {
  kestrune::scalesim::ScaleSimulator board;
  fs::path dir;
  if (!StartTerminal(board, 50, state, &dir)) return;
  char frame[16];
  double addedMicros = 0;
  double worstMicros = 0;
  for (auto _ : state) {
    int result = kestrune::scale::ReadStandard(frame);
    uint64_t returned = NowMicros();
    if (result != HS_OK) state.SkipWithError("read_standard failed");
    double added = static_cast<double>(returned - board.lastSendMicros());
    addedMicros += added;
    if (added > worstMicros) worstMicros = added;
  }
  state.counters["added_us"] = benchmark::Counter(addedMicros, benchmark::Counter::kAvgIterations);
  state.counters["worst_added_us"] = worstMicros;
  kestrune::scale::CloseADCom();
  board.stop();
  fs::remove_all(dir);
}
BENCHMARK(BM_ReadStandard)->Iterations(60)->Unit(benchmark::kMillisecond);

int64_t ThreadCpuNanos() {
  struct timespec ts {};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// The least a reader does for a weight frame: drop the pending input, then
// poll and read whole buffers until a line that begins with "W" has its line
// feed, and build the 16-character frame from it. Its own descriptor on the
// library's line: the two never read at the same time.
class MinimalReader {
 public:
  explicit MinimalReader(const std::string& path)
      : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)) {}
  ~MinimalReader() {
    if (fd_ >= 0) ::close(fd_);
  }
  MinimalReader(const MinimalReader&) = delete;
  MinimalReader& operator=(const MinimalReader&) = delete;

  bool open() const { return fd_ >= 0; }

  bool read(char* frame) {
    ::tcflush(fd_, TCIFLUSH);
    size_t have = 0;
    for (;;) {
      struct pollfd entry {
        fd_, POLLIN, 0
      };
      if (::poll(&entry, 1, 300) <= 0) return false;
      ssize_t n = ::read(fd_, buffer_ + have, sizeof buffer_ - have);
      if (n <= 0) continue;
      have += static_cast<size_t>(n);
      const char* start = static_cast<const char*>(std::memchr(buffer_, 'W', have));
      if (start == nullptr) {
        have = 0;
        continue;
      }
      have -= static_cast<size_t>(start - buffer_);
      std::memmove(buffer_, start, have);
      const char* end = static_cast<const char*>(std::memchr(buffer_, '\n', have));
      if (end == buffer_ + kFrameLength - 1) {
        BuildFrame(frame);
        return true;
      }
      if (end != nullptr || have == sizeof buffer_) have = 0;  // not a weight frame
    }
  }

 private:
  // Status, weight with a "0" added, "P", tare with a "0" added.
  void BuildFrame(char* frame) const {
    frame[0] = buffer_[4];
    std::memcpy(frame + 1, buffer_ + 5, 6);
    frame[7] = '0';
    frame[8] = 'P';
    std::memcpy(frame + 9, buffer_ + 12, 6);
    frame[15] = '0';
  }

  static constexpr size_t kFrameLength = 20;  // "WGT:" status weight "P" tare CR LF
  int fd_;
  char buffer_[64] = {};
};

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double gMedianRatio = 0;

// The two readers alternate which goes first, so that neither always finds
// the line just after the other's frame.
void BM_ReadStandardBesideMinimalReader(benchmark::State& state) {
  kestrune::scalesim::ScaleSimulator board;
  fs::path dir;
  if (!StartTerminal(board, 20, state, &dir)) return;
  MinimalReader minimal(board.ptyPath());
  if (!minimal.open()) {
    state.SkipWithError("the line did not open for the minimal reader");
    return;
  }
  char expected[16];
  char frame[16];
  std::vector<double> ratios;
  double minimalNanos = 0;
  double libraryNanos = 0;
  bool minimalFirst = true;
  for (auto _ : state) {
    int64_t minimalCpu = 0;
    int64_t libraryCpu = 0;
    bool same = true;
    for (int turn = 0; turn < 2; ++turn) {
      int64_t start = ThreadCpuNanos();
      if ((turn == 0) == minimalFirst) {
        same = minimal.read(expected) && same;
        minimalCpu = ThreadCpuNanos() - start;
      } else {
        same = kestrune::scale::ReadStandard(frame) == HS_OK && same;
        libraryCpu = ThreadCpuNanos() - start;
      }
    }
    minimalFirst = !minimalFirst;
    if (!same || std::memcmp(frame, expected, sizeof frame) != 0) {
      state.SkipWithError("the readers did not get the same frame");
      break;
    }
    minimalNanos += static_cast<double>(minimalCpu);
    libraryNanos += static_cast<double>(libraryCpu);
    ratios.push_back(static_cast<double>(libraryCpu) / static_cast<double>(minimalCpu));
  }
  gMedianRatio = Median(ratios);
  double calls = static_cast<double>(ratios.size());
  state.counters["minimal_cpu_us"] = calls > 0 ? minimalNanos / calls / 1000 : 0;
  state.counters["read_standard_cpu_us"] = calls > 0 ? libraryNanos / calls / 1000 : 0;
  state.counters["median_cpu_ratio"] = gMedianRatio;
  kestrune::scale::CloseADCom();
  board.stop();
  fs::remove_all(dir);
}
BENCHMARK(BM_ReadStandardBesideMinimalReader)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (gMedianRatio > 0) {
    std::printf("read_standard CPU per call / minimal reader's: %.2f (median of the rounds)\n",
                gMedianRatio);
  }
  return 0;
}
