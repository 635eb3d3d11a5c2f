#!/usr/bin/env bash
# Every example of the README runs against the demo's servers: the demo's
# shell mode is started, its lines are evaluated as a user pastes them, and
# each example is run as written and must succeed with an answer on
# standard output.
#
# An example is a line of a ```sh block of README.md whose command is
# `regscope` (a "\" at the end of a line continues it), read from the
# README itself, so that the examples and this check cannot drift apart.
# Where the system allows a network namespace of its own (root, or user
# namespaces), the whole check runs in one with only loopback: an example
# that would reach past the machine fails instead of leaving it.
#
#   readme_examples_check.sh REGSCOPE FIXTURE_SERVER SOURCE_DIR
set -euo pipefail
regscope="$1"
fixture_server="$2"
source_dir="$3"

if [ -z "${REGSCOPE_CHECK_ISOLATED:-}" ] && command -v ip >/dev/null &&
  unshare --net --map-root-user true 2>/dev/null; then
  exec env REGSCOPE_CHECK_ISOLATED=1 unshare --net --map-root-user \
    sh -c 'ip link set lo up && exec "$0" "$@"' "$0" "$@"
fi

readme_examples() { # the examples of README.md, one a line
  awk '
    /^```/ { in_sh = !in_sh && $0 == "```sh"; command = ""; next }
    !in_sh { next }
    {
      line = $0
      if (command == "" && line !~ /^regscope( |$)/) next
      if (line ~ /\\$/) { command = command substr(line, 1, length(line) - 1); next }
      print command line
      command = ""
    }' "$source_dir/README.md"
}

. "$(dirname "$0")/demo_shell.sh"

mapfile -t examples < <(readme_examples)
[ "${#examples[@]}" -gt 0 ] || fail "no example found in $source_dir/README.md"

# As a user pastes them: the servers, the cache folder, and `regscope` on
# PATH as the program under test.
start_demo_shell "$work" env TMPDIR="$work" \
  "$source_dir/demo/demo.sh" "$regscope" "$fixture_server" --shell 10
echo "the demo's shell lines:"
cat "$work/shell"
[ "$(command -v regscope)" = "$(cd "$(dirname "$regscope")" && pwd)/$(basename "$regscope")" ] ||
  fail "after the demo's lines, regscope is $(command -v regscope), not $regscope"

failed=0
for example in "${examples[@]}"; do
  status=0
  timeout 60 bash -c "$example" </dev/null >"$work/out" 2>"$work/err" || status=$?
  if [ "$status" -ne 0 ] || [ ! -s "$work/out" ]; then
    echo "FAIL: $example (status $status, $(wc -c <"$work/out") bytes on standard output)" >&2
    sed 's/^/    /' "$work/err" >&2
    failed=1
  else
    echo "ok: $example"
  fi
done
[ "$failed" -eq 0 ] || exit 1
echo "README: ${#examples[@]} examples ran against the demo"
