#!/usr/bin/env bash
# A repeated lookup beside Debian's `whois -h REGISTRY`, on loopback fixture
# servers that hold each reply DELAY_MS (default 50) as distant servers
# would: an IANA server referring to a registry on the same port. Each round
# runs, one right after the other, `whois -h` at the registry, regscope on a
# warm cache (the referral and the registry's answer to the probe
# remembered) and regscope with --no-cache (IANA, probe, query). Prints the
# median wall time of each and the ratios to `whois -h` (medians of the
# pairs of a round), and the connections each regscope road made.
#
#   repeat_lookup.sh REGSCOPE FIXTURE_SERVER [ROUNDS] [DELAY_MS]
set -euo pipefail

REGSCOPE="$1"
SERVER="$2"
ROUNDS="${3:-15}"
DELAY="${4:-50}"
command -v whois >/dev/null || { echo "needs Debian's whois (apt-get install whois)" >&2; exit 77; }

. "$(dirname "${BASH_SOURCE[0]}")/bench_servers.sh"

printf 'domain: EXAMPLE.COM\nregistrar: Example Registrar\nnserver: a.iana-servers.net\n' \
  >"$WORK/answer"
serve "$WORK/answer" --delay "$DELAY"
REGISTRY="$ADDRESS"
printf '%% IANA WHOIS server\n\nrefer:        %s\n\ndomain:       COM\n' "$REGISTRY" >"$WORK/iana"
serve "$WORK/iana" --delay "$DELAY" --port "$PORT"
IANA="$ADDRESS:$PORT"

export XDG_CACHE_HOME="$WORK/cache" REGSCOPE_IANA_HOST="$IANA"
export REGSCOPE_RADB_HOST=127.0.0.1:1 REGSCOPE_DEFAULT_REFERRAL_HOST=127.0.0.1:1
# Fills the cache; -v shows the connections of each road.
connections() { echo $((1 + $("$REGSCOPE" -v "$@" example.com | grep -c -E '^(Querying IANA at|Probing color)' || true))); }
printf 'connections: first lookup %s, repeat %s, --no-cache %s\n' \
  "$(connections)" "$(connections)" "$(connections --no-cache)"

ms() { # ms COMMAND...: the wall time of the command in microseconds
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}

: >"$WORK/rounds"
for _ in $(seq "$ROUNDS"); do
  echo "$(ms whois -h "$REGISTRY" -p "$PORT" example.com) $(ms "$REGSCOPE" example.com) \
$(ms "$REGSCOPE" --no-cache example.com)" >>"$WORK/rounds"
done
column() { cut -d' ' -f"$1" "$WORK/rounds" | median | awk '{ printf "%.1f", $1 / 1000 }'; }
ratio() { awk -v c="$1" '{ print $c / $1 }' "$WORK/rounds" | median; }
printf 'rounds: %s, each reply held %s ms; medians of wall time\n' "$ROUNDS" "$DELAY"
printf '  whois -h REGISTRY      %8s ms\n' "$(column 1)"
printf '  regscope, repeat       %8s ms  (%.2f x whois -h)\n' "$(column 2)" "$(ratio 2)"
printf '  regscope --no-cache    %8s ms  (%.2f x whois -h)\n' "$(column 3)" "$(ratio 3)"
