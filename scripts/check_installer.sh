#!/usr/bin/env bash
# Tries a studio's installer of the proxy the way a player's machine meets it, in fresh Wine
# prefixes of its own, and ends with a table: one row per step, pass or fail, and the reason.
#
#   scripts/check_installer.sh [options] INSTALLER [-- INSTALLER_ARGUMENTS...]
#
#   INSTALLER             a Windows Installer package (.msi), or an NSIS or Inno Setup setup .exe;
#                         the kind is told by the file's content, not its name
#   INSTALLER_ARGUMENTS   added to the silent install's command line (TARNVALE_LAUNCHER_FOLDER=...)
#   --timeout SECONDS     the most any one run (install, link, link check, uninstall) may take
#                         before it counts as hung; default 180
#   --rounds LIST         which rounds to run, of plain,before,after (the default, all three)
#   --build DIR           the build tree whose programs it uses; default build/ of this checkout
#   --work DIR            where the prefixes, snapshots and logs go; default
#                         <build>/check-installer/<installer name>/, emptied first
#   --keep                keep each round's prefix (1.3 GB each) instead of removing it
#
# Each round boots a prefix of its own inside a display of its own (xvfb-run: Inno Setup's
# programs need one even when silent), snapshots the registry (regedit /E of HKLM, whose
# Software\Wow6432Node is the 32-bit view, and of HKCU) and the files of drive_c, installs
# silently, opens a tarnvale: link through the shell, runs the link check, uninstalls silently
# through the product code (MSI) or the Uninstall entry (NSIS, Inno Setup) and lists what is
# left behind. The rounds: "plain"; "before", with another program's registration of tarnvale:
# written before the install, which the install and uninstall must keep; "after", with one
# written after the install, which the uninstall must keep.
# The link reaches a stand-in launcher that records what it received: the installed
# TarnvaleLauncher.exe is swapped for it during the link (and put back), or, when the installer
# brings no launcher, it is put where the installation record, or else the proxy's last place,
# %ProgramFiles(x86)%\tarnvale\, says the launcher is.
# Exit code 0 only when every row passes; no Wine process outlives it.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")

usage() { sed -n '5,17p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
timeout_seconds=180 rounds=plain,before,after build="$source_dir/build" work="" keep=0
installer="" installer_arguments=()
while (($#)); do
  case "$1" in
    --timeout) timeout_seconds=${2:?}; shift ;;
    --rounds) rounds=${2:?}; shift ;;
    --build) build=${2:?}; shift ;;
    --work) work=${2:?}; shift ;;
    --keep) keep=1 ;;
    --) shift; installer_arguments=("$@"); break ;;
    -*) usage ;;
    *) [[ -z $installer ]] || usage; installer=$1 ;;
  esac
  shift
done
[[ -n $installer ]] || usage
[[ $timeout_seconds =~ ^[1-9][0-9]*$ ]] || { echo "--timeout takes whole seconds" >&2; exit 2; }
for round in ${rounds//,/ }; do
  [[ $round =~ ^(plain|before|after)$ ]] || { echo "no round '$round'" >&2; exit 2; }
done

# A display of its own, started before any prefix boots (scripts/wine/with_display.sh).
if [[ ${TARNVALE_WITH_DISPLAY:-} != 1 ]]; then
  if ! command -v xvfb-run >/dev/null || ! command -v xauth >/dev/null; then
    echo "xvfb-run and xauth are needed (Debian: xvfb and xauth, which scripts/setup.sh installs)" >&2
    exit 1
  fi
  # In a process group of its own, so that an interruption reaches every program of the run:
  # the check itself then ends its prefix's Wine processes. The search for a free display starts
  # at a random number: checks started at once (the tests) would otherwise race for the first.
  TARNVALE_WITH_DISPLAY=1 setsid xvfb-run -a -n $((100 + RANDOM % 800)) "$0" \
    --timeout "$timeout_seconds" --rounds "$rounds" --build "$build" ${work:+--work "$work"} \
    $( ((keep)) && echo --keep) "$installer" -- "${installer_arguments[@]}" &
  check=$!
  for signal_status in HUP:129 INT:130 TERM:143; do
    trap "kill -TERM -- -$check 2>/dev/null; wait $check; exit ${signal_status#*:}" \
      "${signal_status%:*}"
  done
  wait "$check"
  exit $?
fi

# --- The table.
rows=()
row() { rows+=("$1|$2|$3|$4"); printf '   -> %s: %s\n' "$3" "$4"; }  # round, step, pass|fail, reason
# The row of a silent install or uninstall ($1) from its exit code in $status, naming its log ($2)
# when it failed; 3010 is success, a restart asked for.
exit_code_row() {
  if ((status != 0 && status != 3010)); then
    row "$round" "$1" fail "the silent $1 exited with $status${2:+ (log: $2)}"
    return 1
  fi
  row "$round" "$1" pass "the silent $1 exited with $status"
}
print_table() {
  echo
  printf '%-7s %-30s %-5s %s\n' round step result reason
  local r round step result reason
  for r in "${rows[@]}"; do
    IFS='|' read -r round step result reason <<<"$r"
    printf '%-7s %-30s %-5s %s\n' "$round" "$step" "$result" "$reason"
  done
}
finish() {
  print_table
  local r
  for r in "${rows[@]}"; do [[ $r == *'|fail|'* ]] && exit 1; done
  exit 0
}

# --- Which kind of installer: by content.
#   MSI: a compound file (D0 CF 11 E0 A1 B1 1A E1) whose root storage has the class of an
#        installer package, {000C1084-0000-0000-C000-000000000046}; a patch or a transform is not.
#   NSIS: an exe carrying the first header's signature "NullsoftInst".
#   Inno Setup: an exe carrying its setup data's id, "Inno Setup Setup Data".
kind_of() {
  local file=$1 magic sector_shift directory offset clsid
  magic=$(head -c 8 "$file" | od -An -tx1 | tr -d ' \n')
  if [[ $magic == d0cf11e0a1b11ae1 ]]; then
    # The header's sector size and first directory sector; the root entry's class at 80.
    sector_shift=$(od -An -tu2 -j30 -N2 "$file" | tr -d ' ')
    directory=$(od -An -tu4 -j48 -N4 "$file" | tr -d ' ')
    offset=$((((directory + 1) << sector_shift) + 80))
    clsid=$(od -An -tx1 -j "$offset" -N16 "$file" 2>/dev/null | tr -d ' \n')
    [[ $clsid == 84100c0000000000c000000000000046 ]] && echo msi || echo compound
  elif [[ $magic == 4d5a* ]]; then
    if grep -aqF NullsoftInst "$file"; then echo nsis
    elif grep -aqF 'Inno Setup Setup Data' "$file"; then echo inno
    else echo exe
    fi
  else
    echo other
  fi
}

if [[ ! -f $installer || ! -r $installer ]]; then
  row - kind fail "$installer is not a file that can be read"
  finish
fi
installer=$(cd "$(dirname "$installer")" && pwd)/$(basename "$installer")
kind=$(kind_of "$installer")
case "$kind" in
  msi) kind_text="a Windows Installer package (MSI)" ;;
  nsis) kind_text="an NSIS installer" ;;
  inno) kind_text="an Inno Setup installer" ;;
  compound) kind_text="a compound file that is not an installer package (a patch, a transform, a document?)" ;;
  exe) kind_text="a Windows program that is neither an NSIS nor an Inno Setup installer" ;;
  *) kind_text="neither a Windows Installer package nor a Windows program" ;;
esac
echo "== $(basename "$installer"): $kind_text"
if [[ $kind != msi && $kind != nsis && $kind != inno ]]; then
  row - kind fail "$kind_text: give an .msi, or an NSIS or Inno Setup .exe"
  finish
fi
row - kind pass "$kind_text"

# --- The built programs: the stand-in launcher, the shell opener, the link check.
standin=$build/bin/recording_launcher.exe
shell_open=$build/bin/shell_open.exe
link_check=$build/bin/TarnvaleLinkCheck.exe
for program in "$build/wine_env.sh" "$standin" "$shell_open" "$link_check"; do
  if [[ ! -f $program ]]; then
    row - programs fail "$program is missing: build the tree first (scripts/setup.sh)"
    finish
  fi
done
if [[ $kind == msi ]] && ! command -v msiinfo >/dev/null; then
  row - programs fail "msiinfo is missing, which reads the package's product code (Debian: msitools)"
  finish
fi
. "$build/wine_env.sh"

[[ -n $work ]] || work="$build/check-installer/$(basename "$installer")"
rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)
windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }

# No Wine process outlives the script, also when it is interrupted; prefixes go unless --keep.
prefix=""
cleanup() {
  if [[ -n $prefix ]]; then
    wine_stop_prefix
    ((keep)) || rm -rf "$prefix"
  fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# --- Running Windows programs with a time limit.
# The Windows programs of the prefix still running, by command line, apart from Wine's own
# services and desktop (a process is the prefix's when its environment names it).
prefix_programs() {
  local p exe
  for p in /proc/[0-9]*; do
    exe=$(readlink "$p/exe" 2>/dev/null) || continue
    [[ $(basename "$exe") =~ ^wine(64)?(-preloader)?$ ]] || continue
    tr '\0' '\n' 2>/dev/null <"$p/environ" | grep -qxF "WINEPREFIX=$prefix" || continue
    tr '\0' ' ' 2>/dev/null <"$p/cmdline"
    echo
  done | grep -viE '\\(services|explorer|winedevice|plugplay|svchost|rpcss|conhost)\.exe|^$' |
    grep -viE 'msiexec\.exe +/V' || true
}
# run_limited PROGRAM [ARGUMENTS...]: runs it with wine64, and waits also for what it started
# (an NSIS or Inno Setup uninstaller hands over to a copy of itself and exits), within the time
# limit. Sets $status to its exit code; returns 1 when the limit passed, after ending every
# program of the prefix and naming those still running in $hung.
run_limited() {
  local deadline=$((SECONDS + timeout_seconds))
  # In the background, so that an interruption is handled at once (the shell runs a trap only
  # between commands, and `wait` is one).
  timeout -k 5 "$timeout_seconds" setarch "$(uname -m)" --addr-no-randomize "$TARNVALE_WINE64" \
    "$@" </dev/null >"$work/last-output.txt" 2>&1 &
  wait $!
  status=$?
  cat "$work/last-output.txt" >>"$work/wine-output.txt"
  hung=""
  while ((SECONDS < deadline)); do
    [[ -z $(prefix_programs) ]] && ((status != 124 && status != 137)) && return 0
    ((status == 124 || status == 137)) && break
    sleep 1
  done
  hung=$(prefix_programs | tr '\n' ';' | sed 's/ *;$//; s/ *; */; /g')
  [[ -n $hung ]] || hung="$1"
  wine_stop_prefix
  return 1
}
hung_reason() {
  echo "still running after ${timeout_seconds} s: it hangs, or shows a window in silent mode" \
       "(ended: $hung)"
}

# --- The registry and files of the prefix.
reg64() { wine_run reg "$@" /reg:64 </dev/null 2>/dev/null | tr -d '\r'; }
reg32() { wine_run reg "$@" /reg:32 </dev/null 2>/dev/null | tr -d '\r'; }
# The data of one REG_SZ value from `reg query` (a NAME, or /ve for the default).
value_of() { sed -n 's/^ \{4\}.\{1,\} \{4\}REG_\(EXPAND_\)\{0,1\}SZ \{4\}//p' | head -1; }
linux_path() { wine_run winepath -u "$1" </dev/null 2>/dev/null | tr -d '\r'; }

# snapshot NAME: every key and value of HKLM and HKCU, one a line ("[key]", "[key] name=data"),
# and every file and folder of drive_c, with Wine's own churn left out: the devices, network
# cards and services it finds afresh at each start, and its own settings under HKCU.
churn='^\[HKEY_LOCAL_MACHINE\\(HARDWARE|System\\CurrentControlSet\\(Enum|Control\\(Class|DeviceClasses|Video|ServiceCurrent)))[]\\]'
churn+='|^\[HKEY_LOCAL_MACHINE\\Software\\(Wow6432Node\\)?Microsoft\\Windows NT\\CurrentVersion\\NetworkCards[]\\]'
churn+='|^\[HKEY_CURRENT_USER\\Software\\Wine[]\\]'
# And what an uninstaller leaves for Windows to delete at its next start: its temporary copy.
churn+='|^\[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\Session Manager\] "PendingFileRenameOperations"='
# With KEYS, only those (faster: HKLM's export takes a quarter of a minute).
snapshot() {
  local name=$1 root index=0
  shift
  (($#)) || set -- HKEY_LOCAL_MACHINE HKEY_CURRENT_USER
  for root in "$@"; do
    index=$((index + 1))
    wine_run regedit /E "$(windows_path "$work/$name-$index.reg")" "$root" </dev/null >/dev/null 2>&1
    iconv -f UTF-16LE -t UTF-8 "$work/$name-$index.reg" 2>/dev/null | tr -d '\r' | awk '
      { line = pending $0 }
      line ~ /\\$/ { pending = substr(line, 1, length(line) - 1); next }
      { pending = "" }
      line ~ /^[ \t]/ { sub(/^[ \t]+/, "", line) }
      line ~ /^\[/ { key = line; print key; next }
      line ~ /^(@|")/ { print key " " line }'
    rm -f "$work/$name-$index.reg"
  done | grep -viE "$churn" | LC_ALL=C sort >"$work/$name-registry.txt"
  (cd "$prefix/drive_c" && find . -mindepth 1 \( -ipath './windows/temp' -o \
      -ipath './users/*/Temp' -o -ipath './users/*/AppData/Local/Temp' \) -prune -o -print) |
    LC_ALL=C sort >"$work/$name-files.txt"
}
# Keys that Windows always has, which Wine's fresh prefix lacks until an installer makes them
# (its msiexec, the registration's RegisteredApplications): left empty, they are no one's leftover.
windows_keys='\[HKEY_LOCAL_MACHINE\\Software\\(Classes\\Installer|Microsoft\\Windows\\CurrentVersion\\Installer|RegisteredApplications)(\\[^]]*)?\]'
uninstall_key='HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall'
# added OLD NEW KIND: the lines of NEW's KIND (registry, files) that OLD lacks.
added() { LC_ALL=C comm -13 "$work/$1-$3.txt" "$work/$2-$3.txt"; }

# --- What the round writes itself.
other_command='"C:\Other Link Handler\OtherLinkHandler.exe" "%1"'
scheme_key='HKLM\SOFTWARE\Classes\tarnvale'
# Another program's registration of tarnvale:, per machine in the 64-bit view (the one key of
# both views on Windows; the one Wine's 64-bit shell reads), with a handler that records the link.
write_other_registration() {
  mkdir -p "$prefix/drive_c/Other Link Handler"
  cp "$standin" "$prefix/drive_c/Other Link Handler/OtherLinkHandler.exe"
  reg64 add "$scheme_key" /ve /d 'URL:Other program' /f >/dev/null
  reg64 add "$scheme_key" /v 'URL Protocol' /d '' /f >/dev/null
  reg64 add "$scheme_key\\shell\\open\\command" /ve /d "$other_command" /f >/dev/null
}
scheme_command() { reg64 query "$scheme_key\\shell\\open\\command" /ve | value_of; }

# --- The steps of a round.
install() {
  local log
  case "$kind" in
    msi)
      log=$work/$round-install.log
      run_limited msiexec /i "$(windows_path "$installer")" /qn /l*v "$(windows_path "$log")" \
        "${installer_arguments[@]}" ;;
    nsis) run_limited "$installer" /S "${installer_arguments[@]}" ;;
    inno)
      log=$work/$round-setup.log
      run_limited "$installer" /VERYSILENT /SUPPRESSMSGBOXES /NORESTART \
        "/LOG=$(windows_path "$log")" "${installer_arguments[@]}" ;;
  esac || { row "$round" install fail "$(hung_reason)"; return 1; }
  exit_code_row install "${log:-}"
}

check_registration() {
  local command
  command=$(scheme_command)
  proxy=""
  if [[ $command =~ ^\"([^\"]*[\\/]TarnvaleLauncherProxy\.exe)\"\ \"%1\"$ ]]; then
    proxy=${BASH_REMATCH[1]}
  fi
  if [[ $round == before ]]; then
    if [[ $command == "$other_command" ]]; then
      row "$round" "scheme registration" pass "another program's registration kept by the install"
    else
      row "$round" "scheme registration" fail \
        "the install replaced another program's registration (now: ${command:-none})"
    fi
    return
  fi
  if [[ -z $proxy ]]; then
    row "$round" "scheme registration" fail \
      "$scheme_key\\shell\\open\\command names no TarnvaleLauncherProxy.exe (${command:-none})"
  elif [[ ! -f $(linux_path "$proxy") ]]; then
    row "$round" "scheme registration" fail "it names $proxy, which is not there"
  else
    row "$round" "scheme registration" pass "$command"
  fi
}

# Where the launcher is: the TarnvaleLauncher.exe the install added (as a Windows path), if any,
# and the installation record; sets $launcher_folder, where the stand-in goes.
check_record() {
  local added_launcher record
  added_launcher=$(added "$round-before" "$round-installed" files |
                   grep -iE '/TarnvaleLauncher\.exe$' | head -1)
  installed_launcher=""
  [[ -z $added_launcher ]] ||
    installed_launcher=$(wine_run winepath -w "$prefix/drive_c/${added_launcher#./}" \
                         </dev/null 2>/dev/null | tr -d '\r')
  record=$(reg32 query 'HKLM\SOFTWARE\Tarnvale' /v InstallFolder | value_of)
  program_files_folder="$(wine_run cmd /c 'echo %ProgramFiles(x86)%' </dev/null 2>/dev/null |
                          tr -d '\r')\\tarnvale\\"
  local lower_launcher=${installed_launcher,,} lower_record=${record,,}
  if [[ -n $record ]]; then
    launcher_folder=$record
    if [[ $record != *\\ ]]; then
      row "$round" "installation record" fail \
        "InstallFolder is \"$record\", without the trailing backslash the proxy needs"
    elif [[ -n $installed_launcher && $lower_launcher != "${lower_record}tarnvalelauncher.exe" ]]; then
      row "$round" "installation record" fail \
        "InstallFolder names $record, but the launcher was installed as $installed_launcher"
    else
      row "$round" "installation record" pass "InstallFolder = $record"
    fi
  elif [[ -z $installed_launcher ]]; then
    launcher_folder=$program_files_folder
    row "$round" "installation record" pass \
      "none, and no launcher installed: the launcher must go into $program_files_folder"
  else
    launcher_folder=${installed_launcher%\\*}\\
    if [[ ${launcher_folder,,} == "${program_files_folder,,}" ]]; then
      row "$round" "installation record" pass "none; not needed, the launcher is in $launcher_folder"
    else
      row "$round" "installation record" fail \
        "none, and the launcher is in $launcher_folder, where the proxy never looks without it"
    fi
  fi
}

# The field VALUES of the stand-in's report: UTF-16LE "key=value" fields, each ended by a NUL.
report_fields() { iconv -f UTF-16LE -t UTF-8 "$report" | tr '\0' '\n' | sed -n "s/^$1=//p"; }

open_link() {
  local link='tarnvale://join?lobby=42&name=A%20B' log
  original=""
  standin_path=$(linux_path "${launcher_folder}TarnvaleLauncher.exe")
  # The folders made for the stand-in go with it; those the install made stay.
  created_folder="" folder=$(dirname "$standin_path")
  while [[ ! -d $folder ]]; do created_folder=$folder folder=$(dirname "$folder"); done
  mkdir -p "$(dirname "$standin_path")"
  if [[ -e $standin_path ]]; then
    original="$standin_path.original-before-check"
    mv "$standin_path" "$original"
  fi
  cp "$standin" "$standin_path"
  report=$work/$round-received.bin
  rm -f "$report" "$log_file"
  export TARNVALE_TEST_LAUNCHER_REPORT
  TARNVALE_TEST_LAUNCHER_REPORT=$(windows_path "$report")
  echo "   opening $link through the shell (shell_open.exe)"
  if ! run_limited "$shell_open" "$link"; then
    row "$round" link fail "$(hung_reason)"
    return 1
  fi
  for _ in $(seq 50); do [[ -s $report ]] && break; sleep 0.1; done
  local image="" expected="launcher"
  [[ -s $report ]] && image=$(report_fields image)
  [[ $round == before ]] && expected="other program"
  if [[ -n $image ]]; then
    echo "   the program started received:"
    report_fields argv | sed 's/^/     argument: /'
    report_fields current_directory | sed 's/^/     current directory: /'
    echo "     started as: $image"
  fi
  log=$(sed 's/\r$//' "$log_file" 2>/dev/null | tail -1)
  local received argument shell_error handler_code
  argument=$(report_fields argv 2>/dev/null | sed -n 2p)
  # The opener's own words: Linux sees only the low 8 bits of its exit code.
  shell_error=$(tr -d '\r' <"$work/last-output.txt" | sed -n 's/^ShellExecuteExW failed, error //p')
  handler_code=$(tr -d '\r' <"$work/last-output.txt" |
                 sed -n 's/^the handler exited with code \(-\{0,1\}[0-9]*\) .*/\1/p')
  [[ -z $handler_code ]] || status=$handler_code
  if [[ -n $shell_error ]]; then
    row "$round" link fail "the shell cannot open tarnvale: links (ShellExecuteExW error $shell_error)"
  elif [[ $expected == "other program" ]]; then
    if [[ ${image,,} == *otherlinkhandler.exe ]]; then
      row "$round" link pass "it reaches the other program, whose registration was kept"
    else
      row "$round" link fail "it does not reach the other program (handler exit code $status${image:+, started $image})"
    fi
  elif ((status == -1 || status == 255)); then
    row "$round" link fail "-1, the launcher was not found; log: ${log:-nothing logged}"
  elif ((status == -2 || status == 254)); then
    row "$round" link fail "-2, the launcher could not be started; log: ${log:-nothing logged}"
  elif ((status != 0)); then
    row "$round" link fail "the handler exited with $status${log:+; log: $log}"
  elif [[ ${image,,} != "${launcher_folder,,}tarnvalelauncher.exe" ]]; then
    row "$round" link fail "exit code 0, but the launcher in $launcher_folder was not started"
  elif [[ $argument != "$link" ]]; then
    row "$round" link fail "the launcher received \"$argument\", not the link"
  else
    received=$(report_fields current_directory)
    row "$round" link pass "0; the launcher got the link as its argument, in $received"
  fi
}

# The installed launcher goes back in place of the stand-in (or the stand-in goes), so that the
# uninstall finds what it installed.
restore_launcher() {
  rm -f "$standin_path" "$log_file"
  [[ -z $original ]] || mv "$original" "$standin_path"
  if [[ -n $created_folder ]]; then
    folder=$(dirname "$standin_path")
    while rmdir "$folder" 2>/dev/null && [[ $folder != "$created_folder" ]]; do
      folder=$(dirname "$folder")
    done
  fi
}

run_link_check() {
  local json=$work/$round-linkcheck.json problems
  if ! run_limited "$link_check" --json --output "$(windows_path "$json")"; then
    row "$round" "link check" fail "$(hung_reason)"
    return 1
  fi
  problems=$(jq -r '[.findings[] | select(.verdict == "problem") | .text] | join(" / ")' "$json" \
             2>/dev/null)
  if [[ ! -s $json ]]; then
    row "$round" "link check" fail "it exited with $status and wrote no report"
  elif [[ $round == before ]]; then
    if [[ $(jq -r '.scheme.program_is_proxy' "$json") == false ]]; then
      row "$round" "link check" pass "it reports the scheme as another program's, as it is ($json)"
    else
      row "$round" "link check" fail "it does not report the other program's registration ($json)"
    fi
  elif ((status == 0)); then
    row "$round" "link check" pass "nothing wrong ($json)"
  else
    row "$round" "link check" fail "${problems:-exit code $status} ($json)"
  fi
}

uninstall() {
  local entry command program arguments=()
  if [[ $kind == msi ]]; then
    local code
    code=$(msiinfo export "$installer" Property | tr -d '\r' | awk -F'\t' '$1 == "ProductCode" { print $2 }')
    echo "   msiexec /x $code /qn"
    run_limited msiexec /x "$code" /qn /l*v "$(windows_path "$work/$round-uninstall.log")" ||
      { row "$round" uninstall fail "$(hung_reason)"; return 1; }
  else
    # The Uninstall entry the install added (either registry view), its quiet command first.
    entry=$(added "$round-before" "$round-installed" registry |
            grep -iE '\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\[^\\]+\] "(Quiet)?UninstallString"=' |
            LC_ALL=C sort -t'"' -k2,2r | head -1)
    if [[ -z $entry ]]; then
      row "$round" uninstall fail "the install added no Uninstall entry with an UninstallString"
      return 1
    fi
    # A .reg string: "..." with \\ and \" escaped.
    command=$(sed 's/^[^=]*="//; s/"$//; s/\\"/"/g; s/\\\\/\\/g' <<<"$entry")
    if [[ $command == \"* ]]; then
      program=${command#\"}; program=${program%%\"*}; command=${command#\""$program"\"}
    else
      program=${command%% *}; command=${command#"$program"}
    fi
    read -r -a arguments <<<"$command"
    if [[ $kind == nsis ]]; then
      [[ " ${arguments[*]} " == *' /S '* ]] || arguments+=(/S)
    else
      arguments+=(/VERYSILENT /SUPPRESSMSGBOXES /NORESTART)
    fi
    echo "   \"$program\" ${arguments[*]}"
    run_limited "$program" "${arguments[@]}" ||
      { row "$round" uninstall fail "$(hung_reason)"; return 1; }
  fi
  exit_code_row uninstall
}

check_other_kept() {
  local command
  command=$(scheme_command)
  if [[ $command == "$other_command" ]]; then
    row "$round" "other program's registration" pass "kept by the uninstall"
  else
    row "$round" "other program's registration" fail \
      "the uninstall removed or changed it (now: ${command:-none})"
  fi
}

check_leftovers() {
  local registry files
  local list=$work/$round-left-behind.txt removed_keys
  # Left: a key, value or file that was not there before, or a value that changed. Removed: a
  # value that was there before (another program's?). A key that was there before and goes is
  # only noted: Wine's fresh prefix has empty keys (HKLM\Software\Classes\Installer\...) that its
  # msiexec removes when the last product goes.
  {
    added "$round-before" "$round-after" registry | grep -vixE "$windows_keys" |
      sed 's/^/left: /'
    LC_ALL=C comm -23 "$work/$round-before-registry.txt" "$work/$round-after-registry.txt" |
      grep -v '\]$' | sed 's/^/removed: /'
    # C:\windows\Installer itself is Windows' own (Wine's msiexec makes it at the first package).
    added "$round-before" "$round-after" files | grep -vixF './windows/Installer' |
      sed 's|^\./|left: C:/|'
  } >"$list"
  removed_keys=$(LC_ALL=C comm -23 "$work/$round-before-registry.txt" \
                 "$work/$round-after-registry.txt" | grep -c '\]$')
  ((removed_keys == 0)) || echo "   note: $removed_keys keys that were there before are gone (kept out of the list)"
  if [[ -s $list ]]; then
    echo "   left behind, removed or changed, against the snapshot before the install:"
    sed 's/^/     /' "$list" | head -40
    row "$round" "left behind" fail "$(grep -c . "$list") registry keys, values and files ($list)"
  else
    row "$round" "left behind" pass "no registry key, value or file"
  fi
}

run_round() {
  round=$1
  echo
  echo "== round \"$round\"$([[ $round == before ]] && echo ": another program's registration written before the install")$([[ $round == after ]] && echo ": another program's registration written after the install")"
  prefix=$work/prefix-$round
  wine_use_prefix "$prefix"
  if ! wine_start_prefix >>"$work/wine-output.txt" 2>&1; then
    row "$round" prefix fail "Wine could not boot $prefix ($work/wine-output.txt)"
    return 1
  fi
  # The log folder, so that a failure of the proxy is logged.
  local local_appdata
  local_appdata=$(wine_run cmd /c 'echo %LOCALAPPDATA%' </dev/null 2>/dev/null | tr -d '\r')
  log_file="$(linux_path "$local_appdata")/tarnvale/log/deep_link.log"
  mkdir -p "$(dirname "$log_file")"
  [[ $round == before ]] && write_other_registration
  snapshot "$round-before"
  echo "   installing silently"
  install || return 1
  # What the install added that later steps need: its files, and its Uninstall entry.
  snapshot "$round-installed" "$uninstall_key" "${uninstall_key/Software/Software\\Wow6432Node}"
  check_registration
  check_record
  # The link check runs while the stand-in is where the launcher goes.
  open_link || return 1
  run_link_check || return 1
  restore_launcher
  if [[ $round == after ]]; then
    write_other_registration
    echo "   another program's registration written: $other_command"
  fi
  uninstall || return 1
  if [[ $round != plain ]]; then
    check_other_kept
  fi
  if [[ $round == after ]]; then
    # What the round wrote itself goes before the last snapshot.
    reg64 delete "$scheme_key" /f >/dev/null
    rm -rf "$prefix/drive_c/Other Link Handler"
  fi
  snapshot "$round-after"
  check_leftovers
  wine_stop_prefix
  ((keep)) || rm -rf "$prefix"
  prefix=""
}

for round in ${rounds//,/ }; do
  # A round that stops early (a hang, a failed install) ends the check: the prefix is gone.
  run_round "$round" || break
done
finish
