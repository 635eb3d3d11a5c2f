# Sourced by the checks that use the demo's servers. Sourcing it makes a
# folder of the check's own, $work, and the exit trap that stops the demo
# and removes the folder; fail MESSAGE ends the check as failed.
#
#   start_demo_shell WORK COMMAND...
#       runs COMMAND (the demo in --shell mode) in the background, its
#       standard output in WORK/shell and its log in WORK/demo.log, waits
#       until its servers are up and evaluates its lines in this shell, as
#       a user pastes them; fails naming why when they do not come up
#   stop_demo
#       stops it, if it runs, and waits until it has (its servers with it)

demo_pid=""
work="$(mktemp -d)"
trap 'stop_demo; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

start_demo_shell() {
  local work="$1"; shift
  "$@" >"$work/shell" 2>"$work/demo.log" &
  demo_pid=$!
  local _
  for _ in $(seq 600); do
    grep -q '^# regscope demo:' "$work/shell" 2>/dev/null && break
    if ! kill -0 "$demo_pid" 2>/dev/null; then
      cat "$work/demo.log" >&2
      echo "FAIL: the demo stopped before its servers were up" >&2
      return 1
    fi
    sleep 0.1
  done
  if ! grep -q '^# regscope demo:' "$work/shell"; then
    cat "$work/demo.log" >&2
    echo "FAIL: the demo's servers did not come up" >&2
    return 1
  fi
  eval "$(cat "$work/shell")"
}

stop_demo() {
  [ -n "$demo_pid" ] || return 0
  kill "$demo_pid" 2>/dev/null || true
  wait "$demo_pid" 2>/dev/null || true
  demo_pid=""
work="$(mktemp -d)"
trap 'stop_demo; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
}
