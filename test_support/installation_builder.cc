#include "test_support/installation_builder.h"

#include <algorithm>
#include <utility>

#include "base/file_attributes.h"
#include "base/win/registry_key.h"
#include "launcher_proxy/installation_names.h"
#include "test_support/machine_state.h"

namespace test_support {
namespace {

using launcher_proxy::kInstallKey;
using launcher_proxy::kLauncherFileName;

// A launcher that has just run may still be exiting, and its file cannot be deleted until then.
const int kDeleteAttempts = 100;
const DWORD kDeleteRetryMs = 50;

bool Contains(const std::vector<std::wstring>& paths, const std::wstring& path) {
  return std::find(paths.begin(), paths.end(), path) != paths.end();
}

void DeleteWithRetries(const std::wstring& path) {
  for (int attempt = 0; attempt < kDeleteAttempts; ++attempt) {
    if (::DeleteFileW(path.c_str()) || ::GetLastError() == ERROR_FILE_NOT_FOUND ||
        ::GetLastError() == ERROR_PATH_NOT_FOUND) {
      return;
    }
    ::Sleep(kDeleteRetryMs);
  }
}

}  // namespace

InstallationBuilder::InstallationBuilder(std::wstring programs_folder)
    : programs_folder_(std::move(programs_folder)) {}

bool InstallationBuilder::AddLauncher(const std::wstring& folder, const std::wstring& program) {
  return MakeFolders(folder) && CopyProgram(program, folder + kLauncherFileName);
}

bool InstallationBuilder::AddIdleProgram(const std::wstring& folder,
                                         const std::wstring& file_name) {
  return MakeFolders(folder) &&
         CopyProgram(programs_folder_ + L"idle_program.exe", folder + file_name);
}

bool InstallationBuilder::WriteRecord(DWORD type, const std::vector<BYTE>& data,
                                      RecordWriter writer) {
  if (!Allowed()) return false;
  // The installer's writes land in the 32-bit view (installation_record.h).
  const REGSAM view = writer == RecordWriter::k32BitInstaller ? KEY_WOW64_32KEY : KEY_WOW64_64KEY;
  const bool existed = InstallationRecordKeyExists(view);
  const DWORD status = WriteInstallationRecordUnguarded(programs_folder_, type, data, writer);
  if (!existed && InstallationRecordKeyExists(view)) created_record_views_.push_back(view);
  if (status != ERROR_SUCCESS) error_ = status;
  return status == ERROR_SUCCESS;
}

bool InstallationBuilder::RecordFolder(const std::wstring& folder) {
  return WriteRecord(REG_SZ, Utf16Bytes(folder + L'\0'));
}

void InstallationBuilder::RemoveRecord() {
  for (REGSAM view : created_record_views_) {
    base::win::DeleteRegistryKey(HKEY_LOCAL_MACHINE, kInstallKey, view);
  }
  created_record_views_.clear();
}

void InstallationBuilder::Remove() {
  for (auto file = created_files_.rbegin(); file != created_files_.rend(); ++file) {
    DeleteWithRetries(*file);
  }
  created_files_.clear();
  RemoveRecord();
  // Only empty folders go: whatever else was put in one is not this object's.
  for (auto folder = created_folders_.rbegin(); folder != created_folders_.rend(); ++folder) {
    ::RemoveDirectoryW(folder->c_str());
  }
  created_folders_.clear();
}

bool InstallationBuilder::Allowed() {
  if (MachineChangesAllowed()) return true;
  error_ = ERROR_ACCESS_DENIED;
  return false;
}

bool InstallationBuilder::MakeFolders(const std::wstring& folder) {
  if (!Allowed()) return false;
  // Each level below the drive's root, parents first.
  for (size_t end = folder.find(L'\\', 3); end != std::wstring::npos;
       end = folder.find(L'\\', end + 1)) {
    const std::wstring level = folder.substr(0, end + 1);
    if (base::PathExists(level)) continue;
    if (!::CreateDirectoryW(level.c_str(), nullptr)) {
      error_ = ::GetLastError();
      return false;
    }
    created_folders_.push_back(level);
  }
  return true;
}

bool InstallationBuilder::CopyProgram(const std::wstring& from, const std::wstring& to) {
  if (!Allowed()) return false;
  const bool own = Contains(created_files_, to);
  if (!own && base::PathExists(to)) {
    error_ = ERROR_FILE_EXISTS;
    return false;
  }
  if (!::CopyFileW(from.c_str(), to.c_str(), FALSE)) {
    error_ = ::GetLastError();
    return false;
  }
  if (!own) created_files_.push_back(to);
  return true;
}

}  // namespace test_support
