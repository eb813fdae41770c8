#ifndef SCHEME_REGISTRATION_SCHEME_REGISTRATION_H_
#define SCHEME_REGISTRATION_SCHEME_REGISTRATION_H_

#include <string>

#include "scheme_registration/registry_place.h"

// The tarnvale: scheme's registration, and the proxy's offer to Windows' Settings for it, written
// and removed by the rules every way to ship follows:
//  - every install, repair and uninstall keeps the machine's list of installations
//    (installation_list.h): an install or a repair records its proxy as the most recent one, an
//    uninstall forgets it;
//  - install: the registration is taken when its command is absent, when it names a
//    TarnvaleLauncherProxy.exe (any installation's: a second way installed into another folder
//    takes it), or when the installing user asks for it (|take_over|); otherwise it is left as
//    it is;
//  - repair, and a kit's install of an installation the list holds already (a reinstall): the same,
//    but a registration that names another installation's proxy that is on disk stays too (a
//    reinstall of the first way does not take it back from the second); one whose proxy is gone
//    is taken, since it hands links to nothing;
//  - uninstall: each part (the scheme, the Settings offer) is removed only while its command
//    names this installation's proxy, compared as files (same_file.h), and only the values it
//    writes and the keys they leave empty; the command goes first, so that no link is handed to
//    a file that is about to go. When the scheme went, it passes to the most recently installed
//    installation left on the list whose proxy is on disk, if there is one;
//  - a registration that cannot be read is left as it is, and the reason says why;
//  - the shell is told after every change (shell_notification.h);
//  - one run at a time on the machine (registration_lock.h).
namespace scheme_registration {

// The C exports' return codes (TarnvaleSchemeRegistration.dll).
enum class Result {
  kDone = 0,       // Registered, or removed (also: there was nothing of this installation's).
  kLeftAlone = 1,  // It belongs to another program, or names another installation.
  kFailed = 2,     // Cannot be read or written; nothing was changed where it could not be.
};

struct Outcome {
  Result result = Result::kDone;
  std::wstring reason;  // What was done or left, and why, for the installer's log.
};

// Whether the product is installed for the first time (an upgrade's new release too), or
// installed already and repaired; or installed by an installer that cannot tell the two apart
// (the kits: a repair and the next release both install again over the installation), which is
// a reinstall when the list of installations holds this installation already.
enum class Occasion { kInstall, kRepair, kInstallOrReinstall };

Outcome Register(const RegistryPlace& place, const std::wstring& proxy, bool take_over,
                 Occasion occasion = Occasion::kInstall);
Outcome Unregister(const RegistryPlace& place, const std::wstring& proxy);

// At an uninstall, for the uninstalling user, whose hive is |user|: the per-user registration
// that the link check's repair wrote (marked by launcher_proxy::kLinkCheckRepairValue) is removed
// by the uninstall rule while the mark names |proxy|. Nothing is done, and the reason is empty,
// when it is not there or names another proxy.
Outcome UnregisterLinkCheckRepair(const RegistryPlace& user, const std::wstring& proxy);

// |first| and then |second|: the worse result, both reasons.
Outcome Combined(Outcome first, const Outcome& second);

}  // namespace scheme_registration

#endif  // SCHEME_REGISTRATION_SCHEME_REGISTRATION_H_
