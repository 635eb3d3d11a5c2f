#!/usr/bin/env bash
# regscope beside Debian's whois on large answers: a loopback fixture server
# serves a RIPE answer of one inetnum object repeated (10 MiB and 50 MiB),
# and each round runs, one right after the other, `whois -h`, regscope on
# the plain road and regscope on the default road (links and colours).
# Prints the median wall time, throughput and peak memory of each, and the
# ratios that matter. The machine is shared: take the medians as they are,
# and the spread as the noise. With REGSCOPE_BEFORE naming another build of
# the program, its two roads run in the same rounds, for a before and after.
# With ANSWER_SHAPE=unique every object has values of its own (ranges,
# names, contacts), so that nothing repeats from one object to the next.
#
#   compare_with_whois.sh REGSCOPE FIXTURE_SERVER [ROUNDS] [SIZES_MIB...]
set -euo pipefail

REGSCOPE="$1"
SERVER="$2"
ROUNDS="${3:-7}"
shift $(($# < 3 ? $# : 3))
SIZES=("$@")
[ "${#SIZES[@]}" -gt 0 ] || SIZES=(10 50)

. "$(dirname "${BASH_SOURCE[0]}")/bench_servers.sh"

# The banner and the first object of the RIPE Database's answer for
# 151.99.187.0 - 151.99.187.255.
BANNER='% This is the RIPE Database query service.
% The objects are in RPSL format.
%
% The RIPE Database is subject to Terms and Conditions.
% See http://www.ripe.net/db/support/db-terms-conditions.pdf
'
OBJECT='inetnum:        151.99.187.0 - 151.99.187.255
netname:        INTERBUSINESS
remarks:        INFRA-AW
descr:          Telecom Italia SPA
descr:          Provider Local Registry
descr:          BB IBS
country:        IT
admin-c:        INAS1-RIPE
tech-c:         INAS1-RIPE
status:         ASSIGNED PA
mnt-by:         INTERB-MNT
created:        2015-03-31T15:29:22Z
last-modified:  2015-03-31T15:29:22Z
source:         RIPE # Filtered
'

# make_answer MIB FILE: the banner, then the object until MIB MiB are reached.
make_answer() {
  local bytes=$(($1 * 1024 * 1024))
  if [ "${ANSWER_SHAPE:-}" = unique ]; then
    printf '%s\n' "$BANNER" | awk -v bytes="$bytes" '
      { text = text $0 "\n" }
      END {
        printf "%s", text; written = length(text)
        for (n = 0; written < bytes; n++) {
          a = int(n / 65536) % 256; b = int(n / 256) % 256; c = n % 256
          object = sprintf("inetnum:        10.%d.%d.%d - 10.%d.%d.%d\nnetname:        NET-%d\n" \
            "remarks:        INFRA-AW\ndescr:          Customer %d\ncountry:        IT\n" \
            "admin-c:        AC%d-RIPE\ntech-c:         TC%d-RIPE\nstatus:         ASSIGNED PA\n" \
            "mnt-by:         MNT-%d\ncreated:        2015-03-31T15:29:22Z\n" \
            "last-modified:  2015-03-31T15:29:22Z\nsource:         RIPE # Filtered\n\n",
            a, b, c, a, b, c, n, n, n, n, n)
          printf "%s", object; written += length(object)
        }
      }' >"$2"
    return
  fi
  printf '%s\n%s\n' "$BANNER" "$OBJECT" | awk -v bytes="$bytes" '
    { text = text $0 "\n" }
    END {
      split(text, parts, "\n\n")
      banner = parts[1] "\n\n"; object = parts[2] "\n\n"
      printf "%s", banner; written = length(banner)
      while (written < bytes) { printf "%s", object; written += length(object) }
    }' >"$2"
}

printf 'machine: %s, %s CPUs, load %s\n' "$(uname -srm)" "$(nproc)" "$(cut -d' ' -f1-3 /proc/loadavg)"
printf 'answer: RIPE inetnum objects, %s\n' "${ANSWER_SHAPE:-one object repeated}"
printf 'rounds: %s; times are medians in ms: wall (min-max) and CPU (user + system, 10 ms\n' "$ROUNDS"
printf 'granularity); memory is the median peak RSS\n\n'

declare -A MEDIAN_MS MEDIAN_CPU
for mib in "${SIZES[@]}"; do
  answer="$WORK/answer-$mib.txt"
  make_answer "$mib" "$answer"
  serve "$answer"
  address="$ADDRESS"
  port="$PORT"
  bytes=$(stat -c %s "$answer")
  roads=(whois plain default)
  [ -n "${REGSCOPE_BEFORE:-}" ] && roads+=(before-plain before-default)
  for road in "${roads[@]}"; do : >"$WORK/$road.t"; done
  for _ in $(seq "$ROUNDS"); do
    measure "$WORK/whois.out" whois -h "$address" -p "$port" x >>"$WORK/whois.t"
    measure "$WORK/plain.out" "$REGSCOPE" --no-server-color --no-color --no-hyperlinks -s "$address" -p "$port" x \
      >>"$WORK/plain.t"
    measure "$WORK/default.out" env CLICOLOR_FORCE=1 "$REGSCOPE" --no-server-color -s "$address" -p "$port" x \
      >>"$WORK/default.t"
    if [ -n "${REGSCOPE_BEFORE:-}" ]; then
      measure "$WORK/before-plain.out" "$REGSCOPE_BEFORE" --no-server-color --no-color --no-hyperlinks \
        -s "$address" -p "$port" x >>"$WORK/before-plain.t"
      measure "$WORK/before-default.out" env CLICOLOR_FORCE=1 "$REGSCOPE_BEFORE" --no-server-color \
        -s "$address" -p "$port" x >>"$WORK/before-default.t"
    fi
  done
  printf '%s MiB answer (%s bytes) from %s:%s\n' "$mib" "$bytes" "$address" "$port"
  printf '  %-16s %9s %12s %9s %8s %9s %12s\n' road "wall ms" "min-max" "MiB/s" "CPU ms" "peak MiB" "output bytes"
  for road in "${roads[@]}"; do
    ms=$(cut -d' ' -f1 "$WORK/$road.t" | median | awk '{ printf "%.1f", $1 / 1000 }')
    MEDIAN_MS[$road-$mib]=$ms
    cpu=$(cut -d' ' -f3 "$WORK/$road.t" | median | awk '{ printf "%.0f", $1 / 1000 }')
    MEDIAN_CPU[$road-$mib]=$cpu
    printf '  %-16s %9s %12s %9.1f %8s %9.1f %12s\n' "$road" "$ms" "$(cut -d' ' -f1 "$WORK/$road.t" | spread)" \
      "$(awk -v b="$bytes" -v ms="$ms" 'BEGIN { print b / 1048576 / (ms / 1000) }')" "$cpu" \
      "$(cut -d' ' -f2 "$WORK/$road.t" | median | awk '{ print $1 / 1024 }')" \
      "$(stat -c %s "$WORK/$road.out")"
  done
  # Each round's own ratio, so that a slow moment of the machine hits both
  # sides of a pair.
  ratio=$(paste -d' ' "$WORK/plain.t" "$WORK/whois.t" | awk '{ print $1 / $4 }' | median)
  stages_ms=$(awk -v d="${MEDIAN_MS[default-$mib]}" -v p="${MEDIAN_MS[plain-$mib]}" 'BEGIN { print d - p }')
  printf '  plain / whois (median of pairs): %.2f\n' "$ratio"
  if [ -n "${REGSCOPE_BEFORE:-}" ]; then
    printf '  before: plain / whois %.2f, default / whois %.2f (medians of pairs)\n' \
      "$(paste -d' ' "$WORK/before-plain.t" "$WORK/whois.t" | awk '{ print $1 / $4 }' | median)" \
      "$(paste -d' ' "$WORK/before-default.t" "$WORK/whois.t" | awk '{ print $1 / $4 }' | median)"
  fi
  printf '  default / whois (median of pairs): %.2f\n' \
    "$(paste -d' ' "$WORK/default.t" "$WORK/whois.t" | awk '{ print $1 / $4 }' | median)"
  stages_cpu=$(awk -v d="${MEDIAN_CPU[default-$mib]}" -v p="${MEDIAN_CPU[plain-$mib]}" 'BEGIN { print d - p }')
  printf '  output stages (default - plain): wall %.1f ms, %.1f MiB/s; CPU %.0f ms, %.1f MiB/s\n' \
    "$stages_ms" "$(awk -v b="$bytes" -v ms="$stages_ms" 'BEGIN { print (ms > 0) ? b / 1048576 / (ms / 1000) : 0 }')" \
    "$stages_cpu" "$(awk -v b="$bytes" -v ms="$stages_cpu" 'BEGIN { print (ms > 0) ? b / 1048576 / (ms / 1000) : 0 }')"
  if [ -n "${REGSCOPE_BEFORE:-}" ]; then
    before_ms=$(awk -v d="${MEDIAN_MS[before-default-$mib]}" -v p="${MEDIAN_MS[before-plain-$mib]}" \
      'BEGIN { print d - p }')
    before_cpu=$(awk -v d="${MEDIAN_CPU[before-default-$mib]}" -v p="${MEDIAN_CPU[before-plain-$mib]}" \
      'BEGIN { print d - p }')
    printf '  before: output stages wall %.1f ms, %.1f MiB/s; CPU %.0f ms, %.1f MiB/s\n' "$before_ms" \
      "$(awk -v b="$bytes" -v ms="$before_ms" 'BEGIN { print (ms > 0) ? b / 1048576 / (ms / 1000) : 0 }')" \
      "$before_cpu" "$(awk -v b="$bytes" -v ms="$before_cpu" 'BEGIN { print (ms > 0) ? b / 1048576 / (ms / 1000) : 0 }')"
  fi
  answer_mib=$(awk -v b="$bytes" 'BEGIN { print b / 1048576 }')
  printf '  peak memory: plain %.1f MiB (target answer + 20 = %.1f), default %.1f MiB (target 4 x answer + 20 = %.1f)\n\n' \
    "$(cut -d' ' -f2 "$WORK/plain.t" | median | awk '{ print $1 / 1024 }')" \
    "$(awk -v a="$answer_mib" 'BEGIN { print a + 20 }')" \
    "$(cut -d' ' -f2 "$WORK/default.t" | median | awk '{ print $1 / 1024 }')" \
    "$(awk -v a="$answer_mib" 'BEGIN { print 4 * a + 20 }')"
done

if [ "${#SIZES[@]}" -ge 2 ]; then
  small="${SIZES[0]}" large="${SIZES[1]}"
  linear_roads=(plain default)
  [ -n "${REGSCOPE_BEFORE:-}" ] && linear_roads+=(before-plain before-default)
  for road in "${linear_roads[@]}"; do
    printf '%s road: %s MiB costs %.2f x %s MiB in wall time, %.2f x in CPU (%.1f x the bytes)\n' \
      "$road" "$large" \
      "$(awk -v a="${MEDIAN_MS[$road-$large]}" -v b="${MEDIAN_MS[$road-$small]}" 'BEGIN { print a / b }')" \
      "$small" \
      "$(awk -v a="${MEDIAN_CPU[$road-$large]}" -v b="${MEDIAN_CPU[$road-$small]}" 'BEGIN { print (b > 0) ? a / b : 0 }')" \
      "$(awk -v a="$large" -v b="$small" 'BEGIN { print a / b }')"
  done
fi
