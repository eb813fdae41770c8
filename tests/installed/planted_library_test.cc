// The proxy maps its system DLLs from the system folder only: copies of a DLL that marks its
// own loading, planted under those names beside the proxy and in the caller's current directory,
// are never loaded, on the success path or on the failure path (which maps shell32 for the
// Program Files folder and the log).
//
// How much this can catch depends on the loader. On Windows 10 and 11 an api-ms-win-* name is
// resolved from the API set schema, and shell32 and shcore are KnownDLLs, so none of the three
// would be taken from the program's folder even by the default search; there the test guards the
// code's own choice of folder. Under Wine 8 the default search takes a native shcore.dll from the
// program's folder, and a native shell32.dll too once native is preferred for it, which the test
// asks for (WINEDLLOVERRIDES in the proxy's environment). So a shell32 loaded by the default
// search order fails the failure-path case (its own import of shcore then comes from the
// program's folder; checked by hand with such a change). The API set name is never searched for
// under Wine, and the current directory comes after the system folder, which holds all three
// names, so the success-path case and the plants in the current directory cannot catch a fault
// under Wine.
#include <windows.h>

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "test_support/installation_fixture.h"
#include "test_support/test_names.h"

namespace test_support {
namespace {

using launcher_proxy::kExitLauncherNotFound;
using launcher_proxy::kExitLauncherStarted;

const wchar_t* const kPlantedNames[] = {L"api-ms-win-downlevel-shell32-l1-1-0.dll", L"shcore.dll",
                                        L"shell32.dll"};
const wchar_t kMarkerSuffix[] = L".loaded";
// Wine only: native before builtin for the planted names, as a real DLL of that name would be.
const wchar_t kPreferNativeOverrides[] =
    L"mscoree,mshtml=;api-ms-win-downlevel-shell32-l1-1-0,shcore,shell32=n,b";

std::wstring PlantedLibrary() { return BinaryFolder() + L"planted_library.dll"; }

class PlantedLibraryTest : public InstallationFixture {
 protected:
  void SetUpMachine() override {
    proxy_folder_ = ScratchFolder() + L"proxy copy\\";
    caller_folder_ = ScratchFolder() + L"caller dir\\";
    MakeFolders(proxy_folder_);
    MakeFolders(caller_folder_);
    ASSERT_TRUE(::CopyFileW(ProxyExe().c_str(), ProxyCopy().c_str(), FALSE));
    for (const std::wstring& folder : {proxy_folder_, caller_folder_}) {
      for (const wchar_t* name : kPlantedNames) {
        ASSERT_TRUE(::CopyFileW(PlantedLibrary().c_str(), (folder + name).c_str(), FALSE)) << name;
      }
    }
    if (RunningUnderWine()) {
      wchar_t saved[1024] = {};
      if (::GetEnvironmentVariableW(L"WINEDLLOVERRIDES", saved, 1024)) saved_overrides_ = saved;
      ::SetEnvironmentVariableW(L"WINEDLLOVERRIDES", kPreferNativeOverrides);
    }
  }

  void TearDown() override {
    if (RunningUnderWine()) {
      ::SetEnvironmentVariableW(L"WINEDLLOVERRIDES",
                                saved_overrides_.empty() ? nullptr : saved_overrides_.c_str());
    }
    InstallationFixture::TearDown();
  }

  std::wstring ProxyCopy() const { return proxy_folder_ + kProxyName; }

  DWORD RunProxyCopy() {
    return RunProcess(ProxyCopy(), L"\"" + ProxyCopy() + L"\" tarnvale://x", caller_folder_);
  }

  // Every planted copy that was loaded, by its path.
  std::vector<std::wstring> LoadedPlants() const {
    std::vector<std::wstring> loaded;
    for (const std::wstring& folder : {proxy_folder_, caller_folder_}) {
      for (const wchar_t* name : kPlantedNames) {
        if (PathExists(folder + name + kMarkerSuffix)) loaded.push_back(folder + name);
      }
    }
    return loaded;
  }

  std::wstring proxy_folder_;
  std::wstring caller_folder_;
  std::wstring saved_overrides_;
};

TEST_F(PlantedLibraryTest, PlantedCopyMarksItsLoading) {
  // The detector itself: a plant that is loaded leaves its marker.
  const std::wstring probe = caller_folder_ + L"probe.dll";
  ASSERT_TRUE(::CopyFileW(PlantedLibrary().c_str(), probe.c_str(), FALSE));
  HMODULE module = ::LoadLibraryW(probe.c_str());
  ASSERT_NE(module, nullptr);
  ::FreeLibrary(module);
  EXPECT_TRUE(PathExists(probe + kMarkerSuffix));
}

TEST_F(PlantedLibraryTest, NeverLoadedOnTheSuccessPath) {
  InstallRecordedLauncher(ScratchFolder() + L"install dir\\");
  EXPECT_EQ(RunProxyCopy(), ExitCode(kExitLauncherStarted));
  EXPECT_TRUE(WaitForLauncherReport().has_value());
  EXPECT_EQ(LoadedPlants(), std::vector<std::wstring>());
}

TEST_F(PlantedLibraryTest, NeverLoadedOnTheFailurePath) {
  EXPECT_EQ(RunProxyCopy(), ExitCode(kExitLauncherNotFound));
  // The log line proves that shell32 was loaded, from the system folder.
  EXPECT_EQ(ReadFileBytes(LogFile()), "Can't find tarnvale location tarnvale://x\r\n");
  EXPECT_EQ(LoadedPlants(), std::vector<std::wstring>());
}

}  // namespace
}  // namespace test_support
