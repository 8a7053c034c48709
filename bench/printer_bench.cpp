// The receipt printer, in this process against the printer simulator on a
// pseudo-terminal:
// - PrintText queueing rate (logs off), one and eight threads, the worker
//   cycling against a port that never opens, and eight threads against one;
// - the CPU an idle worker uses over 30 s with the printer online;
// - bytes per second reaching the printer at 115200 baud without flow
//   control, paced (KA1) and unpaced (KE1);
// - the time from BeginPrint to the receipt's first text at the printer.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <latch>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/module_directory.h"
#include "config/settings.h"
#include "frame/lifecycle.h"
#include "kestrune/kestrune.h"
#include "printer/print_queue.h"
#include "printer/printer_api.h"
#include "printersim/printer_simulator.h"
#include "support/default_configuration.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void Replace(std::string* text, const std::string& from, const std::string& to) {
  const auto at = text->find(from);
  if (at != std::string::npos) text->replace(at, from.size(), to);
}

std::set<std::string> ThreadIds() {
  std::set<std::string> ids;
  if (DIR* dir = opendir("/proc/self/task")) {
    while (dirent* entry = readdir(dir))
      if (entry->d_name[0] != '.') ids.insert(entry->d_name);
    closedir(dir);
  }
  return ids;
}

// The worker thread, found when the first open started it.
std::string gWorkerThread;

// The library attached once, in a record of this run's own, its directory
// holding a configuration with the printer on `port` (COM9 is the simulator).
void UseTerminal(const std::string& model, const std::string& port, bool statusCheck = false) {
  static bool attached = false;
  if (!attached) {
    setenv("KESTRUNE_INSTANCE", ("printer-bench-" + std::to_string(getpid())).c_str(), 1);
    kestrune::ProcessAttach();
    attached = true;
  }
  const fs::path dir =
      fs::temp_directory_path() / ("kestrune-printer-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::string text = kestrune::test::DefaultText();
  Replace(&text, ">KC1</Model>", ">" + model + "</Model>");
  Replace(&text, ">COM6</PortName>", ">none</PortName>");
  Replace(&text, ">USB</PortName>", ">" + port + "</PortName>");
  Replace(&text, ">38400</BaudRate>", ">115200</BaudRate>");
  Replace(&text, ">Disable</Auto0D0A>", ">Enable</Auto0D0A>");
  // "Enable" here skips the status exchange (as on terminals shared by several processes).
  if (statusCheck) Replace(&text, ">Enable</PrinterStatus>", ">Disable</PrinterStatus>");
  std::ofstream(dir / "DalvexKestrune.xml", std::ios::binary) << text;
  kestrune::SetModuleDirectoryFromPath((dir / "libkestrune.so").string());
  // OpenPrinter compares with what is loaded now: a changed file reopens the port.
  const auto before = ThreadIds();
  // A changed file reopens the port, and a failed reopen starts no worker; the
  // second call finds the file unchanged and starts it.
  if (kestrune::printer::OpenPrinter() != HS_OK) kestrune::printer::OpenPrinter();
  if (gWorkerThread.empty())
    for (const auto& id : ThreadIds())
      if (!before.count(id)) gWorkerThread = id;
}

long SimCount(kestrune::printersim::PrinterSimulator& sim, const std::string& kind) {
  const std::string reply = sim.apply("count " + kind);
  return reply.rfind("ok ", 0) == 0 ? std::stol(reply.substr(3)) : -1;
}

bool StartSimulator(kestrune::printersim::PrinterSimulator& sim, benchmark::State& state) {
  std::string error;
  if (!sim.start(&error)) {
    state.SkipWithError(error.c_str());
    return false;
  }
  setenv("KESTRUNE_COM9", sim.ptyPath().c_str(), 1);
  return true;
}

// Seconds for `threads` threads to queue `lines` lines between them, started
// together: from the first line of the first thread to start to the last line
// of the last to end. The threads are made and waiting before, and end and
// are joined after, so that the figure is the library's and not the system's
// making, waking and ending of threads. The ring is emptied afterwards,
// outside the timing.
double QueueSeconds(int threads, int lines, const std::string& line) {
  std::latch go(1);
  std::vector<Clock::time_point> starts(threads), ends(threads);
  std::vector<std::thread> queuers;
  for (int t = 0; t < threads; ++t)
    queuers.emplace_back([&, t] {
      go.wait();
      starts[t] = Clock::now();
      for (int i = 0; i < lines / threads; ++i) kestrune::printer::PrintText(line.c_str(), 0);
      ends[t] = Clock::now();
    });
  go.count_down();
  for (auto& queuer : queuers) queuer.join();
  const double seconds =
      std::chrono::duration<double>(*std::max_element(ends.begin(), ends.end()) -
                                    *std::min_element(starts.begin(), starts.end()))
          .count();
  kestrune::printer::gPrintQueue.text.Reset(true);
  return seconds;
}

constexpr int kBatch = 9600;  // below the ring's 10239 lines
const std::string kLine = "ITEM 0001  BREAD WHOLEMEAL     2.35";

// Lines queued per second (logs off), the worker cycling against a port that
// never opens.
void BM_PrintTextQueue(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  UseTerminal("KE1", "none");
  for (auto _ : state) state.SetIterationTime(QueueSeconds(threads, kBatch, kLine));
  state.SetItemsProcessed(state.iterations() * (kBatch / threads) * threads);
}
BENCHMARK(BM_PrintTextQueue)->Arg(1)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);

// Eight threads against one, batch after batch in turn: "ratio" is the median
// of the pairs' quotients of eight threads' lines per second over one
// thread's (goal: at least 1), which a machine whose speed drifts moves less
// than two separate figures.
void BM_PrintTextEightThreadsToOne(benchmark::State& state) {
  UseTerminal("KE1", "none");
  std::vector<double> ratios, one, eight;
  for (auto _ : state) {
    const double single = QueueSeconds(1, kBatch, kLine);
    const double many = QueueSeconds(8, kBatch, kLine);
    state.SetIterationTime(single + many);
    ratios.push_back(single / many);
    one.push_back(kBatch / single);
    eight.push_back(kBatch / many);
  }
  for (auto* values : {&ratios, &one, &eight}) std::sort(values->begin(), values->end());
  state.counters["ratio"] = ratios[ratios.size() / 2];
  state.counters["one_thread_lines_per_s"] = one[one.size() / 2];
  state.counters["eight_threads_lines_per_s"] = eight[eight.size() / 2];
}
BENCHMARK(BM_PrintTextEightThreadsToOne)
    ->Iterations(200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// utime + stime of one thread of this process, in seconds.
double ThreadCpuSeconds(const std::string& id) {
  std::ifstream file("/proc/self/task/" + id + "/stat");
  std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::vector<std::string> fields;
  std::string field;
  for (char c : stat.substr(close + 2)) {
    if (c == ' ') {
      fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  // Fields 14 and 15 of the file: the 12th and 13th after the name.
  if (fields.size() < 13) return -1;
  return (std::stod(fields[11]) + std::stod(fields[12])) /
         static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The idle worker's own CPU over 30 s, cycling against the online printer
// with nothing queued.
void BM_IdleWorkerCpu(benchmark::State& state) {
  kestrune::printersim::PrinterSimulator sim;
  if (!StartSimulator(sim, state)) return;
  UseTerminal("KC1", "COM9", true);
  const std::string worker = gWorkerThread;
  if (worker.empty()) {
    state.SkipWithError("no worker thread was seen to start");
    return;
  }
  for (auto _ : state) {
    const long cyclesBefore = SimCount(sim, "status");
    const double cpuBefore = ThreadCpuSeconds(worker);
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(30));
    const double wall = SecondsSince(start);
    const double cpu = ThreadCpuSeconds(worker) - cpuBefore;
    state.counters["cpu_percent_of_core"] = 100.0 * cpu / wall;
    state.counters["status_requests"] = static_cast<double>(SimCount(sim, "status") - cyclesBefore);
  }
  sim.stop();
}
BENCHMARK(BM_IdleWorkerCpu)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// A receipt of 40 lines of 1000 bytes; the rate from its first byte at the
// printer to its last. The pacing table lets KA1 at 115200 send 1024 bytes
// per 72 ms wait: at most 14222 bytes per second.
void BM_SerialThroughput(benchmark::State& state, const char* model) {
  kestrune::printersim::PrinterSimulator sim;
  if (!StartSimulator(sim, state)) return;
  UseTerminal(model, "COM9");
  const std::string line(1000, 'X');
  constexpr long kLines = 40;
  for (auto _ : state) {
    sim.apply("clear");
    for (long i = 0; i < kLines; ++i) kestrune::printer::PrintText(line.c_str(), 0);
    kestrune::printer::BeginPrint();
    while (SimCount(sim, "text") < 1) std::this_thread::sleep_for(std::chrono::microseconds(200));
    const auto first = Clock::now();
    const long textBefore = SimCount(sim, "bytes");
    while (SimCount(sim, "lf") < kLines + 1)
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    const double seconds = SecondsSince(first);
    const double bytes = static_cast<double>(SimCount(sim, "bytes") - textBefore);
    state.counters["bytes_per_s"] = bytes / seconds;
  }
  state.counters["paced_limit_bytes_per_s"] = std::string(model) == "KA1" ? 1024.0 / 0.072 : 0.0;
  sim.stop();
}
BENCHMARK_CAPTURE(BM_SerialThroughput, KA1_paced, "KA1")
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_SerialThroughput, KE1_unpaced, "KE1")
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

// BeginPrint to the first text of the receipt at the printer, over 50
// receipts: the worker picks a task up at its next cycle (199 ms pause, port
// open, status check). Each BeginPrint comes at a random point of the cycle.
void BM_BeginPrintToFirstByte(benchmark::State& state) {
  kestrune::printersim::PrinterSimulator sim;
  if (!StartSimulator(sim, state)) return;
  UseTerminal("KC1", "COM9", true);
  std::vector<double> delays;
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> phaseMs(0, 250);
  for (auto _ : state) {
    sim.apply("clear");
    kestrune::printer::PrintText("TOTAL 12.40", 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(phaseMs(random)));
    const auto begun = Clock::now();
    kestrune::printer::BeginPrint();
    while (SimCount(sim, "text") < 1) std::this_thread::sleep_for(std::chrono::microseconds(100));
    delays.push_back(SecondsSince(begun) * 1000.0);
  }
  std::sort(delays.begin(), delays.end());
  if (!delays.empty()) {
    state.counters["median_ms"] = delays[delays.size() / 2];
    state.counters["worst_ms"] = delays.back();
  }
  sim.stop();
}
BENCHMARK(BM_BeginPrintToFirstByte)->Iterations(50)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
