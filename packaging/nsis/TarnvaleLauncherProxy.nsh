; The proxy and its tarnvale: URL scheme for an NSIS installer (NSIS 3, Unicode). In the script:
;
;   Unicode true                 ; before this include: the kit refuses an ANSI installer
;   !define TARNVALE_PROXY_EXE "<TarnvaleLauncherProxy.exe to package, on the building machine>"
;   !include "TarnvaleLauncherProxy.nsh"
;   Section                      ; after $INSTDIR is chosen; the installer runs as administrator
;     !insertmacro TarnvaleInstallProxy 0     ; 1 (or a variable holding 1): take the scheme over
;   SectionEnd
;   Section "Uninstall"
;     !insertmacro TarnvaleUninstallProxy 0   ; 1 (or a variable holding 1): an upgrade, keep it
;   SectionEnd
;
; TarnvaleSchemeRegistration.dll, beside this file (or where TARNVALE_SCHEME_DLL names it), goes
; into the installer and into the uninstaller; each extracts it to $PLUGINSDIR and calls it with
; the System plug-in. The DLL decides and writes, per machine in the 64-bit registry view, the
; scheme and the proxy's registration for Windows' Settings (a ProgId, Capabilities and the
; RegisteredApplications value), so every way to ship follows one rule: when a registration is
; taken, kept or removed, and how TAKEOVER takes it over, is in docs/shipping.md ("A registration
; that is already there"). Install copies the proxy into $INSTDIR first; uninstall removes the
; file last. An upgrade that runs the old uninstaller before the new installer passes KEEP 1: the
; file and the registration stay for the new installer to replace, so links keep working.
; The macros change no registry view (SetRegView) of the script: the DLL opens its own.
!if ${NSIS_CHAR_SIZE} != 2
  !error "TarnvaleLauncherProxy.nsh needs a Unicode installer: put 'Unicode true' at the top of the script (an ANSI installer would install into, and register, a folder name mangled to its code page)"
!endif
!ifndef TARNVALE_PROXY_EXE
  !error "define TARNVALE_PROXY_EXE, the path of TarnvaleLauncherProxy.exe to package"
!endif
!ifndef TARNVALE_SCHEME_DLL
  !define TARNVALE_SCHEME_DLL "${__FILEDIR__}\TarnvaleSchemeRegistration.dll"
!endif
!include LogicLib.nsh

!define TARNVALE_PROXY_NAME "TarnvaleLauncherProxy.exe"
!define TARNVALE_SCHEME_DLL_NAME "TarnvaleSchemeRegistration.dll"

; $PLUGINSDIR\<the DLL>, extracted from the installer or the uninstaller that runs.
!macro _TarnvaleExtractSchemeDll
  InitPluginsDir
  File "/oname=$PLUGINSDIR\${TARNVALE_SCHEME_DLL_NAME}" "${TARNVALE_SCHEME_DLL}"
!macroend

!macro TarnvaleInstallProxy TAKEOVER
  Push $0
  Push $1
  Push $2
  Push $3
  ${If} "${TAKEOVER}" == 1
    StrCpy $1 1
  ${Else}
    StrCpy $1 0
  ${EndIf}
  SetOutPath "$INSTDIR"
  File "/oname=${TARNVALE_PROXY_NAME}" "${TARNVALE_PROXY_EXE}"
  !insertmacro _TarnvaleExtractSchemeDll
  ; The folder as Windows names the file: /D=C:\Games\\tarnvale installs into C:\Games\tarnvale.
  GetFullPathName $2 "$INSTDIR\${TARNVALE_PROXY_NAME}"
  ; The path travels in a register, never inside the call's text, whatever the folder holds.
  System::Call "$PLUGINSDIR\${TARNVALE_SCHEME_DLL_NAME}::TarnvaleRegisterScheme(w r2, i r1, w .r3, i ${NSIS_MAX_STRLEN}) i .r0 ?u"
  ${If} $0 == 1
    DetailPrint "$3"
    DetailPrint "To register the proxy instead, install again with the scheme taken over (the installer's TarnvaleInstallProxy 1; the sample installer: /TAKESCHEME=1)."
  ${ElseIf} $0 != 0
    DetailPrint "The tarnvale: scheme could not be registered ($0): $3"
  ${EndIf}
  Pop $3
  Pop $2
  Pop $1
  Pop $0
!macroend

!macro TarnvaleUninstallProxy KEEP
  Push $0
  Push $1
  Push $2
  ${If} "${KEEP}" != 1
    !insertmacro _TarnvaleExtractSchemeDll
    GetFullPathName $1 "$INSTDIR\${TARNVALE_PROXY_NAME}"
    ; The registration goes before the file, so that no link is handed to a missing file.
    System::Call "$PLUGINSDIR\${TARNVALE_SCHEME_DLL_NAME}::TarnvaleUnregisterScheme(w r1, w .r2, i ${NSIS_MAX_STRLEN}) i .r0 ?u"
    ${If} $0 == 1
      DetailPrint "$2"
    ${ElseIf} $0 != 0
      DetailPrint "The tarnvale: scheme was left as it was ($0): $2"
    ${EndIf}
    Delete "$INSTDIR\${TARNVALE_PROXY_NAME}"
  ${EndIf}
  Pop $2
  Pop $1
  Pop $0
!macroend
