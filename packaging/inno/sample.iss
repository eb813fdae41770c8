; A sample per-machine installer of the proxy, built with the kit TarnvaleLauncherProxy.iss:
;
;   ISCC /DTarnvaleProxyExe=<exe> /DTarnvaleVersion=<a.b.c.d> /O<folder> /F<name> sample.iss
;
; Silent with /VERYSILENT /SUPPRESSMSGBOXES; /DIR="<folder>" chooses the folder, /TAKESCHEME=1
; takes the tarnvale: scheme over from another program; /LOG=<file> writes the setup log, whose
; line "TarnvaleSchemeResult: ..." says what was done with the scheme. The installation record
; names the folder, the launcher's. Its uninstaller (unins000.exe) is silent with the same
; switches.
#ifndef TarnvaleVersion
  #error Define TarnvaleVersion
#endif
; /DTarnvaleProductName=<name> names the product; the project's build passes its own.
#ifndef TarnvaleProductName
  #define TarnvaleProductName "Tarnvale Launcher Proxy"
#endif

[Setup]
AppId={{5C7E2B14-9A3D-4F61-8E27-B0D4C9A1F356}
AppName={#TarnvaleProductName}
AppVersion={#TarnvaleVersion}
VersionInfoVersion={#TarnvaleVersion}
AppPublisher=Tarnvale
AppCopyright=Copyright (C) 2026 Tarnvale
UninstallDisplayName={#TarnvaleProductName}
DefaultDirName={commonpf32}\tarnvale
DisableDirPage=yes
DisableProgramGroupPage=yes
DirExistsWarning=no
PrivilegesRequired=admin
ArchitecturesAllowed=x64compatible
Compression=lzma2
SolidCompression=yes

; The launcher sits beside the proxy.
#define TarnvaleLauncherFolder "{app}"
#include "TarnvaleLauncherProxy.iss"
