// The registry lookup's value reader on exact bytes, in-process: the test stores each value in a
// key of its own, so what is read is what it wrote, on Wine and on Windows alike.
#include "launcher_proxy/registry_lookup.h"

#include <windows.h>

#include <string>
#include <vector>

#include "base/win/scoped_handle.h"
#include "gtest/gtest.h"
#include "launcher_proxy/installation_names.h"

namespace launcher_proxy {
namespace {

// Created by the test and deleted again; a key that was there before is not the test's to use.
const wchar_t kScratchKey[] = L"Software\\Tarnvale Launcher Proxy test scratch";

std::vector<BYTE> Bytes(const std::wstring& text) {
  const BYTE* bytes = reinterpret_cast<const BYTE*>(text.data());
  return std::vector<BYTE>(bytes, bytes + text.size() * sizeof(wchar_t));
}

std::wstring Terminated(const std::wstring& text) { return text + L'\0'; }

class InstallFolderValueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DWORD disposition = 0;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, kScratchKey, 0, nullptr, REG_OPTION_VOLATILE,
                                KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, key_.Receive(),
                                &disposition),
              ERROR_SUCCESS);
    created_ = disposition == REG_CREATED_NEW_KEY;
    ASSERT_TRUE(created_) << "HKEY_CURRENT_USER\\Software\\Tarnvale Launcher Proxy test scratch "
                             "exists already; it is not this test's, so nothing was changed";
  }

  void TearDown() override {
    key_.Reset();
    if (created_) ::RegDeleteKeyW(HKEY_CURRENT_USER, kScratchKey);
  }

  // Stores exactly |data|. RegSetValueExW adds a terminator to string data that lacks one when
  // the unit after the data is 0 (Wine's does, and by Wine's note Windows' too), so the data is
  // followed by a unit that is not.
  void Store(DWORD type, std::vector<BYTE> data) {
    const DWORD byte_count = static_cast<DWORD>(data.size());
    data.insert(data.end(), {0xFF, 0xFF});
    ASSERT_EQ(::RegSetValueExW(key_.Get(), kInstallFolderValue, 0, type,
                               byte_count == 0 ? nullptr : data.data(), byte_count),
              ERROR_SUCCESS);
  }

  base::win::ScopedRegistryKey key_;
  bool created_ = false;
};

TEST_F(InstallFolderValueTest, AcceptsOnlyATerminatedStringThatFits) {
  const std::wstring folder = L"C:\\Games\\Tarnvale\\";
  const std::wstring fills_260 = std::wstring(259, L'x');  // 260 units with the terminator.
  const struct {
    const char* row;
    DWORD type;
    std::vector<BYTE> data;
    bool accepted;
    std::wstring read;  // When accepted.
  } kCases[] = {
      {"folder and terminator", REG_SZ, Bytes(Terminated(folder)), true, folder},
      {"expandable string, not expanded", REG_EXPAND_SZ, Bytes(Terminated(L"%TEMP%\\t\\")), true,
       L"%TEMP%\\t\\"},
      {"text after the first terminator", REG_SZ, Bytes(Terminated(Terminated(folder) + L"junk")),
       true, folder},
      {"only a terminator", REG_SZ, Bytes(Terminated(L"")), true, L""},
      {"260 units with the terminator", REG_SZ, Bytes(Terminated(fills_260)), true, fills_260},
      {"261 units with the terminator", REG_SZ, Bytes(Terminated(fills_260 + L"x")), false, L""},
      {"no terminator", REG_SZ, Bytes(folder), false, L""},
      {"260 units, no terminator", REG_SZ, Bytes(fills_260 + L"x"), false, L""},
      {"odd byte count", REG_SZ, [&] {
         std::vector<BYTE> odd = Bytes(Terminated(folder));
         odd.push_back(0);
         return odd;
       }(), false, L""},
      {"no data", REG_SZ, {}, false, L""},
      {"multi-string", REG_MULTI_SZ, Bytes(Terminated(Terminated(folder))), false, L""},
      {"binary", REG_BINARY, Bytes(Terminated(folder)), false, L""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.row);
    Store(c.type, c.data);
    std::wstring read = L"(unchanged)";
    EXPECT_EQ(ReadInstallFolder(key_.Get(), read), c.accepted);
    EXPECT_EQ(read, c.accepted ? c.read : L"(unchanged)");
  }
}

TEST_F(InstallFolderValueTest, KeyWithoutTheValueGivesNothing) {
  std::wstring read = L"(unchanged)";
  EXPECT_FALSE(ReadInstallFolder(key_.Get(), read));
  EXPECT_EQ(read, L"(unchanged)");
}

}  // namespace
}  // namespace launcher_proxy
