#include "test_support/machine_snapshot.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "base/utf.h"
#include "base/win/registry_key.h"
#include "base/win/registry_value.h"
#include "base/win/scoped_handle.h"
#include "test_support/installed_products.h"
#include "test_support/registry_key.h"
#include "test_support/test_files.h"

namespace test_support {
namespace {

using base::WideToUtf8;

std::string HexBytes(const BYTE* data, size_t size) {
  std::string hex;
  char byte[3] = {};
  for (size_t i = 0; i < size; ++i) {
    std::snprintf(byte, sizeof(byte), "%02x", data[i]);
    hex += byte;
  }
  return hex;
}

void SnapshotKey(HKEY root, const std::wstring& path, REGSAM view, std::string& out) {
  base::win::RegistryKey key;
  if (key.Open(root, path, KEY_READ | view) != ERROR_SUCCESS) {
    out += "key " + WideToUtf8(path) + " absent\n";
    return;
  }
  out += "key " + WideToUtf8(path) + "\n";
  std::vector<std::string> values;
  for (const std::wstring& name : key.ValueNames()) {
    const base::win::RegistryValue value = key.ReadValue(name);
    values.push_back("  value " + WideToUtf8(name) + " type " + std::to_string(value.type) + " " +
                     (value.status == ERROR_SUCCESS ? HexBytes(value.data.data(), value.data.size())
                                                    : "status " + std::to_string(value.status)) +
                     "\n");
  }
  std::sort(values.begin(), values.end());
  for (const std::string& value : values) out += value;
  std::vector<std::wstring> subkeys = key.SubkeyNames();
  std::sort(subkeys.begin(), subkeys.end());
  for (const std::wstring& subkey : subkeys) SnapshotKey(root, path + L"\\" + subkey, view, out);
}

void SnapshotFolder(const std::wstring& folder, std::string& out) {
  WIN32_FIND_DATAW entry;
  const base::win::ScopedFindHandle find(::FindFirstFileW((folder + L"*").c_str(), &entry));
  if (!find.IsValid()) {
    out += "folder " + WideToUtf8(folder) + " absent\n";
    return;
  }
  out += "folder " + WideToUtf8(folder) + "\n";
  std::vector<WIN32_FIND_DATAW> entries;
  do {
    const std::wstring name = entry.cFileName;
    if (name != L"." && name != L"..") entries.push_back(entry);
  } while (::FindNextFileW(find.Get(), &entry));
  std::sort(entries.begin(), entries.end(),
            [](const WIN32_FIND_DATAW& a, const WIN32_FIND_DATAW& b) {
              return std::wstring(a.cFileName) < std::wstring(b.cFileName);
            });
  for (const WIN32_FIND_DATAW& e : entries) {
    const std::wstring path = folder + e.cFileName;
    if (e.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      SnapshotFolder(path + L"\\", out);
      continue;
    }
    const unsigned long long size =
        (static_cast<unsigned long long>(e.nFileSizeHigh) << 32) | e.nFileSizeLow;
    out += "  file " + WideToUtf8(e.cFileName) + " size " + std::to_string(size) + " written " +
           std::to_string(e.ftLastWriteTime.dwHighDateTime) + ":" +
           std::to_string(e.ftLastWriteTime.dwLowDateTime);
    if (size <= 1024 * 1024) {
      const std::string bytes = ReadFileBytes(path);
      out += " " + HexBytes(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size());
    }
    out += "\n";
  }
}

}  // namespace

std::string TakeSnapshot(const std::vector<GuardedState>& items) {
  std::string out;
  for (const GuardedState& item : items) {
    out += "# " + WideToUtf8(item.label) + "\n";
    if (item.kind == GuardedState::Kind::kRegistryKey) {
      SnapshotKey(item.root, item.subkey, item.view, out);
    } else if (item.kind == GuardedState::Kind::kRegistryValue) {
      const RegistryString value =
          ReadRegistryString(item.root, item.subkey, item.value_name.c_str(), item.view);
      out += "value status " + std::to_string(value.status) + " type " +
             std::to_string(value.type) + " " + WideToUtf8(value.value) + "\n";
    } else if (item.kind == GuardedState::Kind::kProduct) {
      for (const std::wstring& product : RelatedProducts(item.upgrade_code.c_str())) {
        out += "product " + WideToUtf8(product) + "\n";
      }
    } else {
      SnapshotFolder(item.folder, out);
    }
  }
  return out;
}

}  // namespace test_support
