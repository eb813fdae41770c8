// The registry lookup's value reader on exact bytes, in-process: the test stores each value in a
// key of its own, so what is read is what it wrote, on Wine and on Windows alike.
#include "launcher_proxy/registry_lookup.h"

#include <windows.h>

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "launcher_proxy/installation_names.h"
#include "test_support/exact_registry_value.h"
#include "test_support/scratch_user_key.h"

namespace launcher_proxy {
namespace {

using test_support::Utf16Bytes;

// Created by the test and deleted again; a key that was there before is not the test's to use.
const wchar_t kScratchKey[] = L"Software\\Tarnvale Launcher Proxy test scratch";

std::wstring Terminated(const std::wstring& text) { return text + L'\0'; }

class InstallFolderValueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(key_.status(), ERROR_SUCCESS);
    ASSERT_TRUE(key_.created())
        << "HKEY_CURRENT_USER\\Software\\Tarnvale Launcher Proxy test scratch "
           "exists already; it is not this test's, so nothing was changed";
  }

  test_support::ScratchUserKey key_{kScratchKey};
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
      {"folder and terminator", REG_SZ, Utf16Bytes(Terminated(folder)), true, folder},
      {"expandable string, not expanded", REG_EXPAND_SZ, Utf16Bytes(Terminated(L"%TEMP%\\t\\")),
       true, L"%TEMP%\\t\\"},
      {"text after the first terminator", REG_SZ,
       Utf16Bytes(Terminated(Terminated(folder) + L"junk")), true, folder},
      {"only a terminator", REG_SZ, Utf16Bytes(Terminated(L"")), true, L""},
      {"260 units with the terminator", REG_SZ, Utf16Bytes(Terminated(fills_260)), true, fills_260},
      {"261 units with the terminator", REG_SZ, Utf16Bytes(Terminated(fills_260 + L"x")), false,
       L""},
      {"no terminator", REG_SZ, Utf16Bytes(folder), false, L""},
      {"260 units, no terminator", REG_SZ, Utf16Bytes(fills_260 + L"x"), false, L""},
      {"odd byte count", REG_SZ,
       [&] {
         std::vector<BYTE> odd = Utf16Bytes(Terminated(folder));
         odd.push_back(0);
         return odd;
       }(),
       false, L""},
      {"no data", REG_SZ, {}, false, L""},
      {"multi-string", REG_MULTI_SZ, Utf16Bytes(Terminated(Terminated(folder))), false, L""},
      {"binary", REG_BINARY, Utf16Bytes(Terminated(folder)), false, L""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.row);
    ASSERT_EQ(test_support::SetExactValue(key_.Get(), kInstallFolderValue, c.type, c.data),
              ERROR_SUCCESS);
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
