// The test installation has the real one's shape: its programs are 32-bit and run under WoW64
// beside the 64-bit proxy, and the platform reports Windows 10 (Wine's test prefix is set to it;
// Windows 11 reports 10.0 as well). Nothing here changes the machine.
#include <windows.h>

#include <cstring>
#include <string>
#include <utility>

#include "gtest/gtest.h"
#include "test_support/test_files.h"
#include "test_support/test_processes.h"

namespace test_support {
namespace {

// The machine field of an executable's file header, or 0.
WORD ImageMachine(const std::wstring& path) {
  const std::string bytes = ReadFileBytes(path);
  IMAGE_DOS_HEADER dos = {};
  if (bytes.size() < sizeof(dos)) return 0;
  std::memcpy(&dos, bytes.data(), sizeof(dos));
  const size_t header = static_cast<size_t>(dos.e_lfanew) + sizeof(DWORD);
  if (dos.e_magic != IMAGE_DOS_SIGNATURE || bytes.size() < header + sizeof(IMAGE_FILE_HEADER)) {
    return 0;
  }
  IMAGE_FILE_HEADER file = {};
  std::memcpy(&file, bytes.data() + header, sizeof(file));
  return file.Machine;
}

TEST(X86InstallationTest, PlatformReportsWindows10) {
  // GetVersionExW answers by the caller's manifest; the kernel's own figure is RtlGetVersion's.
  using RtlGetVersionFunction = LONG(WINAPI*)(RTL_OSVERSIONINFOW*);
  const auto rtl_get_version = reinterpret_cast<RtlGetVersionFunction>(reinterpret_cast<void*>(
      ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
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
    EXPECT_EQ(ImageMachine(BinaryFolder() + c.file), c.machine);
  }
}

TEST(X86InstallationTest, The32BitProgramsRunUnderWow64) {
  base::win::ScopedHandle process = StartProcess(IdleProgramExe(), L"idle_program.exe");
  ASSERT_TRUE(process.IsValid()) << "a 32-bit program cannot start here (Wine needs wine32:i386)";
  BOOL wow64 = FALSE;
  EXPECT_TRUE(::IsWow64Process(process.Get(), &wow64));
  EXPECT_TRUE(wow64);
  ::TerminateProcess(process.Get(), 0);
  WaitForExitCode(std::move(process));
}

}  // namespace
}  // namespace test_support
