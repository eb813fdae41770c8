; The proxy and its tarnvale: URL scheme for an Inno Setup 6 script: [Files], [Registry] and the
; [Code] that decides about the scheme. In the script, after [Setup]:
;
;   #define TarnvaleProxyExe "<TarnvaleLauncherProxy.exe to package, on the building machine>"
;   #include "TarnvaleLauncherProxy.iss"
;
; [Setup] must install per machine (PrivilegesRequired=admin) and only on 64-bit Windows
; (ArchitecturesAllowed=x64compatible: the proxy is a 64-bit program). It works in 32-bit and in
; 64-bit install mode: the entries name the 64-bit registry view (HKLM64) either way, which on
; Windows is the one HKLM\Software\Classes key both views share.
;
; The file is replaced whatever its version (ignoreversion): the proxy's version resource is the
; same in every release. The scheme is taken only when it has no command yet, when its command
; already names a TarnvaleLauncherProxy.exe, or when setup runs with /TAKESCHEME=1; otherwise
; the registration another installer made is left as it was, and the setup log (/LOG) says so.
; Uninstall removes the values that were written and the keys they leave empty, then the file.
#ifndef TarnvaleProxyExe
  #error Define TarnvaleProxyExe, the path of TarnvaleLauncherProxy.exe to package
#endif
#if !FileExists(TarnvaleProxyExe)
  #error TarnvaleProxyExe names a file that does not exist: TarnvaleLauncherProxy.exe is missing
#endif

[Files]
Source: "{#TarnvaleProxyExe}"; DestDir: "{app}"; DestName: "TarnvaleLauncherProxy.exe"; Flags: ignoreversion

; Uninstall goes through these entries last to first: the command first, the scheme's key last.
[Registry]
Root: HKLM64; Subkey: "Software\Classes\tarnvale"; ValueType: string; ValueName: ""; ValueData: "URL:Tarnvale Protocol"; Flags: uninsdeletevalue uninsdeletekeyifempty; Check: TarnvaleTakesScheme
Root: HKLM64; Subkey: "Software\Classes\tarnvale"; ValueType: string; ValueName: "URL Protocol"; ValueData: ""; Flags: uninsdeletevalue; Check: TarnvaleTakesScheme
Root: HKLM64; Subkey: "Software\Classes\tarnvale\shell"; Flags: uninsdeletekeyifempty; Check: TarnvaleTakesScheme
Root: HKLM64; Subkey: "Software\Classes\tarnvale\shell\open"; Flags: uninsdeletekeyifempty; Check: TarnvaleTakesScheme
Root: HKLM64; Subkey: "Software\Classes\tarnvale\DefaultIcon"; ValueType: string; ValueName: ""; ValueData: """{app}\TarnvaleLauncherProxy.exe"",0"; Flags: uninsdeletevalue uninsdeletekeyifempty; Check: TarnvaleTakesScheme
Root: HKLM64; Subkey: "Software\Classes\tarnvale\shell\open\command"; ValueType: string; ValueName: ""; ValueData: """{app}\TarnvaleLauncherProxy.exe"" ""%1"""; Flags: uninsdeletevalue uninsdeletekeyifempty; Check: TarnvaleTakesScheme

[Code]
var
  TarnvaleSchemeDecided: Boolean;
  TarnvaleSchemeTaken: Boolean;

// Decided once, before the first entry is written.
function TarnvaleTakesScheme: Boolean;
var
  Command: String;
begin
  if not TarnvaleSchemeDecided then begin
    TarnvaleSchemeDecided := True;
    TarnvaleSchemeTaken := True;
    if RegQueryStringValue(HKLM64, 'Software\Classes\tarnvale\shell\open\command', '', Command) and
       (Command <> '') and
       (Pos('\tarnvalelauncherproxy.exe', Lowercase(Command)) = 0) and
       (ExpandConstant('{param:TAKESCHEME|0}') <> '1') then begin
      TarnvaleSchemeTaken := False;
      Log('The tarnvale: scheme is registered to another program (' + Command + '): the ' +
          'registration is left as it was. Run setup with /TAKESCHEME=1 to register the proxy instead.');
    end;
  end;
  Result := TarnvaleSchemeTaken;
end;
