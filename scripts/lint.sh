#!/usr/bin/env bash
# The code's format and lint checks, as the test command runs them.
#
#   scripts/lint.sh format [--fix]        clang-format (.clang-format) on every C++ file of the
#                                         tree (src/, tests/, test_support/, bench/, packaging/):
#                                         lists what differs and fails; --fix rewrites the files
#   scripts/lint.sh tidy BUILD_DIR [ARG...]
#                                         clang-tidy (.clang-tidy) on every source of src/ that
#                                         BUILD_DIR/compile_commands.json compiles; each ARG goes
#                                         to clang-tidy (the build's target and include folders)
#
# CLANG_FORMAT and CLANG_TIDY name the tools; by default version 14's, Debian 12's, whose output
# the configuration files are tuned to.
set -euo pipefail
cd "$(dirname "$0")/.."
clang_format=${CLANG_FORMAT:-clang-format-14}
clang_tidy=${CLANG_TIDY:-clang-tidy-14}

# Every folder that holds C++ code.
cpp_folders=(src tests test_support bench packaging)

need() {
  command -v "$1" >/dev/null || { echo "$1 not found: scripts/setup.sh installs it" >&2; exit 1; }
}

case "${1:-}" in
  format)
    need "$clang_format"
    mapfile -d '' files < <(find "${cpp_folders[@]}" \( -name '*.cc' -o -name '*.h' \) -print0 |
                              sort -z)
    if [[ "${2:-}" == --fix ]]; then
      "$clang_format" -i "${files[@]}"
    else
      "$clang_format" --dry-run -Werror "${files[@]}"
    fi
    ;;
  tidy)
    need "$clang_tidy"
    build=${2:?the build folder}
    shift 2
    database=$build/compile_commands.json
    [[ -f "$database" ]] || { echo "$database is missing: configure $build again" >&2; exit 1; }
    # CMake writes one "file" line per compiled source.
    mapfile -t files < <(sed -n 's|^ *"file": "\('"$PWD"'/src/[^"]*\.cc\)",\{0,1\}$|\1|p' \
                           "$database" | sort -u)
    ((${#files[@]})) || { echo "$database lists no source of src/" >&2; exit 1; }
    # Four at a time; clang-tidy reads .clang-tidy beside the sources and fails on any finding.
    printf '%s\0' "${files[@]}" | xargs -0 -n 1 -P 4 "$clang_tidy" --quiet -p "$build" "$@" \
      2> >(grep -v ' warnings\? generated\.$' >&2)
    ;;
  *)
    sed -n '2,13p' "$0" >&2
    exit 2
    ;;
esac
