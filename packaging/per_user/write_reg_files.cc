// Writes the per-user registration files, tarnvale-per-user.reg and its undoing
// tarnvale-per-user-remove.reg, into the folder its one argument names, from the registration's
// list (scheme_registration/registry_entries.h) under HKEY_CURRENT_USER. Built for the build's
// host and run by the build (packaging/CMakeLists.txt): plain C++, no Windows headers.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/reg_file_text.h"
#include "scheme_registration/registry_entries.h"

namespace {

using scheme_registration::Data;
using scheme_registration::kRegistryEntries;
using scheme_registration::Part;
using scheme_registration::RegistryEntry;

const wchar_t kRoot[] = L"HKEY_CURRENT_USER\\";
// In the order the file writes them, as the installers do.
const Part kParts[] = {Part::kScheme, Part::kSettings};
// The folder the studio or the user replaces with the installed proxy's.
const wchar_t kExampleFolder[] = L"C:\\Path\\To\\";

std::wstring NameOf(const RegistryEntry& entry) { return base::RegFileValueName(entry.name); }

// The entries' keys in the order regedit exports a tree: each key the entries own with its
// subkeys together, in the order the entries first name them; the shared keys' values after.
std::vector<std::wstring> KeysInExportOrder() {
  std::vector<std::wstring> tops, keys;
  for (const Part part : kParts) {
    const std::vector<std::wstring> owned = OwnedKeysOf(part);
    tops.insert(tops.end(), owned.begin(), owned.end());
  }
  for (const RegistryEntry& entry : kRegistryEntries) {
    if (OwnedKeyOf(entry).empty()) tops.push_back(KeyOf(entry));
  }
  for (const std::wstring& top : tops) {
    for (const RegistryEntry& entry : kRegistryEntries) {
      const std::wstring key = KeyOf(entry);
      const bool below = key == top || key.compare(0, top.size() + 1, top + L"\\") == 0;
      if (below && std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
    }
  }
  return keys;
}

const wchar_t* CountInWords(size_t count) {
  const wchar_t* const kWords[] = {L"no",   L"one", L"two",   L"three", L"four",
                                   L"five", L"six", L"seven", L"eight"};
  return count < sizeof(kWords) / sizeof(kWords[0]) ? kWords[count] : L"many";
}

std::wstring RegistrationFile() {
  const std::wstring proxy = std::wstring(kExampleFolder) + launcher_proxy::kProxyFileName;
  size_t places = 0;
  for (const RegistryEntry& entry : kRegistryEntries) places += entry.data != Data::kText;
  const std::wstring example = base::RegFileQuoted(kExampleFolder);
  std::wstring text =
      L"Windows Registry Editor Version 5.00\n"
      L"\n"
      L"; The tarnvale: URL scheme for the current user only, for an installation without "
      L"administrator\n"
      L"; rights, and the proxy offered to Windows' Settings (\"Default apps\") for tarnvale "
      L"links.\n"
      L"; Put the full path of the installed proxy in place of the example path " +
      example.substr(1, example.size() - 2) + L"... in each\n; of the " + CountInWords(places) +
      L" places below, every backslash doubled; then: reg import tarnvale-per-user.reg\n"
      L"; To undo it: reg import tarnvale-per-user-remove.reg (beside this file).\n"
      L"; This file is UTF-16LE with a byte-order mark, as regedit writes .reg files: keep it so "
      L"when you\n"
      L"; edit it (Notepad: Save As, Encoding \"UTF-16 LE\"). reg import reads a file without "
      L"that mark in\n"
      L"; the ANSI code page, which garbles a folder such as C:\\Users\\J\u00fcrgen "
      L"\u0141ukasz\\.\n"
      L"; Where a per-machine registration exists too, Windows uses this one: HKEY_CLASSES_ROOT "
      L"shows\n"
      L"; HKCU\\Software\\Classes over HKLM\\SOFTWARE\\Classes. Wine 8 reads only the "
      L"per-machine one.\n";
  for (const std::wstring& key : KeysInExportOrder()) {
    text += L"\n[" + std::wstring(kRoot) + key + L"]\n";
    for (const RegistryEntry& entry : kRegistryEntries) {
      if (KeyOf(entry) != key) continue;
      switch (entry.type) {
        case scheme_registration::ValueType::kString:
          text += NameOf(entry) + L"=" + base::RegFileQuoted(DataOf(entry, proxy)) + L"\n";
          break;
      }
    }
  }
  return text;
}

std::wstring RemovalFile() {
  std::wstring text =
      L"Windows Registry Editor Version 5.00\n"
      L"\n"
      L"; Removes what tarnvale-per-user.reg writes for the current user, and nothing else: the "
      L"tarnvale:\n"
      L"; URL scheme and the proxy's ProgId, key and all, the proxy's own key with its "
      L"Capabilities, and\n"
      L"; its one value under RegisteredApplications (the other applications' values stay):\n"
      L";   reg import tarnvale-per-user-remove.reg\n"
      L"; Uninstall it this way whenever the per-user form was used: while it is there, Windows "
      L"shows it\n"
      L"; in place of any per-machine registration (HKEY_CLASSES_ROOT takes a key under\n"
      L"; HKCU\\Software\\Classes in place of HKLM\\SOFTWARE\\Classes's key of the same name), "
      L"so a\n"
      L"; per-machine install or repair would not be seen.\n"
      L"; UTF-16LE with a byte-order mark, as regedit writes .reg files.\n";
  for (const Part part : kParts) {
    for (const std::wstring& owned : OwnedKeysOf(part)) {
      text += L"\n[-" + std::wstring(kRoot) + owned + L"]\n";
    }
  }
  // A shared key keeps everything but the registration's own values.
  for (const RegistryEntry& entry : kRegistryEntries) {
    if (!OwnedKeyOf(entry).empty()) continue;
    text += L"\n[" + std::wstring(kRoot) + KeyOf(entry) + L"]\n" + NameOf(entry) + L"=-\n";
  }
  return text;
}

// |text| as regedit writes it: UTF-16LE after a byte-order mark, each line ending in CR LF.
bool WriteRegFile(const std::string& path, const std::wstring& text) {
  std::string bytes = "\xff\xfe";
  const auto unit = [&bytes](unsigned value) {
    bytes += static_cast<char>(value & 0xff);
    bytes += static_cast<char>(value >> 8 & 0xff);
  };
  for (wchar_t c : text) {
    const unsigned long code = static_cast<unsigned long>(c);
    if (c == L'\n') unit(L'\r');
    if (code > 0xffff) {  // Where wchar_t is UTF-32: a surrogate pair.
      unit(static_cast<unsigned>(0xd800 + ((code - 0x10000) >> 10)));
      unit(static_cast<unsigned>(0xdc00 + ((code - 0x10000) & 0x3ff)));
    } else {
      unit(static_cast<unsigned>(code));
    }
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_reg_files <folder>\n");
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/";
  for (const auto& [name, text] : {std::make_pair("tarnvale-per-user.reg", RegistrationFile()),
                                   std::make_pair("tarnvale-per-user-remove.reg", RemovalFile())}) {
    if (!WriteRegFile(folder + name, text)) {
      std::fprintf(stderr, "write_reg_files: cannot write %s%s\n", folder.c_str(), name);
      return 1;
    }
  }
  return 0;
}
