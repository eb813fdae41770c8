#!/usr/bin/env bash
# Fails on a tracked file whose name holds a control character (a newline among them) or a
# backslash: such a name is debris (a command's text pasted as a file name), cannot be checked out
# on Windows, and breaks every script that reads file names a line at a time. First the check is
# run on a scratch repository holding one such name of each kind, which it must reject, then on
# the tree.
#
#   file_names_test.sh SOURCE_DIR
set -uo pipefail
export LC_ALL=C  # Bytes, so that [[:cntrl:]] is 0x01-0x1F and 0x7F, and UTF-8 names pass.
source_dir=$1
[[ -e "$source_dir/.git" ]] || { echo "SKIP: $source_dir is not a git checkout"; exit 77; }

# Prints each tracked name of the repository $1 that breaks the rule, shell-quoted; fails when
# there is one, or when git cannot list the files.
bad_names() {
  local listed name found=0
  listed=$(mktemp) || return 2
  if ! git -C "$1" ls-files -z >"$listed"; then
    echo "git cannot list the files of $1"
    rm -f "$listed"
    return 2
  fi
  while IFS= read -r -d '' name; do
    if [[ $name == *[[:cntrl:]]* || $name == *\\* ]]; then
      printf '  %q\n' "$name"
      found=1
    fi
  done <"$listed"
  rm -f "$listed"
  return $found
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
git init -q "$scratch"
fixture_names=(ok.txt "UTF-8 é.txt" $'new\nline' $'tab\there' 'back\slash' $'del\x7f' $'esc\x1b[0m')
for name in "${fixture_names[@]}"; do : >"$scratch/$name"; done
git -C "$scratch" add -- "${fixture_names[@]}"
fixture_found=$(bad_names "$scratch")
expected=$(printf '  %q\n' "${fixture_names[@]:2}" | LC_ALL=C sort)
if [[ $(LC_ALL=C sort <<<"$fixture_found") != "$expected" ]]; then
  printf 'FAIL: on the scratch repository the check found\n%s\nexpected\n%s\n' \
         "$fixture_found" "$expected"
  exit 1
fi

if ! found=$(bad_names "$source_dir"); then
  printf 'FAIL: tracked files whose names hold a control character or a backslash:\n%s\n' "$found"
  exit 1
fi
echo "passed: no tracked file name holds a control character or a backslash"
