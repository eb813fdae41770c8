#ifndef BENCH_SCHEME_REGISTRATION_H_
#define BENCH_SCHEME_REGISTRATION_H_

#include <string>

// The tarnvale: URL scheme registered per machine, under HKLM\SOFTWARE\Classes\tarnvale, as an
// installer registers it (the scheme's rows of scheme_registration/registry_entries.h, written
// and removed as the installers' DLL does), pointed at one of the benchmark's own programs at a
// time. What it wrote is removed when the object goes, value by value, and a key only once
// nothing else is left in it.
class SchemeRegistration {
 public:
  SchemeRegistration() = default;
  SchemeRegistration(const SchemeRegistration&) = delete;
  SchemeRegistration& operator=(const SchemeRegistration&) = delete;
  ~SchemeRegistration();

  // Registers the scheme for |program|. Only where the machine-state guard
  // (test_support/machine_state.h) allows changes, which it does only where the scheme is not
  // registered already, per machine or per user (which the shell would prefer).
  bool SetUp(const std::wstring& program);

  // Points the registration at |program|.
  bool PointAt(const std::wstring& program);

 private:
  bool owned_ = false;
  std::wstring program_;  // The one the registration names.
};

#endif  // BENCH_SCHEME_REGISTRATION_H_
