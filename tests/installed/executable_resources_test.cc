// What the built programs carry: both their version resources; the proxy's manifest, icons,
// subsystem and imports.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "tarnvale_product.h"
#include "tarnvale_version.h"
#include "test_support/binary_folder.h"
#include "test_support/executable_facts.h"
#include "test_support/test_files.h"
#include "test_support/test_paths.h"

namespace test_support {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class ExecutableResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = ::LoadLibraryExW(ProxyExe().c_str(), nullptr,
                               LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override { ::FreeLibrary(module_); }

  std::string Resource(const wchar_t* type, const wchar_t* name) {
    HRSRC found = ::FindResourceW(module_, name, type);
    if (!found) return std::string();
    const char* data = static_cast<const char*>(::LockResource(::LoadResource(module_, found)));
    return std::string(data, ::SizeofResource(module_, found));
  }

  HMODULE module_ = nullptr;
};

// Both programs carry the build's one version (tarnvale_version.h, from project(VERSION)) and
// their own names (the proxy's: tarnvale_product.h, from cmake/product_names.cmake).
TEST(VersionResourceTest, EachProgramCarriesTheBuildsVersionAndItsNames) {
  const struct {
    std::wstring exe;
    const wchar_t* description;
    const wchar_t* internal_name;
    const wchar_t* original_filename;
  } kPrograms[] = {
      {ProxyExe(), TARNVALE_PRODUCT_NAME_W, TARNVALE_PRODUCT_NAME_W, TARNVALE_PRODUCT_NAME_W},
      {BinaryFolder() + L"TarnvaleLinkCheck.exe", L"Tarnvale Link Check", L"TarnvaleLinkCheck",
       L"TarnvaleLinkCheck.exe"},
  };
  const DWORD kVersionMs = MAKELONG(TARNVALE_VERSION_MINOR, TARNVALE_VERSION_MAJOR);
  const DWORD kVersionLs = MAKELONG(TARNVALE_VERSION_TWEAK, TARNVALE_VERSION_PATCH);
  for (const auto& program : kPrograms) {
    SCOPED_TRACE(program.exe);
    std::vector<BYTE> info(::GetFileVersionInfoSizeW(program.exe.c_str(), nullptr));
    ASSERT_FALSE(info.empty());
    ASSERT_TRUE(::GetFileVersionInfoW(program.exe.c_str(), 0, static_cast<DWORD>(info.size()),
                                      info.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT size = 0;
    ASSERT_TRUE(::VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &size));
    EXPECT_EQ(fixed->dwFileVersionMS, kVersionMs);
    EXPECT_EQ(fixed->dwFileVersionLS, kVersionLs);
    EXPECT_EQ(fixed->dwProductVersionMS, kVersionMs);
    EXPECT_EQ(fixed->dwProductVersionLS, kVersionLs);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
    EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS_NT_WINDOWS32));

    WORD* translation = nullptr;
    ASSERT_TRUE(::VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                                 reinterpret_cast<void**>(&translation), &size));
    EXPECT_EQ(translation[0], 0x0409);
    EXPECT_EQ(translation[1], 1200);

    const struct {
      const wchar_t* key;
      const wchar_t* value;
    } kStrings[] = {
        {L"FileDescription", program.description},
        {L"InternalName", program.internal_name},
        {L"OriginalFilename", program.original_filename},
        {L"ProductName", program.description},
        {L"FileVersion", TARNVALE_VERSION_TEXT_W},
        {L"ProductVersion", TARNVALE_VERSION_TEXT_W},
    };
    for (const auto& s : kStrings) {
      SCOPED_TRACE(::testing::Message() << s.key);
      wchar_t* value = nullptr;
      const std::wstring query = std::wstring(L"\\StringFileInfo\\040904b0\\") + s.key;
      ASSERT_TRUE(
          ::VerQueryValueW(info.data(), query.c_str(), reinterpret_cast<void**>(&value), &size))
          << "missing " << s.key;
      EXPECT_STREQ(value, s.value);
    }
  }
}

TEST_F(ExecutableResourcesTest, ManifestAsksForNothingButTheCallersRights) {
  const std::string manifest = Resource(RT_MANIFEST, MAKEINTRESOURCEW(1));
  EXPECT_THAT(manifest, HasSubstr("level=\"asInvoker\""));
  EXPECT_THAT(manifest, HasSubstr("uiAccess=\"false\""));
  for (const char* absent : {"dependency", "compatibility", "windowsSettings", "file "}) {
    EXPECT_THAT(manifest, Not(HasSubstr(absent)));
  }
}

TEST_F(ExecutableResourcesTest, IconGroupHoldsFourSizes) {
#pragma pack(push, 2)
  struct GroupIconEntry {
    BYTE width, height, colors, reserved;
    WORD planes, bit_count;
    DWORD bytes;
    WORD id;
  };
#pragma pack(pop)
  const std::string group = Resource(RT_GROUP_ICON, MAKEINTRESOURCEW(1));
  ASSERT_GE(group.size(), 6u);
  WORD count = 0;
  std::memcpy(&count, group.data() + 4, sizeof(count));
  ASSERT_EQ(count, 4);
  ASSERT_EQ(group.size(), 6 + count * sizeof(GroupIconEntry));
  std::vector<int> sizes;
  for (WORD i = 0; i < count; ++i) {
    GroupIconEntry entry;
    std::memcpy(&entry, group.data() + 6 + i * sizeof(entry), sizeof(entry));
    sizes.push_back(entry.width == 0 ? 256 : entry.width);
    EXPECT_EQ(entry.width, entry.height);
    EXPECT_EQ(Resource(RT_ICON, MAKEINTRESOURCEW(entry.id)).size(), entry.bytes);
  }
  EXPECT_EQ(sizes, (std::vector<int>{256, 48, 32, 16}));
}

TEST(ExecutableImageTest, IsA64BitWindowlessProgramImportingOnlySystemDlls) {
  ExecutableFacts facts;
  ASSERT_TRUE(ReadExecutableFacts(ProxyExe(), facts));
  EXPECT_EQ(facts.machine, IMAGE_FILE_MACHINE_AMD64);
  EXPECT_EQ(facts.subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);

  wchar_t system_folder[MAX_PATH] = {};
  ::GetSystemDirectoryW(system_folder, MAX_PATH);
  std::vector<std::string> dlls = facts.imported_dlls;
  dlls.insert(dlls.end(), facts.delay_loaded_dlls.begin(), facts.delay_loaded_dlls.end());
  for (const std::string& dll : dlls) {
    const std::wstring path =
        std::wstring(system_folder) + L"\\" + std::wstring(dll.begin(), dll.end());
    EXPECT_TRUE(PathExists(path)) << dll << " is not a system DLL";
    for (const char* runtime : {"libstdc++", "libgcc", "libwinpthread", "vcruntime", "msvcp"}) {
      EXPECT_THAT(dll, Not(HasSubstr(runtime)));
    }
  }
  EXPECT_FALSE(facts.imported_dlls.empty());
}

TEST(ExecutableImageTest, CarriesTheLoadersHardeningAndAVistaOrLaterVersion) {
  ExecutableFacts facts;
  ASSERT_TRUE(ReadExecutableFacts(ProxyExe(), facts));
  const struct {
    const char* name;
    WORD bit;
  } kBits[] = {
      {"DYNAMIC_BASE", IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE},
      {"HIGH_ENTROPY_VA", IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA},
      {"NX_COMPAT", IMAGE_DLLCHARACTERISTICS_NX_COMPAT},
      {"TERMINAL_SERVER_AWARE", IMAGE_DLLCHARACTERISTICS_TERMINAL_SERVER_AWARE},
#ifdef _MSC_VER
      {"GUARD_CF", IMAGE_DLLCHARACTERISTICS_GUARD_CF},
#endif
  };
  for (const auto& b : kBits) {
    EXPECT_EQ(facts.dll_characteristics & b.bit, b.bit) << b.name << " is not set";
  }
  EXPECT_GE(facts.subsystem_version_major, 6);
  EXPECT_GE(facts.os_version_major, 6);
}

TEST(ExecutableImageTest, FunctionsWithBuffersCheckTheirStackFrames) {
#ifdef _MSC_VER
  // /GS: the load configuration names the stack cookie; /guard:cf: the calls are instrumented.
  ExecutableFacts facts;
  ASSERT_TRUE(ReadExecutableFacts(ProxyExe(), facts));
  EXPECT_NE(facts.security_cookie, 0u);
  const DWORD kInstrumented = IMAGE_GUARD_CF_INSTRUMENTED;
  EXPECT_EQ(facts.guard_flags & kInstrumented, kInstrumented);
#else
  // A function that checks its frame calls the stack protector's failure routine, a fast fail
  // with the stack-cookie code (mov ecx, 2; int 29h). The linker keeps that routine only when
  // something calls it, so its bytes in the image show that the checks are there. (Not
  // HasSubstr: its failure would print the whole image.)
  const std::string image = ReadFileBytes(ProxyExe());
  EXPECT_NE(image.find(std::string("\xB9\x02\x00\x00\x00\xCD\x29", 7)), std::string::npos);
#endif
}

}  // namespace
}  // namespace test_support
