// Times the proxy against floors built alike, each the one before it and one step more
// (floor.cc): from the bare floor, which only starts the launcher, to the lean floor, which does
// what every run of the proxy must do and nothing else. Every comparison is with the lean floor.
// Then the same with more processes running, and a link opened through the shell with the scheme
// registered to the proxy and to the launcher itself. It prints figures and never fails on
// timing; it fails only when a program does not do its job or the installation or the scheme's
// registration cannot be set up. docs/benchmark.md says how to read it and how to add a row.
//
//   launch_benchmark [--short]
//   launch_benchmark --trace-loads
//
// --short        3 runs of each instead of 30: only keeps the benchmark working.
// --trace-loads  starts each program once and prints its process id and name, to read its DLL
//                loads from a run under WINEDEBUG=+pid,+loaddll,+process (scripts/bench.sh does).
#include <windows.h>
#include <objbase.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/scheme_registration.h"
#include "bench/statistics.h"
#include "bench/timed_launch.h"
#include "launcher_proxy/installation_names.h"
#include "launcher_proxy/running_process_lookup.h"
#include "test_support/bench_variables.h"
#include "test_support/binary_folder.h"
#include "test_support/executable_facts.h"
#include "test_support/installation_builder.h"
#include "test_support/machine_state.h"
#include "test_support/stand_in_processes.h"
#include "test_support/test_names.h"
#include "test_support/test_paths.h"

namespace {

using launcher_proxy::kLauncherFileName;
using launcher_proxy::kMainProcessName;
using test_support::BinaryFolder;
using test_support::ExecutableFacts;
using test_support::InstallationBuilder;
using test_support::kLink;
using test_support::StandInProcesses;

const int kFullRuns = 30;
const int kShortRuns = 3;
const int kOtherProcessCounts[] = {0, 10, 100};
const int kIdleCopies = 100;
// Lets freshly started processes finish starting before anything is timed.
const DWORD kSettleMs = 500;

const char kProxy[] = "proxy";
const char kBareFloor[] = "bare floor";
// Every section compares the proxy with this floor, which does the same work.
const char kReferenceFloor[] = "lean floor";
const double kGoal = 1.05;

// The floors, in the order they build up: each is |base| and the one step |adds|. A new floor is
// a target in bench/CMakeLists.txt and a line here.
struct Floor {
  const char* name;
  const wchar_t* file;
  const char* base;  // Null for the first.
  const char* adds;
};
const Floor kFloors[] = {
    {kBareFloor, L"bare_floor.exe", nullptr, "only the start of the launcher, its path given"},
    {"snapshot floor", L"snapshot_floor.exe", kBareFloor,
     "the process snapshot walk looking for Tarnvale.exe"},
    {"record floor", L"record_floor.exe", "snapshot floor",
     "the installation record read (32-bit view) for the launcher's path"},
    {"attributes floor", L"attributes_floor.exe", "record floor",
     "the attributes check of the candidate"},
    {"lean floor", L"lean_floor.exe", "attributes floor",
     "the command-line split, through its API set: all every proxy run must do"},
    {"shell32 floor", L"shell32_floor.exe", "lean floor",
     "the split imported from shell32 instead of through its API set"},
};

// One row of a table: a program started directly, or a link opened through the shell with the
// scheme registered to |path|.
struct Row {
  std::string name;
  std::wstring path;
  SchemeRegistration* scheme = nullptr;
};

struct Samples {
  std::vector<double> exited_ms;
  std::vector<double> launcher_running_ms;
};
using SamplesByName = std::map<std::string, Samples>;

// Where the benchmark lays its installation down (InstallationBuilder), all of it under
// %TEMP%\tarnvale bench\, 32-bit as the real one:
//   install\TarnvaleLauncher.exe   the benchmark's launcher, which the installation record names
//   running\Tarnvale.exe           the main application, with the launcher beside it
//   idle\idle_NNN.exe              other programs
struct BenchPaths {
  std::wstring root;
  std::wstring install_folder() const { return root + L"install\\"; }
  std::wstring running_folder() const { return root + L"running\\"; }
  std::wstring idle_folder() const { return root + L"idle\\"; }
  std::wstring launcher() const { return install_folder() + kLauncherFileName; }
  std::wstring main_application() const { return running_folder() + kMainProcessName; }
  static std::wstring IdleName(int index) {
    wchar_t name[32];
    std::swprintf(name, 32, L"idle_%03d.exe", index);
    return name;
  }
};

std::wstring TempFolder() {
  wchar_t path[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, path);
  return path;
}

bool LayDown(InstallationBuilder& builder, const BenchPaths& installation) {
  const std::wstring launcher = BinaryFolder() + L"bench_launcher.exe";
  bool laid = builder.AddLauncher(installation.install_folder(), launcher) &&
              builder.AddLauncher(installation.running_folder(), launcher) &&
              builder.AddIdleProgram(installation.running_folder(), kMainProcessName) &&
              builder.RecordFolder(installation.install_folder());
  for (int i = 0; laid && i < kIdleCopies; ++i) {
    laid = builder.AddIdleProgram(installation.idle_folder(), BenchPaths::IdleName(i));
  }
  if (!laid) {
    std::fprintf(stderr, "cannot lay down the installation under %ls, error %lu\n",
                 installation.root.c_str(), builder.error());
  }
  return laid;
}

std::string FileNameOf(const std::wstring& path) {
  const std::wstring name = path.substr(path.find_last_of(L'\\') + 1);
  return std::string(name.begin(), name.end());  // The benchmark's own names are ASCII.
}

bool TimeRow(const Row& row, LaunchTimes& times) {
  return row.scheme == nullptr ? TimeLaunch(row.path, kLink, times)
                               : row.scheme->PointAt(row.path) && TimeShellOpen(kLink, times);
}

// Runs every row |runs| times in turn (a b c a b c ...), so that a drift in the machine's speed
// touches all of them alike. A first round warms the file cache and is not counted.
bool MeasureInterleaved(const std::vector<Row>& rows, int runs, SamplesByName& samples) {
  samples.clear();
  for (int round = 0; round <= runs; ++round) {
    for (const Row& row : rows) {
      LaunchTimes times;
      if (!TimeRow(row, times)) return false;
      if (round == 0) continue;
      samples[row.name].exited_ms.push_back(times.exited_ms);
      samples[row.name].launcher_running_ms.push_back(times.launcher_running_ms);
    }
  }
  return true;
}

double Median(const std::vector<double>& values) { return Summarize(values).median; }
double ExitedMedian(const SamplesByName& samples, const std::string& name) {
  return Median(samples.at(name).exited_ms);
}
double RunningMedian(const SamplesByName& samples, const std::string& name) {
  return Median(samples.at(name).launcher_running_ms);
}

std::string Range(double low, double high) {
  char text[64];
  std::snprintf(text, sizeof(text), "%.2f-%.2f", low, high);
  return text;
}

// "  median  p10-p90  min-max", each in its column.
std::string SummaryColumns(const std::vector<double>& values) {
  const Summary s = Summarize(values);
  char text[128];
  std::snprintf(text, sizeof(text), "  %7.2f  %-13s  %-13s", s.median, Range(s.p10, s.p90).c_str(),
                Range(s.min, s.max).c_str());
  return text;
}

void PrintTable(const std::vector<Row>& rows, const SamplesByName& samples) {
  std::printf("%-26s  %-41s%s\n", "", "until the program has exited", "until the launcher runs");
  std::printf("%-26s  %7s  %-13s  %-13s  %7s  %-13s  %s\n", "program", "median", "p10-p90",
              "min-max", "median", "p10-p90", "min-max");
  for (const Row& row : rows) {
    std::string line = row.name;
    line.resize(26, ' ');
    const Samples& s = samples.at(row.name);
    line += SummaryColumns(s.exited_ms) + SummaryColumns(s.launcher_running_ms);
    line.erase(line.find_last_not_of(' ') + 1);
    std::printf("%s\n", line.c_str());
  }
}

void PrintRatio(const SamplesByName& samples, const std::string& name, const std::string& floor) {
  std::printf("%s / %-16s  %.2fx until exited, %.2fx until the launcher runs (medians)\n",
              name.c_str(), floor.c_str(),
              ExitedMedian(samples, name) / ExitedMedian(samples, floor),
              RunningMedian(samples, name) / RunningMedian(samples, floor));
}

void PrintLaunchTimes(const std::vector<Row>& rows, const SamplesByName& samples, int runs) {
  std::printf("== 1. Launch time, ms: %d runs of each, interleaved, after one warm-up round\n",
              runs);
  PrintTable(rows, samples);
  std::printf(
      "\nWhat each step costs: the floor minus the one it builds on (differences of "
      "medians, ms)\n");
  std::printf("%-36s %8s %9s  %s\n", "", "exited", "launcher", "the step");
  for (const Floor& floor : kFloors) {
    if (floor.base == nullptr) continue;
    const std::string pair = std::string(floor.name) + " - " + floor.base;
    std::printf("%-36s %+8.2f %+9.2f  %s\n", pair.c_str(),
                ExitedMedian(samples, floor.name) - ExitedMedian(samples, floor.base),
                RunningMedian(samples, floor.name) - RunningMedian(samples, floor.base),
                floor.adds);
  }
  std::printf("\n");
  PrintRatio(samples, kProxy, kReferenceFloor);
  PrintRatio(samples, kProxy, kBareFloor);
  const double ratio = RunningMedian(samples, kProxy) / RunningMedian(samples, kReferenceFloor);
  std::printf(
      "goal: the proxy until the launcher runs at most %.2fx the %s's, which does the "
      "same work (medians): %s\n",
      kGoal, kReferenceFloor, ratio <= kGoal ? "met" : "not met");
}

bool MeasureAndPrintLine(const std::string& condition, const std::vector<Row>& pair, int runs) {
  SamplesByName samples;
  if (!MeasureInterleaved(pair, runs, samples)) return false;
  const double proxy_exited = ExitedMedian(samples, kProxy);
  const double proxy_running = RunningMedian(samples, kProxy);
  const double floor_exited = ExitedMedian(samples, kReferenceFloor);
  const double floor_running = RunningMedian(samples, kReferenceFloor);
  std::printf("%-40s %8.2f %8.2f    %8.2f %8.2f    %6.2fx %7.2fx\n", condition.c_str(),
              proxy_exited, proxy_running, floor_exited, floor_running, proxy_exited / floor_exited,
              proxy_running / floor_running);
  std::fflush(stdout);
  return true;
}

// With the installation record pointing at a folder without a launcher, only the running
// Tarnvale.exe can lead the proxy to one.
bool ProxyFindsLauncherBesideMainApplication(InstallationBuilder& builder,
                                             const BenchPaths& installation, const Row& proxy) {
  LaunchTimes times;
  const bool found =
      builder.RecordFolder(installation.install_folder() + L"absent\\") && TimeRow(proxy, times);
  return builder.RecordFolder(installation.install_folder()) && found;
}

// Both the proxy and the lean floor walk the process snapshot: how their times grow with the
// number of running processes.
bool MeasureWithRunningProcesses(InstallationBuilder& builder, const BenchPaths& installation,
                                 const std::map<std::string, Row>& rows, int runs) {
  const std::vector<Row> pair = {rows.at(kProxy), rows.at(kReferenceFloor)};
  std::printf("\n== 2. With more processes running, ms: median of %d, interleaved\n", runs);
  std::printf("%-40s %-17s    %-17s    %s\n", "", "proxy", kReferenceFloor, "proxy / lean floor");
  std::printf("%-40s %8s %8s    %8s %8s    %7s %8s\n", "", "exited", "launcher", "exited",
              "launcher", "exited", "launcher");
  StandInProcesses others;
  for (int count : kOtherProcessCounts) {
    while (static_cast<int>(others.count()) < count) {
      const int index = static_cast<int>(others.count());
      if (!others.Start(installation.idle_folder() + BenchPaths::IdleName(index))) {
        return false;
      }
    }
    ::Sleep(kSettleMs);
    if (!MeasureAndPrintLine(std::to_string(count) + " other idle processes", pair, runs)) {
      return false;
    }
  }
  others.StopAll();

  StandInProcesses main_application;
  if (!main_application.Start(installation.main_application())) return false;
  ::Sleep(kSettleMs);
  if (!ProxyFindsLauncherBesideMainApplication(builder, installation, rows.at(kProxy))) {
    std::fprintf(stderr, "the proxy did not find the launcher beside the running %ls\n",
                 kMainProcessName);
    return false;
  }
  if (!MeasureAndPrintLine("Tarnvale.exe running, launcher beside it", pair, runs)) return false;
  std::printf(
      "(with Tarnvale.exe running the proxy also opens it, reads its path and token and "
      "checks the launcher beside it;\n the %s's walk only stops there)\n",
      kReferenceFloor);
  return true;
}

// The user's path: the browser hands the link to the shell, which starts what the scheme is
// registered to. Registered to the proxy, the proxy then starts the launcher; registered to the
// launcher itself, as a product without a proxy would do, the shell starts it directly. The
// difference is what the proxy costs; the lean floor, started directly, runs beside them.
bool MeasureThroughShell(SchemeRegistration& scheme, const std::map<std::string, Row>& rows,
                         const std::wstring& launcher, int runs) {
  const char kToProxy[] = "shell, scheme to proxy";
  const char kToLauncher[] = "shell, scheme to launcher";
  const std::vector<Row> paths = {{kToProxy, rows.at(kProxy).path, &scheme},
                                  {kToLauncher, launcher, &scheme},
                                  rows.at(kReferenceFloor)};
  SamplesByName samples;
  if (!MeasureInterleaved(paths, runs, samples)) return false;
  std::printf(
      "\n== 3. Through the shell, ms: ShellExecuteExW(\"open\") of the link, or "
      "CreateProcessW of\n   the %s, %d runs of each, interleaved, after one warm-up "
      "round\n",
      kReferenceFloor, runs);
  PrintTable(paths, samples);
  const double added = RunningMedian(samples, kToProxy) - RunningMedian(samples, kToLauncher);
  const double floor_start = ExitedMedian(samples, kReferenceFloor);
  std::printf("the proxy's added cost until the launcher runs: %.2f ms (difference of medians)\n",
              added);
  std::printf("one %s start (until it has exited): %.2f ms; the added cost is %s it\n",
              kReferenceFloor, floor_start, added <= floor_start ? "within" : "more than");
  return true;
}

void PrintExecutables(const std::vector<Row>& rows) {
  std::printf("\n== 4. The executables\n");
  for (const Row& row : rows) {
    ExecutableFacts facts;
    if (!test_support::ReadExecutableFacts(row.path, facts)) {
      std::printf("%-26s  cannot be read as a 64-bit image\n", FileNameOf(row.path).c_str());
      continue;
    }
    std::printf("%-26s %7zu bytes, imports", FileNameOf(row.path).c_str(), facts.size_bytes);
    for (const std::string& dll : facts.imported_dlls) std::printf(" %s", dll.c_str());
    if (!facts.delay_loaded_dlls.empty()) std::printf("; delay-loads");
    for (const std::string& dll : facts.delay_loaded_dlls) std::printf(" %s", dll.c_str());
    std::printf("\n");
  }
}

bool TraceLoads(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    LaunchTimes times;
    if (!TimeRow(row, times)) return false;
    std::printf("%04lx %s\n", times.process_id, row.name.c_str());
  }
  return true;
}

bool RunBenchmark(InstallationBuilder& builder, const BenchPaths& installation,
                  SchemeRegistration& scheme, const std::vector<Row>& rows, int runs) {
  std::map<std::string, Row> by_name;
  for (const Row& row : rows) by_name[row.name] = row;
  SamplesByName samples;
  if (!MeasureInterleaved(rows, runs, samples)) return false;
  PrintLaunchTimes(rows, samples, runs);
  std::fflush(stdout);
  if (!MeasureWithRunningProcesses(builder, installation, by_name, runs)) return false;
  std::fflush(stdout);
  if (!MeasureThroughShell(scheme, by_name, installation.launcher(), runs)) return false;
  PrintExecutables(rows);
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring option = argc == 2 ? argv[1] : L"";
  if (argc > 2 || (argc == 2 && option != L"--short" && option != L"--trace-loads")) {
    std::fprintf(stderr, "usage: launch_benchmark [--short | --trace-loads]\n");
    return 2;
  }
  const int runs = option == L"--short" ? kShortRuns : kFullRuns;
  // By the proxy's own rule and snapshot loop, so that the two agree on what is running.
  if (launcher_proxy::FindProcessIdByName(kMainProcessName) != 0) {
    std::fprintf(stderr,
                 "%ls is running: the proxy would take the launcher beside it. "
                 "Close it first.\n",
                 kMainProcessName);
    return 1;
  }
  // The installation record and the scheme's registration are machine-wide: written only where
  // the tests may write them too.
  if (!test_support::MachineChangesAllowed()) {
    std::fprintf(stderr,
                 "the benchmark would change this machine: %s\n"
                 "(under Wine, scripts/bench.sh runs it in its own prefix and first "
                 "removes what an interrupted run left there)\n",
                 test_support::MachineChangesForThisRun().reason.c_str());
    return 1;
  }
  BenchPaths installation{TempFolder() + L"tarnvale bench\\"};
  InstallationBuilder builder;
  if (!LayDown(builder, installation)) return 1;
  ::SetEnvironmentVariableW(kBenchLauncherVariable, installation.launcher().c_str());

  const std::wstring binary_folder = BinaryFolder();
  std::vector<Row> rows = {{kProxy, test_support::ProxyExe()}};
  for (const Floor& floor : kFloors) rows.push_back({floor.name, binary_folder + floor.file});
  if (option == L"--trace-loads") return TraceLoads(rows) ? 0 : 1;
  // The shell may hand the link to COM-activated handlers.
  if (FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {
    std::fprintf(stderr, "cannot initialize COM\n");
    return 1;
  }
  SchemeRegistration scheme;
  if (!scheme.SetUp(rows.front().path)) return 1;
  return RunBenchmark(builder, installation, scheme, rows, runs) ? 0 : 1;
}
