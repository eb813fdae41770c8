#!/usr/bin/env bash
# Fails on a call of a Win32 registry function (Reg<Verb>...: RegOpenKeyExW, RegSetValueExW, ...)
# in a tracked C++ file outside src/base/win/, naming each file:line: the registry is read and
# written through base/win's layer (registry_key.h, registry_read.h), so that every caller gets
# the same rules. Comments and string literals are not looked at; a member function of that name
# (x.RegFile()) is not a Win32 call. One file keeps its bare calls on purpose:
# bench/installation_record_read.cc, the floor that the layer's read is measured against. First
# the check is run on a scratch repository holding one case of each kind, then on the tree.
#
#   raw_registry_calls_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
[[ -e "$source_dir/.git" ]] || { echo "SKIP: $source_dir is not a git checkout"; exit 77; }

# Prints file:line: text for each raw registry call in the tracked C++ files of the repository
# $1; fails when there is one, or when git cannot list the files.
raw_calls() {
  local listed found
  listed=$(git -C "$1" ls-files -- '*.c' '*.cc' '*.cpp' '*.cxx' '*.h' '*.hh' '*.hpp' '*.inl') ||
    { echo "git cannot list the files of $1"; return 2; }
  found=$(cd "$1" && while IFS= read -r file; do
    case $file in
      src/base/win/* | bench/installation_record_read.cc) continue ;;
    esac
    [[ -f $file ]] && printf '%s\0' "$file"
  done <<<"$listed" | xargs -0 -r awk '
    FNR == 1 { in_comment = 0 }
    {
      # The line without its comments and the contents of its literals.
      code = ""
      n = length($0)
      for (i = 1; i <= n; ) {
        c = substr($0, i, 1)
        two = substr($0, i, 2)
        if (in_comment) {
          if (two == "*/") { in_comment = 0; i += 2 } else i++
          continue
        }
        if (two == "//") break
        if (two == "/*") { in_comment = 1; code = code " "; i += 2; continue }
        # A quote after a digit separates digits (1'"'"'000); any other opens a literal.
        if (c == "\"" || (c == "'"'"'" && substr($0, i - 1, 1) !~ /[0-9]/)) {
          for (i++; i <= n && substr($0, i, 1) != c; i++) if (substr($0, i, 1) == "\\") i++
          code = code c c
          i++
          continue
        }
        code = code c
        i++
      }
      if (code ~ /(^|[^A-Za-z0-9_.>])Reg(Close|Connect|Copy|Create|Delete|Disable|Enable|Enum|Flush|Get|Load|Notify|Open|Override|Query|Rename|Replace|Restore|Save|Set|UnLoad)[A-Za-z0-9_]*[ \t]*\(/)
        print FILENAME ":" FNR ": " $0
    }')
  [[ -z $found ]] && return 0
  printf '%s\n' "$found"
  return 1
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
git init -q "$scratch"
mkdir -p "$scratch/src/base/win" "$scratch/src/tool" "$scratch/bench" "$scratch/tests"
cat >"$scratch/src/tool/reader.cc" <<'EOF'
#include "tool/reader.h"
LSTATUS Read() { return ::RegOpenKeyExW(HKEY_CURRENT_USER, L"x", 0, KEY_READ, &key); }
// RegOpenKeyExW(...) is what the layer calls; a comment names it.
const wchar_t kText[] = L"RegGetValueW(";
/* RegCloseKey(key);
   RegDeleteTreeW(key, nullptr); */
std::string RegFile();
void Write() { undo.RegSetTrace(); Counted(1'000, RegImport(file)); }
void Delete() { RegDeleteKeyW (HKEY_CURRENT_USER, L"a // b"); }
EOF
printf 'inline void Flush(HKEY key) { RegFlushKey(key); }\n' >"$scratch/src/tool/reader.h"
printf 'void T() {\n  ASSERT_EQ(::RegSetValueExW(k, nullptr, 0, REG_SZ, d, 2), 0);\n}\n' \
  >"$scratch/tests/reader_test.cc"
printf 'void B() { ::RegQueryValueExW(k, nullptr, nullptr, nullptr, nullptr, nullptr); }\n' |
  tee "$scratch/bench/installation_record_read.cc" "$scratch/bench/other_read.cc" \
      "$scratch/src/base/win/registry_key.cc" "$scratch/src/tool/untracked.cc" >/dev/null
printf 'RegOpenKeyExW(HKEY_CURRENT_USER)\n' >"$scratch/notes.md"
git -C "$scratch" add src/tool/reader.cc src/tool/reader.h tests/reader_test.cc bench \
  src/base/win notes.md
fixture_found=$(raw_calls "$scratch" | cut -d: -f1-2 | LC_ALL=C sort)
expected=$(printf '%s\n' bench/other_read.cc:1 src/tool/reader.cc:2 src/tool/reader.cc:9 \
             src/tool/reader.h:1 tests/reader_test.cc:2)
if [[ $fixture_found != "$expected" ]]; then
  printf 'FAIL: on the scratch repository the check found\n%s\nexpected\n%s\n' \
         "$fixture_found" "$expected"
  exit 1
fi

if ! found=$(raw_calls "$source_dir"); then
  printf 'FAIL: Win32 registry calls outside src/base/win/ (use base/win/registry_key.h):\n%s\n' \
         "$found"
  exit 1
fi
echo "passed: no tracked C++ file outside src/base/win/ calls the registry's functions itself"
