; A sample per-machine installer of the proxy, built with the kit TarnvaleLauncherProxy.nsh (and
; TarnvaleSchemeRegistration.dll beside it, or -DTARNVALE_SCHEME_DLL=<dll>):
;
;   makensis -DTARNVALE_PROXY_EXE=<exe> -DVERSION=<a.b.c.d> -DOUTFILE=<installer> sample.nsi
;
; Silent with /S; /D=<folder> (last, unquoted) chooses the folder, /TAKESCHEME=1 takes the
; tarnvale: scheme over from another program, /SCHEMERESULT=<file> writes what was done with the
; scheme (taken, left alone or failed) into <file>. The installation record names the folder, the
; launcher's. Over an installed version it first runs that version's uninstaller in place (_?=),
; with /UPGRADE=1 when it installs into the same folder. Its uninstaller is silent with /S;
; /UPGRADE=1, as the next version's installer would pass it before installing, keeps the proxy,
; its registration and the record.
Unicode true
!ifndef VERSION
  !error "define VERSION"
!endif
!ifndef OUTFILE
  !error "define OUTFILE"
!endif
!addincludedir "${__FILEDIR__}"
!include FileFunc.nsh
; The launcher sits beside the proxy.
!define TARNVALE_LAUNCHER_FOLDER "$INSTDIR"
!include "TarnvaleLauncherProxy.nsh"

; -DPRODUCT=<name> names the product; the project's build passes its own.
!ifndef PRODUCT
  !define PRODUCT "Tarnvale Launcher Proxy"
!endif
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\TarnvaleLauncherProxyNsisSample"
!define UNINSTALLER "Uninstall ${PRODUCT}.exe"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES32\tarnvale"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} (NSIS sample installer)"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (C) 2026 Tarnvale"

Page directory
Page instfiles
UninstPage instfiles

; A later step that fails puts the registration back as the install found it.
Function .onInstFailed
  !insertmacro TarnvaleInstallFailed
FunctionEnd

Section
  ${GetParameters} $0
  ${GetOptions} $0 "/TAKESCHEME=" $1
  ; An installed version goes first, through its own uninstaller: in this folder as an upgrade
  ; (/UPGRADE=1 keeps the proxy and its registration for the lines below to replace), elsewhere
  ; whole. _?= runs it in place and ExecWait waits for its end: without it the uninstaller copies
  ; itself to %TEMP% and returns at once, and that copy would delete the uninstaller and the
  ; Uninstall key written below. Run in place, it cannot delete itself: this installer does.
  ReadRegStr $2 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $2 != ""
  ${AndIf} ${FileExists} "$2\${UNINSTALLER}"
    StrCpy $3 ""
    ${If} $2 == $INSTDIR
      StrCpy $3 "/UPGRADE=1"
    ${EndIf}
    ExecWait '"$2\${UNINSTALLER}" /S $3 _?=$2' $4
    ${If} $4 != 0
      DetailPrint "The installed version's uninstaller ended with $4."
    ${EndIf}
    Delete "$2\${UNINSTALLER}"
    RMDir "$2"
  ${EndIf}
  !insertmacro TarnvaleInstallProxy $1
  ; A silent install hides the details: the result goes where the caller asked for it.
  ClearErrors
  ${GetOptions} $0 "/SCHEMERESULT=" $2
  ${IfNot} ${Errors}
    FileOpen $3 "$2" w
    FileWrite $3 "$TarnvaleSchemeResult"
    FileClose $3
  ${EndIf}
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Tarnvale"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  ${GetParameters} $0
  ${GetOptions} $0 "/UPGRADE=" $1
  !insertmacro TarnvaleUninstallProxy $1
  Delete "$INSTDIR\${UNINSTALLER}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ; Only when empty: a launcher in the same folder keeps it.
  RMDir "$INSTDIR"
SectionEnd
