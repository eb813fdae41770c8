// The registry layer (base/win/registry_key.h) against keys of its own: what a string read says
// of a value that is no string, too long or unterminated, for both of its readers; the two views;
// a tree's deletion; the listing of subkeys and values.
#include "base/win/registry_key.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/win/registry_read.h"
#include "base/win/registry_value.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "test_support/exact_registry_value.h"
#include "test_support/scratch_key_fixture.h"

namespace base {
namespace win {
namespace {

using test_support::Utf16Bytes;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// The test's own key (ScratchKeyFixture): created by it and deleted again.
const wchar_t kScratchKey[] = L"Software\\Tarnvale Launcher Proxy registry layer test";

// Passes the path to the base fixture; the tests then work through key(), the open scratch key.
class RegistryKeyTest : public test_support::ScratchKeyFixture {
 protected:
  RegistryKeyTest() : ScratchKeyFixture(kScratchKey) {}
};

// A std::wstring does not count its terminator in size(), so it is appended as a unit of its own
// to be stored with the data. Applied twice to "a" it gives a, 0, 0, the double ending of a
// REG_MULTI_SZ.
std::wstring Terminated(const std::wstring& text) { return text + L'\0'; }

// Every row is read twice, by RegistryKey::ReadString with a byte limit and by ReadStringValue
// with a caller's buffer, and both must give the same fault and the same text.
TEST_F(RegistryKeyTest, StringReadersNameTheSameFault) {
  // The limit counts the terminator: "1234567" takes 8 units and fits, "12345678" takes 9 and is
  // too long. Without its terminator "12345678" takes 8 again, so its fault is the missing
  // terminator and not the length.
  constexpr DWORD kBufferChars = 8;  // The text "1234567" and its terminator fit.
  const struct {
    const char* row;
    DWORD type;
    // Raw bytes rather than a string, so that a row can hold half a unit: {'a', 0, 0} is three
    // bytes, one and a half units.
    std::vector<BYTE> data;
    StringValueFault fault;
    std::wstring text;  // On kNone.
  } kCases[] = {
      {"terminated", REG_SZ, Utf16Bytes(Terminated(L"abc")), StringValueFault::kNone, L"abc"},
      {"expandable, not expanded", REG_EXPAND_SZ, Utf16Bytes(Terminated(L"%TEMP%")),
       StringValueFault::kNone, L"%TEMP%"},
      {"text after the terminator", REG_SZ, Utf16Bytes(Terminated(Terminated(L"ab") + L"cd")),
       StringValueFault::kNone, L"ab"},
      {"fills the buffer", REG_SZ, Utf16Bytes(Terminated(L"1234567")), StringValueFault::kNone,
       L"1234567"},
      {"one unit too long", REG_SZ, Utf16Bytes(Terminated(L"12345678")), StringValueFault::kTooLong,
       L""},
      {"binary", REG_BINARY, Utf16Bytes(Terminated(L"abc")), StringValueFault::kWrongType, L""},
      {"number", REG_DWORD, {1, 0, 0, 0}, StringValueFault::kWrongType, L""},
      {"list of strings", REG_MULTI_SZ, Utf16Bytes(Terminated(Terminated(L"a"))),
       StringValueFault::kWrongType, L""},
      {"no terminator", REG_SZ, Utf16Bytes(L"abc"), StringValueFault::kUnterminated, L""},
      {"no terminator, filling the buffer", REG_SZ, Utf16Bytes(L"12345678"),
       StringValueFault::kUnterminated, L""},
      {"odd byte count", REG_SZ, {'a', 0, 0}, StringValueFault::kOddByteCount, L""},
      {"no data", REG_SZ, {}, StringValueFault::kEmpty, L""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.row);
    // WriteValue stores the bytes as given, whereas WriteString adds a terminator and could not
    // produce the faulty rows. Each row overwrites the same value.
    ASSERT_EQ(key().WriteValue(L"v", c.type, c.data.data(), static_cast<DWORD>(c.data.size())),
              ERROR_SUCCESS);
    // Shows that the registry kept the malformed data unrepaired, so the faults below are the
    // readers' findings about exactly these bytes.
    ASSERT_EQ(key().ReadValue(L"v").data, c.data) << "stored as written";

    std::wstring text = L"unchanged";
    // This limit is in bytes and the one of ReadStringValue in units; both come to 16 bytes here.
    EXPECT_EQ(key().ReadString(L"v", text, kBufferChars * sizeof(wchar_t)), c.fault);
    // On a fault the output string must keep what it held, so a caller's default survives a failed
    // read.
    EXPECT_EQ(text, c.fault == StringValueFault::kNone ? c.text : L"unchanged");

    // The buffer is filled with non-zero units: a terminator found past the data would be read.
    std::vector<wchar_t> buffer(kBufferChars, L'x');
    std::wstring buffered = L"unchanged";
    EXPECT_EQ(ReadStringValue(key().Get(), L"v", buffer.data(), kBufferChars, buffered), c.fault);
    EXPECT_EQ(buffered, c.fault == StringValueFault::kNone ? c.text : L"unchanged");
  }
}

TEST_F(RegistryKeyTest, MissingAndLongerThanEverReadAreNamed) {
  std::wstring text;
  EXPECT_EQ(key().ReadString(L"absent", text), StringValueFault::kMissing);
  wchar_t buffer[4];
  EXPECT_EQ(ReadStringValue(key().Get(), L"absent", buffer, 4, text), StringValueFault::kMissing);

  // Past kMaxValueBytesRead the value is described, not read.
  const std::wstring long_text(kMaxValueBytesRead / sizeof(wchar_t) + 1, L'x');
  // The text alone is already over the limit, before WriteString adds the terminator.
  ASSERT_EQ(key().WriteString(L"long", long_text), ERROR_SUCCESS);
  const RegistryValue value = key().ReadValue(L"long");
  EXPECT_EQ(value.status, ERROR_MORE_DATA);
  // The size reported is the full stored size, terminator included, although no data comes back.
  EXPECT_EQ(value.byte_count, (long_text.size() + 1) * sizeof(wchar_t));
  EXPECT_THAT(value.data, IsEmpty());
  EXPECT_EQ(key().ReadString(L"long", text), StringValueFault::kTooLong);
}

TEST_F(RegistryKeyTest, NumbersAreReadOnlyAsFourByteDwords) {
  ASSERT_EQ(key().WriteDword(L"n", 0x12345678), ERROR_SUCCESS);
  DWORD number = 0;
  EXPECT_EQ(key().ReadDword(L"n", number), ERROR_SUCCESS);
  EXPECT_EQ(number, 0x12345678u);

  const BYTE eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_EQ(key().WriteValue(L"q", REG_QWORD, eight, 8), ERROR_SUCCESS);
  // The registry accepts any length under any type, so REG_DWORD alone does not promise four
  // bytes. This two-byte value checks that the length is tested too.
  ASSERT_EQ(key().WriteValue(L"short", REG_DWORD, eight, 2), ERROR_SUCCESS);
  ASSERT_EQ(key().WriteString(L"s", L"1"), ERROR_SUCCESS);
  for (const wchar_t* name : {L"q", L"short", L"s"}) {
    // Reset for each name, so that a read that fails but still writes to the number is noticed for
    // that name.
    number = 7;
    EXPECT_EQ(key().ReadDword(name, number), ERROR_UNSUPPORTED_TYPE) << name;
    EXPECT_EQ(number, 7u) << name;
  }
  EXPECT_EQ(key().ReadDword(L"absent", number), ERROR_FILE_NOT_FOUND);

  // Replaces the bytes 1 to 8 stored under the same name above. Those would read as
  // 0x0807060504030201, so the number expected below can only come from this write.
  ASSERT_EQ(key().WriteQword(L"q", 0x1122334455667788ull), ERROR_SUCCESS);
  std::uint64_t wide = 0;
  EXPECT_EQ(key().ReadQword(L"q", wide), ERROR_SUCCESS);
  EXPECT_EQ(wide, 0x1122334455667788ull);
  wide = 7;
  EXPECT_EQ(key().ReadQword(L"n", wide), ERROR_UNSUPPORTED_TYPE) << "a DWORD is no QWORD";
  EXPECT_EQ(wide, 7u);
}

TEST_F(RegistryKeyTest, DeletesValuesAndTrees) {
  // The empty name is the key's default value, which is written, found and deleted like a named
  // one.
  ASSERT_EQ(key().WriteString(L"", L"default"), ERROR_SUCCESS);
  EXPECT_TRUE(key().HasValue(L""));
  EXPECT_EQ(key().DeleteValue(L""), ERROR_SUCCESS);
  EXPECT_FALSE(key().HasValue(L""));

  RegistryKey deep;
  // Create makes the missing parents a and a\b as well, which gives the deletion below a tree
  // three levels deep with a value at the bottom.
  ASSERT_EQ(deep.Create(key().Get(), L"a\\b\\c", KEY_SET_VALUE), ERROR_SUCCESS);
  ASSERT_EQ(deep.WriteString(L"x", L"y"), ERROR_SUCCESS);
  // Windows removes a deleted key only when its last handle is closed, so the handle goes before
  // the deletion.
  deep.Close();
  const std::wstring a = std::wstring(kScratchKey) + L"\\a";
  EXPECT_EQ(DeleteRegistryTree(HKEY_CURRENT_USER, a, 0), ERROR_SUCCESS);
  EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, a, 0));
  // Deleting a tree that is not there counts as success, so callers can repeat a deletion without
  // checking first.
  EXPECT_EQ(DeleteRegistryTree(HKEY_CURRENT_USER, a, 0), ERROR_SUCCESS) << "already gone";

  ASSERT_EQ(deep.Create(key().Get(), L"a\\b\\c", KEY_SET_VALUE), ERROR_SUCCESS);
  ASSERT_EQ(deep.WriteString(L"x", L"y"), ERROR_SUCCESS);
  deep.Close();
  // The same tree, built again, goes through the second way of deleting, which must keep the same
  // contract, a repeated call included.
  EXPECT_EQ(DeleteRegistryTreeByKeys(HKEY_CURRENT_USER, a, 0), ERROR_SUCCESS);
  EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, a, 0));
  EXPECT_EQ(DeleteRegistryTreeByKeys(HKEY_CURRENT_USER, a, 0), ERROR_SUCCESS) << "already gone";

  // A subkey by itself, and the key's own contents.
  ASSERT_EQ(deep.Create(key().Get(), L"lone", KEY_READ), ERROR_SUCCESS);
  deep.Close();
  EXPECT_EQ(key().DeleteSubkey(L"lone", 0), ERROR_SUCCESS);
  ASSERT_EQ(deep.Create(key().Get(), L"d\\e", KEY_READ), ERROR_SUCCESS);
  deep.Close();
  // With d\e this leaves both a nested subkey and a value, so DeleteTree has to clear both kinds.
  ASSERT_EQ(key().WriteString(L"v", L"w"), ERROR_SUCCESS);
  EXPECT_EQ(key().DeleteTree(L""), ERROR_SUCCESS);
  EXPECT_THAT(key().SubkeyNames(), IsEmpty());
  EXPECT_THAT(key().ValueNames(), IsEmpty());
  EXPECT_TRUE(key().IsEmpty());
}

TEST_F(RegistryKeyTest, ListsSubkeysAndValues) {
  EXPECT_THAT(key().SubkeyNames(), IsEmpty());
  EXPECT_THAT(key().ValueNames(), IsEmpty());
  for (const wchar_t* name : {L"one", L"two words", L"three"}) {
    RegistryKey child;
    ASSERT_EQ(child.Create(key().Get(), name, KEY_READ), ERROR_SUCCESS);
  }
  const std::wstring long_name(300, L'n');  // Value names may be longer than key names.
  // The empty name is the default value and must be listed as an empty string. The 300 units
  // exceed the 255 a key name may have, so a buffer sized for key names would not hold this one.
  for (const std::wstring& name : {std::wstring(), std::wstring(L"a"), long_name}) {
    ASSERT_EQ(key().WriteString(name, L"x"), ERROR_SUCCESS);
  }
  // Starts as an error, so that ERROR_SUCCESS afterwards proves the listing set it. The order of
  // the names is not part of the contract.
  LSTATUS status = ERROR_INVALID_FUNCTION;
  EXPECT_THAT(key().SubkeyNames(&status), UnorderedElementsAre(L"one", L"two words", L"three"));
  EXPECT_EQ(status, ERROR_SUCCESS);
  status = ERROR_INVALID_FUNCTION;
  EXPECT_THAT(key().ValueNames(&status), UnorderedElementsAre(L"", L"a", long_name));
  EXPECT_EQ(status, ERROR_SUCCESS);
}

TEST(RegistryKeyViewTest, TheTwoViewsOfTheMachineSoftwareKeyAreApart) {
  // HKLM\SOFTWARE is redirected for 32-bit programs on 64-bit Windows: a key created in one view
  // is not there in the other.
  const std::wstring path = L"SOFTWARE\\Tarnvale Launcher Proxy registry layer view test";
  RegistryKey key;
  // Tells a new key from one that was already there, which Create would open with the same success
  // status.
  bool created = false;
  const LSTATUS status =
      key.Create(HKEY_LOCAL_MACHINE, path, KEY_WRITE | KEY_WOW64_32KEY, 0, &created);
  // Comes before the assertions because a run without administrator rights is expected to end
  // here, as a skip and not a failure.
  if (status == ERROR_ACCESS_DENIED) GTEST_SKIP() << "no right to write HKEY_LOCAL_MACHINE";
  ASSERT_EQ(status, ERROR_SUCCESS);
  // Stops before anything is written or deleted, so a key that belongs to someone else stays
  // untouched.
  ASSERT_TRUE(created) << "HKEY_LOCAL_MACHINE\\" << path << " (32-bit view) is not this test's";
  EXPECT_EQ(key.WriteString(L"view", L"32"), ERROR_SUCCESS);
  key.Close();

  EXPECT_TRUE(RegistryKeyExists(HKEY_LOCAL_MACHINE, path, KEY_WOW64_32KEY));
  EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, path, KEY_WOW64_64KEY));
  RegistryKey read;
  // The view is chosen anew at each call, so every access to this key has to name the 32-bit view
  // again.
  ASSERT_EQ(read.Open(HKEY_LOCAL_MACHINE, path, KEY_READ | KEY_WOW64_32KEY), ERROR_SUCCESS);
  std::wstring text;
  EXPECT_EQ(read.ReadString(L"view", text), StringValueFault::kNone);
  EXPECT_EQ(text, L"32");
  read.Close();

  // Success here only means that nothing is left in the 64-bit view. The check after it shows that
  // the 32-bit key survived.
  EXPECT_EQ(DeleteRegistryTree(HKEY_LOCAL_MACHINE, path, KEY_WOW64_64KEY), ERROR_SUCCESS)
      << "nothing there in that view";
  EXPECT_TRUE(RegistryKeyExists(HKEY_LOCAL_MACHINE, path, KEY_WOW64_32KEY));
  // Also the test's cleanup: a key left behind would make created false in the next run and fail
  // it.
  EXPECT_EQ(DeleteRegistryTree(HKEY_LOCAL_MACHINE, path, KEY_WOW64_32KEY), ERROR_SUCCESS);
  EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, path, KEY_WOW64_32KEY));
}

}  // namespace
}  // namespace win
}  // namespace base
