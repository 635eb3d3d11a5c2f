# Sourced by the side-by-side benchmarks: a work folder and fixture servers
# that live as long as the script, the median of a column of numbers, and
# the time and peak memory of one command.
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

# measure OUTPUT COMMAND...: runs the command with standard output in
# OUTPUT and prints "wall_microseconds peak_kib cpu_microseconds" (CPU:
# user and system time, which a busy machine inflates less than wall time).
measure() {
  local output="$1"; shift
  local start end
  start=$(date +%s%N)
  /usr/bin/time -f '%M %U %S' -o "$WORK/rss" "$@" >"$output" 2>"$WORK/stderr"
  end=$(date +%s%N)
  echo "$(((end - start) / 1000)) $(tail -n 1 "$WORK/rss" | awk '{ printf "%d %d", $1, ($2 + $3) * 1000000 }')"
}

# The smallest and largest of a column of microseconds, in milliseconds.
spread() { sort -n | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%.0f-%.0f", lo / 1000, hi / 1000 }'; }
