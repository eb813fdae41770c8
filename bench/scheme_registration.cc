#include "bench/scheme_registration.h"

#include <cstdio>

#include "scheme_registration/registration_values.h"
#include "scheme_registration/registry_edit.h"
#include "scheme_registration/registry_place.h"
#include "scheme_registration/scheme_names.h"
#include "test_support/machine_state.h"

namespace {

using scheme_registration::Part;

}  // namespace

SchemeRegistration::~SchemeRegistration() {
  if (!owned_) return;
  // What was written for the program it points at, then the keys left empty.
  std::wstring reason;
  if (!scheme_registration::RemoveValues(scheme_registration::MachinePlace(),
                                         scheme_registration::ValuesOf(Part::kScheme, program_), {},
                                         scheme_registration::KeysOf(Part::kScheme), reason)) {
    std::fprintf(stderr, "cannot remove the scheme: %ls\n", reason.c_str());
  }
}

bool SchemeRegistration::SetUp(const std::wstring& program) {
  if (!test_support::MachineChangesAllowed()) {
    std::fprintf(stderr, "refusing to register the scheme: %s\n",
                 test_support::MachineChangesForThisRun().reason.c_str());
    return false;
  }
  owned_ = true;
  return PointAt(program);
}

bool SchemeRegistration::PointAt(const std::wstring& program) {
  std::wstring reason;
  scheme_registration::RegistryWrite write(scheme_registration::MachinePlace());
  if (!write.Write(scheme_registration::ValuesOf(Part::kScheme, program), reason)) {
    std::fprintf(stderr, "cannot register the scheme: %ls\n", reason.c_str());
    return false;
  }
  program_ = program;
  return true;
}
