// The example gear job (examples/gear-job.job) through the built library, as
// the velcalc command runs it, and what it costs in host calls: on the real
// host each object-model call is one late-bound Automation call, so these
// counts, not the time measured here, are what a job costs there.
//
// "first" runs in an empty folder (the job makes the records database and
// the NC files); "again" runs where it ran before (it loads the stored job,
// replaces the files and updates the record), as a user runs it again.
//
// Counters, per job: host_calls; value_reads_1cell and value_writes_1cell,
// the Range.Value reads and writes of a single cell; reads_block_saves and
// writes_block_saves, how many of those a block call of each run of adjacent
// cells would replace. After the benchmarks the program prints each job's
// calls by member (as velcalc run --count-calls JOB does); host_calls.md
// beside it keeps the repeat run's table before and after the work that cut it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "hostsim/hostsim.h"

namespace {

namespace fs = std::filesystem;
using vel::hostsim::CallCounts;

// The counts of each job's last run, for the table printed at the end.
std::map<std::string, CallCounts>& lastCounts() {
  static std::map<std::string, CallCounts> counts;
  return counts;
}

// The job in the current folder; the counts of its host calls. False when
// a line of it failed.
bool runGearJob(const vel::hostsim::LoadedLibrary& lib, CallCounts& counts) {
  std::ifstream job(VELCALC_EXAMPLES_DIR "/gear-job.job");
  std::ostringstream out, err;
  vel::hostsim::Session session(lib.resolver());
  session.bind();
  vel::hostsim::resetCallCounts();
  const int rc = vel::hostsim::runJob(session, job, "gear-job.job", out, err);
  counts = vel::hostsim::callCounts();
  session.tearDown();
  return job.is_open() && rc == 0 && session.user().unexpected().empty();
}

void BM_GearJob(benchmark::State& state, bool again) {
  const vel::hostsim::LoadedLibrary lib(VELCALC_LIBRARY_PATH);
  const fs::path home = fs::current_path();
  const fs::path folder = fs::temp_directory_path() /
                          ("velcalc-bench-" + std::to_string(::getpid()) + "-" +
                           std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  fs::create_directories(folder);
  fs::current_path(folder);
  CallCounts counts;
  bool ok = !again || runGearJob(lib, counts);
  for (auto _ : state) {
    if (!again) {
      state.PauseTiming();
      fs::remove_all(folder / "build");
      state.ResumeTiming();
    }
    ok = runGearJob(lib, counts) && ok;
  }
  fs::current_path(home);
  fs::remove_all(folder);
  if (!ok) {
    state.SkipWithError("the gear job did not run through");
    return;
  }
  lastCounts()[again ? "again" : "first"] = counts;
  auto per = [](long long n) { return static_cast<double>(n); };
  state.counters["host_calls"] = per(counts.total);
  state.counters["value_reads_1cell"] = per(counts.singleCellReads);
  state.counters["reads_block_saves"] = per(counts.replaceableReads);
  state.counters["value_writes_1cell"] = per(counts.singleCellWrites);
  state.counters["writes_block_saves"] = per(counts.replaceableWrites);
}
BENCHMARK_CAPTURE(BM_GearJob, first, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GearJob, again, true)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const auto& [job, counts] : lastCounts())
    std::cout << "\nhost calls of the gear job (" << job << ") by member:\n" << vel::hostsim::callCountTable(counts);
  return 0;
}
