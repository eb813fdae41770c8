; A studio's own Inno Setup installer of its game's launcher and the proxy, written from the Inno
; Setup example of docs/shipping.md, with what that page leaves to the studio. The installer
; check must pass it (its launcher sits outside %ProgramFiles(x86)%\tarnvale\, found through the
; installation record) and fail it built with /DNoRecord=1, where every link gives -1.
;
;   ISCC /DTarnvaleProxyExe=<exe> /DLauncherExe=<launcher> /O<folder> /F<name> studio.iss
;
; The kit (TarnvaleLauncherProxy.iss, with TarnvaleSchemeRegistration.dll) sits beside it, as in
; the release ZIP's inno/ folder.
#ifndef LauncherExe
  #error Define LauncherExe
#endif

[Setup]
AppId={{3E8B6A51-0C2D-4F97-B1A4-7D95E2C06F18}
AppName=Studio Game
AppVersion=1.0
DefaultDirName={commonpf32}\Studio Game
DisableDirPage=yes
DisableProgramGroupPage=yes
PrivilegesRequired=admin
ArchitecturesAllowed=x64compatible

[Files]
Source: "{#LauncherExe}"; DestDir: "{app}"; DestName: "TarnvaleLauncher.exe"

#ifndef NoRecord
  #define TarnvaleLauncherFolder "{app}"
#else
  ; The record left out, as for a launcher in {commonpf32}\tarnvale (this one is not).
  #define TarnvaleLauncherFolder ""
#endif
#include "TarnvaleLauncherProxy.iss"
