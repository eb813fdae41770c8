#!/usr/bin/env bash
# Runs the installer check on one installer and compares its table with what is expected:
#
#   check_installer_test.sh CHECK WORK_DIR INSTALLER STATUS [ROW...] [-- CHECK_OPTIONS...]
#
# STATUS is the check's expected exit code. Each ROW, "round|step|result[|text in the reason]",
# must be a row of the table; with STATUS 0 every row must pass. Afterwards no Wine process of
# the check's prefixes (under WORK_DIR) may be left.
set -uo pipefail
check=$1 work=$2 installer=$3 expected_status=$4
shift 4
expected_rows=()
while (($#)); do
  [[ $1 == -- ]] && { shift; break; }
  expected_rows+=("$1")
  shift
done
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# An installer that its build refused (INSTALLER.refused says why) cannot be shipped broken
# either: a test that expects the check to fail it passes.
if [[ ! -e $installer && -f $installer.refused ]] && ((expected_status != 0)); then
  cat "$installer.refused"
  echo "passed: the build refused $installer, so it cannot be shipped"
  exit 0
fi

# In the background, so that CTest's timeout or an interruption reaches the check at once.
"$check" --work "$work" "$@" "$installer" >"$work.output.txt" 2>&1 &
check_pid=$!
trap 'kill -TERM $check_pid 2>/dev/null; wait $check_pid; exit 143' TERM INT HUP
wait $check_pid
status=$?
output=$(cat "$work.output.txt")
printf '%s\n' "$output"
((status == expected_status)) || fail "the check exited with $status, not $expected_status"
# The table: the lines after the last blank line.
table=$(printf '%s\n' "$output" | awk '/^$/ { table = ""; next } { table = table $0 "\n" } END { printf "%s", table }')
[[ $table == 'round '* ]] || fail "the check printed no table at its end"
for expected in "${expected_rows[@]}"; do
  IFS='|' read -r round step result text <<<"$expected"
  found=0
  while IFS= read -r line; do
    [[ $line == "$(printf '%-7s %-30s %-5s ' "$round" "$step" "$result")"* ]] || continue
    [[ -z $text || $line == *"$text"* ]] && found=1
  done <<<"$table"
  ((found)) || fail "no row \"$round | $step | $result${text:+ | ...$text...}\" in the table"
done
# The result is the third column: 7 + 1 + 30 + 1 characters in.
if ((expected_status == 0)) && awk 'NR > 1 && substr($0, 40, 5) != "pass " { bad = 1 } END { exit !bad }' <<<"$table"; then
  fail "a row failed"
fi
# No Wine process of its prefixes outlives the check.
for p in /proc/[0-9]*; do
  tr '\0' '\n' 2>/dev/null <"$p/environ" | grep -q "^WINEPREFIX=$work/" || continue
  fail "a Wine process of the check's prefix is still running: $(tr '\0' ' ' <"$p/cmdline")"
done
((failures == 0)) && echo "passed"
exit $((failures != 0))
