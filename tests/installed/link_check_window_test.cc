// TarnvaleLinkCheck started as a player starts it, with no arguments and a console of its own (as
// Explorer's double-click gives a console program): the window, looked at through screenshots
// kept under the build tree (test-artifacts/link_check_window/), its buttons pressed through the
// keyboard, and the cases where no window can be shown, which must end on their own.
//
// Under Wine, with a display of its own (scripts/wine/with_display.sh): the keys are X's
// (xdotool) and the screenshots X's (ImageMagick's import), Linux programs that Wine starts by
// their Z: path. Windows starts no such programs; there one case of its own shows that the window
// opens (comctl32 version 6 found through the manifest) and closes with its Close button.
//
// The Desktop is pointed at a scratch folder for each test (User Shell Folders), since Wine links
// the prefix's Desktop to the Linux user's home folder.
#include <windows.h>
#include <commctrl.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "base/file_attributes.h"
#include "base/utf.h"
#include "base/win/registry_key.h"
#include "base/win/scoped_handle.h"
#include "gtest/gtest.h"
#include "launcher_proxy/deep_link_log.h"
#include "launcher_proxy/shell_folder.h"
#include "link_check/exit_codes.h"
#include "link_check/program_name.h"
#include "link_check/repair.h"
#include "link_check/report_file.h"
#include "link_check/start_context.h"
#include "test_support/installation_fixture.h"
#include "test_support/link_check_run.h"
#include "test_support/registry_key.h"
#include "test_support/test_scheme.h"

namespace test_support {
namespace {

using base::Utf8ToWide;
using link_check::kExitNothingWrong;
using link_check::kExitProblemFound;
using link_check::kPlayerReportFileName;

constexpr wchar_t kWindowTitle[] = L"" LINK_CHECK_NAME;
constexpr wchar_t kShellFoldersKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

// The Windows path of a Linux one, through Wine's Z: drive.
std::wstring UnderDriveZ(const std::string& path) {
  std::wstring windows = L"Z:" + Utf8ToWide(path);
  for (wchar_t& c : windows) {
    if (c == L'/') c = L'\\';
  }
  return windows;
}

// Runs |command| in Linux's sh and returns its exit status. Wine starts a Linux program by its Z:
// path but hands back no process to wait for, so sh leaves the status in a file, which the test
// waits for (at most 60 s).
int RunHostCommand(const std::string& command) {
  static int runs = 0;
  const std::string base = TARNVALE_WINDOW_ARTIFACTS "/.host-command-" + std::to_string(++runs);
  const std::wstring status = UnderDriveZ(base + ".status");
  ::DeleteFileW(status.c_str());
  WriteFileBytes(UnderDriveZ(base + ".sh"), command + "\necho $? >'" + base + ".part' && mv '" +
                                                base + ".part' '" + base + ".status'\n");
  const StartedProgram started = StartProgram(L"Z:\\bin\\sh", Utf8ToWide("sh " + base + ".sh"));
  EXPECT_EQ(started.error, static_cast<DWORD>(ERROR_SUCCESS));
  for (int i = 0; i < 600 && !base::FileExists(status); ++i) ::Sleep(100);
  const std::string text = base::FileExists(status) ? ReadFileBytes(status) : "-1";
  ::DeleteFileW(status.c_str());
  ::DeleteFileW(UnderDriveZ(base + ".sh").c_str());
  return std::atoi(text.c_str());
}

// The visible window as test-artifacts/link_check_window/<name>.png, once it has drawn.
void Screenshot(const char* name) {
  ::Sleep(1500);
  EXPECT_EQ(RunHostCommand(std::string("import -window \"$(xdotool search --onlyvisible --name '") +
                           LINK_CHECK_NAME "' | head -n 1)\" '" TARNVALE_WINDOW_ARTIFACTS "/" +
                           name + ".png'"),
            0)
      << name;
}

// The window brought to the foreground as Windows sees it, then X's keyboard focus to it, then
// |keys| (xdotool's names, such as alt+r). Xvfb runs no window manager that would give the window
// the focus, and Wine, which keeps its own idea of the active window, now and then leaves a
// window that X focused inactive, so that it takes no key.
void PressKeys(const char* keys) {
  if (const HWND window = ::FindWindowW(nullptr, kWindowTitle)) ::SetForegroundWindow(window);
  ASSERT_EQ(RunHostCommand(std::string("xdotool search --sync --onlyvisible --name '") +
                           LINK_CHECK_NAME "' windowfocus --sync sleep 0.5 key " + keys),
            0)
      << keys;
}

// The visible top-level window of process |id| with the program's title.
HWND VisibleWindowOf(DWORD id) {
  struct Search {
    DWORD id;
    HWND found;
  } search = {id, nullptr};
  ::EnumWindows(
      [](HWND window, LPARAM parameter) -> BOOL {
        Search& search = *reinterpret_cast<Search*>(parameter);
        DWORD owner = 0;
        ::GetWindowThreadProcessId(window, &owner);
        wchar_t title[64] = {};
        ::GetWindowTextW(window, title, 64);
        if (owner != search.id || !::IsWindowVisible(window) ||
            std::wstring(title) != kWindowTitle) {
          return TRUE;
        }
        search.found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Waits (at most 30 s) for the program's window. Each button closes it, and the program shows it
// again with the button's result.
HWND WaitForWindow(const StartedProgram& program) {
  for (int i = 0; i < 300; ++i) {
    if (const HWND window = VisibleWindowOf(program.id)) return window;
    if (::WaitForSingleObject(program.process.Get(), 100) == WAIT_OBJECT_0) break;
  }
  ADD_FAILURE() << "no window";
  return nullptr;
}

// Presses |keys| in the window until |done| holds: at most three times, 5 s each. Wine takes a key
// only once it has taken the focus that xdotool gave the window, which a loaded machine can delay
// past the key. (The window a button brings is judged by what the button did, not by its handle,
// which Wine may give again to the next window.)
void PressUntil(const char* keys, const std::function<bool()>& done) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    PressKeys(keys);
    for (int i = 0; i < 50; ++i) {
      if (done()) return;
      ::Sleep(100);
    }
  }
  ADD_FAILURE() << "the window took no " << keys;
}

// Ends the program when a test stops early, so that its window cannot take the next test's keys.
struct EndedOnReturn {
  const StartedProgram& program;
  ~EndedOnReturn() {
    if (program.process.IsValid()) ::TerminateProcess(program.process.Get(), 1);
  }
};

bool Exited(const StartedProgram& program) {
  return ::WaitForSingleObject(program.process.Get(), 0) == WAIT_OBJECT_0;
}

std::wstring LocalTarnvaleFolder() {
  wchar_t local_app_data[launcher_proxy::kLogFolderBufferChars] = {};
  EXPECT_TRUE(launcher_proxy::GetShellFolderPath(CSIDL_LOCAL_APPDATA, local_app_data));
  return std::wstring(local_app_data) + L"\\tarnvale\\";
}

std::vector<std::wstring> UndoFiles() {
  std::vector<std::wstring> files;
  WIN32_FIND_DATAW found = {};
  const std::wstring folder = LocalTarnvaleFolder();
  base::win::ScopedObject<base::win::FindHandleTraits> search(
      ::FindFirstFileW((folder + L"TarnvaleLinkCheck-undo-*.reg").c_str(), &found));
  if (!search.IsValid()) return files;
  do {
    files.push_back(folder + found.cFileName);
  } while (::FindNextFileW(search.Get(), &found));
  return files;
}

// The text report as Save report writes it: the byte-order mark, then the report's first line.
void ExpectTextReport(const std::wstring& path) {
  ASSERT_TRUE(base::FileExists(path)) << base::WideToUtf8(path);
  EXPECT_EQ(ReadFileBytes(path).rfind("\xEF\xBB\xBFTarnvale link check ", 0), 0u);
}

class LinkCheckWindowTest : public InstallationFixture {
 protected:
  void SetUp() override {
    InstallationFixture::SetUp();
    if (ChangesRefused()) return;
    if (!RunningUnderWine()) GTEST_SKIP() << "X's keys and screenshots: Wine only";
    saved_desktop_ = ReadRegistryString(HKEY_CURRENT_USER, kShellFoldersKey, L"Desktop");
    desktop_ = ScratchFolder() + L"Desktop\\";
    MakeFolders(desktop_);
    PointDesktopAt(desktop_);
    recorded_ = ScratchFolder() + L"recorded install\\";
  }
  void TearDown() override {
    if (!saved_desktop_.value.empty()) {
      WriteDesktopValue(saved_desktop_.type, saved_desktop_.value);
    }
    InstallationFixture::TearDown();
  }

  static void WriteDesktopValue(DWORD type, const std::wstring& folder) {
    base::win::RegistryKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, kShellFoldersKey, KEY_SET_VALUE), ERROR_SUCCESS);
    ASSERT_EQ(key.WriteString(L"Desktop", folder, type), ERROR_SUCCESS);
  }
  static void PointDesktopAt(const std::wstring& folder) {
    WriteDesktopValue(REG_EXPAND_SZ, folder.substr(0, folder.size() - 1));
  }

  // As Explorer starts a console program: a console of its own, no arguments.
  static StartedProgram StartAsDoubleClicked() {
    StartedProgram program =
        StartProgram(LinkCheckExe(), L"TarnvaleLinkCheck.exe", std::wstring(), CREATE_NEW_CONSOLE);
    EXPECT_TRUE(program.process.IsValid()) << "CreateProcessW error " << program.error;
    return program;
  }

  std::wstring DesktopReport() const { return desktop_ + kPlayerReportFileName; }

  RegistryString saved_desktop_;
  std::wstring desktop_;
  std::wstring recorded_;
};

TEST_F(LinkCheckWindowTest, IntactMachineSavesTheReportOnTheDesktop) {
  RegisterSchemeFor(HKEY_LOCAL_MACHINE, ProxyExe());
  RegisterSettingsFor(HKEY_LOCAL_MACHINE, ProxyExe());
  InstallRecordedLauncher(recorded_);
  StartedProgram program = StartAsDoubleClicked();
  const EndedOnReturn ended{program};
  ASSERT_NE(WaitForWindow(program), nullptr);
  Screenshot("intact");
  PressUntil("alt+s", [&] { return base::FileExists(DesktopReport()); });
  ASSERT_NE(WaitForWindow(program), nullptr);
  Screenshot("intact-saved");
  ExpectTextReport(DesktopReport());
  PressUntil("alt+c", [&] { return Exited(program); });
  EXPECT_EQ(WaitForExitCode(std::move(program.process), 30000), ExitCode(kExitNothingWrong));
}

TEST_F(LinkCheckWindowTest, BrokenMachineIsRepairedFromTheWindow) {
  // The proxy installed beside the launcher, in the recorded folder, and registered nowhere.
  InstallRecordedLauncher(recorded_);
  const std::wstring proxy = recorded_ + link_check::kProxyFileName;
  ASSERT_TRUE(::CopyFileW(ProxyExe().c_str(), proxy.c_str(), FALSE));
  StartedProgram program = StartAsDoubleClicked();
  const EndedOnReturn ended{program};
  ASSERT_NE(WaitForWindow(program), nullptr);
  Screenshot("broken");
  EXPECT_TRUE(UndoFiles().empty());
  PressUntil("alt+r", [] { return !UndoFiles().empty(); });
  ASSERT_NE(WaitForWindow(program), nullptr);
  Screenshot("broken-repaired");
  ExpectRegistrationFor(proxy, HKEY_CURRENT_USER);
  EXPECT_EQ(UndoFiles().size(), 1u);
  PressUntil("alt+c", [&] { return Exited(program); });
  EXPECT_EQ(WaitForExitCode(std::move(program.process), 30000), ExitCode(kExitNothingWrong));
}

TEST_F(LinkCheckWindowTest, MissingDesktopSavesTheReportInLocalAppData) {
  PointDesktopAt(ScratchFolder() + L"no such Desktop\\");
  StartedProgram program = StartAsDoubleClicked();
  const EndedOnReturn ended{program};
  ASSERT_NE(WaitForWindow(program), nullptr);
  const std::wstring report = LocalTarnvaleFolder() + kPlayerReportFileName;
  PressUntil("alt+s", [&] { return base::FileExists(report); });
  ASSERT_NE(WaitForWindow(program), nullptr);
  Screenshot("missing-desktop-saved");
  ExpectTextReport(report);
  PressUntil("alt+c", [&] { return Exited(program); });
  EXPECT_EQ(WaitForExitCode(std::move(program.process), 30000), ExitCode(kExitProblemFound));
}

struct WindowStationTraits {
  using Value = HWINSTA;
  static Value None() { return nullptr; }
  static bool IsValid(Value value) { return value != nullptr; }
  static void Close(Value value) { ::CloseWindowStation(value); }
};
struct DesktopTraits {
  using Value = HDESK;
  static Value None() { return nullptr; }
  static bool IsValid(Value value) { return value != nullptr; }
  static void Close(Value value) { ::CloseDesktop(value); }
};

// As a service would start it: in a window station of its own, which is not interactive, with a
// desktop in it; the station and desktop live until the program has ended.
struct NonInteractiveStart {
  base::win::ScopedObject<WindowStationTraits> station;
  base::win::ScopedObject<DesktopTraits> desktop;
  StartedProgram program;
};
void StartWithoutInteractiveDesktop(NonInteractiveStart& start) {
  start.station.Reset(
      ::CreateWindowStationW(L"TarnvaleLinkCheckTest", 0, WINSTA_ALL_ACCESS, nullptr));
  ASSERT_TRUE(start.station.IsValid()) << ::GetLastError();
  const HWINSTA own = ::GetProcessWindowStation();
  ASSERT_TRUE(::SetProcessWindowStation(start.station.Get()));
  start.desktop.Reset(::CreateDesktopW(L"Default", nullptr, nullptr, 0, GENERIC_ALL, nullptr));
  ::SetProcessWindowStation(own);
  ASSERT_TRUE(start.desktop.IsValid());
  std::wstring command_line = L"TarnvaleLinkCheck.exe";
  wchar_t desktop[] = L"TarnvaleLinkCheckTest\\Default";
  STARTUPINFOW startup_info = {};
  startup_info.cb = sizeof(startup_info);
  startup_info.lpDesktop = desktop;
  PROCESS_INFORMATION process_info = {};
  ASSERT_TRUE(::CreateProcessW(LinkCheckExe().c_str(), &command_line[0], nullptr, nullptr, FALSE,
                               CREATE_NEW_CONSOLE, nullptr, nullptr, &startup_info, &process_info))
      << ::GetLastError();
  start.program.process.Reset(process_info.hProcess);
  start.program.thread.Reset(process_info.hThread);
  start.program.id = process_info.dwProcessId;
}

// Where no window can be shown, the report is written, the program ends by itself (here within
// 30 s, else the wait fails the test) and its exit code is the console report's: the machine here
// has no registration, a problem. (A machine without version 6 of the common controls takes the
// same way out; Wine cannot be made to lack it: its DLL override does not reach the copy that the
// manifest's dependency loads.)
TEST_F(LinkCheckWindowTest, WithoutAWindowTheReportIsSavedAndNothingWaits) {
  {
    SCOPED_TRACE("no interactive desktop");
    NonInteractiveStart start;
    StartWithoutInteractiveDesktop(start);
    if (start.program.process.IsValid()) {
      EXPECT_EQ(WaitForExitCode(std::move(start.program.process), 30000),
                ExitCode(kExitProblemFound));
    }
    ExpectTextReport(DesktopReport());
    ::DeleteFileW(DesktopReport().c_str());
  }
  {
    // No window and no file: a script that reads the report from its own console program keeps
    // today's console report.
    SCOPED_TRACE("output redirected");
    const std::wstring output = ScratchFolder() + L"output.txt";
    SECURITY_ATTRIBUTES inheritable = {sizeof(inheritable), nullptr, TRUE};
    base::win::ScopedHandle file(::CreateFileW(output.c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                               &inheritable, CREATE_ALWAYS, 0, nullptr));
    ASSERT_TRUE(file.IsValid());
    const StandardOutput to_file = {file.Get(), file.Get()};
    StartedProgram program = StartProgram(LinkCheckExe(), L"TarnvaleLinkCheck.exe", std::wstring(),
                                          CREATE_NEW_CONSOLE, &to_file);
    EXPECT_EQ(WaitForExitCode(std::move(program.process), 30000), ExitCode(kExitProblemFound));
    file.Reset();
    EXPECT_EQ(ReadFileBytes(output).rfind("Tarnvale link check ", 0), 0u);
    EXPECT_FALSE(base::PathExists(DesktopReport()));
  }
}

// Windows' own comctl32: the manifest's version 6, with TaskDialogIndirect, where the program
// takes it from the system folder only. Closed by the task dialog's own message for a button.
class LinkCheckWindowOnWindowsTest : public InstallationFixture {};

TEST_F(LinkCheckWindowOnWindowsTest, DoubleClickedShowsTheTaskDialog) {
  if (ChangesRefused()) return;
  if (RunningUnderWine()) GTEST_SKIP() << "under Wine, LinkCheckWindowTest presses its keys";
  if (!link_check::HasInteractiveDesktop()) GTEST_SKIP() << "no interactive desktop here";
  StartedProgram program =
      StartProgram(LinkCheckExe(), L"TarnvaleLinkCheck.exe", std::wstring(), CREATE_NEW_CONSOLE);
  ASSERT_TRUE(program.process.IsValid()) << "CreateProcessW error " << program.error;
  const HWND window = WaitForWindow(program);
  ASSERT_NE(window, nullptr);
  ::PostMessageW(window, TDM_CLICK_BUTTON, IDCLOSE, 0);
  EXPECT_EQ(WaitForExitCode(std::move(program.process), 30000), ExitCode(kExitProblemFound));
}

}  // namespace
}  // namespace test_support
