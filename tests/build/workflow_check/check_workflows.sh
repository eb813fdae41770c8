#!/usr/bin/env bash
# Checks every workflow of .github/workflows/ against the schema of GitHub's workflow files, with
# the validator pinned in package-lock.json beside this script, which the build installs into the
# build tree (npm ci; tests/build/CMakeLists.txt).
#
#   check_workflows.sh SOURCE_DIR VALIDATOR_DIR
set -euo pipefail
source_dir=$1 validator_dir=$2
validator=$validator_dir/node_modules/.bin/action-validator
if [[ ! -x "$validator" ]]; then
  echo "$validator is missing: the build installs it when npm was found at configure time" \
       "(scripts/setup.sh installs nodejs and npm)" >&2
  exit 1
fi
shopt -s nullglob
workflows=("$source_dir"/.github/workflows/*.yml "$source_dir"/.github/workflows/*.yaml)
((${#workflows[@]})) || { echo "no workflow in $source_dir/.github/workflows" >&2; exit 1; }
failed=0
for workflow in "${workflows[@]}"; do
  if "$validator" "$workflow"; then
    echo "valid: ${workflow#"$source_dir"/}"
  else
    echo "INVALID: ${workflow#"$source_dir"/}"
    failed=1
  fi
done
exit "$failed"
