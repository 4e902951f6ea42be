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
# The browser build's own files (ui/web/), when `make web` has configured it: its database
# names emcc, whose flags clang-tidy takes from `em++ --cflags` instead. cppcheck knows nothing of
# the target, so the macro clang defines for it is spelt out.
web_database=build-web/wasm/compile_commands.json
web_flags=""
if [ -f "$web_database" ]; then web_flags="$(em++ -sUSE_SDL=0 --cflags) -D__EMSCRIPTEN__=1"; fi
python3 - "$database" "$root" "$lint_dir/compile_commands.json" "$web_database" "$web_flags" \
  > "$lint_dir/sources.txt" <<'EOF'
import json, os, re, shlex, sys
database, root, output, web_database, web_flags = sys.argv[1:]
folders = ("engine", "controls", "surface", "frames", "ui", "tools", "tests", "bench")
entries = [e for e in json.load(open(database))
           if any(e["file"].startswith(f"{root}/{folder}/") for folder in folders)]
def clang_command(entry):
    words = []
    for word in shlex.split(entry["command"])[1:]:
        if word.startswith("@"):
            words += shlex.split(open(os.path.join(entry["directory"], word[1:])).read())
        elif not re.match(r"-s[A-Z_]+(=|$)", word):  # emcc's settings
            words.append(word)
    return shlex.join(["clang++"] + shlex.split(web_flags) + words)
if web_flags:
    for e in json.load(open(web_database)):
        # Each program compiles some of them; one look at each file is enough.
        if (e["file"].startswith(f"{root}/ui/web/")
                and all(e["file"] != seen["file"] for seen in entries)):
            entries.append(dict(e, command=clang_command(e)))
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
