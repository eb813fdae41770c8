#ifndef TEST_SUPPORT_SCRATCH_USER_KEY_H_
#define TEST_SUPPORT_SCRATCH_USER_KEY_H_

#include <windows.h>

#include <string>

#include "base/win/scoped_handle.h"

namespace test_support {

// A volatile key under HKEY_CURRENT_USER that an in-process test creates, opened to query and
// set values, and deletes again when done. A key that was there before is not the test's: it is
// left as it is, and created() is false.
class ScratchUserKey {
 public:
  explicit ScratchUserKey(const std::wstring& path) : path_(path) {
    DWORD disposition = 0;
    status_ =
        ::RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, REG_OPTION_VOLATILE,
                          KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, key_.Receive(), &disposition);
    created_ = status_ == ERROR_SUCCESS && disposition == REG_CREATED_NEW_KEY;
  }
  ~ScratchUserKey() {
    key_.Reset();
    if (created_) ::RegDeleteKeyW(HKEY_CURRENT_USER, path_.c_str());
  }
  ScratchUserKey(const ScratchUserKey&) = delete;
  ScratchUserKey& operator=(const ScratchUserKey&) = delete;

  LSTATUS status() const { return status_; }  // RegCreateKeyExW's.
  bool created() const { return created_; }
  HKEY Get() const { return key_.Get(); }

 private:
  std::wstring path_;
  base::win::ScopedRegistryKey key_;
  LSTATUS status_ = ERROR_SUCCESS;
  bool created_ = false;
};

}  // namespace test_support

#endif  // TEST_SUPPORT_SCRATCH_USER_KEY_H_
