// The test installation has the real one's shape: its programs are 32-bit and run under WoW64
// beside the 64-bit proxy, and the platform reports Windows 10 (Wine's test prefix is set to it;
// Windows 11 reports 10.0 as well). Nothing here changes the machine.
#include <windows.h>

#include <string>
#include <utility>

#include "gtest/gtest.h"
#include "test_support/executable_facts.h"
#include "test_support/test_paths.h"
#include "test_support/test_processes.h"

namespace test_support {
namespace {

TEST(X86InstallationTest, PlatformReportsWindows10) {
  // GetVersionExW answers by the caller's manifest; the kernel's own figure is RtlGetVersion's.
  using RtlGetVersionFunction = LONG(WINAPI*)(RTL_OSVERSIONINFOW*);
  const auto rtl_get_version = reinterpret_cast<RtlGetVersionFunction>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
  ASSERT_NE(rtl_get_version, nullptr);
  RTL_OSVERSIONINFOW version = {};
  version.dwOSVersionInfoSize = sizeof(version);
  ASSERT_EQ(rtl_get_version(&version), 0);
  EXPECT_EQ(version.dwMajorVersion, 10u);
  EXPECT_EQ(version.dwMinorVersion, 0u);
}

TEST(X86InstallationTest, InstallationProgramsAre32BitButOneLauncher) {
  const struct {
    const wchar_t* file;
    WORD machine;
  } kCases[] = {
      {L"recording_launcher.exe", IMAGE_FILE_MACHINE_I386},
      {L"idle_program.exe", IMAGE_FILE_MACHINE_I386},
      {L"installation_record_writer.exe", IMAGE_FILE_MACHINE_I386},
      {L"missing_dll_launcher.exe", IMAGE_FILE_MACHINE_I386},
      {L"recording_launcher_x64.exe", IMAGE_FILE_MACHINE_AMD64},
      {L"TarnvaleLauncherProxy.exe", IMAGE_FILE_MACHINE_AMD64},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(c.file)));
    ExecutableFacts facts;
    ASSERT_TRUE(ReadExecutableFacts(BinaryFolder() + c.file, facts));
    EXPECT_EQ(facts.machine, c.machine);
    EXPECT_EQ(facts.is_64_bit, c.machine == IMAGE_FILE_MACHINE_AMD64);
    // Built here, nothing is signed; the package test reads the signed copy's table.
    EXPECT_EQ(facts.certificate_table_bytes, 0u);
  }
}

TEST(X86InstallationTest, The32BitProgramsRunUnderWow64) {
  base::win::ScopedHandle process = StartProgram(IdleProgramExe(), L"idle_program.exe").process;
  ASSERT_TRUE(process.IsValid()) << "a 32-bit program cannot start here (Wine needs wine32:i386)";
  BOOL wow64 = FALSE;
  EXPECT_TRUE(::IsWow64Process(process.Get(), &wow64));
  EXPECT_TRUE(wow64);
  ::TerminateProcess(process.Get(), 0);
  WaitForExitCode(std::move(process));
}

}  // namespace
}  // namespace test_support
