; The proxy and its tarnvale: URL scheme for an Inno Setup 6 script: [Files] and the [Code] that
; registers the scheme. In the script, after [Setup]:
;
;   #define TarnvaleProxyExe "<TarnvaleLauncherProxy.exe to package, on the building machine>"
;   #include "TarnvaleLauncherProxy.iss"
;
; [Setup] must install per machine (PrivilegesRequired=admin) and only on 64-bit Windows
; (ArchitecturesAllowed=x64compatible: the proxy is a 64-bit program). It works in 32-bit and in
; 64-bit install mode.
;
; TarnvaleSchemeRegistration.dll, beside this file (or where TarnvaleSchemeDll names it), decides
; and writes, per machine in the 64-bit registry view, the scheme and the proxy's registration
; for Windows' Settings (a ProgId, Capabilities and the RegisteredApplications value), so every
; way to ship follows one rule. Setup calls its copy inside the installer; the uninstaller calls
; the copy installed beside the proxy, then unloads it so that it is deleted with the files.
; When a registration is taken, kept or removed, and how /TAKESCHEME=1 takes it over:
; docs/shipping.md ("A registration that is already there"); the setup log (/LOG) says what was
; done.
; No [Registry] entry names the scheme: Inno Setup's uninstaller deletes such entries by name,
; whoever wrote the values since.
;
; The files are replaced whatever their version (ignoreversion): the proxy's version resource is
; the same in every release.
#ifndef TarnvaleProxyExe
  #error Define TarnvaleProxyExe, the path of TarnvaleLauncherProxy.exe to package
#endif
#if !FileExists(TarnvaleProxyExe)
  #error TarnvaleProxyExe names a file that does not exist: TarnvaleLauncherProxy.exe is missing
#endif
; TarnvaleSchemeDll: a file named TarnvaleSchemeRegistration.dll (the name setup calls it by).
#ifndef TarnvaleSchemeDll
  #define TarnvaleSchemeDll AddBackslash(ExtractFileDir(__PATHFILENAME__)) + "TarnvaleSchemeRegistration.dll"
#endif
#if !FileExists(TarnvaleSchemeDll)
  #error TarnvaleSchemeDll names a file that does not exist: TarnvaleSchemeRegistration.dll is missing
#endif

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

const
  TarnvaleReasonUnits = 1024;

// The proxy's path as Windows names the file: /DIR="C:\Games\\tarnvale" installs into
// C:\Games\tarnvale.
function TarnvaleProxyPath: String;
begin
  Result := ExpandFileName(ExpandConstant('{app}\TarnvaleLauncherProxy.exe'));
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
  if Outcome = 1 then
    Log(Reason + ' To register the proxy instead, run setup again with /TAKESCHEME=1.')
  else if Outcome <> 0 then
    Log('The tarnvale: scheme could not be registered (' + IntToStr(Outcome) + '): ' + Reason);
end;

// Before the uninstaller deletes the files; it never fails the uninstall.
<event('CurUninstallStepChanged')>
procedure TarnvaleUnregisterBeforeUninstall(CurUninstallStep: TUninstallStep);
var
  Outcome: Integer;
  Reason: String;
begin
  if CurUninstallStep <> usUninstall then
    exit;
  Reason := StringOfChar(#0, TarnvaleReasonUnits);
  try
    Outcome := TarnvaleUnregisterSchemeInUninstall(TarnvaleProxyPath, Reason,
                                                   TarnvaleReasonUnits);
    Reason := TarnvaleReasonText(Reason);
    if Outcome = 1 then
      Log(Reason)
    else if Outcome <> 0 then
      Log('The tarnvale: scheme was left as it was (' + IntToStr(Outcome) + '): ' + Reason);
  except
    Log('The tarnvale: scheme was left as it was: ' + GetExceptionMessage);
  end;
  UnloadDLL(ExpandConstant('{app}\TarnvaleSchemeRegistration.dll'));
end;
