// The launcher beside the running main application (Tarnvale.exe) comes first; stand-in programs
// play the main application, started from folders of the test's choosing.
#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "base/win/scoped_handle.h"
#include "gtest/gtest.h"
#include "launcher_proxy/process_trust.h"
#include "test_support/installation_fixture.h"
#include "test_support/stand_in_processes.h"

namespace test_support {
namespace {

using base::win::ScopedHandle;
using launcher_proxy::kExitLauncherStarted;
using launcher_proxy::kMainProcessName;

class RunningProcessLookupTest : public InstallationFixture {
 protected:
  void SetUpMachine() override {
    recorded_ = ScratchFolder() + L"recorded install\\";
    InstallRecordedLauncher(recorded_);
  }

  void TearDown() override {
    stand_ins_.StopAll();
    InstallationFixture::TearDown();
  }

  // Starts the idle program as |folder|\|file_name|; returns its process id, or 0.
  DWORD StartStandIn(const std::wstring& folder, const std::wstring& file_name) {
    MakeFolders(folder);
    const std::wstring exe = folder + file_name;
    EXPECT_TRUE(::CopyFileW(IdleProgramExe().c_str(), exe.c_str(), FALSE));
    return stand_ins_.Start(exe);
  }

  // The folder of the launcher that one run of the proxy started.
  std::wstring LauncherFolderOfOneRun() {
    EXPECT_EQ(RunProcess(ProxyExe(), ProxyCommandLine(L"tarnvale://x"), ScratchFolder()),
              ExitCode(kExitLauncherStarted));
    return LauncherFolderOfTheReport();
  }

  // The folder of the launcher that reported its start, once it has.
  std::wstring LauncherFolderOfTheReport() {
    const std::optional<LauncherReport> report = WaitForLauncherReport();
    if (!report) return L"(no launcher started)";
    return report->image.substr(0, report->image.find_last_of(L'\\') + 1);
  }

  // Tarnvale.exe, a copy of the idle program not yet started, in the scratch folder's |folder|
  // with a launcher beside it; returns its path.
  std::wstring PlaceApplicationBesideALauncher(const std::wstring& folder) {
    const std::wstring running = ScratchFolder() + folder + L"\\";
    InstallLauncherIn(running);
    const std::wstring exe = running + kMainProcessName;
    EXPECT_TRUE(::CopyFileW(IdleProgramExe().c_str(), exe.c_str(), FALSE));
    return exe;
  }

  std::wstring recorded_;
  StandInProcesses stand_ins_;
};

TEST_F(RunningProcessLookupTest, LauncherBesideTheRunningMainApplicationWinsOverTheRecord) {
  // The main application is 32-bit, as the installation's is; so is the launcher beside it,
  // but for one row. Which names match is process_name_test's table; here, one name in capitals
  // shows that the snapshot's own spelling is lowered too, which no in-process case can: the
  // test program's name is lower-case.
  const struct {
    const wchar_t* name;
    std::wstring launcher;
  } kCases[] = {
      {L"TARNVALE.EXE", RecordingLauncherExe()},
      {L"Tarnvale.exe", RecordingLauncher64Exe()},
  };
  int row = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "row " << row << ": " << c.name);
    // Only this row's main application runs, or the snapshot could list an earlier one first.
    stand_ins_.StopAll();
    const std::wstring running = ScratchFolder() + L"running " + std::to_wstring(row++) + L"\\";
    InstallLauncherIn(running, c.launcher);
    ASSERT_NE(StartStandIn(running, c.name), 0u);
    EXPECT_EQ(LauncherFolderOfOneRun(), running);
  }
}

TEST_F(RunningProcessLookupTest, ProcessWhoseNameOnlyContainsTheMainApplicationNameIsNotFollowed) {
  // The whole-name rule, for the snapshot's names and the image path's, is process_name_test's.
  const std::wstring running = ScratchFolder() + L"running MyTarnvale\\";
  InstallLauncherIn(running);
  ASSERT_NE(StartStandIn(running, L"MyTarnvale.exe"), 0u);
  EXPECT_EQ(LauncherFolderOfOneRun(), recorded_);
}

TEST_F(RunningProcessLookupTest, WithoutALauncherBesideItTheRecordIsUsed) {
  ASSERT_NE(StartStandIn(ScratchFolder() + L"bare app\\", kMainProcessName), 0u);
  InstallLauncherIn(ScratchFolder());  // The proxy's current directory: never a candidate.
  EXPECT_EQ(LauncherFolderOfOneRun(), recorded_);
}

TEST_F(RunningProcessLookupTest, ProcessWhoseImagePathNamesAnotherProgramIsNotFollowed) {
  // The snapshot lists Tarnvale.exe, but its image path, as the proxy reads it, names another
  // program beside which a launcher waits: the proxy must not start that launcher.
  const std::wstring real = ScratchFolder() + L"listed app\\";
  const std::wstring other = ScratchFolder() + L"other program\\";
  InstallLauncherIn(other);
  MakeFolders(real);
  const std::wstring exe = real + kMainProcessName;
  ASSERT_TRUE(::CopyFileW((BinaryFolder() + L"misnamed_app.exe").c_str(), exe.c_str(), FALSE));
  const std::wstring ready = ScratchFolder() + L"ready";
  ScopedHandle process =
      StartProgram(exe, L"\"" + exe + L"\" \"" + other + L"notepad.exe\" \"" + ready + L"\"")
          .process;
  ASSERT_TRUE(process.IsValid());
  stand_ins_.Adopt(std::move(process));
  for (int i = 0; i < 1000 && !PathExists(ready); ++i) ::Sleep(10);
  ASSERT_TRUE(PathExists(ready)) << "the stand-in did not get ready";
  // Under Wine the proxy reads the rewritten path; where Windows reads the real one instead, there
  // is no launcher beside it. Either way the recorded installation is the one started.
  EXPECT_EQ(LauncherFolderOfOneRun(), recorded_);
}

// The test's own token, opened to make a new primary token from.
ScopedHandle OpenOwnTokenToDerive() {
  ScopedHandle own;
  ::OpenProcessToken(::GetCurrentProcess(),
                     TOKEN_DUPLICATE | TOKEN_QUERY | TOKEN_ADJUST_DEFAULT | TOKEN_ASSIGN_PRIMARY,
                     own.Receive());
  return own;
}

// A process started with a token of the test's making, and its first thread.
struct StartedProcess {
  ScopedHandle process;
  ScopedHandle thread;
};

// Starts |exe| with |command_line| and |token|, one derived from the test's own, so no privilege
// is needed; |flags| as CreateProcessAsUserW takes them. Invalid handles when the platform does
// not allow it.
StartedProcess StartWithToken(HANDLE token, const std::wstring& exe, std::wstring command_line,
                              DWORD flags = 0) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  StartedProcess started;
  if (::CreateProcessAsUserW(token, exe.c_str(), &command_line[0], nullptr, nullptr, FALSE, flags,
                             nullptr, nullptr, &startup, &info)) {
    started.process.Reset(info.hProcess);
    started.thread.Reset(info.hThread);
  }
  return started;
}

// The test's own token with its integrity level set to |level| (a SECURITY_MANDATORY_*_RID):
// lowered, as a sandboxed or a non-elevated program runs. Invalid when the platform does not
// allow it.
ScopedHandle OwnTokenAtIntegrity(DWORD level) {
  const ScopedHandle own = OpenOwnTokenToDerive();
  ScopedHandle lowered;
  if (!own.IsValid() || !::DuplicateTokenEx(own.Get(), 0, nullptr, SecurityImpersonation,
                                            TokenPrimary, lowered.Receive())) {
    return ScopedHandle();
  }
  SID_IDENTIFIER_AUTHORITY label_authority = SECURITY_MANDATORY_LABEL_AUTHORITY;
  PSID level_sid = nullptr;
  if (!::AllocateAndInitializeSid(&label_authority, 1, level, 0, 0, 0, 0, 0, 0, 0, &level_sid)) {
    return ScopedHandle();
  }
  TOKEN_MANDATORY_LABEL label = {};
  label.Label.Attributes = SE_GROUP_INTEGRITY;
  label.Label.Sid = level_sid;
  const BOOL set = ::SetTokenInformation(lowered.Get(), TokenIntegrityLevel, &label,
                                         sizeof(label) + ::GetLengthSid(level_sid));
  ::FreeSid(level_sid);
  return set ? std::move(lowered) : ScopedHandle();
}

std::wstring Quoted(const std::wstring& exe) { return L"\"" + exe + L"\""; }

// Starts |exe| with the test's own token lowered to low integrity, as a sandboxed program runs;
// invalid when the platform does not allow it.
ScopedHandle StartAtLowIntegrity(const std::wstring& exe) {
  const ScopedHandle low = OwnTokenAtIntegrity(SECURITY_MANDATORY_LOW_RID);
  if (!low.IsValid()) return ScopedHandle();
  return StartWithToken(low.Get(), exe, Quoted(exe)).process;
}

// Starts |exe| with a restricted version of the test's own token, at the same integrity level.
// Its restricting SIDs are those a sandbox's limited token keeps (the user's, Everyone, Users and
// RESTRICTED), which still let it open its own image and the system's DLLs; invalid when the
// platform does not allow it.
ScopedHandle StartRestricted(const std::wstring& exe) {
  const ScopedHandle own = OpenOwnTokenToDerive();
  DWORD bytes = 0;
  std::vector<void*> user(64);  // TOKEN_USER holds a pointer into its own buffer.
  if (!own.IsValid() ||
      !::GetTokenInformation(own.Get(), TokenUser, user.data(),
                             static_cast<DWORD>(user.size() * sizeof(void*)), &bytes)) {
    return ScopedHandle();
  }
  const WELL_KNOWN_SID_TYPE kKept[] = {WinWorldSid, WinBuiltinUsersSid, WinRestrictedCodeSid};
  BYTE sids[ARRAYSIZE(kKept)][SECURITY_MAX_SID_SIZE];
  SID_AND_ATTRIBUTES restricting[ARRAYSIZE(kKept) + 1] = {
      {reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, 0}};
  for (size_t i = 0; i < ARRAYSIZE(kKept); ++i) {
    DWORD size = SECURITY_MAX_SID_SIZE;
    if (!::CreateWellKnownSid(kKept[i], nullptr, sids[i], &size)) return ScopedHandle();
    restricting[i + 1] = {sids[i], 0};
  }
  ScopedHandle restricted;
  if (!::CreateRestrictedToken(own.Get(), 0, 0, nullptr, 0, nullptr, ARRAYSIZE(restricting),
                               restricting, restricted.Receive())) {
    return ScopedHandle();
  }
  return StartWithToken(restricted.Get(), exe, Quoted(exe)).process;
}

// The ids of every process a new snapshot lists under the main application's name, in the
// snapshot's order. Written apart from the proxy's own loop, which it checks.
std::vector<DWORD> SnapshotIdsOfMainApplication() {
  std::vector<DWORD> ids;
  const ScopedHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot.IsValid()) return ids;
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  for (BOOL more = ::Process32FirstW(snapshot.Get(), &entry); more;
       more = ::Process32NextW(snapshot.Get(), &entry)) {
    if (::CompareStringOrdinal(entry.szExeFile, -1, kMainProcessName, -1, TRUE) == CSTR_EQUAL) {
      ids.push_back(entry.th32ProcessID);
    }
  }
  return ids;
}

DWORD IntegrityLevelOf(HANDLE process) {
  launcher_proxy::ProcessTrust trust;
  return launcher_proxy::ReadProcessTrust(process, trust) ? trust.integrity_level : 0xFFFFFFFF;
}

TEST_F(RunningProcessLookupTest, LowerIntegrityMainApplicationIsNotFollowed) {
  ScopedHandle process = StartAtLowIntegrity(PlaceApplicationBesideALauncher(L"low app"));
  // Wine gives every process the same integrity level, whatever its token was set to.
  const bool lowered = process.IsValid() &&
                       IntegrityLevelOf(process.Get()) < IntegrityLevelOf(::GetCurrentProcess());
  stand_ins_.Adopt(std::move(process));
  if (!lowered) {
    GTEST_SKIP() << "this system cannot start a program below the test's integrity level"
                 << (RunningUnderWine() ? " (Wine gives every process the same level)" : "");
  }
  EXPECT_EQ(LauncherFolderOfOneRun(), recorded_);
}

// The case an elevated test run otherwise never meets: the proxy started as a user's programs
// are, at medium integrity, while Tarnvale.exe runs elevated. The proxy may not read the
// application's memory then, and must still find the launcher beside it with the limited rights.
TEST_F(RunningProcessLookupTest, ElevatedMainApplicationIsFollowedByAProxyAtMediumIntegrity) {
  if (IntegrityLevelOf(::GetCurrentProcess()) < SECURITY_MANDATORY_HIGH_RID) {
    GTEST_SKIP() << "the test does not run elevated, so there is no higher level to start at";
  }
  const std::wstring running = ScratchFolder() + L"elevated app\\";
  InstallLauncherIn(running);
  ASSERT_NE(StartStandIn(running, kMainProcessName), 0u);
  const ScopedHandle medium = OwnTokenAtIntegrity(SECURITY_MANDATORY_MEDIUM_RID);
  ASSERT_TRUE(medium.IsValid());
  StartedProcess proxy =
      StartWithToken(medium.Get(), ProxyExe(), ProxyCommandLine(L"tarnvale://x"), CREATE_SUSPENDED);
  ASSERT_TRUE(proxy.process.IsValid());
  if (IntegrityLevelOf(proxy.process.Get()) != SECURITY_MANDATORY_MEDIUM_RID) {
    ::TerminateProcess(proxy.process.Get(), 1);
    GTEST_SKIP() << "this system cannot start a program below the test's integrity level"
                 << (RunningUnderWine() ? " (Wine gives every process the same level)" : "");
  }
  ::ResumeThread(proxy.thread.Get());
  EXPECT_EQ(WaitForExitCode(std::move(proxy.process)), ExitCode(kExitLauncherStarted));
  EXPECT_EQ(LauncherFolderOfTheReport(), running);
}

// The token is restricted because the test made it so, with restricting SIDs; what the proxy's
// own reading of tokens says is what is tested. Windows only: the Windows CI job fails when this
// skips (.github/windows_tests.ps1).
TEST_F(RunningProcessLookupTest, MainApplicationWithARestrictedTokenIsNotFollowed) {
  if (RunningUnderWine()) {
    // Wine makes the token, but its IsTokenRestricted answers no for every token, and
    // GetTokenInformation(TokenRestrictedSids) fails: no reader can see the restriction there.
    GTEST_SKIP() << "Wine's IsTokenRestricted answers no for every token, restricted or not";
  }
  ScopedHandle process = StartRestricted(PlaceApplicationBesideALauncher(L"restricted app"));
  ASSERT_TRUE(process.IsValid()) << "cannot start a program with a restricted token, error "
                                 << ::GetLastError();
  const HANDLE running_process = process.Get();  // Owned by stand_ins_ until the test ends.
  stand_ins_.Adopt(std::move(process));
  EXPECT_EQ(LauncherFolderOfOneRun(), recorded_);
  // Still running, so the proxy saw it and refused it rather than finding no Tarnvale.exe.
  EXPECT_EQ(::WaitForSingleObject(running_process, 0), static_cast<DWORD>(WAIT_TIMEOUT));
}

TEST_F(RunningProcessLookupTest, OnlyTheFirstMainApplicationInTheSnapshotIsAsked) {
  const std::wstring without_launcher = ScratchFolder() + L"first\\";
  const std::wstring with_launcher = ScratchFolder() + L"second\\";
  const DWORD first = StartStandIn(without_launcher, kMainProcessName);
  InstallLauncherIn(with_launcher);
  const DWORD second = StartStandIn(with_launcher, kMainProcessName);
  ASSERT_NE(first, 0u);
  ASSERT_NE(second, 0u);
  // Whichever the snapshot lists first decides; the other one is never tried. The test's own
  // walk of a snapshot says which that is.
  const std::vector<DWORD> listed = SnapshotIdsOfMainApplication();
  const auto position = [&listed](DWORD id) {
    return std::find(listed.begin(), listed.end(), id) - listed.begin();
  };
  ASSERT_LT(position(first), static_cast<ptrdiff_t>(listed.size()));
  ASSERT_LT(position(second), static_cast<ptrdiff_t>(listed.size()));
  const bool launcher_listed_first = position(second) < position(first);
  EXPECT_EQ(LauncherFolderOfOneRun(), launcher_listed_first ? with_launcher : recorded_);
}

TEST_F(RunningProcessLookupTest, ImagePathLongerThanTheBufferIsNotCutToAnAncestor) {
  // Tarnvale.exe nested until its path passes 260 characters, with a launcher in every folder on
  // the way: an image path cut short to fit would name one of them. Paths that long need the
  // "\\?\" form, which the shell's folder helpers do not take, so the test builds them itself.
  const std::wstring kLongForm = L"\\\\?\\";
  std::vector<std::wstring> levels;
  for (std::wstring folder = ScratchFolder(); folder.size() < 280;) {
    folder += std::wstring(40, L'b') + L"\\";
    levels.push_back(kLongForm + folder);
  }
  const std::wstring app = levels.back() + kMainProcessName;
  for (const std::wstring& level : levels) {
    ASSERT_TRUE(::CreateDirectoryW(level.c_str(), nullptr));
    ASSERT_TRUE(::CopyFileW(RecordingLauncherExe().c_str(),
                            (level + launcher_proxy::kLauncherFileName).c_str(), FALSE));
  }
  ASSERT_TRUE(::CopyFileW(IdleProgramExe().c_str(), app.c_str(), FALSE));

  StartedProgram started = StartProgram(app, kMainProcessName);
  if (!started.process.IsValid()) {
    // Wine, and Windows without long-path support, cannot start a program from such a path.
    GTEST_SKIP() << "this system cannot start a program from a path that long";
  }
  stand_ins_.Adopt(std::move(started.process));
  EXPECT_EQ(LauncherFolderOfOneRun(), recorded_);
}

}  // namespace
}  // namespace test_support
