; The proxy and its tarnvale: URL scheme for an Inno Setup 6 script: [Files] and the [Code] that
; registers the scheme and writes the installation record. In the script, after [Setup]:
;
;   #define TarnvaleProxyExe "<TarnvaleLauncherProxy.exe to package, on the building machine>"
;   #define TarnvaleLauncherFolder "{app}"   ; the launcher's folder at run time, the same in the
;                                         ; uninstaller; "" when it is %ProgramFiles(x86)%\tarnvale\
;   #include "TarnvaleLauncherProxy.iss"
;
; [Setup] must install per machine (PrivilegesRequired=admin) and only on 64-bit Windows
; (ArchitecturesAllowed=x64compatible: the proxy is a 64-bit program). It works in 32-bit and in
; 64-bit install mode.
;
; TarnvaleSchemeRegistration.dll (TarnvaleSchemeDll when it is defined, else the one beside this
; file, the release ZIP's inno\, else the source tree's build: build\release\, the release's copy,
; signed when the build signs, then build\bin\) decides and writes, per machine in the 64-bit
; registry view, the scheme and the proxy's registration for Windows' Settings (a ProgId,
; Capabilities and the RegisteredApplications value), so every way to ship follows one rule, and
; the installation record (HKLM\SOFTWARE\Tarnvale, InstallFolder, 32-bit view) naming
; TarnvaleLauncherFolder. Setup calls its copy inside the installer; the uninstaller calls the
; copy installed beside the proxy, then unloads it so that it is deleted with the files.
; When a registration or the record is taken, kept or removed, and how /TAKESCHEME=1 takes the
; scheme over: docs/shipping.md ("A registration that is already there"). The setup log (/LOG)
; says what was done with the scheme in one line: "TarnvaleSchemeResult: " then taken, left
; alone or failed.
; No [Registry] entry names the scheme: Inno Setup's uninstaller deletes such entries by name,
; whoever wrote the values since.
;
; The files are replaced whatever their version (ignoreversion): the proxy's version resource is
; the same in every release.
#ifndef TarnvaleProxyExe
  #error Define TarnvaleProxyExe, the path of TarnvaleLauncherProxy.exe to package
#endif
#if !FileExists(TarnvaleProxyExe)
  #error TarnvaleProxyExe names no file: TarnvaleLauncherProxy.exe is missing
#endif
#if LowerCase(ExtractFileName(TarnvaleProxyExe)) != "tarnvalelauncherproxy.exe"
  #error TarnvaleProxyExe must name a TarnvaleLauncherProxy.exe
#endif
#ifndef TarnvaleLauncherFolder
  #error Define TarnvaleLauncherFolder, the launcher's folder at run time ("{app}", or any text that gives the same folder in the uninstaller), which the installation record names; define it "" only when the launcher is in %ProgramFiles(x86)%\tarnvale\
#endif
#if Len(TarnvaleLauncherFolder) > 3 && LowerCase(Copy(TarnvaleLauncherFolder, Len(TarnvaleLauncherFolder) - 3, 4)) == ".exe"
  #error TarnvaleLauncherFolder must name the launcher's folder, not a program
#endif
; TarnvaleSchemeDll: a file named TarnvaleSchemeRegistration.dll (the name setup calls it by).
#define TarnvaleKitDir AddBackslash(ExtractFileDir(__PATHFILENAME__))
#ifdef TarnvaleSchemeDll
  #if !FileExists(TarnvaleSchemeDll)
    #error TarnvaleSchemeDll names no file: TarnvaleSchemeRegistration.dll is missing
  #endif
#elif FileExists(TarnvaleKitDir + "TarnvaleSchemeRegistration.dll")
  #define TarnvaleSchemeDll TarnvaleKitDir + "TarnvaleSchemeRegistration.dll"
#elif FileExists(TarnvaleKitDir + "..\..\build\release\TarnvaleSchemeRegistration.dll")
  #define TarnvaleSchemeDll TarnvaleKitDir + "..\..\build\release\TarnvaleSchemeRegistration.dll"
#elif FileExists(TarnvaleKitDir + "..\..\build\bin\TarnvaleSchemeRegistration.dll")
  #define TarnvaleSchemeDll TarnvaleKitDir + "..\..\build\bin\TarnvaleSchemeRegistration.dll"
#else
  #error TarnvaleSchemeRegistration.dll is neither beside TarnvaleLauncherProxy.iss nor in the source tree's build (build\release\, build\bin\): define TarnvaleSchemeDll, its path
#endif
#if LowerCase(ExtractFileName(TarnvaleSchemeDll)) != "tarnvaleschemeregistration.dll"
  #error TarnvaleSchemeDll must name a TarnvaleSchemeRegistration.dll
#endif
; The launcher folder's text inside the code's quotes.
#define TarnvaleLauncherFolderText StringChange(TarnvaleLauncherFolder, "'", "''")

[Files]
; For setup, extracted when it is first called (files:); the copy in {app} is the uninstaller's.
Source: "{#TarnvaleSchemeDll}"; Flags: dontcopy
Source: "{#TarnvaleSchemeDll}"; DestDir: "{app}"; DestName: "TarnvaleSchemeRegistration.dll"; Flags: ignoreversion
Source: "{#TarnvaleProxyExe}"; DestDir: "{app}"; DestName: "TarnvaleLauncherProxy.exe"; Flags: ignoreversion

[Code]
// 0: registered or removed; 1: left alone, Reason says why; 2: failed, nothing changed.
function TarnvaleRegisterSchemeInSetup(ProxyPath: String; TakeOver: Integer; Reason: String;
  ReasonUnits: Integer): Integer;
external 'TarnvaleRegisterScheme@files:TarnvaleSchemeRegistration.dll stdcall setuponly';
// delayload: a missing copy raises an exception at the call, which the uninstall survives.
function TarnvaleUnregisterSchemeInUninstall(ProxyPath: String; Reason: String;
  ReasonUnits: Integer): Integer;
external 'TarnvaleUnregisterScheme@{app}\TarnvaleSchemeRegistration.dll stdcall uninstallonly delayload';
// For an uninstall that stops because the proxy cannot be deleted: the programs the commands
// name before the unregister, and the undo that puts back what it removed.
function TarnvaleReadRegisteredProgramsInUninstall(SchemeProgram: String;
  SettingsProgram: String; Units: Integer): Integer;
external 'TarnvaleReadRegisteredPrograms@{app}\TarnvaleSchemeRegistration.dll stdcall uninstallonly delayload';
function TarnvaleUndoUnregisterSchemeInUninstall(ProxyPath: String; SchemeBefore: String;
  SettingsBefore: String; Reason: String; ReasonUnits: Integer): Integer;
external 'TarnvaleUndoUnregisterScheme@{app}\TarnvaleSchemeRegistration.dll stdcall uninstallonly delayload';
function TarnvaleWriteInstallRecordInSetup(Folder: String; Reason: String;
  ReasonUnits: Integer): Integer;
external 'TarnvaleWriteInstallRecord@files:TarnvaleSchemeRegistration.dll stdcall setuponly';
function TarnvaleRemoveInstallRecordInUninstall(Folder: String; Reason: String;
  ReasonUnits: Integer): Integer;
external 'TarnvaleRemoveInstallRecord@{app}\TarnvaleSchemeRegistration.dll stdcall uninstallonly delayload';

const
  TarnvaleReasonUnits = 1024;

// The proxy's path as Windows names the file: /DIR="C:\Games\\tarnvale" installs into
// C:\Games\tarnvale.
function TarnvaleProxyPath: String;
begin
  Result := ExpandFileName(ExpandConstant('{app}\TarnvaleLauncherProxy.exe'));
end;

// The launcher's folder for the installation record; empty: no record.
function TarnvaleLauncherFolder: String;
begin
  Result := ExpandConstant('{#TarnvaleLauncherFolderText}');
end;

// The DLL's text up to its terminator.
function TarnvaleReasonText(Reason: String): String;
begin
  if Pos(#0, Reason) > 0 then
    Result := Copy(Reason, 1, Pos(#0, Reason) - 1)
  else
    Result := Reason;
end;

// After the files are in place, so that no link is handed to a missing proxy. An event
// attribute, so that the studio's own CurStepChanged stays its own.
<event('CurStepChanged')>
procedure TarnvaleRegisterAfterInstall(CurStep: TSetupStep);
var
  TakeOver, Outcome: Integer;
  Reason: String;
begin
  if CurStep <> ssPostInstall then
    exit;
  TakeOver := 0;
  if ExpandConstant('{param:TAKESCHEME|0}') = '1' then
    TakeOver := 1;
  Reason := StringOfChar(#0, TarnvaleReasonUnits);
  Outcome := TarnvaleRegisterSchemeInSetup(TarnvaleProxyPath, TakeOver, Reason,
                                           TarnvaleReasonUnits);
  Reason := TarnvaleReasonText(Reason);
  if Outcome = 0 then
    Log('TarnvaleSchemeResult: taken')
  else if Outcome = 1 then begin
    Log('TarnvaleSchemeResult: left alone');
    Log(Reason + ' To register the proxy instead, run setup again with /TAKESCHEME=1.');
  end else begin
    Log('TarnvaleSchemeResult: failed');
    Log('The tarnvale: scheme could not be registered (' + IntToStr(Outcome) + '): ' + Reason);
  end;
  if TarnvaleLauncherFolder <> '' then begin
    Reason := StringOfChar(#0, TarnvaleReasonUnits);
    TarnvaleWriteInstallRecordInSetup(TarnvaleLauncherFolder, Reason, TarnvaleReasonUnits);
    Log(TarnvaleReasonText(Reason));
  end;
end;

// Before the uninstaller deletes the files. The proxy goes first, right after its registration:
// when it cannot be deleted (held open by another program, or denied), the installation stays,
// so its registration is put back as it was and the uninstall stops (Abort, at usUninstall,
// before the uninstaller removes anything). A registration fault never fails the uninstall.
<event('CurUninstallStepChanged')>
procedure TarnvaleUnregisterBeforeUninstall(CurUninstallStep: TUninstallStep);
var
  Outcome: Integer;
  Reason, SchemeBefore, SettingsBefore: String;
  Unregistered: Boolean;
begin
  if CurUninstallStep <> usUninstall then
    exit;
  Unregistered := False;
  Reason := StringOfChar(#0, TarnvaleReasonUnits);
  try
    SchemeBefore := StringOfChar(#0, TarnvaleReasonUnits);
    SettingsBefore := StringOfChar(#0, TarnvaleReasonUnits);
    TarnvaleReadRegisteredProgramsInUninstall(SchemeBefore, SettingsBefore, TarnvaleReasonUnits);
    SchemeBefore := TarnvaleReasonText(SchemeBefore);
    SettingsBefore := TarnvaleReasonText(SettingsBefore);
    Outcome := TarnvaleUnregisterSchemeInUninstall(TarnvaleProxyPath, Reason,
                                                   TarnvaleReasonUnits);
    Unregistered := True;
    Reason := TarnvaleReasonText(Reason);
    if Outcome = 1 then
      Log(Reason)
    else if Outcome <> 0 then
      Log('The tarnvale: scheme was left as it was (' + IntToStr(Outcome) + '): ' + Reason);
  except
    Log('The tarnvale: scheme was left as it was: ' + GetExceptionMessage);
  end;
  if FileExists(TarnvaleProxyPath) and not DeleteFile(TarnvaleProxyPath) then begin
    Outcome := 0;
    Reason := StringOfChar(#0, TarnvaleReasonUnits);
    if Unregistered then begin
      try
        Outcome := TarnvaleUndoUnregisterSchemeInUninstall(TarnvaleProxyPath, SchemeBefore,
          SettingsBefore, Reason, TarnvaleReasonUnits);
      except
        Reason := GetExceptionMessage;
        Outcome := 2;
      end;
    end;
    Log(TarnvaleProxyPath + ' cannot be deleted: the uninstall stops, and the tarnvale: scheme ' +
        'is as it was (' + IntToStr(Outcome) + '): ' + TarnvaleReasonText(Reason));
    UnloadDLL(ExpandConstant('{app}\TarnvaleSchemeRegistration.dll'));
    Abort;
  end;
  if TarnvaleLauncherFolder <> '' then begin
    Reason := StringOfChar(#0, TarnvaleReasonUnits);
    try
      TarnvaleRemoveInstallRecordInUninstall(TarnvaleLauncherFolder, Reason, TarnvaleReasonUnits);
      Log(TarnvaleReasonText(Reason));
    except
      Log('The installation record was left as it was: ' + GetExceptionMessage);
    end;
  end;
  UnloadDLL(ExpandConstant('{app}\TarnvaleSchemeRegistration.dll'));
end;
