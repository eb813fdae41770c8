#include "scheme_registration/install_record.h"

#include <windows.h>

#include <vector>

#include "base/file_attributes.h"
#include "base/win/ignoring_case.h"
#include "base/win/registry_key.h"
#include "launcher_proxy/installation_names.h"
#include "launcher_proxy/registry_lookup.h"
#include "scheme_registration/registry_edit.h"
#include "scheme_registration/same_file.h"

namespace scheme_registration {
namespace {

using launcher_proxy::kInstallFolderValue;
using launcher_proxy::kInstallKey;

struct Record {
  enum class State { kAbsent, kFound, kUnreadable };
  State state = State::kAbsent;
  std::wstring folder;
};

// The record as the proxy reads it (launcher_proxy::ReadInstallFolder), in |place|.
Record ReadRecord(const RegistryPlace& place) {
  Record record;
  base::win::RegistryKey key;
  if (key.Open(place.root, kInstallKey, KEY_QUERY_VALUE | place.view) != ERROR_SUCCESS ||
      !key.HasValue(kInstallFolderValue)) {
    return record;
  }
  record.state = launcher_proxy::ReadInstallFolder(key.Get(), record.folder)
                     ? Record::State::kFound
                     : Record::State::kUnreadable;
  return record;
}

bool SameFolder(const std::wstring& a, const std::wstring& b) {
  const std::wstring full_a = RecordedFolderOf(a);
  const std::wstring full_b = RecordedFolderOf(b);
  return !full_a.empty() && base::win::EqualIgnoringCase(full_a, full_b);
}

Outcome Failed(std::wstring reason) { return Outcome{Result::kFailed, std::move(reason)}; }

std::vector<RegistrationValue> RecordValue(const std::wstring& text) {
  return {RegistrationValue{kInstallKey, kInstallFolderValue, text}};
}

// Removes the record, whatever it holds: the caller has checked whose it is.
Outcome RemoveRecord(const RegistryPlace& place, const std::wstring& said) {
  std::wstring reason;
  if (!RemoveValues(place, RecordValue(std::wstring()), {}, {kInstallKey}, reason)) {
    return Failed(L"the installation record is not removed: " + reason + L".");
  }
  return Outcome{Result::kDone, said};
}

}  // namespace

std::wstring RecordedFolderOf(const std::wstring& folder) {
  std::wstring full = NormalizedFullPath(folder);
  if (!full.empty() && full.back() != L'\\') full += L'\\';
  return full;
}

Outcome WriteInstallRecord(const RegistryPlace& place, const std::wstring& folder) {
  const std::wstring recorded = RecordedFolderOf(folder);
  if (recorded.empty()) {
    return Failed(L"no installation record is written: the launcher's folder \"" + folder +
                  L"\" is not a full path.");
  }
  // The proxy reads at most kInstallFolderMaxChars units, its terminator included.
  if (recorded.size() >= launcher_proxy::kInstallFolderMaxChars) {
    return Failed(L"no installation record is written: the launcher's folder \"" + recorded +
                  L"\" is longer than the proxy reads (" +
                  std::to_wstring(launcher_proxy::kInstallFolderMaxChars - 1) + L" units).");
  }
  if (base::FileExists(recorded.substr(0, recorded.size() - 1))) {
    return Failed(L"no installation record is written: \"" + folder +
                  L"\" is a file; the record names the launcher's folder.");
  }
  const Record found = ReadRecord(place);
  std::wstring reason;
  RegistryWrite write(place);
  if (!write.Write(RecordValue(recorded), reason)) {
    return Failed(L"no installation record is written: " + reason + L".");
  }
  std::wstring said = L"The installation record names " + recorded;
  if (found.state == Record::State::kFound && !SameFolder(found.folder, recorded)) {
    said += L", in place of " + found.folder;
  }
  return Outcome{Result::kDone, said + L"."};
}

Outcome RemoveInstallRecord(const RegistryPlace& place, const std::wstring& folder) {
  if (RecordedFolderOf(folder).empty()) {
    return Failed(L"the installation record is left as it is: the launcher's folder \"" + folder +
                  L"\" is not a full path.");
  }
  const Record found = ReadRecord(place);
  if (found.state == Record::State::kAbsent) {
    return Outcome{Result::kDone, L"There is no installation record."};
  }
  if (found.state == Record::State::kUnreadable) {
    return Failed(
        L"the installation record is left as it is: it is not a folder the proxy can read.");
  }
  if (!SameFolder(found.folder, folder)) {
    return Outcome{Result::kLeftAlone, L"The installation record names another installation (" +
                                           found.folder + L"): it is left as it was."};
  }
  return RemoveRecord(place, L"The installation record is removed.");
}

Outcome RestoreInstallRecord(const RegistryPlace& place, const std::wstring& folder,
                             const std::wstring& before) {
  const Record found = ReadRecord(place);
  if (found.state == Record::State::kUnreadable ||
      (found.state == Record::State::kFound && !SameFolder(found.folder, folder))) {
    return Outcome{Result::kLeftAlone,
                   L"The installation record is not this installation's: it "
                   L"is left as it is."};
  }
  if (before.empty()) {
    if (found.state == Record::State::kAbsent) {
      return Outcome{Result::kDone, L"There is no installation record, as before."};
    }
    return RemoveRecord(place, L"The installation record is removed, as it was not there before.");
  }
  std::wstring reason;
  RegistryWrite write(place);
  if (!write.Write(RecordValue(before), reason)) {
    return Failed(L"the installation record is not put back: " + reason + L".");
  }
  return Outcome{Result::kDone, L"The installation record names " + before + L" again."};
}

}  // namespace scheme_registration
