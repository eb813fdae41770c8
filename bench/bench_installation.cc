#include "bench/bench_installation.h"

#include <windows.h>

#include <cstdio>
#include <vector>

#include "base/win/scoped_handle.h"
#include "launcher_proxy/installation_names.h"
#include "test_support/installation_record.h"

namespace {

using launcher_proxy::kInstallFolderValue;
using launcher_proxy::kInstallKey;
using launcher_proxy::kLauncherFileName;

const REGSAM kViews[] = {KEY_WOW64_32KEY, KEY_WOW64_64KEY};
// A launcher of the last run may still be exiting, and its file cannot be deleted until then.
const int kDeleteAttempts = 100;
const DWORD kDeleteRetryMs = 50;

std::wstring TempFolder() {
  wchar_t path[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, path);
  return path;
}

// The InstallFolder of the record in |view|; false when there is no record key at all.
bool ReadInstallRecord(REGSAM view, std::wstring& folder) {
  base::win::ScopedRegistryKey key;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kInstallKey, 0, KEY_READ | view, key.Receive()) !=
      ERROR_SUCCESS) {
    return false;
  }
  wchar_t buffer[MAX_PATH + 1] = {};
  DWORD byte_count = MAX_PATH * sizeof(wchar_t);
  if (::RegQueryValueExW(key.Get(), kInstallFolderValue, nullptr, nullptr,
                         reinterpret_cast<BYTE*>(buffer), &byte_count) == ERROR_SUCCESS) {
    folder = buffer;
  }
  return true;
}

bool MakeFolder(const std::wstring& path) {
  return ::CreateDirectoryW(path.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS;
}

bool CopyProgram(const std::wstring& from, const std::wstring& to) {
  if (::CopyFileW(from.c_str(), to.c_str(), FALSE)) return true;
  std::fprintf(stderr, "cannot copy %ls to %ls, error %lu\n", from.c_str(), to.c_str(),
               ::GetLastError());
  return false;
}

void DeleteWithRetries(const std::wstring& path) {
  for (int attempt = 0; attempt < kDeleteAttempts; ++attempt) {
    if (::DeleteFileW(path.c_str()) || ::GetLastError() == ERROR_FILE_NOT_FOUND ||
        ::GetLastError() == ERROR_PATH_NOT_FOUND) {
      return;
    }
    ::Sleep(kDeleteRetryMs);
  }
  std::fprintf(stderr, "cannot delete %ls, error %lu\n", path.c_str(), ::GetLastError());
}

}  // namespace

BenchInstallation::~BenchInstallation() {
  if (owned_) Remove();
}

std::wstring BenchInstallation::IdleProgram(int index) const {
  wchar_t name[32];
  std::swprintf(name, 32, L"idle_%03d.exe", index);
  return IdleFolder() + name;
}

bool BenchInstallation::SetUp(const std::wstring& binary_folder) {
  root_ = TempFolder() + L"tarnvale bench\\";
  binary_folder_ = binary_folder;
  for (REGSAM view : kViews) {
    std::wstring folder;
    if (ReadInstallRecord(view, folder) && folder != InstallFolder()) {
      std::fprintf(stderr,
                   "HKLM\\%ls holds an installation record (\"%ls\"); the benchmark would "
                   "replace it. Run it on a machine or Wine prefix without one.\n",
                   kInstallKey, folder.c_str());
      return false;
    }
  }
  owned_ = true;
  Remove();

  const std::wstring launcher = binary_folder + L"bench_launcher.exe";
  const std::wstring idle = binary_folder + L"idle_program.exe";
  if (!MakeFolder(root_) || !MakeFolder(InstallFolder()) || !MakeFolder(RunningFolder()) ||
      !MakeFolder(IdleFolder())) {
    std::fprintf(stderr, "cannot create the folders under %ls\n", root_.c_str());
    return false;
  }
  if (!CopyProgram(launcher, LauncherPath()) || !CopyProgram(idle, RunningMainProgram()) ||
      !CopyProgram(launcher, RunningFolder() + kLauncherFileName)) {
    return false;
  }
  for (int i = 0; i < kIdleCopies; ++i) {
    if (!CopyProgram(idle, IdleProgram(i))) return false;
  }
  return WriteRecord(InstallFolder());
}

bool BenchInstallation::WriteRecord(const std::wstring& folder) {
  const DWORD status = test_support::WriteInstallRecordAs32BitInstaller(
      binary_folder_, REG_SZ, test_support::Utf16Bytes(folder + L'\0'));
  if (status != ERROR_SUCCESS) {
    std::fprintf(stderr, "cannot write the installation record, error %lu\n", status);
  }
  return status == ERROR_SUCCESS;
}

void BenchInstallation::Remove() {
  for (REGSAM view : kViews) ::RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kInstallKey, view, 0);
  std::vector<std::wstring> files = {LauncherPath(), RunningMainProgram(),
                                     RunningFolder() + kLauncherFileName};
  for (int i = 0; i < kIdleCopies; ++i) files.push_back(IdleProgram(i));
  for (const std::wstring& file : files) DeleteWithRetries(file);
  for (const std::wstring& folder : {InstallFolder(), RunningFolder(), IdleFolder(), root_}) {
    ::RemoveDirectoryW(folder.c_str());
  }
}
