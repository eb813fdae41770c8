#ifndef SCHEME_REGISTRATION_SHELL_NOTIFICATION_H_
#define SCHEME_REGISTRATION_SHELL_NOTIFICATION_H_

namespace scheme_registration {

// Tells the shell that an association changed (SHChangeNotify with SHCNE_ASSOCCHANGED, which
// Windows asks for after a protocol's registration changes too), so that Settings and the
// shell's caches see it now. shell32 is loaded for it from the system folder, only when called:
// a run that changed nothing never maps it.
void TellShellAssociationsChanged();

}  // namespace scheme_registration

#endif  // SCHEME_REGISTRATION_SHELL_NOTIFICATION_H_
