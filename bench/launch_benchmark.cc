// Times the proxy against three floors built alike: the bare floor (CreateProcessW of the
// launcher, nothing else), the platform floor (that plus the command-line split and the registry
// read every proxy run makes) and the lean floor (the platform floor with the split resolved at
// run time through its API set, so that shell32 is not loaded); then a link opened through the
// shell, with the scheme registered to the proxy and to the launcher itself. It prints figures
// and never fails on timing; it fails only when a program does not do its job or the
// installation or the scheme's registration cannot be set up.
//
//   launch_benchmark [--short] [--extra PROGRAM.exe]...
//   launch_benchmark --trace-loads
//
// --short        3 runs of each instead of 30: only keeps the benchmark working.
// --extra        also times PROGRAM.exe in the first section, e.g. a variant of a floor.
// --trace-loads  starts each program once and prints its process id, to read its DLL loads
//                from a run under WINEDEBUG=+pid,+loaddll,+process (scripts/bench.sh does).
#include <windows.h>
#include <objbase.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_installation.h"
#include "bench/scheme_registration.h"
#include "bench/bench_variables.h"
#include "bench/statistics.h"
#include "bench/timed_launch.h"
#include "launcher_proxy/installation_names.h"
#include "launcher_proxy/running_process_lookup.h"
#include "test_support/binary_folder.h"
#include "test_support/executable_facts.h"
#include "test_support/stand_in_processes.h"

namespace {

using launcher_proxy::kMainProcessName;
using test_support::BinaryFolder;
using test_support::ExecutableFacts;
using test_support::StandInProcesses;

const wchar_t kArgument[] = L"tarnvale://join?lobby=42&name=A%20B";
const int kFullRuns = 30;
const int kShortRuns = 3;
const int kOtherProcessCounts[] = {0, 10, 100};
// Lets freshly started processes finish starting before anything is timed.
const DWORD kSettleMs = 500;
// Wine as Debian installs it, without its preloader, now and then cannot set up a new process
// ("failed to map the shared user data"), in the program started or in the one it starts. Such
// a run is repeated; a program that fails this many times in a row is taken to be broken.
const int kAttemptsPerRun = 3;

struct Options {
  int runs = kFullRuns;
  bool trace_loads = false;
  std::vector<std::wstring> extra_programs;
};

struct Program {
  std::string label;
  std::wstring path;
  // When set, the link is opened through the shell with the scheme registered to |path|.
  SchemeRegistration* scheme = nullptr;
};

// Where each program sits in the list the benchmark builds.
enum ProgramIndex : size_t { kProxy, kBareFloor, kPlatformFloor, kLeanFloor, kFloorCount };
const double kLeanFloorGoal = 1.05;

struct Samples {
  std::vector<double> exited_ms;
  std::vector<double> launcher_running_ms;
};

bool ParseOptions(int argc, wchar_t** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::wstring option = argv[i];
    if (option == L"--short") {
      options.runs = kShortRuns;
    } else if (option == L"--trace-loads") {
      options.trace_loads = true;
    } else if (option == L"--extra" && i + 1 < argc) {
      options.extra_programs.push_back(argv[++i]);
    } else {
      return false;
    }
  }
  return true;
}

std::string FileNameOf(const std::wstring& path) {
  const std::wstring name = path.substr(path.find_last_of(L'\\') + 1);
  return std::string(name.begin(), name.end());  // The benchmark's own names are ASCII.
}

bool TimeLaunchWithRetries(const Program& program, LaunchTimes& times) {
  for (int attempt = 1; attempt <= kAttemptsPerRun; ++attempt) {
    const bool timed =
        program.scheme == nullptr
            ? TimeLaunch(program.path, kArgument, times)
            : program.scheme->PointAt(program.path) && TimeShellOpen(kArgument, times);
    if (timed) return true;
    if (attempt < kAttemptsPerRun) std::fprintf(stderr, "(repeating that run)\n");
  }
  return false;
}

// Runs every program |runs| times in turn (a b c a b c ...), so that a drift in the machine's
// speed touches all of them alike. A first round warms the file cache and is not counted.
bool MeasureInterleaved(const std::vector<Program>& programs, int runs,
                        std::vector<Samples>& samples) {
  samples.assign(programs.size(), Samples());
  for (int round = 0; round <= runs; ++round) {
    for (size_t i = 0; i < programs.size(); ++i) {
      LaunchTimes times;
      if (!TimeLaunchWithRetries(programs[i], times)) return false;
      if (round == 0) continue;
      samples[i].exited_ms.push_back(times.exited_ms);
      samples[i].launcher_running_ms.push_back(times.launcher_running_ms);
    }
  }
  return true;
}

double Median(const std::vector<double>& values) { return Summarize(values).median; }

std::string Range(double low, double high) {
  char text[64];
  std::snprintf(text, sizeof(text), "%.2f-%.2f", low, high);
  return text;
}

// "  median  p10-p90  min-max", each in its column.
std::string SummaryColumns(const std::vector<double>& values) {
  const Summary s = Summarize(values);
  char text[128];
  std::snprintf(text, sizeof(text), "  %7.2f  %-13s  %-13s", s.median,
                Range(s.p10, s.p90).c_str(), Range(s.min, s.max).c_str());
  return text;
}

void PrintTable(const std::vector<Program>& programs, const std::vector<Samples>& samples) {
  std::printf("%-26s  %-41s%s\n", "", "until the program has exited",
              "until the launcher runs");
  std::printf("%-26s  %7s  %-13s  %-13s  %7s  %-13s  %s\n", "program", "median", "p10-p90",
              "min-max", "median", "p10-p90", "min-max");
  for (size_t i = 0; i < programs.size(); ++i) {
    std::string row = programs[i].label;
    row.resize(26, ' ');
    row += SummaryColumns(samples[i].exited_ms) + SummaryColumns(samples[i].launcher_running_ms);
    row.erase(row.find_last_not_of(' ') + 1);
    std::printf("%s\n", row.c_str());
  }
}

void PrintLaunchTimes(const std::vector<Program>& programs, const std::vector<Samples>& samples,
                      int runs) {
  std::printf("== 1. Launch time, ms: %d runs of each, interleaved, after one warm-up round\n",
              runs);
  PrintTable(programs, samples);
  for (size_t floor = kBareFloor; floor < kFloorCount; ++floor) {
    std::printf("proxy / %-18s  %.2fx until exited, %.2fx until the launcher runs (medians)\n",
                programs[floor].label.c_str(),
                Median(samples[kProxy].exited_ms) / Median(samples[floor].exited_ms),
                Median(samples[kProxy].launcher_running_ms) /
                    Median(samples[floor].launcher_running_ms));
  }
  const double lean_ratio = Median(samples[kProxy].launcher_running_ms) /
                            Median(samples[kLeanFloor].launcher_running_ms);
  std::printf("goal: proxy until the launcher runs at most %.2fx the lean floor's (medians): %s\n",
              kLeanFloorGoal, lean_ratio <= kLeanFloorGoal ? "met" : "not met");
}

bool MeasureAndPrintLine(const char* condition, const std::vector<Program>& programs, int runs) {
  std::vector<Samples> samples;
  if (!MeasureInterleaved(programs, runs, samples)) return false;
  const double proxy_exited = Median(samples[0].exited_ms);
  const double proxy_running = Median(samples[0].launcher_running_ms);
  const double floor_exited = Median(samples[1].exited_ms);
  const double floor_running = Median(samples[1].launcher_running_ms);
  std::printf("%-40s %8.2f %8.2f    %8.2f %8.2f    %6.2fx %7.2fx\n", condition, proxy_exited,
              proxy_running, floor_exited, floor_running, proxy_exited / floor_exited,
              proxy_running / floor_running);
  std::fflush(stdout);
  return true;
}

// With the record pointing at a folder without a launcher, only the running Tarnvale.exe can
// lead the proxy to one.
bool ProxyFindsLauncherBesideMainProgram(BenchInstallation& installation, const Program& proxy) {
  LaunchTimes times;
  const bool found = installation.WriteRecord(installation.InstallFolder() + L"absent\\") &&
                     TimeLaunchWithRetries(proxy, times);
  return installation.WriteRecord(installation.InstallFolder()) && found;
}

// The proxy lists the running processes: how its time grows with their number, against the
// platform floor, which does not.
bool MeasureWithRunningProcesses(BenchInstallation& installation,
                                 const std::vector<Program>& programs, int runs) {
  const std::vector<Program> pair = {programs[kProxy], programs[kPlatformFloor]};
  std::printf("\n== 2. The proxy with more processes running, ms: median of %d, interleaved\n",
              runs);
  std::printf("%-40s %-17s    %-17s    %s\n", "", "proxy", "platform floor",
              "proxy / platform floor");
  std::printf("%-40s %8s %8s    %8s %8s    %7s %8s\n", "", "exited", "launcher", "exited",
              "launcher", "exited", "launcher");
  StandInProcesses others;
  for (int count : kOtherProcessCounts) {
    while (static_cast<int>(others.count()) < count) {
      if (!others.Start(installation.IdleProgram(static_cast<int>(others.count())))) return false;
    }
    ::Sleep(kSettleMs);
    const std::string condition = std::to_string(count) + " extra idle processes";
    if (!MeasureAndPrintLine(condition.c_str(), pair, runs)) return false;
  }
  others.StopAll();

  StandInProcesses main_program;
  if (!main_program.Start(installation.RunningMainProgram())) return false;
  ::Sleep(kSettleMs);
  if (!ProxyFindsLauncherBesideMainProgram(installation, programs[kProxy])) {
    std::fprintf(stderr, "the proxy did not find the launcher beside the running %ls\n",
                 kMainProcessName);
    return false;
  }
  return MeasureAndPrintLine("Tarnvale.exe running, launcher beside it", pair, runs);
}

// The user's path: the browser hands the link to the shell, which starts what the scheme is
// registered to. Registered to the proxy, the proxy then starts the launcher; registered to the
// launcher itself, as a product without a proxy would do, the shell starts it directly. The
// difference is what the proxy costs; the platform floor, started directly, runs beside them.
bool MeasureThroughShell(SchemeRegistration& scheme, const std::vector<Program>& programs,
                         const std::wstring& launcher, int runs) {
  const std::vector<Program> paths = {
      {"shell, scheme to proxy", programs[kProxy].path, &scheme},
      {"shell, scheme to launcher", launcher, &scheme},
      programs[kPlatformFloor]};
  std::vector<Samples> samples;
  if (!MeasureInterleaved(paths, runs, samples)) return false;
  std::printf("\n== 3. Through the shell, ms: ShellExecuteExW(\"open\") of the link, or "
              "CreateProcessW of\n   the platform floor, %d runs of each, interleaved, after one "
              "warm-up round\n", runs);
  PrintTable(paths, samples);
  const double added = Median(samples[0].launcher_running_ms) -
                       Median(samples[1].launcher_running_ms);
  const double floor_start = Median(samples[2].exited_ms);
  std::printf("the proxy's added cost until the launcher runs: %.2f ms (difference of medians)\n",
              added);
  std::printf("one platform-floor start (until it has exited): %.2f ms; the added cost is %s it\n",
              floor_start, added <= floor_start ? "within" : "more than");
  return true;
}

void PrintExecutables(const std::vector<Program>& programs) {
  std::printf("\n== 4. The executables\n");
  for (const Program& program : programs) {
    ExecutableFacts facts;
    if (!test_support::ReadExecutableFacts(program.path, facts)) {
      std::printf("%-26s  cannot be read as a 64-bit image\n", FileNameOf(program.path).c_str());
      continue;
    }
    std::printf("%-26s %7zu bytes, imports", FileNameOf(program.path).c_str(), facts.size_bytes);
    for (const std::string& dll : facts.imported_dlls) std::printf(" %s", dll.c_str());
    if (!facts.delay_loaded_dlls.empty()) std::printf("; delay-loads");
    for (const std::string& dll : facts.delay_loaded_dlls) std::printf(" %s", dll.c_str());
    std::printf("\n");
  }
}

bool TraceLoads(const std::vector<Program>& programs) {
  for (const Program& program : programs) {
    LaunchTimes times;
    if (!TimeLaunchWithRetries(program, times)) return false;
    std::printf("%04lx %s\n", times.process_id, program.label.c_str());
  }
  return true;
}

bool RunBenchmark(BenchInstallation& installation, SchemeRegistration& scheme,
                  const std::vector<Program>& programs, int runs) {
  std::vector<Samples> samples;
  if (!MeasureInterleaved(programs, runs, samples)) return false;
  PrintLaunchTimes(programs, samples, runs);
  std::fflush(stdout);
  if (!MeasureWithRunningProcesses(installation, programs, runs)) return false;
  std::fflush(stdout);
  if (!MeasureThroughShell(scheme, programs, installation.LauncherPath(), runs)) return false;
  PrintExecutables(std::vector<Program>(programs.begin(), programs.begin() + kFloorCount));
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr, "usage: launch_benchmark [--short] [--extra PROGRAM.exe]... | "
                         "--trace-loads\n");
    return 2;
  }
  // By the proxy's own rule and snapshot loop, so that the two agree on what is running.
  if (launcher_proxy::FindProcessIdByName(kMainProcessName) != 0) {
    std::fprintf(stderr, "%ls is running: the proxy would take the launcher beside it. "
                         "Close it first.\n", kMainProcessName);
    return 1;
  }
  const std::wstring binary_folder = BinaryFolder();
  BenchInstallation installation;
  if (!installation.SetUp(binary_folder)) return 1;
  ::SetEnvironmentVariableW(kBenchLauncherVariable, installation.LauncherPath().c_str());

  std::vector<Program> programs = {{"proxy", binary_folder + L"TarnvaleLauncherProxy.exe"},
                                   {"bare floor", binary_folder + L"bare_floor.exe"},
                                   {"platform floor", binary_folder + L"platform_floor.exe"},
                                   {"lean floor", binary_folder + L"lean_floor.exe"}};
  if (options.trace_loads) return TraceLoads(programs) ? 0 : 1;
  for (const std::wstring& extra : options.extra_programs) {
    programs.push_back({FileNameOf(extra), extra});
  }
  // The shell may hand the link to COM-activated handlers.
  if (FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {
    std::fprintf(stderr, "cannot initialize COM\n");
    return 1;
  }
  SchemeRegistration scheme;
  if (!scheme.SetUp({programs[kProxy].path, installation.LauncherPath()})) return 1;
  return RunBenchmark(installation, scheme, programs, options.runs) ? 0 : 1;
}
