; A studio's installer that has chosen a registry view and writes in it before and after each of
; the kit's macros (kit_test builds it with the kit's defines, KIT_DIR and OUTFILE):
;
;   <installer> /S [/VIEW=64] /D=<folder>             the 64-bit view, else the default 32-bit one
;   <folder>\registry-view-test-uninstall.exe /S [/VIEW=64] _?=<folder>
;
; The marks go to HKLM\SOFTWARE\Tarnvale\registry view test, in the view the script chose.
Unicode true
!ifndef OUTFILE
  !error "define OUTFILE"
!endif
!addincludedir "${KIT_DIR}"
!include FileFunc.nsh
!include LogicLib.nsh
; This test installer writes no installation record.
!define TARNVALE_LAUNCHER_FOLDER ""
!include "TarnvaleLauncherProxy.nsh"

!define MARK_KEY "SOFTWARE\Tarnvale\registry view test"
!define UNINSTALLER "registry-view-test-uninstall.exe"

Name "Tarnvale registry view test"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES32\tarnvale registry view test"
RequestExecutionLevel admin

!macro ChooseView
  ${GetParameters} $0
  ${GetOptions} $0 "/VIEW=" $1
  ${If} $1 == 64
    SetRegView 64
  ${EndIf}
!macroend

Section
  !insertmacro ChooseView
  WriteRegStr HKLM "${MARK_KEY}" "before install" "1"
  !insertmacro TarnvaleInstallProxy 0
  WriteRegStr HKLM "${MARK_KEY}" "after install" "1"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
SectionEnd

Section "Uninstall"
  !insertmacro ChooseView
  WriteRegStr HKLM "${MARK_KEY}" "before uninstall" "1"
  !insertmacro TarnvaleUninstallProxy 0
  WriteRegStr HKLM "${MARK_KEY}" "after uninstall" "1"
SectionEnd
