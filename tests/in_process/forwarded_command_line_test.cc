#include "launcher_proxy/forwarded_command_line.h"

#include <windows.h>
#include <shellapi.h>

#include <random>
#include <string>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"

namespace launcher_proxy {
namespace {

std::vector<std::wstring> Split(const std::wstring& command_line) {
  int count = 0;
  wchar_t** elements = ::CommandLineToArgvW(command_line.c_str(), &count);
  std::vector<std::wstring> result(elements, elements + (elements ? count : 0));
  ::LocalFree(elements);
  return result;
}

// Characters that splitters treat specially, plus text beyond ASCII and the BMP.
const std::wstring kAlphabet = L"ab \t\n\v\"\\%&=?:/\u00e9\u03a9\U0001F600";

std::wstring RandomText(std::mt19937& random, size_t max_length, bool allow_quotes) {
  std::uniform_int_distribution<size_t> length(0, max_length);
  std::uniform_int_distribution<size_t> pick(0, kAlphabet.size() - 1);
  std::wstring text;
  for (size_t n = length(random); text.size() < n;) {
    size_t i = pick(random);
    if (!allow_quotes && kAlphabet[i] == L'"') continue;
    if (IS_LOW_SURROGATE(kAlphabet[i])) --i;  // Keep surrogate pairs whole.
    text += kAlphabet[i];
    if (IS_HIGH_SURROGATE(kAlphabet[i])) text += kAlphabet[i + 1];
  }
  return text;
}

struct ForwardingCase {
  const wchar_t* received;
  const wchar_t* forwarded;
};

TEST(ForwardedCommandLineTest, QuotesOnlyWhatNeedsQuotes) {
  const ForwardingCase kCases[] = {
      {L"proxy.exe", L"proxy.exe "},
      {L"\"C:\\dir with blank\\proxy.exe\" arg", L"\"C:\\dir with blank\\proxy.exe\" arg "},
      {L"p.exe \"a b\" \"\" plain", L"p.exe \"a b\" \"\" plain "},
      {L"p.exe one    two", L"p.exe one two "},
      {L"p.exe tarnvale://join?lobby=42&name=A%20B", L"p.exe tarnvale://join?lobby=42&name=A%20B "},
      // An escaped quote; backslashes before a quote are doubled, elsewhere they stay single.
      {L"p.exe \"a\\\"b\" c\\\\d \"e f\\\\\"", L"p.exe \"a\\\"b\" c\\\\d \"e f\\\\\" "},
      {L"p.exe \"tab\there\" \"line\nfeed\" \"v\vtab\"",
       L"p.exe \"tab\there\" \"line\nfeed\" \"v\vtab\" "},
      // The program name is read without backslash escapes, so a trailing backslash stays single.
      {L"\"C:\\odd dir\\\" x", L"\"C:\\odd dir\\\" x "},
      {L"\"\" x", L"\"\" x "},
  };
  for (const ForwardingCase& c : kCases) {
    EXPECT_EQ(BuildForwardedCommandLine(c.received), c.forwarded) << "received: " << c.received;
  }
}

TEST(ForwardedCommandLineTest, QuoteInProgramNameNeverShiftsTheArguments) {
  // Only a caller that bypasses the file system can put a quote into the program name.
  const wchar_t* kReceived[] = {L"ab\"c x \"y z\"", L"a\"b\"c x", L"p\"q\"\" x"};
  for (const wchar_t* received : kReceived) {
    std::vector<std::wstring> expected = Split(received);
    std::vector<std::wstring> forwarded = Split(BuildForwardedCommandLine(received));
    ASSERT_EQ(forwarded.size(), expected.size()) << received;
    EXPECT_THAT(forwarded[0], ::testing::Not(::testing::HasSubstr(L"\"")));
    for (size_t i = 1; i < expected.size(); ++i) EXPECT_EQ(forwarded[i], expected[i]) << received;
  }
}

TEST(ForwardedCommandLineTest, RandomArgumentVectorsSurviveTheSplitter) {
  std::mt19937 random(20261218);
  for (int round = 0; round < 500; ++round) {
    std::vector<std::wstring> argv = {RandomText(random, 12, /*allow_quotes=*/false)};
    for (int n = std::uniform_int_distribution<int>(0, 6)(random); n > 0; --n) {
      argv.push_back(RandomText(random, 12, /*allow_quotes=*/true));
    }
    std::wstring command_line;
    AppendProgramName(argv[0], command_line);
    for (size_t i = 1; i < argv.size(); ++i) AppendArgument(argv[i], command_line);
    ASSERT_EQ(Split(command_line), argv) << "round " << round << ": " << command_line;
  }
}

TEST(ForwardedCommandLineTest, RandomReceivedCommandLinesSplitTheSame) {
  std::mt19937 random(42);
  for (int round = 0; round < 500; ++round) {
    const std::wstring received =
        RandomText(random, 8, /*allow_quotes=*/false) + L" " + RandomText(random, 40, true);
    ASSERT_EQ(Split(BuildForwardedCommandLine(received.c_str())), Split(received))
        << "round " << round << ": " << received;
  }
}

}  // namespace
}  // namespace launcher_proxy
