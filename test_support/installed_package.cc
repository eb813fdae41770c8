#include "test_support/installed_package.h"

#include <algorithm>

#include "base/utf.h"
#include "gtest/gtest.h"
#include "test_support/machine_state.h"
#include "test_support/test_files.h"
#include "test_support/test_paths.h"
#include "test_support/test_processes.h"

namespace test_support {
namespace {

using base::WideToUtf8;

std::wstring SystemExe(const wchar_t* name) {
  wchar_t folder[MAX_PATH] = {};
  ::GetSystemDirectoryW(folder, MAX_PATH);
  return std::wstring(folder) + L"\\" + name;
}

// The msiexec log as text: UTF-16 with a byte-order mark (Windows) as UTF-8, 8-bit text (Wine)
// as it is.
std::string LogText(const std::wstring& path) {
  std::string bytes = ReadFileBytes(path);
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    bytes = WideToUtf8(
        std::wstring(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2));
  }
  return bytes.empty() ? "(msiexec wrote no log)" : bytes;
}

std::string Tail(const std::string& text) {
  const size_t kTail = 60000;
  return text.size() > kTail ? "...\n" + text.substr(text.size() - kTail) : text;
}

}  // namespace

MsiexecRun RunMsiexec(const std::wstring& arguments) {
  MsiexecRun run;
  if (!MayChangeMachine()) {
    run.exit_code = ERROR_INSTALL_FAILURE;
    return run;
  }
  MakeFolders(ScratchFolder());
  const std::wstring log = ScratchFolder() + L"msiexec.log";
  ::DeleteFileW(log.c_str());
  const std::wstring command_line = L"msiexec.exe " + arguments + L" /qn /l*v \"" + log + L"\"";
  run.exit_code = RunProcess(SystemExe(L"msiexec.exe"), command_line);
  run.log = LogText(log);
  ::DeleteFileW(log.c_str());
  return run;
}

MsiexecRun InstalledPackage::Install(const std::wstring& msi, const std::wstring& properties,
                                     DWORD expected_exit_code) {
  // msiexec would only say it cannot open the package.
  if (!PathExists(msi)) {
    ADD_FAILURE() << "the package " << WideToUtf8(msi) << " is missing: the build makes it";
    return MsiexecRun{ERROR_FILE_NOT_FOUND, "(not run)"};
  }
  const std::vector<std::wstring> before = InstalledProducts();
  const std::wstring arguments =
      L"/i \"" + msi + L"\"" + (properties.empty() ? L"" : L" " + properties);
  MsiexecRun run = RunMsiexec(arguments);
  for (const std::wstring& product : InstalledProducts()) {
    if (std::find(before.begin(), before.end(), product) == before.end() &&
        std::find(products_.begin(), products_.end(), product) == products_.end()) {
      products_.push_back(product);
    }
  }
  EXPECT_EQ(run.exit_code, expected_exit_code)
      << "msiexec " << WideToUtf8(arguments) << "\nits log:\n"
      << Tail(run.log);
  return run;
}

std::vector<std::wstring> InstalledPackage::StillInstalled() const {
  std::vector<std::wstring> installed;
  for (const std::wstring& product : products_) {
    if (ProductInstalled(product)) installed.push_back(product);
  }
  return installed;
}

bool InstalledPackage::Uninstall() {
  bool all_gone = true;
  for (const std::wstring& product : products_) {
    if (!ProductInstalled(product)) continue;
    const MsiexecRun run = RunMsiexec(L"/x " + product);
    EXPECT_EQ(run.exit_code, static_cast<DWORD>(ERROR_SUCCESS))
        << "msiexec /x " << WideToUtf8(product) << "\nits log:\n"
        << Tail(run.log);
    all_gone = all_gone && !ProductInstalled(product);
  }
  products_.clear();
  return all_gone;
}

}  // namespace test_support
