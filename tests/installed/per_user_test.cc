// The per-user form (packaging/per_user/): the template filled in as a user would, imported with
// reg import, read back value for value, then undone by the remove file, which takes exactly what
// the template wrote. The files are UTF-16LE with a byte-order mark, as regedit writes them:
// reg import reads a file without that mark in the ANSI code page, which would garble a folder
// name beyond it, and per-user installs live in user folders, where such names are common.
//
// It writes HKEY_CURRENT_USER, so it runs only where test_support/machine_state.h allows it.
#include <windows.h>

#include <string>
#include <vector>

#include "base/utf.h"
#include "base/win/registry_key.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "scheme_registration/scheme_names.h"
#include "test_support/installer_fixture.h"
#include "test_support/registry_key.h"
#include "test_support/shell_open.h"
#include "test_support/test_names.h"
#include "test_support/test_scheme.h"

namespace test_support {
namespace {

using base::WideToUtf8;
using launcher_proxy::kExitLauncherStarted;
using ::testing::StartsWith;

// The example path of the template, as the file spells it (every backslash doubled).
const wchar_t kTemplateProxyPath[] = L"C:\\\\Path\\\\To\\\\TarnvaleLauncherProxy.exe";
const char kByteOrderMark[] = "\xff\xfe";

// A .reg file's text: UTF-16LE after its byte-order mark; empty when it has no mark.
std::wstring ReadRegFile(const std::wstring& path) {
  const std::string bytes = ReadFileBytes(path);
  if (bytes.size() < 2 || bytes.compare(0, 2, kByteOrderMark) != 0 || bytes.size() % 2 != 0) {
    return std::wstring();
  }
  std::wstring text;
  for (size_t i = 2; i < bytes.size(); i += 2) {
    text += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                 static_cast<unsigned char>(bytes[i + 1]) << 8);
  }
  return text;
}

void WriteRegFile(const std::wstring& path, const std::wstring& text) {
  std::string bytes = kByteOrderMark;
  for (wchar_t c : text) {
    bytes += static_cast<char>(c & 0xff);
    bytes += static_cast<char>(c >> 8);
  }
  WriteFileBytes(path, bytes);
}

// The names of a key's subkeys and values, one line each; a key that does not exist has none.
std::vector<std::wstring> NamesUnder(const wchar_t* path) {
  std::vector<std::wstring> names;
  base::win::RegistryKey key;
  if (key.Open(HKEY_CURRENT_USER, path, KEY_READ) != ERROR_SUCCESS) return names;
  for (const std::wstring& name : key.SubkeyNames()) names.push_back(L"key " + name);
  for (const std::wstring& name : key.ValueNames()) names.push_back(L"value " + name);
  return names;
}

// What the per-user files may change: the user's classes, the user's Software key (the proxy's
// own key) and RegisteredApplications.
std::vector<std::vector<std::wstring>> UserSnapshot() {
  return {NamesUnder(L"Software\\Classes"), NamesUnder(L"Software"),
          NamesUnder(launcher_proxy::kRegisteredApplicationsKey)};
}

DWORD RegImport(const std::wstring& file) {
  wchar_t system[MAX_PATH] = {};
  ::GetSystemDirectoryW(system, MAX_PATH);
  const std::wstring reg_exe = std::wstring(system) + L"\\reg.exe";
  return RunProcess(reg_exe, L"reg.exe import \"" + file + L"\"");
}

class PerUserTest : public InstallerFixture {
 protected:
  // Imports the template filled in for a proxy in a user's folder, then the remove file, with
  // the proxy deleted in between when |proxy_gone|.
  void ImportAndRemove(bool proxy_gone);
};

TEST_F(PerUserTest, FilesAreUtf16WithAByteOrderMark) {
  for (const wchar_t* name : {L"tarnvale-per-user.reg", L"tarnvale-per-user-remove.reg"}) {
    const std::wstring text = ReadRegFile(BinaryFolder() + name);
    EXPECT_THAT(text, StartsWith(L"Windows Registry Editor Version 5.00\r\n")) << WideToUtf8(name);
  }
}

// A folder beyond ASCII, under a user's folder as per-user installs are: every value reads back
// exactly, and the remove file takes all of it and nothing else, also once the proxy's file is
// gone (the remove file names no path).
TEST_F(PerUserTest, FilledInTemplateRegistersEveryValueAndTheRemoveFileTakesThemAgain) {
  for (const bool proxy_gone : {false, true}) {
    SCOPED_TRACE(proxy_gone ? "the proxy deleted before the remove file" : "the proxy in place");
    StartAfresh();
    ImportAndRemove(proxy_gone);
  }
}

void PerUserTest::ImportAndRemove(bool proxy_gone) {
  InstallLauncherIn(ProgramFilesInstallFolder());
  const std::vector<std::vector<std::wstring>> before = UserSnapshot();
  const bool had_registered_applications =
      RegistryKeyExists(HKEY_CURRENT_USER, launcher_proxy::kRegisteredApplicationsKey);
  // Windows always has HKCU\Software\Classes (the user's classes hive is mounted there); a
  // fresh Wine prefix has none until something is written below it.
  const bool had_classes = RegistryKeyExists(HKEY_CURRENT_USER, L"Software\\Classes");
  const std::wstring folder = ScratchFolder() + L"J\u00fcrgen \u0141ukasz\\AppData\\Tarnvale\\";
  MakeFolders(folder);
  const std::wstring proxy = folder + kProxyName;
  ASSERT_TRUE(::CopyFileW(ProxyExe().c_str(), proxy.c_str(), FALSE));

  std::wstring text = ReadRegFile(BinaryFolder() + L"tarnvale-per-user.reg");
  std::wstring escaped;
  for (wchar_t c : proxy) escaped += c == L'\\' ? std::wstring(L"\\\\") : std::wstring(1, c);
  const std::wstring placeholder = kTemplateProxyPath;
  size_t replaced = 0;
  for (size_t at; (at = text.find(placeholder)) != std::wstring::npos; ++replaced) {
    text.replace(at, placeholder.size(), escaped);
  }
  ASSERT_EQ(replaced, 4u) << "the template's placeholder changed";
  const std::wstring reg_file = folder + L"per-user.reg";
  WriteRegFile(reg_file, text);
  ASSERT_EQ(RegImport(reg_file), 0u);
  ExpectRegistrationFor(proxy, HKEY_CURRENT_USER);

  const ShellOpenResult opened = OpenThroughShell(kLink);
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
    EXPECT_EQ(record->argv, (std::vector<std::wstring>{proxy, kLink}));
  }

  if (proxy_gone) {
    ASSERT_TRUE(::DeleteFileW(proxy.c_str()));
  }
  ASSERT_EQ(RegImport(BinaryFolder() + L"tarnvale-per-user-remove.reg"), 0u);
  ExpectNoRegistration(HKEY_CURRENT_USER);
  if (!had_registered_applications) {
    // A .reg file deletes a value, never a key only when it is empty: the RegisteredApplications
    // key that the import created stays, empty. The test created it, so it removes it.
    EXPECT_TRUE(NamesUnder(launcher_proxy::kRegisteredApplicationsKey).empty());
    base::win::DeleteRegistryKey(HKEY_CURRENT_USER, launcher_proxy::kRegisteredApplicationsKey, 0);
  }
  if (!had_classes) {
    EXPECT_TRUE(RunningUnderWine()) << "no HKCU\\Software\\Classes before the import";
    EXPECT_TRUE(NamesUnder(L"Software\\Classes").empty());
    base::win::DeleteRegistryKey(HKEY_CURRENT_USER, L"Software\\Classes", 0);
  }
  EXPECT_EQ(UserSnapshot(), before);
}

}  // namespace
}  // namespace test_support
