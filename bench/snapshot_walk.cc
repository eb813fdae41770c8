#include "bench/snapshot_walk.h"

#include <windows.h>
#include <tlhelp32.h>

#include "base/win/scoped_handle.h"
#include "launcher_proxy/installation_names.h"

namespace {

wchar_t LowerAscii(wchar_t c) { return c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : c; }

// Whole names, compared as the proxy compares them.
bool SameName(const wchar_t* a, const wchar_t* b) {
  for (;; ++a, ++b) {
    if (LowerAscii(*a) != LowerAscii(*b)) return false;
    if (*a == L'\0') return true;
  }
}

}  // namespace

bool MainApplicationRuns() {
  base::win::ScopedHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot.IsValid()) return false;
  PROCESSENTRY32W entry;  // Not zeroed: without a C runtime that could become a memset call.
  entry.dwSize = sizeof(entry);
  if (!::Process32FirstW(snapshot.Get(), &entry)) return false;
  do {
    if (SameName(entry.szExeFile, launcher_proxy::kMainProcessName)) return true;
  } while (::Process32NextW(snapshot.Get(), &entry));
  return false;
}
