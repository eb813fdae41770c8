// The log lines the proxy appends when it finds no launcher: their exact bytes, and that none is
// lost or torn when many proxies fail at once.
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "base/win/scoped_handle.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "test_support/installation_fixture.h"
#include "test_support/program_start.h"

namespace test_support {
namespace {

using base::win::ScopedHandle;
using launcher_proxy::kExitLauncherNotFound;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAreArray;

const std::string kNotFound = "Can't find tarnvale location ";

using DeepLinkLogTest = InstallationFixture;

// The log's lines without their CR LF; a final line without one is kept, marked, so that no
// comparison of lines misses it.
std::vector<std::string> LogLines() {
  std::vector<std::string> lines;
  const std::string log = ReadFileBytes(LogFile());
  size_t start = 0;
  for (size_t end; (end = log.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(log.substr(start, end - start));
  }
  if (start < log.size()) lines.push_back(log.substr(start) + " (no CR LF)");
  return lines;
}

DWORD RunFailingProxy(const std::wstring& arguments) {
  return RunProcess(ProxyExe(), ProxyCommandLine(arguments));
}

TEST_F(DeepLinkLogTest, LogLineIsTheMessageInUtf8WithCrLfLineEnds) {
  const struct {
    std::wstring arguments;
    std::string line;
  } kCases[] = {
      {L"", kNotFound + "\r\n"},
      {L"tarnvale://join?lobby=42&name=A%20B %s %d %%",
       kNotFound + "tarnvale://join?lobby=42&name=A%20B %s %d %%\r\n"},
      {L"\"quoted arg\"   two", kNotFound + "\"quoted arg\"   two\r\n"},
      {L"a\nb", kNotFound + "a\r\nb\r\n"},
      {L"a\rb", kNotFound + "a\rb\r\n"},
      {L"a\r\nb", kNotFound + "a\r\r\nb\r\n"},
      {L"\u00e9\u03a9\U0001F600", kNotFound + "\xc3\xa9\xce\xa9\xf0\x9f\x98\x80\r\n"},
      {L"lone \xD800", kNotFound + "lone \xef\xbf\xbd\r\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "arguments: " << c.arguments);
    ::DeleteFileW(LogFile().c_str());
    EXPECT_EQ(RunFailingProxy(c.arguments), ExitCode(kExitLauncherNotFound));
    EXPECT_EQ(ReadFileBytes(LogFile()), c.line);
  }
}

TEST_F(DeepLinkLogTest, LogLinesAreAppendedInOrder) {
  WriteFileBytes(LogFile(), "earlier\r\n");
  RunFailingProxy(L"first");
  RunFailingProxy(L"second");
  EXPECT_THAT(LogLines(), ElementsAre("earlier", kNotFound + "first", kNotFound + "second"));
}

TEST_F(DeepLinkLogTest, MissingLogFolderIsNotCreated) {
  // Drops "log\".
  const std::wstring tarnvale_folder = LogFolder().substr(0, LogFolder().size() - 4);
  RemoveTree(tarnvale_folder);
  EXPECT_EQ(RunFailingProxy(L"x"), ExitCode(kExitLauncherNotFound));
  EXPECT_FALSE(PathExists(tarnvale_folder));
}

TEST_F(DeepLinkLogTest, ManyProxiesFailingAtOnceLoseNoLogLine) {
  const int kProxies = 24;
  std::vector<ScopedHandle> processes;
  std::vector<std::string> expected;
  for (int i = 0; i < kProxies; ++i) {
    // Long, distinct lines, so that an interleaved or overwritten write shows.
    const std::string argument = std::to_string(i) + std::string(3000, static_cast<char>('a' + i));
    processes.push_back(
        StartProgram(ProxyExe(), ProxyCommandLine(std::wstring(argument.begin(), argument.end())))
            .process);
    expected.push_back(kNotFound + argument);
  }
  for (ScopedHandle& process : processes) {
    EXPECT_EQ(WaitForExitCode(std::move(process)), ExitCode(kExitLauncherNotFound));
  }

  EXPECT_THAT(LogLines(), UnorderedElementsAreArray(expected));
}

TEST_F(DeepLinkLogTest, ConcurrentWritersKeepEveryLogLineWhole) {
  // Sixteen writers with many log lines each make the writes overlap, as one run of a proxy
  // rarely does.
  const int kWriters = 16;
  const int kLinesEach = 200;
  std::vector<ScopedHandle> writers;
  for (int i = 0; i < kWriters; ++i) {
    writers.push_back(StartProgram(BinaryFolder() + L"log_appender.exe",
                                   L"log_appender.exe \"" + LogFile() + L"\" " +
                                       std::to_wstring(i) + L" " + std::to_wstring(kLinesEach))
                          .process);
  }
  for (ScopedHandle& writer : writers) EXPECT_EQ(WaitForExitCode(std::move(writer)), 0u);

  std::vector<std::string> expected;
  for (int i = 0; i < kWriters; ++i) {
    for (int r = 0; r < kLinesEach; ++r) {
      expected.push_back("writer " + std::to_string(i) + " line " + std::to_string(r) + " " +
                         std::string(200, static_cast<char>('a' + i)));
    }
  }
  EXPECT_THAT(LogLines(), UnorderedElementsAreArray(expected)) << "log lines missing or torn";
}

ScopedHandle OpenLog(DWORD access, DWORD share) {
  return ScopedHandle(::CreateFileW(LogFile().c_str(), access, share, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
}

TEST_F(DeepLinkLogTest, AppendsWhileAnotherProgramHasTheFileOpenForReadingAndWriting) {
  ScopedHandle other = OpenLog(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_TRUE(other.IsValid());
  DWORD written = 0;
  ::WriteFile(other.Get(), "other\r\n", 7, &written, nullptr);
  EXPECT_EQ(RunFailingProxy(L"x"), ExitCode(kExitLauncherNotFound));
  other.Reset();
  EXPECT_EQ(ReadFileBytes(LogFile()), "other\r\n" + kNotFound + "x\r\n");
}

TEST_F(DeepLinkLogTest, FileHeldWithoutWriteSharingLosesTheLineButNotTheExitCode) {
  ScopedHandle other = OpenLog(GENERIC_READ, FILE_SHARE_READ);
  ASSERT_TRUE(other.IsValid());
  EXPECT_EQ(RunFailingProxy(L"x"), ExitCode(kExitLauncherNotFound));
  other.Reset();
  EXPECT_EQ(ReadFileBytes(LogFile()), "");
}

// Writers serialize on the byte at offset 2^62 and then on the one after it. Another program that
// holds one of them, or both, for good is stuck; holding both is the only way to make the proxy
// write unordered.
class LockHolder {
 public:
  LockHolder()
      : file_(OpenLog(GENERIC_READ | FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE)) {
    EXPECT_TRUE(file_.IsValid());
  }
  ~LockHolder() {
    for (DWORD offset : held_) {
      OVERLAPPED region = Region(offset);
      ::UnlockFileEx(file_.Get(), 0, 1, 0, &region);
    }
  }
  void Hold(DWORD offset_low) {
    OVERLAPPED region = Region(offset_low);
    ASSERT_TRUE(::LockFileEx(file_.Get(), LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &region));
    held_.push_back(offset_low);
  }
  // Appends |text| (the handle writes only at the end).
  void Append(const std::string& text) {
    DWORD written = 0;
    const DWORD size = static_cast<DWORD>(text.size());
    EXPECT_TRUE(::WriteFile(file_.Get(), text.data(), size, &written, nullptr));
  }

 private:
  static OVERLAPPED Region(DWORD offset_low) {
    OVERLAPPED region = {};
    region.Offset = offset_low;
    region.OffsetHigh = 0x40000000;
    return region;
  }
  ScopedHandle file_;
  std::vector<DWORD> held_;
};

// The proxy waits at most 2 s for the first byte and 1 s for the second. The bound leaves room
// for a slow start on a loaded machine, and none for a longer wait on either byte.
const DWORD kStuckWriterBoundMs = 5000;

TEST_F(DeepLinkLogTest, StuckWriterDelaysTheProxyOnlyBrieflyAndTheLineIsStillWritten) {
  const struct {
    const char* row;
    std::vector<DWORD> held;
  } kCases[] = {
      {"first byte held", {0}},
      {"second byte held", {1}},
      {"both bytes held", {0, 1}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.row);
    ::DeleteFileW(LogFile().c_str());
    {
      LockHolder stuck;
      for (DWORD offset : c.held) stuck.Hold(offset);
      const ULONGLONG start = ::GetTickCount64();
      EXPECT_EQ(WaitForExitCode(StartProgram(ProxyExe(), ProxyCommandLine(L"x")).process),
                ExitCode(kExitLauncherNotFound));
      const ULONGLONG elapsed_ms = ::GetTickCount64() - start;
      EXPECT_LT(elapsed_ms, kStuckWriterBoundMs) << "the proxy waited too long for the lock";
    }
    EXPECT_EQ(ReadFileBytes(LogFile()), kNotFound + "x\r\n");
  }
}

// Another program that appends in step with the proxy takes the first byte, as the proxy's writers
// do, and writes its line in two parts: the proxy waits for it, and its line follows the other's
// whole one.
TEST_F(DeepLinkLogTest, ProxyWaitsForAnotherProgramAppendingUnderTheFirstByte) {
  ::DeleteFileW(LogFile().c_str());
  ScopedHandle proxy;
  {
    LockHolder other;
    other.Hold(0);
    other.Append("other program's line, ");
    proxy = StartProgram(ProxyExe(), ProxyCommandLine(L"x")).process;
    // Time enough for a proxy that did not wait to have written and exited; well within the 2 s
    // that a waiting proxy gives the first byte.
    ::WaitForSingleObject(proxy.Get(), 1000);
    other.Append("its end\r\n");
  }
  EXPECT_EQ(WaitForExitCode(std::move(proxy)), ExitCode(kExitLauncherNotFound));
  EXPECT_EQ(ReadFileBytes(LogFile()), "other program's line, its end\r\n" + kNotFound + "x\r\n");
}

// A proxy whose main thread waits to be resumed.
StartedProgram StartSuspendedProxy(const std::wstring& command_line) {
  StartedProgram started = StartProgram(ProxyExe(), command_line, std::wstring(), CREATE_SUSPENDED);
  if (!started.process.IsValid()) ADD_FAILURE() << "cannot start a proxy, error " << started.error;
  return started;
}

TEST_F(DeepLinkLogTest, ProxiesGivingUpOnAStuckWriterTogetherStillKeepEveryLogLineWhole) {
  // Every waiting proxy gives up on the stuck writer at about the same moment; long lines
  // make any overlap of their writes show.
  LockHolder stuck;
  stuck.Hold(0);
  const int kRounds = 3;
  const int kProxies = 32;
  std::vector<std::string> expected;
  for (int round = 0; round < kRounds; ++round) {
    std::vector<StartedProgram> proxies;
    for (int i = 0; i < kProxies; ++i) {
      const size_t length = 9000 + (i * 21000) / (kProxies - 1);  // 9 to 30 KB.
      std::string argument = std::to_string(round) + "-" + std::to_string(i) + "-";
      argument += std::string(length - argument.size(), static_cast<char>('a' + i % 26));
      proxies.push_back(
          StartSuspendedProxy(ProxyCommandLine(std::wstring(argument.begin(), argument.end()))));
      expected.push_back(kNotFound + argument);
    }
    // All at once, so that they give up together.
    for (StartedProgram& proxy : proxies) {
      ::ResumeThread(proxy.thread.Get());
      proxy.thread.Reset();
    }
    for (StartedProgram& proxy : proxies) {
      EXPECT_EQ(WaitForExitCode(std::move(proxy.process)), ExitCode(kExitLauncherNotFound));
    }
  }
  EXPECT_THAT(LogLines(), UnorderedElementsAreArray(expected)) << "log lines missing or torn";
}

}  // namespace
}  // namespace test_support
