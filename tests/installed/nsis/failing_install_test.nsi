; A studio's installer whose install fails after the kit's install macro, a later step calling
; Abort, and whose .onInstFailed inserts the kit's TarnvaleInstallFailed (kit_test builds it with
; the kit's defines, KIT_DIR and OUTFILE):
;
;   <installer> /S [/TAKESCHEME=1] /D=<folder>
Unicode true
!ifndef OUTFILE
  !error "define OUTFILE"
!endif
!addincludedir "${KIT_DIR}"
; No launcher of its own: the installation record is left out.
!define TARNVALE_LAUNCHER_FOLDER ""
!include "TarnvaleLauncherProxy.nsh"
!include FileFunc.nsh

Name "Tarnvale failing install test"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES32\tarnvale failing install test"
RequestExecutionLevel admin

Function .onInstFailed
  !insertmacro TarnvaleInstallFailed
FunctionEnd

Section
  ${GetParameters} $0
  ${GetOptions} $0 "/TAKESCHEME=" $1
  !insertmacro TarnvaleInstallProxy $1
  ; The studio's next step fails.
  Abort
SectionEnd
