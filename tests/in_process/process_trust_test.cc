#include "launcher_proxy/process_trust.h"

#include <windows.h>

#include "gtest/gtest.h"

namespace launcher_proxy {
namespace {

const DWORD kUntrusted = SECURITY_MANDATORY_UNTRUSTED_RID;
const DWORD kLow = SECURITY_MANDATORY_LOW_RID;
const DWORD kMedium = SECURITY_MANDATORY_MEDIUM_RID;
const DWORD kMediumPlus = SECURITY_MANDATORY_MEDIUM_RID + 0x100;  // Not in every SDK's headers.
const DWORD kHigh = SECURITY_MANDATORY_HIGH_RID;
const DWORD kSystem = SECURITY_MANDATORY_SYSTEM_RID;

TEST(MayFollowProcessTest, RefusesLowerLevelsAndSandboxesOnly) {
  const struct {
    const char* row;
    ProcessTrust other;
    ProcessTrust own;
    bool follow;
  } kCases[] = {
      {"same medium level", {kMedium, false}, {kMedium, false}, true},
      {"elevated main application, proxy at medium", {kHigh, false}, {kMedium, false}, true},
      {"system main application, proxy at medium", {kSystem, false}, {kMedium, false}, true},
      {"medium-plus main application, proxy at medium",
       {kMediumPlus, false},
       {kMedium, false},
       true},
      {"low main application, proxy at medium", {kLow, false}, {kMedium, false}, false},
      {"untrusted main application, proxy at medium", {kUntrusted, false}, {kMedium, false}, false},
      {"medium main application, proxy at medium-plus",
       {kMedium, false},
       {kMediumPlus, false},
       false},
      {"medium main application, elevated proxy", {kMedium, false}, {kHigh, false}, false},
      {"high main application, system proxy", {kHigh, false}, {kSystem, false}, false},
      {"low main application, low proxy", {kLow, false}, {kLow, false}, true},
      {"untrusted main application, untrusted proxy",
       {kUntrusted, false},
       {kUntrusted, false},
       true},
      // An AppContainer process is sandboxed whatever its level says.
      {"AppContainer at medium, proxy at medium", {kMedium, true}, {kMedium, false}, false},
      {"AppContainer at high, proxy at medium", {kHigh, true}, {kMedium, false}, false},
      {"AppContainer at low, proxy at medium", {kLow, true}, {kMedium, false}, false},
      {"both in AppContainers at low", {kLow, true}, {kLow, true}, true},
      {"AppContainer at untrusted, proxy in one at low", {kUntrusted, true}, {kLow, true}, false},
      {"main application at low, proxy in an AppContainer at low",
       {kLow, false},
       {kLow, true},
       true},
      {"main application at medium, proxy in an AppContainer at low",
       {kMedium, false},
       {kLow, true},
       true},
      // So is one whose token is restricted, as a sandbox's is, unless the proxy's is too.
      {"restricted main application, proxy at medium",
       {kMedium, false, true},
       {kMedium, false},
       false},
      {"restricted elevated main application, proxy at medium",
       {kHigh, false, true},
       {kMedium, false},
       false},
      {"both restricted at medium", {kMedium, false, true}, {kMedium, false, true}, true},
      {"main application at medium, restricted proxy",
       {kMedium, false},
       {kMedium, false, true},
       true},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(MayFollowProcess(c.other, c.own), c.follow) << c.row;
  }
}

TEST(ReadProcessTrustTest, ReadsTheOwnToken) {
  ProcessTrust trust;
  trust.integrity_level = 0xFFFFFFFF;
  ASSERT_TRUE(ReadProcessTrust(::GetCurrentProcess(), trust));
  // Windows starts a test at medium, or high when elevated; Wine gives every process the same
  // level (high), so under Wine a lower-level process cannot be made and this is all there is
  // to see of the token read.
  EXPECT_GE(trust.integrity_level, kLow);
  EXPECT_LE(trust.integrity_level, kSystem);
  EXPECT_FALSE(trust.app_container);
  EXPECT_FALSE(trust.restricted);
}

TEST(ReadProcessTrustTest, FailsWithoutAProcess) {
  ProcessTrust trust;
  trust.integrity_level = 1234;
  EXPECT_FALSE(ReadProcessTrust(nullptr, trust));
  EXPECT_EQ(trust.integrity_level, 1234u);  // Left as it was.
}

}  // namespace
}  // namespace launcher_proxy
