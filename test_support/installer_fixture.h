#ifndef TEST_SUPPORT_INSTALLER_FIXTURE_H_
#define TEST_SUPPORT_INSTALLER_FIXTURE_H_

#include <string>

#include "test_support/installation_fixture.h"
#include "test_support/stand_in_processes.h"

// The fixture of the tests that run an installer and open links through the shell: the launchers
// a test leaves running, ended with it. (Opening a link sets up COM for the shell itself.)
namespace test_support {

class InstallerFixture : public InstallationFixture {
 protected:
  void TearDown() override;

  // Opens |link| through the shell, expects the proxy to start the launcher, and keeps the
  // launcher, an idle program that stays, to be ended with the test.
  void OpenLinkAndKeepTheLauncher(const std::wstring& link);

  StandInProcesses launchers_;
};

// Opens kLink (test_names.h) through the shell: |proxy| must start the launcher with it.
void ExpectLinkReaches(const std::wstring& proxy);

}  // namespace test_support

#endif  // TEST_SUPPORT_INSTALLER_FIXTURE_H_
