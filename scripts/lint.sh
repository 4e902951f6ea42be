#!/usr/bin/env bash
# Static analysis of our own sources: clang-tidy (checks in .clang-tidy) and cppcheck (suppressions
# in scripts/cppcheck.supp). Reads the compile database of a configured build; fails on any finding.
# Usage: scripts/lint.sh [BUILD_FOLDER] [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd -P)
build=${1:-build}
jobs=${2:-2}
database="$build/compile_commands.json"
if [ ! -f "$database" ]; then
  echo "lint: no $database; configure the build first (make build)" >&2
  exit 2
fi

# Only our folders: the build folder's generated sources (the embedded frames and icon) are
# data, and everything outside the repository is not ours to fix.
lint_dir="$build/lint"
mkdir -p "$lint_dir"
python3 - "$database" "$root" "$lint_dir/compile_commands.json" > "$lint_dir/sources.txt" <<'EOF'
import json, sys
database, root, output = sys.argv[1:]
folders = ("engine", "controls", "surface", "frames", "ui", "tools", "tests", "bench")
entries = [e for e in json.load(open(database))
           if any(e["file"].startswith(f"{root}/{folder}/") for folder in folders)]
json.dump(entries, open(output, "w"), indent=1)
for e in entries:
    print(e["file"])
EOF

failed=0
start=$SECONDS

# One clang-tidy a source, printed whole once it ends so that parallel reports do not interleave.
# The compiler's "N warnings generated" counts every warning it hid in system headers: noise.
echo "lint: clang-tidy on $(wc -l < "$lint_dir/sources.txt") sources, $jobs at a time"
export LINT_DATABASE_DIR="$lint_dir"
# shellcheck disable=SC2016  # expanded by the inner shell
xargs -P "$jobs" -n 1 bash -c '
  status=0
  report=$(clang-tidy -p "$LINT_DATABASE_DIR" --quiet "$0" 2>&1) || status=$?
  report=$(grep -vE "^[0-9]+ warnings? (generated|treated as errors)\.$" <<< "$report" || true)
  [ -n "$report" ] && printf "%s\n" "$report"
  exit "$status"
' < "$lint_dir/sources.txt" || failed=1
tidy_seconds=$((SECONDS - start))

echo "lint: cppcheck"
start=$SECONDS
cppcheck --project="$lint_dir/compile_commands.json" -j "$jobs" --quiet \
  --enable=warning,performance,portability,style --inline-suppr \
  --suppressions-list=scripts/cppcheck.supp --library=posix,sdl,cairo,googletest \
  --template='{file}:{line}:{column}: {severity}: {message} [{id}]' --error-exitcode=1 ||
  failed=1
cppcheck_seconds=$((SECONDS - start))

echo "lint: clang-tidy ${tidy_seconds} s, cppcheck ${cppcheck_seconds} s"
if [ "$failed" -ne 0 ]; then
  echo "lint: findings above; fix them, or suppress a false positive inline with its reason" >&2
  exit 1
fi
echo "lint: clean"
