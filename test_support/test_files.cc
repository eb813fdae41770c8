#include "test_support/test_files.h"

#include <windows.h>
#include <shlobj.h>

#include "base/win/ignoring_case.h"
#include "base/win/scoped_handle.h"
#include "gtest/gtest.h"
#include "test_support/machine_state.h"

namespace test_support {

void MakeFolders(const std::wstring& path) {
  if (!MayChangeMachine()) return;
  ASSERT_EQ(
      ::SHCreateDirectoryExW(nullptr, path.c_str(), nullptr) == ERROR_SUCCESS || PathExists(path),
      true)
      << "cannot create folder";
}

void RemoveTree(const std::wstring& path) {
  if (!MayChangeMachine()) return;
  // Only folders inside the ones the tests own: a wrong path must never reach anybody's files.
  bool owned = false;
  for (const GuardedState& state : StateTheInstallationTestsChange()) {
    const std::wstring& root = state.folder;
    owned = owned || (state.kind == GuardedState::Kind::kFolder && path.size() >= root.size() &&
                      base::win::EqualIgnoringCase(path.substr(0, root.size()), root));
  }
  ASSERT_TRUE(owned) << "refusing to remove a folder the tests do not own";
  GuardedState tree = GuardedState::Folder(L"", path.back() == L'\\' ? path : path + L"\\");
  tree.Remove();
  EXPECT_FALSE(PathExists(path)) << "cannot remove a test folder";
}

std::string ReadFileBytes(const std::wstring& path) {
  const base::win::ScopedHandle file(::CreateFileW(path.c_str(), GENERIC_READ,
                                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsValid()) return std::string();
  std::string bytes;
  char buffer[65536];
  DWORD read = 0;
  while (::ReadFile(file.Get(), buffer, sizeof(buffer), &read, nullptr) && read > 0) {
    bytes.append(buffer, read);
  }
  return bytes;
}

void WriteFileBytes(const std::wstring& path, const std::string& bytes) {
  if (!MayChangeMachine()) return;
  const base::win::ScopedHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr,
                                                   CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(file.IsValid());
  DWORD written = 0;
  ::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

}  // namespace test_support
