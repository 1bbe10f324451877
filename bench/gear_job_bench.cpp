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
// cells would replace. velcalc run --count-calls JOB shows them by member.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "hostsim/hostsim.h"

namespace {

namespace fs = std::filesystem;
using vel::hostsim::CallCounts;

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

BENCHMARK_MAIN();
