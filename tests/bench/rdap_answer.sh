#!/usr/bin/env bash
# regscope on large RDAP answers: a loopback fixture server (HTTP) serves
# the RDAP bootstrap and a domain answer that lists many name servers, each
# with a handle, addresses, status, events and a link (about 470 bytes a
# server, so 12,000 make 5.6 MB and 24,000 11.3 MB). Each round
# runs `--rdap example.com` (the text) and `--rdap --json example.com`; with
# REGSCOPE_BEFORE naming another build, its two runs join the same rounds.
# Prints the median wall time, CPU time, throughput and peak memory of each,
# and how the time of the largest answer compares with the smallest.
#
#   rdap_answer.sh REGSCOPE FIXTURE_SERVER [ROUNDS] [SERVER_COUNTS...]
set -euo pipefail

REGSCOPE="$1"
SERVER="$2"
ROUNDS="${3:-5}"
shift $(($# < 3 ? $# : 3))
COUNTS=("$@")
[ "${#COUNTS[@]}" -gt 0 ] || COUNTS=(12000 24000)

. "$(dirname "${BASH_SOURCE[0]}")/bench_servers.sh"

# Every other server the program could ask is a refusing loopback port.
export REGSCOPE_IANA_HOST=127.0.0.1:1 REGSCOPE_RADB_HOST=127.0.0.1:1
export REGSCOPE_DEFAULT_REFERRAL_HOST=127.0.0.1:1 REGSCOPE_BGPTOOLS_HOST=127.0.0.1:1

# make_answer COUNT FILE: a domain answer of COUNT name servers.
make_answer() {
  awk -v count="$1" 'BEGIN {
    printf "{\"rdapConformance\":[\"rdap_level_0\"],\"objectClassName\":\"domain\",\"handle\":\"D1-EXAMPLE\","
    printf "\"ldhName\":\"example.com\",\"status\":[\"active\"],\"nameservers\":["
    for (n = 0; n < count; n++) {
      name = sprintf("ns%d.anycast-dns-cluster-%d.example-hosting-provider.net", n, n % 97)
      printf "%s{\"objectClassName\":\"nameserver\",\"handle\":\"NS%d_NAMESERVER-EXAMPLE-REGISTRY\",\"ldhName\":\"%s\",", \
        (n ? "," : ""), n, name
      printf "\"ipAddresses\":{\"v4\":[\"192.0.%d.%d\"],\"v6\":[\"2001:db8:%x::53\"]},", \
        int(n / 256) % 256, n % 256, n
      printf "\"status\":[\"associated\"],\"events\":[{\"eventAction\":\"last changed\",\"eventDate\":\"2024-06-01T12:00:00.123456Z\"}],"
      printf "\"links\":[{\"rel\":\"self\",\"href\":\"https://rdap.registry-operator.example/rdap/nameserver/%s\"}]}", name
    }
    printf "],\"events\":[{\"eventAction\":\"registration\",\"eventDate\":\"1995-08-14T04:00:00Z\"},"
    printf "{\"eventAction\":\"expiration\",\"eventDate\":\"2030-08-13T04:00:00Z\"}],"
    printf "\"notices\":[{\"title\":\"Terms of Use\",\"description\":[\"Example terms.\"]}]}\n"
  }' >"$2"
}

printf 'machine: %s, %s CPUs, load %s\n' "$(uname -srm)" "$(nproc)" "$(cut -d' ' -f1-3 /proc/loadavg)"
printf 'rounds: %s; medians in ms: wall (min-max) and CPU (user + system, 10 ms granularity);\n' "$ROUNDS"
printf 'memory is the median peak RSS\n\n'

declare -A MEDIAN_MS
for count in "${COUNTS[@]}"; do
  folder="$WORK/rdap-$count"
  mkdir -p "$folder/rdap/domain"
  printf '{"version":"1.0","services":[[["com"],["${base}/rdap/"]]]}\n' >"$folder/dns.json"
  make_answer "$count" "$folder/rdap/domain/example.com"
  bytes=$(stat -c %s "$folder/rdap/domain/example.com")
  "$SERVER" --http "$folder" >"$WORK/base" </dev/null 2>/dev/null &
  SERVER_PIDS+=($!)
  for _ in $(seq 100); do [ -s "$WORK/base" ] && break; sleep 0.05; done
  export REGSCOPE_RDAP_BOOTSTRAP="$(cat "$WORK/base")/" XDG_CACHE_HOME="$WORK/cache-$count"
  roads=(text json)
  [ -n "${REGSCOPE_BEFORE:-}" ] && roads+=(before-text before-json)
  for road in "${roads[@]}"; do : >"$WORK/$road.t"; done
  # The first lookup fills the cache with the bootstrap file.
  "$REGSCOPE" --rdap example.com >/dev/null
  [ -n "${REGSCOPE_BEFORE:-}" ] && XDG_CACHE_HOME="$WORK/cache-before-$count" "$REGSCOPE_BEFORE" --rdap example.com >/dev/null
  for _ in $(seq "$ROUNDS"); do
    measure "$WORK/text.out" "$REGSCOPE" --rdap example.com >>"$WORK/text.t"
    measure "$WORK/json.out" "$REGSCOPE" --rdap --json example.com >>"$WORK/json.t"
    if [ -n "${REGSCOPE_BEFORE:-}" ]; then
      measure "$WORK/before-text.out" env XDG_CACHE_HOME="$WORK/cache-before-$count" \
        "$REGSCOPE_BEFORE" --rdap example.com >>"$WORK/before-text.t"
      measure "$WORK/before-json.out" env XDG_CACHE_HOME="$WORK/cache-before-$count" \
        "$REGSCOPE_BEFORE" --rdap --json example.com >>"$WORK/before-json.t"
    fi
  done
  printf '%s name servers: answer of %s bytes\n' "$count" "$bytes"
  printf '  %-12s %9s %12s %9s %8s %9s %12s\n' road "wall ms" "min-max" "MB/s" "CPU ms" "peak MiB" "output bytes"
  for road in "${roads[@]}"; do
    ms=$(cut -d' ' -f1 "$WORK/$road.t" | median | awk '{ printf "%.1f", $1 / 1000 }')
    MEDIAN_MS[$road-$count]=$ms
    printf '  %-12s %9s %12s %9.1f %8s %9.1f %12s\n' "$road" "$ms" "$(cut -d' ' -f1 "$WORK/$road.t" | spread)" \
      "$(awk -v b="$bytes" -v ms="$ms" 'BEGIN { print b / 1e6 / (ms / 1000) }')" \
      "$(cut -d' ' -f3 "$WORK/$road.t" | median | awk '{ printf "%.0f", $1 / 1000 }')" \
      "$(cut -d' ' -f2 "$WORK/$road.t" | median | awk '{ print $1 / 1024 }')" \
      "$(stat -c %s "$WORK/$road.out")"
  done
  if [ -n "${REGSCOPE_BEFORE:-}" ]; then
    for road in text json; do
      if cmp -s "$WORK/$road.out" "$WORK/before-$road.out"; then
        printf '  %s: the same output as before\n' "$road"
      else
        printf '  %s: OUTPUT DIFFERS from before\n' "$road"
      fi
    done
  fi
  printf '\n'
done

if [ "${#COUNTS[@]}" -ge 2 ]; then
  small="${COUNTS[0]}" large="${COUNTS[${#COUNTS[@]} - 1]}"
  for road in "${roads[@]}"; do
    printf '%s: %s name servers cost %.2f x %s in wall time (%.1f x the servers)\n' "$road" "$large" \
      "$(awk -v a="${MEDIAN_MS[$road-$large]}" -v b="${MEDIAN_MS[$road-$small]}" 'BEGIN { print a / b }')" \
      "$small" "$(awk -v a="$large" -v b="$small" 'BEGIN { print a / b }')"
  done
fi
