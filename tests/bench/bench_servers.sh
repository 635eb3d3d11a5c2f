# Sourced by the side-by-side benchmarks: a work folder and fixture servers
# that live as long as the script, and the median of a column of numbers.
# The script sets SERVER, the fixture server program, before it serves.

WORK="$(mktemp -d)"
SERVER_PIDS=()
cleanup() {
  local pid
  for pid in "${SERVER_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap cleanup EXIT

# serve FILE [OPTIONS...]: starts a fixture server for FILE and sets ADDRESS
# and PORT to where it listens. (Not in a subshell: the server must be known
# to the cleanup.)
serve() {
  local file="$1"; shift
  "$SERVER" "$@" "$file" >"$WORK/address" </dev/null 2>/dev/null &
  SERVER_PIDS+=($!)
  local _
  for _ in $(seq 100); do [ -s "$WORK/address" ] && break; sleep 0.05; done
  ADDRESS="$(cat "$WORK/address")"
  PORT="${ADDRESS##*:}"
  ADDRESS="${ADDRESS%:*}"
  rm -f "$WORK/address"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
