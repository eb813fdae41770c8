#include "test_support/link_check_run.h"

#include "base/utf.h"
#include "gtest/gtest.h"
#include "test_support/binary_folder.h"
#include "test_support/captured_run.h"

namespace test_support {
namespace {

template <typename Value>
Value Find(const std::map<std::string, Value>& lines, const std::string& check, Value absent) {
  const auto found = lines.find(check);
  return found == lines.end() ? absent : found->second;
}

}  // namespace

std::wstring LinkCheckExe() { return BinaryFolder() + L"TarnvaleLinkCheck.exe"; }

std::string CheckRun::Verdict(const std::string& check) const {
  return Find<std::string>(verdicts, check, "(no line)");
}
std::wstring CheckRun::Text(const std::string& check) const {
  return Find<std::wstring>(texts, check, L"");
}
std::wstring CheckRun::Action(const std::string& check) const {
  return Find<std::wstring>(actions, check, L"");
}

CheckRun RunLinkCheck(const std::wstring& arguments) {
  using base::WideToUtf8;
  CheckRun run;
  const CapturedRun captured =
      RunCapturingOutput(LinkCheckExe(), L"TarnvaleLinkCheck.exe --json" + arguments);
  run.exit_code = captured.exit_code;
  run.output = captured.out;
  std::string error;
  EXPECT_TRUE(ParseJson(captured.out, run.document, error)) << error << "\n" << captured.out;
  for (const JsonValue& finding : run.document["findings"].array) {
    const std::string check = WideToUtf8(finding["check"].string);
    EXPECT_EQ(run.verdicts.count(check), 0u) << "two lines for " << check;
    run.verdicts[check] = WideToUtf8(finding["verdict"].string);
    run.texts[check] = finding["text"].string;
    run.actions[check] = finding["action"].string;
    if (run.verdicts[check] == "problem") {
      EXPECT_FALSE(finding["action"].string.empty()) << check << " says not what to do";
    }
  }
  return run;
}

}  // namespace test_support
