// The installer package end to end: installed with msiexec, links opened through the shell as a
// browser hands them over (ShellExecuteExW, verb "open"), the proxy started by the shell and the
// recording launcher installed beside it; then uninstalled.
//
// It installs into the machine's own %ProgramFiles(x86)%\tarnvale\ and registers the scheme in
// HKLM, so it refuses to start when the scheme, the product or that folder are already there, and
// removes only what it created: run it on a disposable machine or Wine prefix.
#include <windows.h>
#include <msi.h>
#include <objbase.h>
#include <shellapi.h>

#include <cwchar>
#include <string>
#include <vector>

#include "base/win/scoped_handle.h"
#include "gtest/gtest.h"
#include "test_support/machine_state.h"
#include "test_support/shell_open.h"
#include "launcher_proxy/utf8.h"
#include "test_support/registry_key.h"
#include "test_support/scheme_names.h"
#include "test_support/installation_test.h"

namespace test_support {
namespace {

using launcher_proxy::kExitLauncherNotFound;
using launcher_proxy::kExitLauncherStarted;
using launcher_proxy::WideToUtf8;

const wchar_t kUpgradeCode[] = L"{3B8E5F21-7A64-4C09-8D2E-91F4A6C0B753}";
const wchar_t kProxyName[] = L"TarnvaleLauncherProxy.exe";
const wchar_t kTemplateProxyPath[] = L"C:\\\\Path\\\\To\\\\TarnvaleLauncherProxy.exe";

std::wstring PackagePath() { return BinaryFolder() + TARNVALE_PACKAGE_FILE_NAME; }
std::wstring PackageScratchFolder() { return ScratchFolder() + L"package test\\"; }

std::wstring SystemExe(const wchar_t* name) {
  wchar_t folder[MAX_PATH] = {};
  ::GetSystemDirectoryW(folder, MAX_PATH);
  return std::wstring(folder) + L"\\" + name;
}

struct RegistryString {
  LSTATUS status = ERROR_FILE_NOT_FOUND;
  DWORD type = REG_NONE;
  std::wstring value;
};

RegistryString ReadString(HKEY root, const std::wstring& path, const wchar_t* name) {
  RegistryString result;
  base::win::ScopedRegistryKey key;
  result.status =
      ::RegOpenKeyExW(root, path.c_str(), 0, KEY_READ | KEY_WOW64_64KEY, key.Receive());
  if (result.status != ERROR_SUCCESS) return result;
  wchar_t buffer[4096] = {};
  DWORD bytes = sizeof(buffer) - sizeof(wchar_t);
  result.status = ::RegQueryValueExW(key.Get(), name, nullptr, &result.type,
                                     reinterpret_cast<BYTE*>(buffer), &bytes);
  if (result.status == ERROR_SUCCESS) result.value.assign(buffer, wcsnlen(buffer, bytes / 2));
  return result;
}

// Products installed from any build of this package.
std::vector<std::wstring> InstalledProducts() {
  std::vector<std::wstring> products;
  wchar_t code[39] = {};
  for (DWORD i = 0; ::MsiEnumRelatedProductsW(kUpgradeCode, 0, i, code) == ERROR_SUCCESS; ++i) {
    products.push_back(code);
  }
  return products;
}

// The msiexec log as text: UTF-16 with a byte-order mark is shown as UTF-8, 8-bit text as it is.
std::string LogText(const std::wstring& path) {
  std::string bytes = ReadFileBytes(path);
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    bytes = WideToUtf8(std::wstring(reinterpret_cast<const wchar_t*>(bytes.data() + 2),
                              (bytes.size() - 2) / 2));
  }
  if (bytes.empty()) return "(msiexec wrote no log)";
  const size_t kTail = 100000;
  return bytes.size() > kTail ? "...\n" + bytes.substr(bytes.size() - kTail) : bytes;
}

// Runs msiexec with |arguments| and a verbose log; on failure the test output shows its exit
// code and the log.
bool Msiexec(const std::wstring& arguments) {
  MakeFolders(PackageScratchFolder());
  const std::wstring log = PackageScratchFolder() + L"msiexec.log";
  ::DeleteFileW(log.c_str());
  const std::wstring command_line = L"msiexec.exe " + arguments + L" /qn /l*v \"" + log + L"\"";
  const DWORD code = RunProcess(SystemExe(L"msiexec.exe"), command_line);
  EXPECT_EQ(code, static_cast<DWORD>(ERROR_SUCCESS))
      << WideToUtf8(command_line) << "\nmsiexec exit code " << code << "; its log:\n"
      << LogText(log);
  return code == ERROR_SUCCESS;
}

// True when the PE file's certificate table is not empty.
bool HasSignature(const std::string& image) {
  if (image.size() < 0x40) return false;
  const DWORD pe = *reinterpret_cast<const DWORD*>(image.data() + 0x3C);
  // Signature, file header (20 bytes), then the PE32+ optional header: data directory 4 at 144.
  const size_t entry = pe + 4 + 20 + 144;
  return entry + 8 <= image.size() && *reinterpret_cast<const DWORD*>(image.data() + entry + 4);
}

// What the tests created on the machine, so that only that is removed at the end.
struct MachineState {
  bool checked = false;  // nothing the tests would change was there before them
  bool installed = false;
  std::wstring install_folder;  // where the installed proxy is, while installed
  std::vector<std::wstring> created_folders;  // removed at the end, the first last
  bool created_per_user_scheme = false;
} g_state;

bool InstallPackage(const std::wstring& properties = std::wstring()) {
  if (!Msiexec(L"/i \"" + PackagePath() + L"\"" + properties)) return false;
  g_state.installed = true;
  return true;
}

bool UninstallPackage() {
  const bool ok = Msiexec(L"/x \"" + PackagePath() + L"\"");
  if (ok) g_state.installed = false;
  return ok;
}

// Checks the machine before anything is changed and cleans up what the tests made after them.
class PackageEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    ASSERT_TRUE(PathExists(PackagePath()))
        << "no package beside the tests: build the default target";
    // On Windows only where asked and elevated; never over state that was there before.
    const MachineChangeDecision& decision = MachineChangesForThisRun();
    if (decision.outcome == MachineChangeDecision::Outcome::kSkipped) {
      GTEST_SKIP() << decision.reason;
    }
    ASSERT_EQ(decision.outcome, MachineChangeDecision::Outcome::kAllowed) << decision.reason;
    ASSERT_TRUE(InstalledProducts().empty())
        << "An installed Tarnvale Launcher Proxy already exists: refusing to run, because the "
           "tests would change it. Run them on a disposable machine, or remove it first.";
    g_state.checked = true;
    // The outermost folder of each that does not exist yet.
    // Drops "log\".
    const std::wstring tarnvale_local = LogFolder().substr(0, LogFolder().size() - 4);
    for (const std::wstring& folder : {ScratchFolder(), tarnvale_local, LogFolder()}) {
      if (PathExists(folder)) continue;
      g_state.created_folders.push_back(folder);
      if (folder == tarnvale_local) break;  // the log folder goes with it
    }
    // Where WaitForLauncherReport looks; the shell passes this environment on to the proxy.
    ::SetEnvironmentVariableW(kLauncherReportVariable,
                              LauncherReportPath().c_str());
  }

  void TearDown() override {
    if (!g_state.checked) return;  // Refused: nothing here is the tests' own.
    if (g_state.installed) UninstallPackage();
    if (g_state.created_per_user_scheme) {
      ::RegDeleteTreeW(HKEY_CURRENT_USER, kUserSchemeKey);
      ::RegDeleteKeyW(HKEY_CURRENT_USER, kUserSchemeKey);
    }
    RemoveTree(ProgramFilesInstallFolder());
    RemoveTree(PackageScratchFolder());
    for (const std::wstring& folder : g_state.created_folders) RemoveTree(folder);
    EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, kMachineSchemeKey, KEY_WOW64_64KEY))
        << "the scheme is still registered per machine";
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kUserSchemeKey))
        << "the scheme is still registered for the user";
    ::CoUninitialize();
  }
};

const ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new PackageEnvironment);

class PackageTest : public ::testing::Test {
 protected:
  // Installs the package into its default folder, with the recording launcher beside it, unless
  // an earlier test left it so.
  void SetUp() override {
    if (g_state.installed && g_state.install_folder != ProgramFilesInstallFolder()) {
      UninstallPackage();
    }
    if (!g_state.installed) {
      ASSERT_TRUE(InstallPackage());
      g_state.install_folder = ProgramFilesInstallFolder();
    }
    if (!PathExists(Launcher())) InstallLauncherIn(ProgramFilesInstallFolder());
    MakeFolders(LogFolder());
  }

  static std::wstring Proxy() { return ProgramFilesInstallFolder() + kProxyName; }
  static std::wstring Launcher() {
    return ProgramFilesInstallFolder() + launcher_proxy::kLauncherFileName;
  }

  static void ExpectRegisteredFor(const std::wstring& proxy) {
    const std::wstring key = kMachineSchemeKey;
    const struct {
      std::wstring path;
      const wchar_t* name;
      std::wstring value;
    } kValues[] = {
        {key, nullptr, L"URL:Tarnvale Protocol"},
        {key, L"URL Protocol", L""},
        {key + L"\\DefaultIcon", nullptr, L"\"" + proxy + L"\",0"},
        {key + L"\\shell\\open\\command", nullptr, L"\"" + proxy + L"\" \"%1\""},
    };
    for (const auto& v : kValues) {
      SCOPED_TRACE(WideToUtf8(v.path + L" : " + (v.name ? v.name : L"(default)")));
      const RegistryString read = ReadString(HKEY_LOCAL_MACHINE, v.path, v.name);
      ASSERT_EQ(read.status, ERROR_SUCCESS);
      EXPECT_EQ(read.type, static_cast<DWORD>(REG_SZ));
      EXPECT_EQ(read.value, v.value);
    }
  }

  // Opens |link| through the shell; the proxy must start the launcher with the shell's command
  // line split exactly as the launcher's splitters see it, in the launcher's folder.
  static void ExpectLauncherGets(const std::wstring& link, const std::vector<std::wstring>& args) {
    const ShellOpenResult opened = OpenThroughShell(link);
    ASSERT_TRUE(opened.opened) << "ShellExecuteExW error " << opened.error;
    ASSERT_TRUE(opened.exited) << "no proxy process to wait for";
    EXPECT_EQ(opened.exit_code, ExitCode(kExitLauncherStarted))
        << "log: " << ReadFileBytes(LogFile());
    const std::optional<LauncherReport> record = WaitForLauncherReport();
    ASSERT_TRUE(record.has_value()) << "no launcher started";
    std::vector<std::wstring> expected = {Proxy()};
    expected.insert(expected.end(), args.begin(), args.end());
    EXPECT_EQ(record->argv, expected);
    EXPECT_EQ(record->crt_argv, expected);
    EXPECT_EQ(record->image, Launcher());
    EXPECT_EQ(record->current_directory + L"\\", ProgramFilesInstallFolder());
  }
};

TEST_F(PackageTest, InstallsTheProxyAndRegistersTheSchemePerMachine) {
  ExpectRegisteredFor(Proxy());
  EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kUserSchemeKey));
  const std::string installed = ReadFileBytes(Proxy());
  // A signed build packages a signed copy; package_build_test checks that one against the exe.
  if (!HasSignature(installed)) {
    EXPECT_TRUE(installed == ReadFileBytes(ProxyExe())) << "not the exe just built";
  }
}

TEST_F(PackageTest, InstallingAgainLeavesOneRegistration) {
  ASSERT_TRUE(InstallPackage());
  ExpectRegisteredFor(Proxy());
  EXPECT_EQ(InstalledProducts().size(), 1u);
  EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kUserSchemeKey));
  ExpectLauncherGets(L"tarnvale://join?lobby=1", {L"tarnvale://join?lobby=1"});
}

TEST_F(PackageTest, LinksReachTheLauncherAsTheirOneArgument) {
  // Windows takes links up to INTERNET_MAX_URL_LENGTH (2,083 units). Wine 8's shell formats the
  // command into a fixed 1,024-unit buffer: beyond about 960 units of link the argument arrives
  // empty, beyond about 1,000 ShellExecuteExW overruns the buffer and crashes the caller.
  const size_t long_length = RunningUnderWine() ? 900 : 2083;
  std::wstring long_link = L"tarnvale://join?lobby=42&pad=";
  while (long_link.size() < long_length) long_link += L"%41";
  long_link.resize(long_length);
  const std::wstring kLinks[] = {
      L"tarnvale://join?lobby=42&name=A%20B",
      L"tarnvale://join?name=%C3%84%E2%82%AC%F0%9F%98%80",  // UTF-8, percent-encoded
      L"tarnvale://join?name=\u00c4\u20ac\U0001F600",        // the same text, not encoded
      L"tarnvale:join?lobby=7",
      L"tarnvale://join?lobby=1#team-2",
      L"tarnvale://join?",
      L"TARNVALE://JOIN?LOBBY=42",
      // The command puts %1 in quotes, so a raw blank stays inside the one argument.
      L"tarnvale://join?name=A B",
      long_link,
  };
  for (const std::wstring& link : kLinks) {
    SCOPED_TRACE(WideToUtf8(link.size() > 80 ? link.substr(0, 80) + L"... (long)" : link));
    ExpectLauncherGets(link, {link});
  }
}

TEST_F(PackageTest, RawQuotesAndATrailingBackslashChangeTheArgumentsAsTheShellSplitsThem) {
  // The shell puts the link in place of %1 unchanged: a double quote in it ends the quoted
  // argument, and a backslash before the closing quote escapes it. The proxy forwards what the
  // shell made of it, no more and no less; launchers must treat every argument as untrusted.
  const struct {
    std::wstring link;
    std::vector<std::wstring> args;
  } kCases[] = {
      {L"tarnvale://join?name=\"A B\" --flag", {L"tarnvale://join?name=A", L"B --flag"}},
      {L"tarnvale://join?dir=C:\\", {L"tarnvale://join?dir=C:\""}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(WideToUtf8(c.link));
    ExpectLauncherGets(c.link, c.args);
  }
}

TEST_F(PackageTest, LinkWithoutALauncherExitsNotFoundAndIsLogged) {
  ASSERT_TRUE(::DeleteFileW(Launcher().c_str()));
  const std::string before = ReadFileBytes(LogFile());
  const std::wstring link = L"tarnvale://join?lobby=42&name=A%20B";
  const ShellOpenResult opened = OpenThroughShell(link);
  ASSERT_TRUE(opened.opened) << "ShellExecuteExW error " << opened.error;
  ASSERT_TRUE(opened.exited);
  EXPECT_EQ(opened.exit_code, ExitCode(kExitLauncherNotFound));
  // The argument text is the command line after the program name: the link in its quotes.
  EXPECT_EQ(ReadFileBytes(LogFile()),
            before + "Can't find tarnvale location \"" + WideToUtf8(link) + "\"\r\n");
  if (before.empty()) {
    ::DeleteFileW(LogFile().c_str());
  } else {
    WriteFileBytes(LogFile(), before);
  }
}

TEST_F(PackageTest, UninstallRemovesTheProxyAndTheSchemeAndLeavesTheLauncher) {
  ASSERT_TRUE(UninstallPackage());
  EXPECT_FALSE(PathExists(Proxy()));
  EXPECT_TRUE(PathExists(Launcher()));
  for (REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
    EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, kMachineSchemeKey, view)) << "view " << view;
  }
  EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, kPackageKey, KEY_WOW64_64KEY));
  EXPECT_TRUE(InstalledProducts().empty());
  const ShellOpenResult opened = OpenThroughShell(L"tarnvale://join?lobby=1");
  EXPECT_FALSE(opened.opened) << "the shell still opens tarnvale: links";
}

TEST(PackageInstallDirTest, InstallDirPropertyChoosesTheFolder) {
  if (g_state.installed) {
    ASSERT_TRUE(UninstallPackage());
  }
  const std::wstring folder = PackageScratchFolder() + L"chosen folder\\";
  ASSERT_TRUE(InstallPackage(L" INSTALLDIR=\"" + folder + L"\""));
  g_state.install_folder = folder;
  EXPECT_TRUE(PathExists(folder + kProxyName));
  EXPECT_FALSE(PathExists(ProgramFilesInstallFolder() + kProxyName));
  const RegistryString command = ReadString(
      HKEY_LOCAL_MACHINE, std::wstring(kMachineSchemeKey) + L"\\shell\\open\\command", nullptr);
  EXPECT_EQ(command.value, L"\"" + folder + kProxyName + L"\" \"%1\"");
  // Installing again without the property keeps the folder the first install chose.
  ASSERT_TRUE(InstallPackage());
  EXPECT_TRUE(PathExists(folder + kProxyName));
  EXPECT_FALSE(PathExists(ProgramFilesInstallFolder() + kProxyName));
  ASSERT_TRUE(UninstallPackage());
  EXPECT_FALSE(PathExists(folder + kProxyName));
}

TEST(PerUserRegistrationTest, TemplateRegistersTheSchemeForTheUser) {
  if (g_state.installed) {
    ASSERT_TRUE(UninstallPackage());
  }
  const std::wstring folder = PackageScratchFolder() + L"per user\\";
  MakeFolders(folder);
  const std::wstring proxy = folder + kProxyName;
  ASSERT_TRUE(::CopyFileW(ProxyExe().c_str(), proxy.c_str(), FALSE));
  InstallLauncherIn(ProgramFilesInstallFolder());

  // The template with its placeholder replaced, as its comment tells a user to do.
  std::string text = ReadFileBytes(BinaryFolder() + L"tarnvale-per-user.reg");
  std::wstring escaped;
  for (wchar_t c : proxy) escaped += c == L'\\' ? std::wstring(L"\\\\") : std::wstring(1, c);
  const std::string placeholder = WideToUtf8(kTemplateProxyPath);
  size_t replaced = 0;
  for (size_t at; (at = text.find(placeholder)) != std::string::npos; ++replaced) {
    text.replace(at, placeholder.size(), WideToUtf8(escaped));
  }
  ASSERT_EQ(replaced, 2u) << "the template's placeholder changed";
  const std::wstring reg_file = folder + L"per-user.reg";
  WriteFileBytes(reg_file, text);
  g_state.created_per_user_scheme = true;
  ASSERT_EQ(RunProcess(SystemExe(L"reg.exe"), L"reg.exe import \"" + reg_file + L"\""), 0u);
  const RegistryString command = ReadString(
      HKEY_CURRENT_USER, std::wstring(kUserSchemeKey) + L"\\shell\\open\\command", nullptr);
  EXPECT_EQ(command.value, L"\"" + proxy + L"\" \"%1\"");

  const std::wstring link = L"tarnvale://join?lobby=42&name=A%20B";
  const ShellOpenResult opened = OpenThroughShell(link);
  if (RunningUnderWine()) {
    // Wine 8's HKEY_CLASSES_ROOT is HKLM\Software\Classes alone: the per-user registration is
    // not seen, and the shell fails as for an unknown scheme. Windows merges the two.
    EXPECT_FALSE(opened.opened);
  } else {
    ASSERT_TRUE(opened.opened) << "ShellExecuteExW error " << opened.error;
    ASSERT_TRUE(opened.exited);
    EXPECT_EQ(opened.exit_code, ExitCode(kExitLauncherStarted));
    const std::optional<LauncherReport> record = WaitForLauncherReport();
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->argv, (std::vector<std::wstring>{proxy, link}));
  }
  ASSERT_EQ(::RegDeleteTreeW(HKEY_CURRENT_USER, kUserSchemeKey), ERROR_SUCCESS);
  ::RegDeleteKeyW(HKEY_CURRENT_USER, kUserSchemeKey);
  g_state.created_per_user_scheme = false;
  EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kUserSchemeKey));
}

}  // namespace
}  // namespace test_support
