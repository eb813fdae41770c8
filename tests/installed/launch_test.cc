// The proxy run end to end: it finds the recording launcher through the installation record, and
// the launcher's report tells how it was started.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/win/scoped_handle.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "test_support/installation_fixture.h"
#include "test_support/program_start.h"

namespace test_support {
namespace {

using launcher_proxy::kExitLauncherNotFound;
using launcher_proxy::kExitLauncherNotStarted;
using launcher_proxy::kExitLauncherStarted;
using ::testing::ElementsAreArray;

class LaunchTest : public InstallationFixture {
 protected:
  void SetUpMachine() override {
    install_folder_ = ScratchFolder() + L"install dir\\";
    InstallRecordedLauncher(install_folder_);
  }

  // Runs the proxy with |command_line|, expects a start, and returns the launcher's report.
  LauncherReport LaunchWith(const std::wstring& command_line) {
    EXPECT_EQ(RunProcess(ProxyExe(), command_line), ExitCode(kExitLauncherStarted))
        << command_line << "\nlog: " << ReadFileBytes(LogFile());
    std::optional<LauncherReport> report = WaitForLauncherReport();
    EXPECT_TRUE(report.has_value()) << "no launcher started for: " << command_line;
    return report.value_or(LauncherReport());
  }

  std::wstring install_folder_;
};

TEST_F(LaunchTest, StartsTheLauncherInItsFolderWithItsOwnCommandLineRequoted) {
  // How each element is quoted is forwarded_command_line_test's table. Here: what is forwarded is
  // the proxy's whole command line as the platform gave it, its program name as invoked (quoted
  // for its blank) and not the launcher's path, split and quoted again (the run of blanks goes);
  // the launcher is named by its path alone and runs in its folder.
  const std::wstring received = L"\"C:\\dir with blank\\proxy.exe\" \"a b\" \"\" plain   spaced";
  const LauncherReport report = LaunchWith(received);
  EXPECT_EQ(report.command_line, L"\"C:\\dir with blank\\proxy.exe\" \"a b\" \"\" plain spaced ");
  EXPECT_EQ(report.image, install_folder_ + launcher_proxy::kLauncherFileName);
  EXPECT_EQ(report.current_directory + L"\\", install_folder_);
}

TEST_F(LaunchTest, RecordedFolderWithForwardSlashesIsStillTheWorkingDirectory) {
  std::wstring forward = install_folder_;
  std::replace(forward.begin(), forward.end(), L'\\', L'/');
  RecordInstallationFolder(forward);
  const LauncherReport report = LaunchWith(L"proxy.exe x");
  EXPECT_EQ(report.current_directory + L"\\", install_folder_);
}

TEST_F(LaunchTest, ArgumentsReachTheLauncherUnchangedThroughBothItsSplitters) {
  // Every kind of element the quoting treats apart, each once: blanks, an empty one, quotes,
  // backslashes before a quote, before the end and elsewhere, tabs, line feeds, vertical tabs and
  // text beyond ASCII and the BMP. Random vectors go through CommandLineToArgvW in
  // forwarded_command_line_test; only the launcher shows what its C runtime's splitter makes of
  // the forwarded line.
  const std::vector<std::wstring> argv = {
      L"proxy.exe",  L"a b",
      L"",           L"say \"hi\"",
      L"\"",         L"back\\slash",
      L"tail\\",     L"blank tail\\",
      L"\\\\\"",     L"tab\there",
      L"line\nfeed", L"v\vtab",
      L"%20&=?",     L"\u00c4\U0001F600",
  };
  std::wstring command_line = L"proxy.exe";
  for (size_t i = 1; i < argv.size(); ++i) {
    // The caller's own quoting: every quote escaped, backslashes before a quote doubled.
    std::wstring quoted = L" \"";
    size_t backslashes = 0;
    for (wchar_t c : argv[i]) {
      if (c == L'\\') {
        ++backslashes;
        continue;
      }
      quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
      backslashes = 0;
      quoted += c;
    }
    quoted.append(2 * backslashes, L'\\');
    command_line += quoted + L"\"";
  }
  const LauncherReport report = LaunchWith(command_line);
  EXPECT_THAT(report.argv, ElementsAreArray(argv)) << "CommandLineToArgvW";
  EXPECT_THAT(report.crt_argv, ElementsAreArray(argv)) << "the C runtime";
}

TEST_F(LaunchTest, CommandLineNearTheLimitIsForwardedWhole) {
  std::wstring arguments;
  while (arguments.size() < 32000) arguments += L"tarnvale://x?y=%41 ";
  const LauncherReport report = LaunchWith(L"proxy.exe " + arguments);
  EXPECT_EQ(report.command_line, L"proxy.exe " + arguments);
}

TEST_F(LaunchTest, CommandLineTooLongOnceRequotedFailsToStartAndIsLogged) {
  // Each a"b grows from 5 to 7 characters when quoted again: past the 32,767-character limit.
  std::wstring arguments;
  while (arguments.size() < 32000) arguments += L"a\\\"b ";
  const DWORD exit_code = RunProcess(ProxyExe(), L"proxy.exe " + arguments);
  if (RunningUnderWine()) {
    // Wine does not enforce the limit and starts the launcher with the whole line.
    EXPECT_EQ(exit_code, ExitCode(kExitLauncherStarted));
    EXPECT_TRUE(WaitForLauncherReport().has_value());
    return;
  }
  EXPECT_EQ(exit_code, ExitCode(kExitLauncherNotStarted));
  const std::string log = ReadFileBytes(LogFile());
  const std::string prefix = "fail to start tarnvale 0x";
  ASSERT_EQ(log.compare(0, prefix.size(), prefix), 0) << log.substr(0, 80);
  const std::string tail = " : " + std::string(arguments.begin(), arguments.end()) + "\r\n";
  ASSERT_GT(log.size(), tail.size());
  EXPECT_EQ(log.substr(log.size() - tail.size()), tail);
}

// The smallest well-formed 64-bit ARM program: headers, one section holding a return.
std::string Arm64Program() {
  const DWORD kFileAlignment = 0x200;
  const DWORD kSectionAlignment = 0x1000;
  std::string image(2 * kFileAlignment, '\0');
  IMAGE_DOS_HEADER dos = {};
  dos.e_magic = IMAGE_DOS_SIGNATURE;
  dos.e_lfanew = sizeof(dos);
  IMAGE_NT_HEADERS64 nt = {};
  nt.Signature = IMAGE_NT_SIGNATURE;
  nt.FileHeader.Machine = 0xAA64;  // IMAGE_FILE_MACHINE_ARM64
  nt.FileHeader.NumberOfSections = 1;
  nt.FileHeader.SizeOfOptionalHeader = sizeof(nt.OptionalHeader);
  nt.FileHeader.Characteristics = IMAGE_FILE_EXECUTABLE_IMAGE | IMAGE_FILE_LARGE_ADDRESS_AWARE;
  IMAGE_OPTIONAL_HEADER64& optional = nt.OptionalHeader;
  optional.Magic = IMAGE_NT_OPTIONAL_HDR64_MAGIC;
  optional.AddressOfEntryPoint = kSectionAlignment;
  optional.BaseOfCode = kSectionAlignment;
  optional.ImageBase = 0x140000000ULL;
  optional.SectionAlignment = kSectionAlignment;
  optional.FileAlignment = kFileAlignment;
  optional.MajorOperatingSystemVersion = 6;
  optional.MajorSubsystemVersion = 6;
  optional.SizeOfImage = 2 * kSectionAlignment;
  optional.SizeOfHeaders = kFileAlignment;
  optional.Subsystem = IMAGE_SUBSYSTEM_WINDOWS_GUI;
  optional.DllCharacteristics = IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE |
                                IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA |
                                IMAGE_DLLCHARACTERISTICS_NX_COMPAT;
  optional.SizeOfStackReserve = 0x100000;
  optional.SizeOfStackCommit = 0x1000;
  optional.SizeOfHeapReserve = 0x100000;
  optional.SizeOfHeapCommit = 0x1000;
  optional.NumberOfRvaAndSizes = IMAGE_NUMBEROF_DIRECTORY_ENTRIES;
  IMAGE_SECTION_HEADER text = {};
  std::memcpy(text.Name, ".text", 5);
  text.Misc.VirtualSize = 4;
  text.VirtualAddress = kSectionAlignment;
  text.SizeOfRawData = kFileAlignment;
  text.PointerToRawData = kFileAlignment;
  text.Characteristics = IMAGE_SCN_CNT_CODE | IMAGE_SCN_MEM_EXECUTE | IMAGE_SCN_MEM_READ;
  std::memcpy(&image[0], &dos, sizeof(dos));
  std::memcpy(&image[sizeof(dos)], &nt, sizeof(nt));
  std::memcpy(&image[sizeof(dos) + sizeof(nt)], &text, sizeof(text));
  const char kRet[] = {'\xc0', '\x03', '\x5f', '\xd6'};
  std::memcpy(&image[kFileAlignment], kRet, sizeof(kRet));
  return image;
}

bool NativeMachineIsArm64() {
  using IsWow64Process2Function = BOOL(WINAPI*)(HANDLE, USHORT*, USHORT*);
  const auto is_wow64_process2 = reinterpret_cast<IsWow64Process2Function>(reinterpret_cast<void*>(
      ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "IsWow64Process2")));
  USHORT process = 0;
  USHORT native = 0;
  return is_wow64_process2 && is_wow64_process2(::GetCurrentProcess(), &process, &native) &&
         native == 0xAA64;
}

TEST_F(LaunchTest, LauncherThatCannotStartGivesMinusTwoAndTheErrorCode) {
  const DWORD kBadExeFormat = 0xc1;         // ERROR_BAD_EXE_FORMAT
  const DWORD kMachineTypeMismatch = 0xd8;  // ERROR_EXE_MACHINE_TYPE_MISMATCH
  const bool wine = RunningUnderWine();
  // Windows fails a file that is no program with ERROR_BAD_EXE_FORMAT and a program for another
  // machine with ERROR_EXE_MACHINE_TYPE_MISMATCH; Wine gives ERROR_BAD_EXE_FORMAT for both.
  const struct {
    const char* name;
    std::string bytes;
    DWORD windows_error;
    DWORD wine_error;
    bool only_on_x64 = false;  // An ARM64 machine runs the ARM64 program.
  } kCases[] = {
      {"text", "not a program", kBadExeFormat, kBadExeFormat},
      {"empty file", "", kBadExeFormat, kBadExeFormat},
      {"ARM64 program on an x64 machine", Arm64Program(), kMachineTypeMismatch, kBadExeFormat,
       true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    if (c.only_on_x64 && NativeMachineIsArm64()) continue;
    WriteFileBytes(install_folder_ + launcher_proxy::kLauncherFileName, c.bytes);
    ::DeleteFileW(LogFile().c_str());
    EXPECT_EQ(RunProcess(ProxyExe(), ProxyCommandLine(L"tarnvale://a  b")),
              ExitCode(kExitLauncherNotStarted));
    char expected[80];
    std::snprintf(expected, sizeof(expected), "fail to start tarnvale 0x%lx : tarnvale://a  b\r\n",
                  static_cast<unsigned long>(wine ? c.wine_error : c.windows_error));
    EXPECT_EQ(ReadFileBytes(LogFile()), expected);
  }
}

TEST_F(LaunchTest, LauncherWhoseDllIsMissingStillCountsAsStarted) {
  // CreateProcessW succeeds; the loader ends the new process when it cannot find the DLL. The
  // error mode, which the proxy and then the launcher inherit, keeps Windows from showing the
  // missing-DLL message box on the way.
  InstallLauncherIn(install_folder_, BinaryFolder() + L"missing_dll_launcher.exe");
  const UINT previous_mode = ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  const DWORD exit_code = RunProcess(ProxyExe(), ProxyCommandLine(L"tarnvale://x"));
  ::SetErrorMode(previous_mode);
  EXPECT_EQ(exit_code, ExitCode(kExitLauncherStarted));
  EXPECT_EQ(ReadFileBytes(LogFile()), "");
}

TEST_F(LaunchTest, NoLauncherAnywhereGivesMinusOne) {
  DeleteInstallationRecord();
  EXPECT_EQ(RunProcess(ProxyExe(), ProxyCommandLine(L"")), ExitCode(kExitLauncherNotFound));
  EXPECT_EQ(ReadFileBytes(LogFile()), "Can't find tarnvale location \r\n");
  EXPECT_FALSE(WaitForLauncherReport(500).has_value());
}

// The proxy's caller may hand it inheritable handles (a pipe it waits on, say); the launcher, which
// may run for hours, must get none of them. The first row, the launcher started directly with
// inheritance, shows that the launcher's check sees an inherited handle.
TEST_F(LaunchTest, LauncherGetsNoneOfTheHandlesTheProxyInherited) {
  const std::wstring name =
      L"Local\\tarnvale test inheritable event " + std::to_wstring(::GetCurrentProcessId());
  SECURITY_ATTRIBUTES inheritable = {sizeof(inheritable), nullptr, TRUE};
  const base::win::ScopedHandle event(::CreateEventW(&inheritable, TRUE, FALSE, name.c_str()));
  ASSERT_TRUE(event.IsValid()) << "CreateEventW error " << ::GetLastError();
  const std::wstring value =
      std::to_wstring(reinterpret_cast<ULONG_PTR>(event.Get())) + L":" + name;
  ::SetEnvironmentVariableW(kInheritableEventVariable, value.c_str());
  const struct {
    const char* row;
    std::wstring exe;
    bool holds_event;
  } kCases[] = {
      {"the launcher started by the test", RecordingLauncherExe(), true},
      {"the launcher started by the proxy", ProxyExe(), false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.row);
    StartedProgram started =
        StartProgram(c.exe, ProxyCommandLine(L"tarnvale://x"), std::wstring(), 0, nullptr, true);
    EXPECT_TRUE(started.process.IsValid()) << "CreateProcessW error " << started.error;
    if (started.process.IsValid()) WaitForExitCode(std::move(started.process));
    const std::optional<LauncherReport> report = WaitForLauncherReport();
    EXPECT_TRUE(report.has_value()) << "no launcher started";
    // Nothing when the launcher could not tell.
    EXPECT_EQ(report ? report->holds_inheritable_event : std::nullopt,
              std::optional<bool>(c.holds_event));
  }
  ::SetEnvironmentVariableW(kInheritableEventVariable, nullptr);
}

TEST_F(LaunchTest, LauncherThatFailsAtOnceStillCountsAsStarted) {
  ::SetEnvironmentVariableW(kLauncherReportVariable, nullptr);  // The launcher exits 3.
  EXPECT_EQ(RunProcess(ProxyExe(), ProxyCommandLine(L"x")), ExitCode(kExitLauncherStarted));
  EXPECT_EQ(ReadFileBytes(LogFile()), "");
}

}  // namespace
}  // namespace test_support
