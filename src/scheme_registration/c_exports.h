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

// The installation record (install_record.h), HKLM\SOFTWARE\Tarnvale InstallFolder in the 32-bit
// view, for the launcher's |folder|: written (0, or 2), and removed only while it still names
// |folder| (0; 1 when it names another installation's folder; 2).
int __stdcall TarnvaleWriteInstallRecord(const wchar_t* folder, wchar_t* reason, int reason_units);
int __stdcall TarnvaleRemoveInstallRecord(const wchar_t* folder, wchar_t* reason, int reason_units);
// For a run that fails after it changed the registration: the programs the scheme's and the
// Settings entry's commands name now (empty: none, or not readable), each cut to |units| units
// with its terminator, read before the change; then the undo of the change, given them
// (src/scheme_registration/rollback.h). Each returns as above.
int __stdcall TarnvaleReadRegisteredPrograms(wchar_t* scheme_program, wchar_t* settings_program,
                                             int units);
int __stdcall TarnvaleUndoRegisterScheme(const wchar_t* proxy_path, const wchar_t* scheme_before,
                                         wchar_t* reason, int reason_units);
// An install that may take the scheme over from another program saves the scheme's own values
// before it registers (scheme_values.h): 0 with the save in |saved|, or 2 with |saved| empty when
// a value cannot be read or the save does not fit in |units| units with its terminator (then the
// undo cannot put another program's values back). The undo given the save puts them back exactly,
// and is otherwise TarnvaleUndoRegisterScheme.
int __stdcall TarnvaleSaveSchemeValues(wchar_t* saved, int units);
int __stdcall TarnvaleUndoRegisterSchemeWithValues(const wchar_t* proxy_path,
                                                   const wchar_t* scheme_before,
                                                   const wchar_t* saved_values, wchar_t* reason,
                                                   int reason_units);
int __stdcall TarnvaleUndoUnregisterScheme(const wchar_t* proxy_path, const wchar_t* scheme_before,
                                           const wchar_t* settings_before, wchar_t* reason,
                                           int reason_units);

}  // extern "C"

#endif  // SCHEME_REGISTRATION_C_EXPORTS_H_
