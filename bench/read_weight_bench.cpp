// read_standard against the scale-board simulator streaming a frame every
// 50 ms. Reported per call: the delay from the moment the frame's line feed
// went out on the line to the call's return (what the library adds to the
// physical wait for the next frame after its purge), and the CPU time.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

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

void BM_ReadStandard(benchmark::State& state) {
  kestrune::scalesim::ScaleSimulator board;
  std::string error;
  if (!board.start(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  board.apply("set interval 50");
  board.apply("set weight 01.235");
  setenv("KESTRUNE_COM9", board.ptyPath().c_str(), 1);
  fs::path dir = PrepareTerminal();
  if (kestrune::scale::OpenADCom() != 1) {
    state.SkipWithError("the simulated board did not answer");
    return;
  }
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

}  // namespace

BENCHMARK_MAIN();
