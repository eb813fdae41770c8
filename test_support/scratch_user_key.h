#ifndef TEST_SUPPORT_SCRATCH_USER_KEY_H_
#define TEST_SUPPORT_SCRATCH_USER_KEY_H_

#include <windows.h>

#include <string>

#include "base/win/registry_key.h"

namespace test_support {

// A volatile key under HKEY_CURRENT_USER that an in-process test creates, opened to query and
// set values, and deletes again when done. A key that was there before is not the test's: it is
// left as it is, and created() is false.
class ScratchUserKey {
 public:
  explicit ScratchUserKey(const std::wstring& path) : path_(path) {
    status_ = key_.Create(HKEY_CURRENT_USER, path_, KEY_QUERY_VALUE | KEY_SET_VALUE,
                          REG_OPTION_VOLATILE, &created_);
  }
  ~ScratchUserKey() {
    key_.Close();
    if (created_) base::win::DeleteRegistryKey(HKEY_CURRENT_USER, path_, 0);
  }
  ScratchUserKey(const ScratchUserKey&) = delete;
  ScratchUserKey& operator=(const ScratchUserKey&) = delete;

  LSTATUS status() const { return status_; }  // The creation's.
  bool created() const { return created_; }
  HKEY Get() const { return key_.Get(); }

 private:
  std::wstring path_;
  base::win::RegistryKey key_;
  LSTATUS status_ = ERROR_SUCCESS;
  bool created_ = false;
};

}  // namespace test_support

#endif  // TEST_SUPPORT_SCRATCH_USER_KEY_H_
