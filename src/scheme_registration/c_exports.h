#ifndef SCHEME_REGISTRATION_C_EXPORTS_H_
#define SCHEME_REGISTRATION_C_EXPORTS_H_

// TarnvaleSchemeRegistration.dll's plain C interface, for the installers that call a DLL (the
// NSIS and Inno Setup kits): the rules of scheme_registration.h, per machine (HKLM, 64-bit
// view). Each returns 0 (registered / removed), 1 (left alone: another program's, or another
// installation's) or 2 (failed: cannot be read or written); |reason| receives what was done and
// why, cut to |reason_units| units with its terminator (null or 0: no text).
//
// Register is an install that may be a reinstall (Occasion::kInstallOrReinstall): a kit cannot
// tell. Unregister also removes the calling user's per-user registration by the link check's
// repair, while it names this proxy (UnregisterLinkCheckRepair).
extern "C" {

int __stdcall TarnvaleRegisterScheme(const wchar_t* proxy_path, int take_over, wchar_t* reason,
                                     int reason_units);
int __stdcall TarnvaleUnregisterScheme(const wchar_t* proxy_path, wchar_t* reason,
                                       int reason_units);

}  // extern "C"

#endif  // SCHEME_REGISTRATION_C_EXPORTS_H_
