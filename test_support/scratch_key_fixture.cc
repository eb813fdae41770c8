#include "test_support/scratch_key_fixture.h"

#include "base/win/registry_value.h"
#include "test_support/exact_registry_value.h"

namespace test_support {

void ScratchKeyFixture::SetUp() {
  ASSERT_EQ(key_.Create(HKEY_CURRENT_USER, path_, KEY_ALL_ACCESS, 0, &created_), ERROR_SUCCESS);
  ASSERT_TRUE(created_) << "HKEY_CURRENT_USER\\" << path_ << " was there before the test";
}

void ScratchKeyFixture::TearDown() {
  key_.Close();
  if (created_) {
    EXPECT_EQ(base::win::DeleteRegistryTree(HKEY_CURRENT_USER, path_, 0), ERROR_SUCCESS);
  }
}

void ScratchKeyFixture::Clear() { ASSERT_EQ(key_.DeleteTree(std::wstring()), ERROR_SUCCESS); }

bool ScratchKeyFixture::KeyExists(const std::wstring& subkey) const {
  return base::win::RegistryKeyExists(root(), subkey, 0);
}

std::wstring ScratchKeyFixture::TextAt(const std::wstring& subkey, const std::wstring& name) const {
  base::win::RegistryKey key;
  if (key.Open(root(), subkey, KEY_QUERY_VALUE) != ERROR_SUCCESS) return L"(absent)";
  const base::win::RegistryValue value = key.ReadValue(name);
  if (value.status != ERROR_SUCCESS) return L"(absent)";
  if (value.type != REG_SZ) return L"(type " + std::to_wstring(value.type) + L")";
  return base::win::StoredText(value);
}

void ScratchKeyFixture::SetExact(const std::wstring& subkey, const wchar_t* name, DWORD type,
                                 const std::vector<BYTE>& data) {
  base::win::RegistryKey key;
  ASSERT_EQ(key.Create(root(), subkey, KEY_SET_VALUE), ERROR_SUCCESS) << subkey;
  ASSERT_EQ(SetExactValue(key.Get(), name, type, data), ERROR_SUCCESS) << subkey;
}

}  // namespace test_support
