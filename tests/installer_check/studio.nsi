; A studio's own NSIS installer of its game's launcher and the proxy, written from the NSIS
; example of docs/shipping.md, with what that page leaves to the studio: administrator rights,
; 64-bit Windows only, an Uninstall entry and its uninstaller. The installer check must pass it
; (its launcher sits outside %ProgramFiles(x86)%\tarnvale\, found through the installation
; record) and fail it built with -DNO_RECORD, where every link gives -1.
;
;   makensis -DTARNVALE_PROXY_EXE=<exe> -DLAUNCHER_EXE=<launcher> -DOUTFILE=<installer> studio.nsi
;
; The kit (TarnvaleLauncherProxy.nsh, with TarnvaleSchemeRegistration.dll) sits beside it, as in
; the release ZIP's nsis/ folder.
Unicode true
!ifndef LAUNCHER_EXE | OUTFILE
  !error "define LAUNCHER_EXE and OUTFILE"
!endif
!ifndef NO_RECORD
  !define TARNVALE_LAUNCHER_FOLDER "$INSTDIR"
!else
  ; The record left out, as for a launcher in %ProgramFiles(x86)%\tarnvale\ (this one is not).
  !define TARNVALE_LAUNCHER_FOLDER ""
!endif
!include "TarnvaleLauncherProxy.nsh"
!include x64.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\StudioGameNsis"

Name "Studio Game"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES32\Studio Game"
RequestExecutionLevel admin

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "Studio Game needs 64-bit Windows." /SD IDOK
    Abort
  ${EndIf}
FunctionEnd

Section
  SetOutPath "$INSTDIR"
  File "/oname=TarnvaleLauncher.exe" "${LAUNCHER_EXE}"
  !insertmacro TarnvaleInstallProxy 0
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Studio Game"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
SectionEnd

Section "Uninstall"
  !insertmacro TarnvaleUninstallProxy 0
  Delete "$INSTDIR\TarnvaleLauncher.exe"
  Delete "$INSTDIR\Uninstall.exe"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  RMDir "$INSTDIR"
SectionEnd
