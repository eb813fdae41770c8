; The proxy and its tarnvale: URL scheme for an NSIS installer (NSIS 3, Unicode). In the script:
;
;   !define TARNVALE_PROXY_EXE "<TarnvaleLauncherProxy.exe to package, on the building machine>"
;   !include "TarnvaleLauncherProxy.nsh"
;   Section                      ; after $INSTDIR is chosen; the installer runs as administrator
;     !insertmacro TarnvaleInstallProxy 0     ; 1 (or a variable holding 1): take the scheme over
;   SectionEnd
;   Section "Uninstall"
;     !insertmacro TarnvaleUninstallProxy 0   ; 1 (or a variable holding 1): an upgrade, keep it
;   SectionEnd
;
; Install copies the proxy into $INSTDIR and registers the scheme per machine, in the 64-bit
; registry view (HKLM\Software\Classes is one key for both views on Windows; the proxy is a
; 64-bit program, so the view is there). The scheme is taken only when it has no command yet,
; when its command already names a TarnvaleLauncherProxy.exe, or when TAKEOVER is 1; otherwise
; the registration another installer made is left as it was, and the details say so. Installing
; again over an installation (an upgrade) replaces the file and keeps one registration.
; Uninstall removes the registration only while it still names this installation's proxy, the
; keys it leaves empty, then the file; nothing else. An upgrade that runs the old uninstaller
; before the new installer passes KEEP 1: the file and the registration stay for the new
; installer to replace, so links keep working throughout.
!ifndef TARNVALE_PROXY_EXE
  !error "define TARNVALE_PROXY_EXE, the path of TarnvaleLauncherProxy.exe to package"
!endif
!include LogicLib.nsh

!define TARNVALE_SCHEME_KEY "Software\Classes\tarnvale"
!define TARNVALE_PROXY_NAME "TarnvaleLauncherProxy.exe"

!macro TarnvaleInstallProxy TAKEOVER
  Push $0
  Push $1
  Push $2
  Push $3
  StrCpy $1 "${TAKEOVER}"
  SetOutPath "$INSTDIR"
  File "/oname=${TARNVALE_PROXY_NAME}" "${TARNVALE_PROXY_EXE}"
  SetRegView 64
  ReadRegStr $0 HKLM "${TARNVALE_SCHEME_KEY}\shell\open\command" ""
  ${If} $0 == ""
    StrCpy $1 1
  ${ElseIf} $1 != 1
    ; Does the command name a TarnvaleLauncherProxy.exe? (StrCmp ignores the letter case.)
    StrCpy $2 0
    ${Do}
      StrCpy $3 $0 26 $2
      ${If} $3 == "\${TARNVALE_PROXY_NAME}"
        StrCpy $1 1
        ${ExitDo}
      ${EndIf}
      IntOp $2 $2 + 1
    ${LoopUntil} $3 == ""
  ${EndIf}
  ${If} $1 == 1
    WriteRegStr HKLM "${TARNVALE_SCHEME_KEY}" "" "URL:Tarnvale Protocol"
    WriteRegStr HKLM "${TARNVALE_SCHEME_KEY}" "URL Protocol" ""
    WriteRegStr HKLM "${TARNVALE_SCHEME_KEY}\DefaultIcon" "" '"$INSTDIR\${TARNVALE_PROXY_NAME}",0'
    WriteRegStr HKLM "${TARNVALE_SCHEME_KEY}\shell\open\command" "" \
      '"$INSTDIR\${TARNVALE_PROXY_NAME}" "%1"'
  ${Else}
    DetailPrint "The tarnvale: scheme is registered to another program ($0): the registration is left as it was."
  ${EndIf}
  SetRegView default
  Pop $3
  Pop $2
  Pop $1
  Pop $0
!macroend

!macro TarnvaleUninstallProxy KEEP
  Push $0
  StrCpy $0 "${KEEP}"
  ${If} $0 != 1
    SetRegView 64
    ReadRegStr $0 HKLM "${TARNVALE_SCHEME_KEY}\shell\open\command" ""
    ${If} $0 == '"$INSTDIR\${TARNVALE_PROXY_NAME}" "%1"'
      ; The command first, so that no link is ever handed to a missing file.
      DeleteRegValue HKLM "${TARNVALE_SCHEME_KEY}\shell\open\command" ""
      DeleteRegKey /ifempty HKLM "${TARNVALE_SCHEME_KEY}\shell\open\command"
      DeleteRegKey /ifempty HKLM "${TARNVALE_SCHEME_KEY}\shell\open"
      DeleteRegKey /ifempty HKLM "${TARNVALE_SCHEME_KEY}\shell"
      DeleteRegValue HKLM "${TARNVALE_SCHEME_KEY}\DefaultIcon" ""
      DeleteRegKey /ifempty HKLM "${TARNVALE_SCHEME_KEY}\DefaultIcon"
      DeleteRegValue HKLM "${TARNVALE_SCHEME_KEY}" "URL Protocol"
      DeleteRegValue HKLM "${TARNVALE_SCHEME_KEY}" ""
      DeleteRegKey /ifempty HKLM "${TARNVALE_SCHEME_KEY}"
    ${EndIf}
    SetRegView default
    Delete "$INSTDIR\${TARNVALE_PROXY_NAME}"
  ${EndIf}
  Pop $0
!macroend
