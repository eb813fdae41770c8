#ifndef TEST_SUPPORT_SCRATCH_KEY_FIXTURE_H_
#define TEST_SUPPORT_SCRATCH_KEY_FIXTURE_H_

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "base/win/registry_key.h"
#include "gtest/gtest.h"

namespace test_support {

// The fixture of an in-process test that works below a key of its own, HKEY_CURRENT_USER\|path|,
// standing in for HKEY_LOCAL_MACHINE. SetUp creates it with every right; a key that was there
// before is not the test's: SetUp fails and the key is left as it is. TearDown deletes the key
// and everything below it. (scratch_user_key.h is the volatile key of a single value's test.)
class ScratchKeyFixture : public ::testing::Test {
 protected:
  explicit ScratchKeyFixture(std::wstring path) : path_(std::move(path)) {}

  void SetUp() override;
  void TearDown() override;

  HKEY root() const { return key_.Get(); }
  base::win::RegistryKey& key() { return key_; }
  const std::wstring& scratch_path() const { return path_; }  // Below HKEY_CURRENT_USER.

  // Empties the key for a table's next row: its values and subkeys go, the key stays.
  void Clear();
  bool KeyExists(const std::wstring& subkey) const;
  // The value |name| (empty: the default value) of |subkey|: a REG_SZ's text up to its first
  // terminator, "(type N)" for a value of another type, "(absent)" when it cannot be read.
  std::wstring TextAt(const std::wstring& subkey, const std::wstring& name) const;
  // Stores |name| (null or empty: the default value) of |subkey|, created when missing, with
  // exactly |type| and |data|: no terminator is added to a string's.
  void SetExact(const std::wstring& subkey, const wchar_t* name, DWORD type,
                const std::vector<BYTE>& data);

 private:
  std::wstring path_;
  base::win::RegistryKey key_;
  bool created_ = false;
};

}  // namespace test_support

#endif  // TEST_SUPPORT_SCRATCH_KEY_FIXTURE_H_
