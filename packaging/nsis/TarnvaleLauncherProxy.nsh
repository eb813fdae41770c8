; The proxy and its tarnvale: URL scheme for an NSIS installer (NSIS 3, Unicode). In the script:
;
;   Unicode true                 ; before this include: the kit refuses an ANSI installer
;   !define TARNVALE_PROXY_EXE "<TarnvaleLauncherProxy.exe to package, on the building machine>"
;   !define TARNVALE_LAUNCHER_FOLDER "$INSTDIR"  ; the launcher's folder at run time, the same in
;                                ; the uninstaller; "" when it is %ProgramFiles(x86)%\tarnvale\
;   !include "TarnvaleLauncherProxy.nsh"
;   Section                      ; after $INSTDIR is chosen; the installer runs as administrator
;     !insertmacro TarnvaleInstallProxy 0     ; 1 (or a variable holding 1): take the scheme over
;   SectionEnd                   ; $TarnvaleSchemeResult: "taken", "left alone" or "failed"
;   Section "Uninstall"
;     !insertmacro TarnvaleUninstallProxy 0   ; 1 (or a variable holding 1): an upgrade, keep it
;   SectionEnd
;
; TarnvaleSchemeRegistration.dll goes into the installer and into the uninstaller; each extracts
; it to $PLUGINSDIR and calls it with the System plug-in. It is taken from TARNVALE_SCHEME_DLL
; when that is defined, else from beside this file (the release ZIP's nsis\), else from the
; source tree's build (build\release\, the release's copy, signed when the build signs; then
; build\bin\). The DLL decides and writes, per machine in the 64-bit registry view, the
; scheme and the proxy's registration for Windows' Settings (a ProgId, Capabilities and the
; RegisteredApplications value), and the installation record (HKLM\SOFTWARE\Tarnvale,
; InstallFolder, 32-bit view) naming TARNVALE_LAUNCHER_FOLDER, so every way to ship follows one
; rule: when a registration or the record is taken, kept or removed, and how TAKEOVER takes the
; scheme over, is in docs/shipping.md ("A registration that is already there");
; $TarnvaleSchemeResult says which, also in a silent install. Install copies the proxy into
; $INSTDIR first; uninstall removes the file last. An upgrade that runs the old uninstaller
; (in place: _?=) before the new installer passes KEEP 1: the file, the registration and the
; record stay for the new installer to replace, so links keep working. A proxy that cannot be
; deleted (in use) stops the uninstall (Abort) with the registration put back as it was. An
; install that fails after TarnvaleInstallProxy (a later Abort) puts back the registration it
; found when the script's .onInstFailed inserts the third macro:
;
;   Function .onInstFailed
;     !insertmacro TarnvaleInstallFailed
;   FunctionEnd
; The macros change no registry view (SetRegView) of the script: the DLL opens its own.
!if ${NSIS_CHAR_SIZE} != 2
  !error "TarnvaleLauncherProxy.nsh needs a Unicode installer: put 'Unicode true' at the top of the script (an ANSI installer would install into, and register, a folder name mangled to its code page)"
!endif
!ifndef TARNVALE_PROXY_EXE
  !error "define TARNVALE_PROXY_EXE, the path of TarnvaleLauncherProxy.exe to package"
!endif
!if ! /FileExists "${TARNVALE_PROXY_EXE}"
  !error "TARNVALE_PROXY_EXE names no file: ${TARNVALE_PROXY_EXE}"
!endif
!searchparse /noerrors /ignorecase "${TARNVALE_PROXY_EXE}" "" _TARNVALE_PROXY_DIR "TarnvaleLauncherProxy.exe" _TARNVALE_PROXY_TAIL
!if "${_TARNVALE_PROXY_TAIL}" != ""
  !error "TARNVALE_PROXY_EXE must name a TarnvaleLauncherProxy.exe, not ${TARNVALE_PROXY_EXE}"
!endif
!ifndef TARNVALE_LAUNCHER_FOLDER
  !error `define TARNVALE_LAUNCHER_FOLDER, the launcher's folder at run time ("$INSTDIR", or any text that gives the same folder in the uninstaller), which the installation record names; define it "" only when the launcher is in %ProgramFiles(x86)%\tarnvale\`
!endif
!searchparse /noerrors /ignorecase "${TARNVALE_LAUNCHER_FOLDER}" "" _TARNVALE_LAUNCHER_DIR ".exe" _TARNVALE_LAUNCHER_TAIL
!if "${_TARNVALE_LAUNCHER_TAIL}" == ""
!ifdef _TARNVALE_LAUNCHER_TAIL
  !error "TARNVALE_LAUNCHER_FOLDER must name the launcher's folder, not a program: ${TARNVALE_LAUNCHER_FOLDER}"
!endif
!endif
!ifdef TARNVALE_SCHEME_DLL
  !if ! /FileExists "${TARNVALE_SCHEME_DLL}"
    !error "TARNVALE_SCHEME_DLL names no file: ${TARNVALE_SCHEME_DLL}"
  !endif
!else if /FileExists "${__FILEDIR__}\TarnvaleSchemeRegistration.dll"
  !define TARNVALE_SCHEME_DLL "${__FILEDIR__}\TarnvaleSchemeRegistration.dll"
!else if /FileExists "${__FILEDIR__}\..\..\build\release\TarnvaleSchemeRegistration.dll"
  !define TARNVALE_SCHEME_DLL "${__FILEDIR__}\..\..\build\release\TarnvaleSchemeRegistration.dll"
!else if /FileExists "${__FILEDIR__}\..\..\build\bin\TarnvaleSchemeRegistration.dll"
  !define TARNVALE_SCHEME_DLL "${__FILEDIR__}\..\..\build\bin\TarnvaleSchemeRegistration.dll"
!else
  !error "TarnvaleSchemeRegistration.dll is neither beside TarnvaleLauncherProxy.nsh nor in the source tree's build (build\release\, build\bin\): define TARNVALE_SCHEME_DLL, its path"
!endif
!searchparse /noerrors /ignorecase "${TARNVALE_SCHEME_DLL}" "" _TARNVALE_DLL_DIR "TarnvaleSchemeRegistration.dll" _TARNVALE_DLL_TAIL
!if "${_TARNVALE_DLL_TAIL}" != ""
  !error "TARNVALE_SCHEME_DLL must name a TarnvaleSchemeRegistration.dll, not ${TARNVALE_SCHEME_DLL}"
!endif
!include LogicLib.nsh

!define TARNVALE_PROXY_NAME "TarnvaleLauncherProxy.exe"
!define TARNVALE_SCHEME_DLL_NAME "TarnvaleSchemeRegistration.dll"

; What TarnvaleInstallProxy did with the scheme: "taken" (registered to this installation's
; proxy), "left alone" (another program's registration stays) or "failed" (nothing changed).
Var TarnvaleSchemeResult

; $PLUGINSDIR\<the DLL>, extracted from the installer or the uninstaller that runs.
!macro _TarnvaleExtractSchemeDll
  InitPluginsDir
  File "/oname=$PLUGINSDIR\${TARNVALE_SCHEME_DLL_NAME}" "${TARNVALE_SCHEME_DLL}"
!macroend

; Writes or removes (FUNCTION) the installation record for TARNVALE_LAUNCHER_FOLDER, when it is
; not empty; the DLL is extracted already. Changes $0 and $3.
!macro _TarnvaleCallRecord FUNCTION
  !if "${TARNVALE_LAUNCHER_FOLDER}" != ""
    StrCpy $3 "${TARNVALE_LAUNCHER_FOLDER}"
    System::Call "$PLUGINSDIR\${TARNVALE_SCHEME_DLL_NAME}::${FUNCTION}(w r3, w .r3, i ${NSIS_MAX_STRLEN}) i .r0 ?u"
    DetailPrint "$3"
  !endif
!macroend

; $OUT: the proxy's path in $INSTDIR as Windows names it (/D=C:\Games\\tarnvale installs into
; C:\Games\tarnvale), made from the folder's full path and never from the file's: GetFullPathName
; empties its output for a file that is gone, and the uninstall of a proxy already deleted (an
; antivirus quarantine) must still remove the registration that names it.
!macro _TarnvaleProxyPath OUT
  GetFullPathName ${OUT} "$INSTDIR"
  ${If} ${OUT} == ""
    StrCpy ${OUT} "$INSTDIR"
  ${EndIf}
  StrCpy ${OUT} "${OUT}\${TARNVALE_PROXY_NAME}"
!macroend

; What TarnvaleInstallProxy found before it registered the proxy, for TarnvaleInstallFailed: the
; program the scheme named, and the scheme's own values saved (empty when they did not fit).
Var TarnvaleSchemeBefore
Var TarnvaleSchemeValuesBefore
Var TarnvaleSchemeWritten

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
  !insertmacro _TarnvaleProxyPath $2
  System::Call "$PLUGINSDIR\${TARNVALE_SCHEME_DLL_NAME}::TarnvaleReadRegisteredPrograms(w .r3, w .r0, i ${NSIS_MAX_STRLEN}) ?u"
  StrCpy $TarnvaleSchemeBefore $3
  System::Call "$PLUGINSDIR\${TARNVALE_SCHEME_DLL_NAME}::TarnvaleSaveSchemeValues(w .r3, i ${NSIS_MAX_STRLEN}) ?u"
  StrCpy $TarnvaleSchemeValuesBefore $3
  StrCpy $TarnvaleSchemeWritten 1
  ; The path travels in a register, never inside the call's text, whatever the folder holds.
  System::Call "$PLUGINSDIR\${TARNVALE_SCHEME_DLL_NAME}::TarnvaleRegisterScheme(w r2, i r1, w .r3, i ${NSIS_MAX_STRLEN}) i .r0 ?u"
  ${If} $0 == 0
    StrCpy $TarnvaleSchemeResult "taken"
  ${ElseIf} $0 == 1
    StrCpy $TarnvaleSchemeResult "left alone"
    DetailPrint "$3"
    DetailPrint "To register the proxy instead, install again with the scheme taken over (the installer's TarnvaleInstallProxy 1; the sample installer: /TAKESCHEME=1)."
  ${Else}
    StrCpy $TarnvaleSchemeResult "failed"
    DetailPrint "The tarnvale: scheme could not be registered ($0): $3"
  ${EndIf}
  !insertmacro _TarnvaleCallRecord TarnvaleWriteInstallRecord
  Pop $3
  Pop $2
  Pop $1
  Pop $0
!macroend

; In the installer's .onInstFailed: an install that fails after TarnvaleInstallProxy registered the
; proxy puts back what was there before: another installation's registration, another program's
; that it took over, or none.
!macro TarnvaleInstallFailed
  ${If} $TarnvaleSchemeWritten == 1
    Push $0
    Push $1
    Push $2
    Push $3
    Push $4
    ; The DLL is in $PLUGINSDIR still: the install macro put it there, and the folder goes when
    ; the installer ends.
    !insertmacro _TarnvaleProxyPath $1
    StrCpy $2 $TarnvaleSchemeBefore
    StrCpy $4 $TarnvaleSchemeValuesBefore
    System::Call "$PLUGINSDIR\${TARNVALE_SCHEME_DLL_NAME}::TarnvaleUndoRegisterSchemeWithValues(w r1, w r2, w r4, w .r3, i ${NSIS_MAX_STRLEN}) i .r0 ?u"
    DetailPrint "The install failed; the tarnvale: scheme is as it was ($0): $3"
    StrCpy $TarnvaleSchemeWritten 0
    Pop $4
    Pop $3
    Pop $2
    Pop $1
    Pop $0
  ${EndIf}
!macroend

!macro TarnvaleUninstallProxy KEEP
  Push $0
  Push $1
  Push $2
  Push $3
  Push $4
  ${If} "${KEEP}" != 1
    !insertmacro _TarnvaleExtractSchemeDll
    !insertmacro _TarnvaleProxyPath $1
    System::Call "$PLUGINSDIR\${TARNVALE_SCHEME_DLL_NAME}::TarnvaleReadRegisteredPrograms(w .r3, w .r4, i ${NSIS_MAX_STRLEN}) ?u"
    ; The registration goes before the file, so that no link is handed to a missing file.
    System::Call "$PLUGINSDIR\${TARNVALE_SCHEME_DLL_NAME}::TarnvaleUnregisterScheme(w r1, w .r2, i ${NSIS_MAX_STRLEN}) i .r0 ?u"
    ${If} $0 == 1
      DetailPrint "$2"
    ${ElseIf} $0 != 0
      DetailPrint "The tarnvale: scheme was left as it was ($0): $2"
    ${EndIf}
    Delete "$INSTDIR\${TARNVALE_PROXY_NAME}"
    ${If} ${FileExists} "$INSTDIR\${TARNVALE_PROXY_NAME}"
      ; The file stays (in use, or denied), and so does the installation: its registration is put
      ; back as it was, and the uninstall stops before it removes anything else.
      System::Call "$PLUGINSDIR\${TARNVALE_SCHEME_DLL_NAME}::TarnvaleUndoUnregisterScheme(w r1, w r3, w r4, w .r2, i ${NSIS_MAX_STRLEN}) i .r0 ?u"
      DetailPrint "$INSTDIR\${TARNVALE_PROXY_NAME} cannot be deleted: the uninstall stops, and the tarnvale: scheme is as it was ($0): $2"
      Pop $4
      Pop $3
      Pop $2
      Pop $1
      Pop $0
      Abort
    ${EndIf}
    !insertmacro _TarnvaleCallRecord TarnvaleRemoveInstallRecord
  ${EndIf}
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Pop $0
!macroend
