#!/usr/bin/env bash
# The README's first steps, as a newcomer takes them, in a fresh copy of the
# sources (the files git tracks, as they are in the work tree, and new ones
# it does not ignore; no build folder): `./dev.sh run` builds and runs with
# only the program's output on standard output, and builds the manual page
# and the completions; the manual renders without warnings at 80 columns;
# `./dev.sh demo --shell` brings up servers that
# `./dev.sh run --json example.com | jq .` then asks; `./dev.sh package`
# makes a package that holds the JSON Schema where its manual says.
#
#   first_steps_check.sh SOURCE_DIR
set -euo pipefail
source_dir="$1"

# The package check installs and removes a package meanwhile, and dpkg
# shows man-db half-configured while its trigger runs: dev.sh would take it
# for missing. One at a time on this machine.
exec 9>/tmp/regscope-package-check.lock
flock 9

command -v git >/dev/null && git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1 ||
  { echo "SKIP: $source_dir is not a git work tree: no fresh copy to make"; exit 77; }
# dev.sh installs what is missing; this check installs nothing.
mapfile -t packages < <(bash -c 'eval "$(sed -n "/^PACKAGES=(/,/^)/p" "$1/dev.sh")"
  printf "%s\n" "${PACKAGES[@]}"' _ "$source_dir")
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null |
    grep -Eq '^install ok (installed|triggers-pending|triggers-awaited)$' ||
    missing+=("$package")
done
[ "${#missing[@]}" -eq 0 ] ||
  { echo "SKIP: dev.sh would install packages first: ${missing[*]}"; exit 77; }

. "$(dirname "$0")/demo_shell.sh"
# Builds share the machine: a few jobs at a time.
export JOBS="${JOBS:-4}"

copy="$work/regscope"
mkdir -p "$copy"
(cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
  tar --null -T - -cf -) | tar -xf - -C "$copy"
cd "$copy"

# Only the program on standard output; the build's progress on standard
# error.
version="$(./dev.sh run --version 2>"$work/build.log")" ||
  { cat "$work/build.log" >&2; fail "./dev.sh run --version"; }
[ "$version" = "regscope $(sed -n 's/^project(regscope VERSION \([^ ]*\) .*/\1/p' CMakeLists.txt)" ] ||
  fail "./dev.sh run --version printed '$version' on standard output"
grep -q 'Linking' "$work/build.log" || fail "the build's progress is not on standard error"

# The manual page and the completions came with it.
for file in build/regscope.1 build/completions/regscope.bash build/completions/_regscope \
  build/completions/regscope.fish; do
  [ -s "$file" ] || fail "./dev.sh run did not build $file"
done
grep -q '^\.OPT ' build/regscope.1 || fail "build/regscope.1 is the template, without its options"
warnings="$(MANWIDTH=80 man --warnings -l build/regscope.1 2>&1 >/dev/null)"
[ -z "$warnings" ] || fail "man -l build/regscope.1 warns at 80 columns: $warnings"

# The demo's servers, and a lookup through ./dev.sh run against them.
start_demo_shell "$work" ./dev.sh demo --shell 10
document="$(./dev.sh run --json example.com 2>"$work/run.log" | jq .)" ||
  { cat "$work/run.log" >&2; fail "./dev.sh run --json example.com | jq ."; }
[ "$(jq -r .query <<<"$document")" = example.com ] || fail "the document: $document"
[ "$(jq -r .fields.expires <<<"$document")" != null ] || fail "the document holds no expiry: $document"

# The package holds the schema where its manual says.
./dev.sh package >"$work/package.log" 2>&1 || { cat "$work/package.log" >&2; fail "./dev.sh package"; }
deb="$(ls build-package/regscope_*.deb)"
contents="$(dpkg-deb -c "$deb")"
grep -q ' ./usr/share/regscope/regscope-json.schema.json$' <<<"$contents" ||
  fail "$deb holds no /usr/share/regscope/regscope-json.schema.json"
manual="$(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/man/man1/regscope.1.gz | zcat)"
grep -qF '/usr/share/regscope/regscope\-json.schema.json' <<<"$manual" ||
  fail "the packaged manual does not name /usr/share/regscope/regscope-json.schema.json"
echo "first steps from a fresh copy: run, manual, demo --shell with --json | jq, package"
