#!/usr/bin/env bash
# The project's one task runner. Every command installs what is missing,
# configures and builds before it does its work, so a fresh Debian machine
# needs nothing else.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$ROOT"

# Debian packages the build and every tool of this script need (the
# proxies: for the tests that look up through real ones).
PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libcli11-dev libicu-dev libre2-dev libcmark-dev libstb-dev libchafa-dev libglib2.0-dev
  libcurl4-openssl-dev nlohmann-json3-dev libsimdjson-dev ca-certificates openssl libidn2-dev
  libpng-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang-format tmux ccache
  dpkg-dev file man-db zsh fish
  python3-jsonschema jq
  microsocks tinyproxy
)
# Only the fuzzers need them: libFuzzer comes with clang.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
# Only the side-by-side benchmark needs them: Debian's whois to compare
# with, GNU time for peak memory.
BENCH_PACKAGES=(whois time)

JOBS="${JOBS:-$(nproc 2>/dev/null || echo 2)}"
# Clones and worktrees of the project reuse each other's compiled objects.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$ROOT}"

log() { printf '==> %s\n' "$*" >&2; }

# ensure_packages [PACKAGE...]: installs those missing (default: PACKAGES).
ensure_packages() {
  [ $# -gt 0 ] || set -- "${PACKAGES[@]}"
  local missing=()
  local pkg
  for pkg in "$@"; do
    # Installed, if perhaps with triggers still to run (as while another
    # apt-get installs a manual page and man-db's trigger waits).
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null |
      grep -Eq '^install ok (installed|triggers-pending|triggers-awaited)$'; then
      missing+=("$pkg")
    fi
  done
  [ "${#missing[@]}" -eq 0 ] && return 0
  log "installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq >&2
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}

# configure DIR [cmake args...]: configure once, re-run when args change.
configure() {
  local dir="$1"; shift
  local stamp="$dir/.dev-args"
  local args="$*"
  if [ ! -f "$dir/build.ninja" ] || [ "$(cat "$stamp" 2>/dev/null)" != "$args" ]; then
    cmake -S "$ROOT" -B "$dir" -G Ninja "$@" >/dev/null
    printf '%s' "$args" >"$stamp"
  fi
}

# The build's progress goes to standard error: standard output is the
# program's (`./dev.sh run --json example.com | jq .`).
build() {
  local dir="$1"; shift
  cmake --build "$dir" --parallel "$JOBS" "$@" >&2
}

# The same configuration as the tests, so switching between them rebuilds
# nothing.
RELEASE_ARGS=(-DCMAKE_BUILD_TYPE=Release -DREGSCOPE_WERROR=ON -DREGSCOPE_TESTS=ON)

build_release() {
  ensure_packages
  configure build "${RELEASE_ARGS[@]}"
  build build --target "${@:-regscope}"
}

run_tests() {
  local dir="$1"
  build "$dir"
  ctest --test-dir "$dir" --output-on-failure --parallel "$JOBS" --timeout 180
}

# The program with its manual page and completions (build/regscope.1,
# build/completions/), as an install has them.
cmd_run() {
  build_release regscope regscope_docs_written
  exec "$ROOT/build/regscope" "$@"
}

cmd_test() {
  ensure_packages
  log "tests (release, warnings as errors)"
  configure build "${RELEASE_ARGS[@]}"
  run_tests build
  log "tests (AddressSanitizer + UndefinedBehaviorSanitizer)"
  configure build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DREGSCOPE_WERROR=ON -DREGSCOPE_SANITIZE=ON \
    -DREGSCOPE_TESTS=ON
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_tests build-asan
  log "fuzzing (a few seconds per target)"
  build_fuzzers
  run_fuzzers 5 -max_len=4096
}

cmd_bench() {
  if [ "${1:-}" = "--e2e" ]; then
    shift
    bench_e2e "$@"
    return
  fi
  if [ "${1:-}" = "--batch" ]; then
    shift
    bench_batch "$@"
    return
  fi
  if [ "${1:-}" = "--rdap" ]; then
    shift
    bench_rdap "$@"
    return
  fi
  ensure_packages
  configure build-bench -DCMAKE_BUILD_TYPE=Release -DREGSCOPE_TESTS=OFF -DREGSCOPE_BENCH=ON
  build build-bench --target regscope_bench
  "$ROOT/build-bench/regscope_bench" "$@"
}

# The program against Debian's whois on 10 and 50 MiB answers from a
# loopback fixture server. Arguments: [ROUNDS] [SIZES_MIB...].
bench_e2e() {
  ensure_packages "${BENCH_PACKAGES[@]}"
  build_release regscope regscope_fixture_server
  "$ROOT/tests/bench/compare_with_whois.sh" "$ROOT/build/regscope" \
    "$ROOT/build/regscope_fixture_server" "$@"
}

# A list of many objects on fixture servers with latency, as --batch, as
# `xargs -P 8 -n 1 regscope` and as `xargs -P 8 whois -h`. Arguments:
# [OBJECTS] [DELAY_MS] [ROUNDS].
bench_batch() {
  ensure_packages "${BENCH_PACKAGES[@]}"
  build_release regscope regscope_fixture_server
  "$ROOT/tests/bench/compare_batch.sh" "$ROOT/build/regscope" \
    "$ROOT/build/regscope_fixture_server" "$@"
}

# The program's RDAP road on large domain answers (--rdap, and --rdap
# --json) from a loopback fixture server. Arguments: [ROUNDS]
# [NAME_SERVER_COUNTS...]; REGSCOPE_BEFORE=path/to/old/regscope adds an old
# build to the same rounds.
bench_rdap() {
  ensure_packages "${BENCH_PACKAGES[@]}"
  build_release regscope regscope_fixture_server
  "$ROOT/tests/bench/rdap_answer.sh" "$ROOT/build/regscope" \
    "$ROOT/build/regscope_fixture_server" "$@"
}

# An offline tour against fixture servers on loopback (demo/demo.sh); with
# --shell [MINUTES], the servers alone, kept up for a shell to use: the
# `export` lines that point regscope at them go to standard output.
cmd_demo() {
  build_release regscope regscope_fixture_server
  exec "$ROOT/demo/demo.sh" "$ROOT/build/regscope" "$ROOT/build/regscope_fixture_server" "$@"
}

# The Debian package, built as a packager would: Release, no tests.
cmd_package() {
  ensure_packages
  configure build-package -DCMAKE_BUILD_TYPE=Release -DREGSCOPE_WERROR=ON -DREGSCOPE_TESTS=OFF
  build build-package
  (cd build-package && cpack -G DEB >/dev/null)
  local deb
  deb="$(ls "$ROOT"/build-package/regscope_*.deb)"
  log "$deb"
  dpkg-deb --field "$deb" Package Version Architecture Depends
}

# The libFuzzer targets: every src/**/*_fuzz.cpp, built with clang and the
# sanitizers; CMake lists their names in build-fuzz/fuzz_targets.txt.
build_fuzzers() {
  ensure_packages
  ensure_packages "${FUZZ_PACKAGES[@]}"
  CC=clang CXX=clang++ configure build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DREGSCOPE_TESTS=OFF -DREGSCOPE_FUZZ=ON -DREGSCOPE_SANITIZE=ON
  build build-fuzz
  seed_corpora build-fuzz
}

# Real registry answers and the CommonMark examples, beside the checkout.
FIXTURES="$ROOT/../shared/fixtures"

# The option bytes a target reads before its answer (see the fuzzer), if any.
options_of() {
  case "$1" in
    output_pipeline_fuzz) echo "1 2 32 40" ;;     # Markdown, Mtf, server colours, both colours
    colorize_response_fuzz) echo "1 2 3 4 21" ;;  # scheme, colour depth, in pieces of 1 or 3 lines
    batch_lines_fuzz) echo "0 6 129" ;;           # bytes a read; 128: a bound of 16 bytes
    resume_list_fuzz) echo "0 6" ;;               # bytes a read
  esac
}

# run_fuzzers SECONDS [LIBFUZZER FLAGS...]: each target in turn, on its
# corpus (what it found before) and its seeds; the first crash stops the
# run, its input saved in build-fuzz/artifacts.
run_fuzzers() {
  local seconds="$1"; shift
  local target
  mkdir -p build-fuzz/artifacts
  while read -r target; do
    [ -n "$target" ] || continue
    local seeds=("build-fuzz/seeds/$target")
    if [ -z "$(options_of "$target")" ] && [ -d "$FIXTURES/whois" ]; then
      seeds+=("$FIXTURES/whois")
    fi
    log "fuzzing $target for ${seconds}s"
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "build-fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
      -print_final_stats=1 -artifact_prefix="build-fuzz/artifacts/$target-" "$@" \
      "build-fuzz/corpus/$target" "${seeds[@]}"
  done <build-fuzz/fuzz_targets.txt
}

cmd_fuzz() {
  local seconds="${1:-60}"
  [ $# -gt 0 ] && shift
  build_fuzzers
  run_fuzzers "$seconds" "$@"
}

# Hostile answers no fixture holds: terminal escapes of every family, a
# carriage return that overprints, character references that decode to
# controls, a colour that Markdown tears apart, colon sub-parameters and a
# link on a continuation line where the field split may tear them, and
# legal notices around fields.
HOSTILE_SEEDS=(
  $'netname: GOOD\rnetname: FORGED\n'
  $'\e]0;TITLE\a\e]52;c;aGk=\e\\\e[2J\e[?1049h\ePq\e\\\xc2\x9b2J\n'
  $'route: 192.0.2.0/24\nsource: RIPE\e[8m'
  $'# T\n\n&#27;]0;TITLE&#7; [x](&#27;]52;c;aGk=&#7;) &#155;2J\n'
  $'x\e[31m](c) `\e[0m`\n'
  $'\e[4:3mnetname\e[0m: X\nmnt-by:\n  EXAMPLE-MNT\nsource: RIPE\n'
  # Raw high bytes outside UTF-8 (8-bit CSI, OSC, ST; Latin-1; a cut sequence)
  # and the characters that reorder a line for its reader.
  $'netname: X\x9b2J\x9d0;PWNED\x9c caf\xe9 \xe2\x80\nReferralServer: whois://h\x9b.example\n'
  $'descr: admin\xe2\x80\xaegnp.exe \xe2\x81\xa6x\xe2\x81\xa9 \xe2\x80\xa8 \xe0\xa4\x95\xe0\xa5\x8d\xe2\x80\x8d\xe0\xa4\xb7\n'
  $'# T\n\n&#x202E;evil [a](&#x2066;b) `\xe2\x80\xae` &#x2028;\n'
  # Legal notices a server coloured, a field inside one, a framed comment block.
  $'\e[90mTERMS OF USE: a\nto: (1) b\n   Registrar URL: https://x\n\e[0m\n#\n# ARIN WHOIS data and services are subject to the Terms of Use\n#\nNetRange: x\n'
)

# The seeds of every target, in build-fuzz/seeds/TARGET: the CommonMark
# examples and the hostile answers above; the registry answers are read in
# place (never copied into the repository). Targets that read option bytes
# get each seed, the registry answers included, under a few of them.
seed_corpora() {
  local dir="$1"
  local answers="$dir/seeds/answers"
  rm -rf "$dir/seeds"
  mkdir -p "$answers"
  if [ -f "$FIXTURES/markdown/commonmark-spec.txt" ]; then
    LC_ALL=C awk -v dir="$answers" '
      $0 == fence " example" { part = 1; file = sprintf("%s/commonmark-%03d", dir, ++n); printf "" >file; next }
      part == 1 && $0 == "." { part = 2; close(file); next }
      part == 1 { gsub(/→/, "\t"); print >file; next }
      part == 2 && $0 == fence { part = 0 }
    ' fence='````````````````````````````````' "$FIXTURES/markdown/commonmark-spec.txt"
  fi
  local i
  for i in "${!HOSTILE_SEEDS[@]}"; do printf '%s' "${HOSTILE_SEEDS[$i]}" >"$answers/hostile-$i"; done
  local registry_answers=()
  [ -d "$FIXTURES/whois" ] && registry_answers=("$FIXTURES"/whois/*.txt)

  local target options
  while read -r target; do
    [ -n "$target" ] || continue
    mkdir -p "$dir/corpus/$target"
    options="$(options_of "$target")"
    if [ -z "$options" ]; then
      ln -s answers "$dir/seeds/$target"
      continue
    fi
    mkdir -p "$dir/seeds/$target"
    # Each answer whole as one record, written again after each option byte.
    LC_ALL=C awk -v dir="$dir/seeds/$target" -v options="$options" '
      BEGIN { RS = "\001\002\003"; count = split(options, option, " ") }
      {
        name = FILENAME; sub(/.*\//, "", name)
        for (i = 1; i <= count; i++) {
          out = dir "/" name "-" option[i]; printf "%c%s", option[i] + 0, $0 >out; close(out)
        }
      }
    ' "$answers"/* "${registry_answers[@]}"
  done <"$dir/fuzz_targets.txt"
  if [ -d "$dir/corpus/capabilities_fuzz" ]; then
    printf 'X-WHOIS-COLOR-SUPPORT: v1.1 schemes=a,mtf markdown=true images=png,jpeg\r\n' \
      >"$dir/corpus/capabilities_fuzz/full"
    printf '%% banner\n  X-WHOIS-COLOR-SUPPORT: v2 schemes=,, images=\n' \
      >"$dir/corpus/capabilities_fuzz/banner"
  fi
  if [ -d "$dir/corpus/server_memory_fuzz" ]; then
    printf 'regscope whois servers 1\nreferral 192.0.2.43:43 1797415320 whois.example 43 tld com\nreferral 192.0.2.43:43 1797415300 whois.example 43 ipv6 2400:: 240f::\ncapabilities whois.example 43 1797415320 line X-WHOIS-COLOR-SUPPORT: v1.1 schemes=a\ncapabilities 192.0.2.1 4343 1797415320 none\n' \
      >"$dir/corpus/server_memory_fuzz/memory"
    printf 'inet6num: 2001:db8:: - 2001:db8::ff\nas-block: AS1 - AS1876\n' \
      >"$dir/corpus/server_memory_fuzz/ranges"
    printf 'inetnum: 0.0.0.0 - 255.255.255.255\n' >"$dir/corpus/server_memory_fuzz/all-of-ipv4"
    printf 'inet6num: ::/0\n' >"$dir/corpus/server_memory_fuzz/all-of-ipv6"
  fi
  if [ -d "$dir/corpus/parsed_query_fuzz" ]; then
    # Each form a query can take, read by its form (the first byte).
    local query n=0
    for query in example.com bücher.de 2.0.192.in-addr.arpa 8.b.d.0.1.0.0.2.ip6.arpa 192.0.2.77/24 \
      2001:db8::1 '192.0.2.0 - 192.0.2.255' AS64496 64496 'AS64496 - AS64511' ARIN-HOSTMASTER \
      'ｅｘａｍｐｌｅ．ｃｏｍ' AS4242420000 '-i origin AS64496'; do
      printf '\000%s' "$query" >"$dir/corpus/parsed_query_fuzz/query-$((n += 1))"
    done
  fi
  if [ -d "$dir/corpus/batch_lines_fuzz" ]; then
    # The first byte: bytes a read, and the bound. Comments, blank lines,
    # CR LF, a byte-order mark, a line past the bound, bytes not UTF-8.
    printf '\001\357\273\277# list\r\nexample.com\r\n\n  \t\n 192.0.2.1 \nAS64496\n' \
      >"$dir/corpus/batch_lines_fuzz/list"
    { printf '\201'; printf 'x%.0s' $(seq 40); printf '\r\nb\374cher.example\na\000b\nlast'; } \
      >"$dir/corpus/batch_lines_fuzz/refused-lines"
  fi
  if [ -d "$dir/corpus/resume_list_fuzz" ]; then
    # Answered, failed, not a document, and torn at the end.
    printf '\003{"query":"example.com","answers":[]}\n{"query":"x","error":{"kind":"refused"}}\r\n[1]\n\n{"query":"b\\u00fc","found":false}\n{"query":"torn","ans' \
      >"$dir/corpus/resume_list_fuzz/run"
    { printf '\000{"query":"deep","a":'; printf '[%.0s' $(seq 70); printf ']%.0s' $(seq 70); printf '}\n'; } \
      >"$dir/corpus/resume_list_fuzz/deep"
  fi
  if [ -d "$dir/corpus/quota_answers_fuzz" ]; then
    printf '%% This is the RIPE Database query service.\n\n%%ERROR:201: access denied for 192.0.2.1\n' \
      >"$dir/corpus/quota_answers_fuzz/ripe-201"
    printf '    The WHOIS query quota for 2001:db8::1 has been exceeded\r\n    and will be replenished in 42 seconds.\r\n' \
      >"$dir/corpus/quota_answers_fuzz/replenished"
    printf '%% Error: 55000000002 Connection refused; access control limit reached.\nremarks: too many requests\n' \
      >"$dir/corpus/quota_answers_fuzz/coded"
  fi
  if [ -d "$dir/corpus/base64_fuzz" ]; then
    printf 'Zm9vYmFy' >"$dir/corpus/base64_fuzz/foobar"
    printf 'Zg==' >"$dir/corpus/base64_fuzz/f"
  fi
  if [ -d "$dir/corpus/rdap_text_fuzz" ]; then
    printf '{"objectClassName":"domain","ldhName":"example.com","status":["active"],"entities":[{"roles":["registrar"],"vcardArray":["vcard",[["fn",{},"text","R"]]]}]}' \
      >"$dir/corpus/rdap_text_fuzz/domain"
    printf '{"objectClassName":"ip network","startAddress":"192.0.2.0","endAddress":"192.0.2.255","entities":[{"handle":"X","vcardArray":["vcard",[["adr",{"label":"a\\nb"},"text",["","","","","","",""]]]]}]}' \
      >"$dir/corpus/rdap_text_fuzz/network"
    # Redactions by path and by name, a JSContact card, name servers,
    # DNSSEC, variants, an extension and a class left out.
    printf '%s' '{"objectClassName":"domain","handle":"","secureDNS":{"delegationSigned":true,"maxSigLife":1,"dsData":[{"keyTag":1,"algorithm":8,"digestType":2,"digest":"AB","events":[{"eventAction":"x y","eventDate":"d","eventActor":"a"}]}],"keyData":[{"flags":257,"protocol":3,"algorithm":8,"publicKey":"K"}]},"variants":[{"relation":["registered"],"variantNames":[{"ldhName":"a","unicodeName":"b"}]}],"nameservers":[{"ldhName":"ns","ipAddresses":{"v4":["192.0.2.1"]}}],"entities":[{"roles":["registrant"],"jscard":{"name":{"full":"J"},"addresses":{"a":{"components":[{"kind":"locality","value":"L"}],"countryCode":"US"}},"phones":{"p":{"number":"1","features":{"fax":true}}}}},{"roles":["technical"],"vcardArray":["vcard",[["fn",{},"text",""],["adr",{"cc":"US"},"text",["","",["s1","s2"],"l","r","c",""]]]]}],"ext_member":{"a":[1,{"b":"c"}]},"redacted":[{"name":{"type":"Registrant Email"}},{"name":{"description":"Tech Name"},"postPath":"$.entities[?(@.roles[0]==\"technical\")].vcardArray[1][?(@[0]==\"fn\")][3]","method":"emptyValue","reason":{"description":"Server policy"}},{"name":{"description":"Admin"},"prePath":"$.entities[?(@.roles[0]==\"administrative\")]"},{"prepath":"$.entities[*].vcardArray[1][?(@[1].type==\"fax\")][3][:2]"}]}' \
      >"$dir/corpus/rdap_text_fuzz/whole"
    printf '%s' '{"handle":"WA2477-RIPE","vcardArray":["vcard",[["fn",{},"text","A\\nB\\, C"],["n",{},"text",["F","G","","",""]],["contact-uri",{},"uri","https://x"],["note",{},"text","n"]]],"asEventActor":[{"eventAction":"last changed","eventDate":"d"}],"networks":[{"startAddress":"192.0.2.0"}],"entities":[{"handle":"E","entities":[{"handle":"F"}]}]}' \
      >"$dir/corpus/rdap_text_fuzz/entity"
    if [ -d "$FIXTURES/rdap" ]; then
      for answer in "$FIXTURES"/rdap/*.json; do
        cp "$answer" "$dir/corpus/rdap_text_fuzz/fixture-$(basename "$answer")"
      done
    fi
    # Nesting at the depth limit and one level past it, in arrays and
    # objects, inside an answer and as the whole of one.
    local depth
    for depth in 63 64 65; do
      { printf '{"objectClassName":"domain","remarks":'
        printf '[%.0s' $(seq "$depth"); printf ']%.0s' $(seq "$depth"); printf '}'; } \
        >"$dir/corpus/rdap_text_fuzz/nested-arrays-$depth"
      { printf '{"objectClassName":"domain","x":'
        printf '{"a":%.0s' $(seq "$depth"); printf '1'; printf '}%.0s' $(seq "$depth"); printf '}'; } \
        >"$dir/corpus/rdap_text_fuzz/nested-objects-$depth"
    done
    printf '[%.0s' $(seq 4096) >"$dir/corpus/rdap_text_fuzz/unclosed-arrays"
  fi
  if [ -d "$dir/corpus/bootstrap_fuzz" ]; then
    printf '{"version":"1.0","services":[[["com","net"],["https://rdap.example.net/"]],[["192.0.2.0/24"],["https://rdap.example.org/"]],[["64496-64511"],["https://rdap.example.org/"]]]}' \
      >"$dir/corpus/bootstrap_fuzz/services"
    printf '{"services":%s1%s}' "$(printf '[%.0s' $(seq 64))" "$(printf ']%.0s' $(seq 64))" \
      >"$dir/corpus/bootstrap_fuzz/nested-past-the-limit"
    printf '{"a":%.0s' $(seq 4096) >"$dir/corpus/bootstrap_fuzz/unclosed-objects"
  fi
  if [ -d "$dir/corpus/bootstrap_cache_fuzz" ]; then
    # Kept files served from remote and from loopback, fresh and stale.
    printf 'regscope bootstrap 1\nurl: u\nanswered-by: https://rdap.example/dns.json\nfresh-until: 1797422460\netag: "a"\n\n{"services":[[["com"],["http://127.0.0.1/r/"]]]}' \
      >"$dir/corpus/bootstrap_cache_fuzz/remote-fresh"
    printf 'regscope bootstrap 1\nurl: u\nanswered-by: http://127.0.0.1/dns.json\nfresh-until: 1\n\n{"services":[]}' \
      >"$dir/corpus/bootstrap_cache_fuzz/loopback-stale"
  fi
  seed_markdown_corpora "$dir"
}

# Beside the answers every target gets: hostile Markdown, data URLs and a
# few small pictures.
seed_markdown_corpora() {
  local dir="$1"
  local detection="$dir/corpus/markdown_detection_fuzz" renderer="$dir/corpus/markdown_renderer_fuzz"
  local urls="$dir/corpus/image_source_fuzz" pictures="$dir/corpus/image_decoding_fuzz"
  mkdir -p "$detection" "$renderer" "$urls" "$pictures"
  printf '&#27;]0;TITLE&#7; [x](&#27;]52;c;aGk=&#7; "&#155;") <http://a&#27;b>\n' \
    >"$renderer/references"
  printf 'x\033[31m](c) `\033[2J`\n```sh&#27;c\n\033]0;T\007\n```\n![a&#13;](u "t&#27;")\n' \
    >"$renderer/torn"
  printf -- '- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - x\n' \
    >"$renderer/deep-list"
  printf '> > > > > > > > > > > > > > > > > > > > > > > > > > > > > > > > > > > q\n' \
    >"$renderer/deep-quote"
  # Many pictures in one answer: the first byte (odd) turns pictures on, and
  # the budget must hold however many there are.
  local pixel='iVBORw0KGgoAAAANSUhEUgAAAAQAAAAECAIAAAAmkwkpAAAAFElEQVR4nGP4z8AARwwoHDQuggMAnqMP8dxMDd4AAAAASUVORK5CYII='
  {
    printf '!\n\n'
    for _ in $(seq 40); do printf '![p](data:image/png;base64,%s)\n![l](logo%s.png)\n' "$pixel" "$_"; done
  } >"$renderer/many-pictures"
  {
    printf '1 '
    for _ in $(seq 30); do printf '![b](data:image/bmp;base64,Zg) ![](data:image/%s;base64,Zm9v)\n' "$(printf 'x%.0s' $(seq 300))"; done
  } >"$renderer/bad-pictures"
  printf '%s' "$(printf '![[]()%.0s' $(seq 2000))" >"$renderer/image-brackets"
  printf 'data:image/png;base64,Zm9v' >"$urls/png"
  printf 'data:image/svg+xml;base64,PHN2Zz4=' >"$urls/svg"
  printf 'data:image/png;charset=utf-8;base64,Zm9v' >"$urls/parameter"
  printf 'data:image/../x;base64,Zm9v' >"$urls/climbing"
  printf '%s' 'iVBORw0KGgoAAAANSUhEUgAAAAQAAAAECAIAAAAmkwkpAAAAFElEQVR4nGP4z8AARwwoHDQuggMAnqMP8dxMDd4AAAAASUVORK5CYII=' \
    | base64 -d >"$pictures/png"
  printf '%s' 'R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==' \
    | base64 -d >"$pictures/gif"
  printf '%s' 'Qk06AAAAAAAAADYAAAAoAAAAAQAAAAEAAAABABgAAAAAAAQAAAATCwAAEwsAAAAAAAAAAAAA/wAAAA==' \
    | base64 -d >"$pictures/bmp"
  # Headers that declare 7000 x 7000 pixels with nothing behind them.
  printf 'BM\x00\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00\x28\x00\x00\x00\x58\x1b\x00\x00\x58\x1b\x00\x00\x01\x00\x18\x00' \
    >"$pictures/bmp-header-only"
  printf '\xff\xd8\xff\xc0\x00\x0b\x08\x1b\x58\x1b\x58\x01\x01\x11\x00' >"$pictures/jpeg-header-only"
  printf 'GIF89a\x58\x1b\x58\x1b\x80\x00\x00\x00\x00\x00\xff\xff\xff,\x00\x00\x00\x00\x58\x1b\x58\x1b\x00\x02\x01\x00\x00;' \
    >"$pictures/gif-header-only"
}

cmd_format() {
  ensure_packages
  git ls-files '*.cpp' '*.hpp' | xargs clang-format -i
}

usage() {
  cat <<USAGE
usage: ./dev.sh COMMAND [ARGS...]
  run [ARGS...]   build (Release) and run regscope with ARGS
  test            build and run every test, then again under ASan/UBSan, then
                  each fuzzer for a few seconds
  bench [ARGS...] build (Release) and run the benchmarks (Google Benchmark flags)
  bench --e2e [ROUNDS] [SIZES_MIB...]
                  time the program beside Debian's whois on large answers
  bench --rdap [ROUNDS] [NAME_SERVER_COUNTS...]
                  time the RDAP road (text and --json) on large answers
  demo            an offline tour against fixture servers on loopback
  demo --shell [MINUTES]
                  those servers alone, kept up (default 30 minutes, Ctrl-C
                  stops them); prints the export lines that point a shell
                  at them, to try every example of the README
  package         build the Debian package (build-package/regscope_VERSION_ARCH.deb)
  fuzz [SECONDS [FLAGS...]]
                  build the libFuzzer targets with clang and run each (default 60s)
  format          clang-format every C++ file
USAGE
}

main() {
  local cmd="${1:-}"
  [ $# -gt 0 ] && shift
  case "$cmd" in
    run) cmd_run "$@" ;;
    test) cmd_test "$@" ;;
    bench) cmd_bench "$@" ;;
    demo) cmd_demo "$@" ;;
    package) cmd_package "$@" ;;
    fuzz) cmd_fuzz "$@" ;;
    format) cmd_format "$@" ;;
    -h|--help|help|"") usage ;;
    *) usage >&2; exit 2 ;;
  esac
}

main "$@"
