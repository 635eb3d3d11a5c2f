#!/usr/bin/env bash
# An offline tour of regscope. Fixture servers on loopback play IANA, a
# registry (a thin gTLD registry for domains, a regional registry for
# addresses and AS numbers), a registrar, RADB, the BGP information service,
# a rendering-capable server and, over plain HTTP, IANA's RDAP bootstrap
# registry with an RDAP registry and registrar, answering from the files in
# this folder (documentation names and addresses only); in shell mode also
# a SOCKS5 proxy on Tor's 127.0.0.1:9050, where that port is free. regscope finds them
# through the REGSCOPE_*_HOST and REGSCOPE_RDAP_BOOTSTRAP overrides and
# keeps its cache in a folder of the demo's own; nothing leaves the machine.
#
#   demo/demo.sh REGSCOPE FIXTURE_SERVER
#       the tour: a few lookups, then the servers stop
#   demo/demo.sh REGSCOPE FIXTURE_SERVER --shell [MINUTES]
#       the servers alone, for MINUTES (default 30) or until Ctrl-C or
#       SIGTERM; standard output holds the lines that point a shell at them
#       (`export` lines, PATH among them so that `regscope` is REGSCOPE),
#       standard error how to use them
#
# ./dev.sh demo builds both programs and runs this.
set -euo pipefail

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
regscope="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
fixture_server="$2"
shift 2
mode=tour
minutes=30
if [ "${1:-}" = --shell ]; then
  mode=shell
  minutes="${2:-30}"
  case "$minutes" in '' | *[!0-9]*) echo "demo: MINUTES must be a number: $minutes" >&2; exit 2 ;; esac
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/regscope-demo.XXXXXX")"
pids=()
cleanup() {
  [ "${#pids[@]}" -eq 0 ] || kill "${pids[@]}" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

log() { printf '==> %s\n' "$*" >&2; }

serve() { # serve NAME [SERVER OPTIONS] FILE: starts a server; $work/NAME holds ADDRESS:PORT
  local name="$1"; shift
  "$fixture_server" "$@" >"$work/$name" &
  pids+=($!)
  local _
  for _ in $(seq 100); do [ -s "$work/$name" ] && return 0; sleep 0.05; done
  echo "demo: the $name server did not start" >&2
  exit 1
}
endpoint() { head -n1 "$work/$1"; }
host() { local e; e="$(endpoint "$1")"; echo "${e%:*}"; }
port() { local e; e="$(endpoint "$1")"; echo "${e##*:}"; }

# A registry that IANA refers to is asked on IANA's port: they, and the
# rendering server IANA refers AS64496 to, share one port on addresses of
# their own.
serve registrar "$HERE/registrar-domain.txt"
sed "s/@REGISTRAR@/$(endpoint registrar)/" "$HERE/registry-domain.txt" >"$work/registry-domain.txt"
serve registry --answer-for example.com "$work/registry-domain.txt" \
  --answer-for 198.51.100.0/24 "$HERE/registry-no-data.txt" "$HERE/registry-route.txt"
shared_port="$(port registry)"
serve rendering --port "$shared_port" \
  --capabilities "X-WHOIS-COLOR-SUPPORT: v1.1 markdown=true images=png" "$HERE/markdown-answer.md"
# Nothing listens on 127.255.0.0/16: the fixture servers keep to
# 127.1-254.x.y, the machine's own services to 127.0.x.y.
unreachable=127.255.0.43
iana_answer() { printf '%% IANA WHOIS server (demonstration)\n\n%s\n' "$1"; }
iana_answer "refer:        $(host registry)" >"$work/iana.txt"
iana_answer "refer:        $(host rendering)" >"$work/iana-rendering.txt"
iana_answer "refer:        $unreachable" >"$work/iana-unreachable.txt"
# A TLD whose registry runs no WHOIS server: IANA's whois: line is empty.
iana_answer $'domain:       DEV\n\nwhois:\n\nstatus:       ACTIVE' >"$work/iana-rdap-only.txt"
serve iana --port "$shared_port" --answer-for example.net "$work/iana-unreachable.txt" \
  --answer-for example.dev "$work/iana-rdap-only.txt" \
  --answer-for AS64496 "$work/iana-rendering.txt" "$work/iana.txt"
serve rdap --http "$HERE/rdap"
serve radb "$HERE/radb-route.txt"
serve bgp "$HERE/bgp-table.txt"

# What points regscope at the servers, for this script and for a shell.
# DN42 and the default referral go to the registry: no lookup of the demo
# may leave the machine.
{
  printf 'export PATH=%q:"$PATH"\n' "$(dirname "$regscope")"
  printf 'export REGSCOPE_IANA_HOST=%q\n' "$(endpoint iana)"
  printf 'export REGSCOPE_DEFAULT_REFERRAL_HOST=%q\n' "$(endpoint registry)"
  printf 'export REGSCOPE_RADB_HOST=%q\n' "$(endpoint radb)"
  printf 'export REGSCOPE_DN42_HOST=%q\n' "$(endpoint registry)"
  printf 'export REGSCOPE_BGPTOOLS_HOST=%q\n' "$(endpoint bgp)"
  printf 'export REGSCOPE_RDAP_BOOTSTRAP=%q\n' "$(endpoint rdap)/bootstrap/"
  printf 'export XDG_CACHE_HOME=%q\n' "$work/cache"
  printf 'unset WHOIS_SERVER\n'
} >"$work/env"
. "$work/env"

# The README's proxy examples name Tor's port: a SOCKS5 proxy of the
# demo's own (microsocks, which dev.sh installs) stands there where the
# port is free, so they too run against the demo.
socks_proxy() {
  command -v microsocks >/dev/null || { log "no microsocks: nothing serves 127.0.0.1:9050"; return 0; }
  microsocks -i 127.0.0.1 -p 9050 >/dev/null 2>&1 &
  local pid=$! _
  for _ in $(seq 40); do
    sleep 0.05
    # A proxy that cannot bind the port ends at once.
    kill -0 "$pid" 2>/dev/null || { log "127.0.0.1:9050 is taken (Tor?): not the demo's proxy"; return 0; }
    if (exec 3<>/dev/tcp/127.0.0.1/9050) 2>/dev/null; then
      pids+=("$pid")
      return 0
    fi
  done
  kill "$pid" 2>/dev/null || true
  log "the demo's SOCKS5 proxy did not start"
}

if [ "$mode" = shell ]; then
  socks_proxy
  cat "$work/env"
  printf '# regscope demo: servers up until %s (%s minutes), or until Ctrl-C where it runs\n' \
    "$(date -d "+$minutes minutes" +%H:%M)" "$minutes"
  log "the demo's servers are up for $minutes minutes; Ctrl-C here stops them"
  log "in another shell, paste the lines above, or run:  . $work/env"
  log "then try the README's examples: regscope example.com, regscope --json example.com, ..."
  sleep "$((minutes * 60))" &
  pids+=($!)
  wait "$!" || true
  exit 0
fi

rendering=(-s "$(host rendering)" -p "$(port rendering)")
log "regscope --markdown --images ${rendering[*]} AS64496   (a rendering-capable server)"
regscope --markdown --images "${rendering[@]}" AS64496
log "regscope -v 192.0.2.0/24   (IANA refers to the registry)"
regscope -v 192.0.2.0/24
log "regscope -v 198.51.100.0/24   (the registry has no data: RADB is asked)"
regscope -v 198.51.100.0/24
log "regscope --follow example.com   (the registry names the registrar, which is asked too)"
regscope --follow example.com
log "regscope --bgptools 192.0.2.1"
regscope --bgptools 192.0.2.1
log "regscope --mtf 192.0.2.0/24"
regscope --mtf 192.0.2.0/24
log "regscope -v example.dev   (IANA names no WHOIS server: RDAP answers)"
regscope -v example.dev
log "regscope example.net   (IANA refers to a registry that does not answer)"
regscope example.net || log "exit status $?"
log "./dev.sh demo --shell keeps these servers up to try more: every example of the README"
