#!/usr/bin/env bash
# A list of many objects looked up on loopback fixture servers that hold
# each reply DELAY_MS (default 50), as distant servers would, and that
# serve one connection at a time, as a registry that limits an address
# does: an IANA server, TLD registries (WHOIS), two regional registries
# (addresses and AS numbers), and an RDAP service for TLDs whose registry
# runs no WHOIS (IANA names none). The list spreads OBJECTS (default 500)
# over them round-robin. Each round runs, one after the other, on a cache
# folder of its own:
#
#   whois -h     xargs -P 8 -n 2 whois -h SERVER -p PORT OBJECT, every WHOIS
#                object sent straight to its registry (whois cannot ask
#                RDAP, nor find the registry itself: the RDAP objects are
#                left out of its list, and it is told the server)
#   xargs        xargs -P 8 -n 1 regscope, the whole list, text
#   xargs json   xargs -P 8 -n 1 regscope --json
#   batch        regscope --batch LIST, text
#   batch json   regscope --json --batch LIST
#
# Prints the median wall time of each, the ratio of xargs to the batch run
# of the same output, the peak memory of the batch runs, and for the last
# JSON runs how many objects were answered, failed, or got a quota text
# for an answer.
#
# With AT_ONCE (default 1), every WHOIS server serves that many connections
# at the same time, as a registry with room for many clients does.
# With LIMIT_MS (default 0: none), half the TLD registries and both
# regional registries limit as registries do: a query sooner than LIMIT_MS
# after the one before gets RIPE's quota text, and after 10 of those the
# address is banned (every later connection reset).
#
#   compare_batch.sh REGSCOPE FIXTURE_SERVER [OBJECTS] [DELAY_MS] [ROUNDS]
set -euo pipefail

REGSCOPE="$1"
SERVER="$2"
OBJECTS="${3:-500}"
DELAY="${4:-50}"
ROUNDS="${5:-3}"
LIMIT_MS="${LIMIT_MS:-0}"
AT_ONCE="${AT_ONCE:-1}"
command -v whois >/dev/null || { echo "needs Debian's whois (apt-get install whois)" >&2; exit 77; }
TIME=/usr/bin/time
[ -x "$TIME" ] || { echo "needs GNU time (apt-get install time)" >&2; exit 77; }

. "$(dirname "${BASH_SOURCE[0]}")/bench_servers.sh"

WHOIS_TLDS=(com net org de uk fr nl it se jp br au)
RDAP_TLDS=(example test)

# The servers, afresh for each run: a registry that banned the run before
# has forgotten it. All WHOIS servers are on the port of the first (IANA
# refers on its own); the list and IANA's answer for each object name them.
start_servers() {
  # The registries, all on the port of the first: IANA refers on its own.
  limits=()
  [ "$LIMIT_MS" -gt 0 ] && limits=(--limit "$LIMIT_MS" --ban-after 10)
  printf 'domain: BENCH\nregistrar: Bench Registrar\nname server: ns1.bench.example\n' >"$WORK/domain"
  serve "$WORK/domain" --delay "$DELAY" --at-once "$AT_ONCE" "${limits[@]}"
  PORT_ALL="$PORT"
  declare -gA REGISTRY
  REGISTRY[com]="$ADDRESS"
  n=1
  for tld in "${WHOIS_TLDS[@]:1}"; do
    if [ $((n++ % 2)) -eq 0 ]; then
      serve "$WORK/domain" --delay "$DELAY" --at-once "$AT_ONCE" --port "$PORT_ALL" "${limits[@]}"
    else
      serve "$WORK/domain" --delay "$DELAY" --at-once "$AT_ONCE" --port "$PORT_ALL"
    fi
    REGISTRY[$tld]="$ADDRESS"
  done
  printf 'inetnum: 198.18.0.0 - 198.19.255.255\nnetname: BENCH-NET\ncountry: ZZ\n' >"$WORK/network"
  serve "$WORK/network" --delay "$DELAY" --at-once "$AT_ONCE" --port "$PORT_ALL" "${limits[@]}"
  NETWORK_RIR="$ADDRESS"
  printf 'aut-num: AS64512\nas-name: BENCH-AS\ncountry: ZZ\n' >"$WORK/autnum"
  serve "$WORK/autnum" --delay "$DELAY" --at-once "$AT_ONCE" --port "$PORT_ALL" "${limits[@]}"
  AS_RIR="$ADDRESS"

  services=""
  for tld in "${RDAP_TLDS[@]}"; do
    mkdir -p "$WORK/rdap-$tld/rdap/domain"
  done
  # The list, and IANA's answer for each object.
  : >"$WORK/list"
  : >"$WORK/whois-pairs"
  iana_args=()
  mkdir -p "$WORK/iana"
  printf '%% IANA WHOIS server\n\nrefer:        %s\n\ninetnum:      198.0.0.0 - 198.255.255.255\n' \
    "$NETWORK_RIR" >"$WORK/iana/network"
  printf '%% IANA WHOIS server\n\nrefer:        %s\n\nas-block:     AS64512 - AS65534\n' \
    "$AS_RIR" >"$WORK/iana/autnum"
  for tld in "${WHOIS_TLDS[@]}"; do
    printf '%% IANA WHOIS server\n\nrefer:        %s\n\ndomain:       %s\n' "${REGISTRY[$tld]}" \
      "${tld^^}" >"$WORK/iana/$tld"
  done
  for tld in "${RDAP_TLDS[@]}"; do
    printf '%% IANA WHOIS server\n\ndomain:       %s\n\nwhois:\n' "${tld^^}" >"$WORK/iana/$tld"
  done
  kinds=("${WHOIS_TLDS[@]}" "${RDAP_TLDS[@]}" network autnum)
  for i in $(seq 0 $((OBJECTS - 1))); do
    kind="${kinds[$((i % ${#kinds[@]}))]}"
    case "$kind" in
      network) object="198.18.$((i / 256 % 256)).$((i % 256))"; server="$NETWORK_RIR" ;;
      autnum) object="AS$((64512 + i % 1000))"; server="$AS_RIR" ;;
      *) object="name$i.$kind"; server="${REGISTRY[$kind]:-}" ;;
    esac
    echo "$object" >>"$WORK/list"
    iana_args+=(--answer-for "$object" "$WORK/iana/$kind")
    if [ -n "$server" ]; then
      echo "$server $object" >>"$WORK/whois-pairs"
    else
      printf '{"objectClassName":"domain","ldhName":"%s","status":["active"]}' "$object" \
        >"$WORK/rdap-$kind/rdap/domain/$object"
    fi
  done
  serve "$WORK/domain" --delay "$DELAY" --at-once "$AT_ONCE" --port "$PORT_ALL" "${iana_args[@]}"
  IANA="$ADDRESS:$PORT_ALL"
  for tld in "${RDAP_TLDS[@]}"; do
    serve_http "$WORK/rdap-$tld"
    services+="${services:+,}[[\"$tld\"],[\"$BASE/rdap/\"]]"
  done
  mkdir -p "$WORK/bootstrap"
  printf '{"version":"1.0","services":[%s]}' "$services" >"$WORK/bootstrap/dns.json"
  serve_http "$WORK/bootstrap"

  export REGSCOPE_IANA_HOST="$IANA" REGSCOPE_RDAP_BOOTSTRAP="$BASE/"
  export REGSCOPE_RADB_HOST=127.0.0.1:1 REGSCOPE_DEFAULT_REFERRAL_HOST=127.0.0.1:1
}

stop_servers() {
  local pid
  for pid in "${SERVER_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${SERVER_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  SERVER_PIDS=()
}

# An RDAP service for each RDAP TLD, and the bootstrap file that names
# them, each keeping one connection alive.
serve_http() { # serve_http FOLDER: sets BASE to where it listens
  "$SERVER" --delay "$DELAY" --keep-alive --http "$1" >"$WORK/http-address" </dev/null 2>/dev/null &
  SERVER_PIDS+=($!)
  local _
  for _ in $(seq 100); do [ -s "$WORK/http-address" ] && break; sleep 0.05; done
  BASE="$(cat "$WORK/http-address")"
  rm -f "$WORK/http-address"
}

start_servers

if [ -n "${BENCH_SHELL:-}" ]; then
  fresh_cache_dir="$WORK/cache"; mkdir -p "$fresh_cache_dir"
  echo "list: $WORK/list"; export XDG_CACHE_HOME="$fresh_cache_dir"
  REGSCOPE="$REGSCOPE" WORK="$WORK" bash -c "$BENCH_SHELL"
  exit 0
fi

fresh_cache() {
  stop_servers
  start_servers
  rm -rf "$WORK/cache"
  mkdir -p "$WORK/cache"
  export XDG_CACHE_HOME="$WORK/cache"
}

ms() { # ms COMMAND...: the wall time of the command in milliseconds
  local start end
  start=$(date +%s%N)
  "$@" >"$WORK/output" 2>"$WORK/errors" || true
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}
whois_h() { awk '{ print $1; print $2 }' "$WORK/whois-pairs" |
  xargs -P 8 -n 2 sh -c 'exec whois -h "$0" -p '"$PORT_ALL"' "$1"'; }
xargs_regscope() { xargs -P 8 -n 1 "$REGSCOPE" "$@" <"$WORK/list"; }
batch() { "$REGSCOPE" "$@" --batch "$WORK/list"; }
peak_kib() { # peak_kib COMMAND...: the peak resident memory of the command
  "$TIME" -f %M -o "$WORK/peak" "$@" >/dev/null 2>&1 || true
  cat "$WORK/peak"
}
outcomes() { # outcomes: answered, failed, quota text as the answer, of the last JSON run
  jq -s -r '[length - ([.[] | select(.error)] | length),
             ([.[] | select(.error)] | length),
             ([.[] | select([.answers[]?.text // ""] | any(test("access denied")))] | length)]
            | "\(.[0]) answered, \(.[1]) failed, \(.[2]) with a quota text for an answer"' \
    "$WORK/output"
}

: >"$WORK/rounds"
for _ in $(seq "$ROUNDS"); do
  line=""
  fresh_cache; line+="$(ms whois_h) "
  fresh_cache; line+="$(ms xargs_regscope) "
  fresh_cache; line+="$(ms xargs_regscope --json) "
  xargs_outcomes="$(outcomes)"
  fresh_cache; line+="$(ms batch) "
  fresh_cache; line+="$(ms batch --json) "
  batch_outcomes="$(outcomes)"
  echo "$line" >>"$WORK/rounds"
done
fresh_cache
peak_text="$(peak_kib "$REGSCOPE" --batch "$WORK/list")"
fresh_cache
peak_json="$(peak_kib "$REGSCOPE" --json --batch "$WORK/list")"

column() { cut -d' ' -f"$1" "$WORK/rounds" | median; }
ratio() { awk -v a="$1" -v b="$2" '{ print $a / $b }' "$WORK/rounds" | median; }
whois_objects="$(wc -l <"$WORK/whois-pairs")"
printf 'objects: %s (%s over WHOIS), %s registries, IANA and the bootstrap, each reply held %s ms;\n' \
  "$OBJECTS" "$whois_objects" "$((${#WHOIS_TLDS[@]} + ${#RDAP_TLDS[@]} + 2))" "$DELAY"
[ "$LIMIT_MS" -gt 0 ] &&
  printf 'limits: 8 registries answer a quota text sooner than %s ms, then ban\n' "$LIMIT_MS"
printf 'each WHOIS server serves %s connection(s) at once\n' "$AT_ONCE"
printf 'rounds: %s, medians of wall time, a fresh cache folder for every run\n' "$ROUNDS"
printf '  whois -h (WHOIS objects)   %8s ms\n' "$(column 1)"
printf '  xargs -P 8 regscope        %8s ms  (%.2f x batch)\n' "$(column 2)" "$(ratio 2 4)"
printf '  xargs -P 8 regscope --json %8s ms  (%.2f x batch --json)\n' "$(column 3)" "$(ratio 3 5)"
printf '  regscope --batch           %8s ms  peak %s KiB\n' "$(column 4)" "$peak_text"
printf '  regscope --json --batch    %8s ms  peak %s KiB\n' "$(column 5)" "$peak_json"
printf 'xargs --json: %s\nbatch --json: %s\n' "$xargs_outcomes" "$batch_outcomes"
