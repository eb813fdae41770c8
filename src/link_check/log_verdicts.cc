#include "link_check/log_verdicts.h"

namespace link_check {

Findings LogVerdicts(const LogFacts& facts) {
  Findings findings;
  if (facts.folder.empty()) {
    findings.push_back({"log.folder",
                        Verdict::kNote,
                        L"The local application-data folder is not known here, so the proxy "
                        L"has no log.",
                        std::wstring(),
                        {},
                        {},
                        false});
    return findings;
  }
  if (!facts.folder_exists) {
    findings.push_back({"log.folder",
                        Verdict::kNote,
                        L"The log folder " + facts.folder +
                            L" does not exist: the proxy records no failures, and nothing "
                            L"creates it.",
                        L"To have failures recorded, create it (mkdir \"" + facts.folder +
                            L"\") and open the link again.",
                        {},
                        {},
                        false});
    return findings;
  }
  findings.push_back({"log.folder",
                      Verdict::kOk,
                      L"The log folder exists: failures are recorded in " + facts.file + L".",
                      std::wstring(),
                      {},
                      {},
                      false});
  if (!facts.file_exists) {
    findings.push_back({"log.last_lines",
                        Verdict::kNote,
                        L"No failure is recorded: there is no deep_link.log yet.",
                        std::wstring(),
                        {},
                        {},
                        false});
  } else {
    findings.push_back(
        {"log.last_lines",
         Verdict::kNote,
         L"The log's last lines (" + std::to_wstring(facts.file_size) + L" bytes in all):",
         std::wstring(),
         facts.last_lines,
         {},
         false});
  }
  return findings;
}

}  // namespace link_check
