#!/usr/bin/env bash
# The project's one task runner. Every command installs what is missing,
# configures and builds before it does its work, so a fresh Debian machine
# needs nothing else.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$ROOT"

# Debian packages the build and every tool of this script need.
PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libcli11-dev libicu-dev libre2-dev libcmark-dev libstb-dev libchafa-dev libglib2.0-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang-format tmux ccache
)
# Only the fuzzers need them: libFuzzer comes with clang.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
# Only the side-by-side benchmark needs them: Debian's whois to compare
# with, GNU time for peak memory.
BENCH_PACKAGES=(whois time)

JOBS="$(nproc 2>/dev/null || echo 2)"
# Clones and worktrees of the project reuse each other's compiled objects.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$ROOT}"

log() { printf '==> %s\n' "$*" >&2; }

# ensure_packages [PACKAGE...]: installs those missing (default: PACKAGES).
ensure_packages() {
  [ $# -gt 0 ] || set -- "${PACKAGES[@]}"
  local missing=()
  local pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  [ "${#missing[@]}" -eq 0 ] && return 0
  log "installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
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

build() {
  local dir="$1"; shift
  cmake --build "$dir" --parallel "$JOBS" "$@"
}

# The same configuration as the tests, so switching between them rebuilds
# nothing.
build_release() {
  ensure_packages
  configure build -DCMAKE_BUILD_TYPE=Release -DREGSCOPE_WERROR=ON
  build build --target "${@:-regscope}"
}

run_tests() {
  local dir="$1"
  build "$dir"
  ctest --test-dir "$dir" --output-on-failure --parallel "$JOBS" --timeout 180
}

cmd_run() {
  build_release
  exec "$ROOT/build/regscope" "$@"
}

cmd_test() {
  ensure_packages
  log "tests (release, warnings as errors)"
  configure build -DCMAKE_BUILD_TYPE=Release -DREGSCOPE_WERROR=ON
  run_tests build
  log "tests (AddressSanitizer + UndefinedBehaviorSanitizer)"
  configure build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DREGSCOPE_WERROR=ON -DREGSCOPE_SANITIZE=ON
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_tests build-asan
}

cmd_bench() {
  if [ "${1:-}" = "--e2e" ]; then
    shift
    bench_e2e "$@"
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

# An offline tour: fixture servers on loopback play IANA, a registry, the
# BGP information service and a rendering-capable server, with the answers
# in demo/, and regscope asks them through the REGSCOPE_*_HOST overrides.
cmd_demo() {
  build_release regscope regscope_fixture_server
  # Global: the exit trap runs after this function has returned.
  DEMO_PIDS=()
  DEMO_DIR="$(mktemp -d)"
  trap 'kill "${DEMO_PIDS[@]}" 2>/dev/null; rm -rf "$DEMO_DIR"' EXIT
  local work="$DEMO_DIR"
  serve() { # serve NAME [--capabilities LINE] FILE: starts a server, prints its address
    local name="$1"; shift
    "$ROOT/build/regscope_fixture_server" "$@" >"$work/$name" &
    DEMO_PIDS+=($!)
    local _
    for _ in $(seq 50); do [ -s "$work/$name" ] && break; sleep 0.1; done
  }
  serve registry "$ROOT/demo/registry-route.txt"
  printf '%% IANA WHOIS server (demonstration)\n\nrefer:        %s\n' "$(cat "$work/registry")" >"$work/iana.txt"
  serve iana "$work/iana.txt"
  serve bgp "$ROOT/demo/bgp-table.txt"
  serve rendering --capabilities "X-WHOIS-COLOR-SUPPORT: v1.1 markdown=true images=png" \
    "$ROOT/demo/markdown-answer.md"
  local regscope="$ROOT/build/regscope"
  export REGSCOPE_IANA_HOST REGSCOPE_BGPTOOLS_HOST
  REGSCOPE_IANA_HOST="$(cat "$work/iana")"
  REGSCOPE_BGPTOOLS_HOST="$(cat "$work/bgp")"

  # Pictures are drawn from the top-left corner of the screen: start there.
  [ -t 1 ] && clear
  log "regscope --markdown --images -s $(cat "$work/rendering") AS64496"
  "$regscope" --markdown --images -s "$(cat "$work/rendering")" AS64496
  log "regscope -v 192.0.2.0/24   (IANA refers to the registry)"
  "$regscope" -v 192.0.2.0/24
  log "regscope --bgptools 192.0.2.1"
  "$regscope" --bgptools 192.0.2.1
  log "regscope --mtf 192.0.2.0/24"
  "$regscope" --mtf 192.0.2.0/24
}

cmd_fuzz() {
  local seconds="${1:-60}"
  ensure_packages
  ensure_packages "${FUZZ_PACKAGES[@]}"
  CC=clang CXX=clang++ configure build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DREGSCOPE_TESTS=OFF -DREGSCOPE_FUZZ=ON -DREGSCOPE_SANITIZE=ON
  build build-fuzz
  seed_corpora build-fuzz/corpus
  local target
  for target in output_pipeline_fuzz capabilities_fuzz base64_fuzz; do
    log "fuzzing $target for ${seconds}s"
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "build-fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
      -print_final_stats=1 "build-fuzz/corpus/$target"
  done
}

# Seeds from the real registry answers beside the checkout (read, not
# copied into the repository) and a few hand-made inputs.
seed_corpora() {
  local dir="$1"
  mkdir -p "$dir/output_pipeline_fuzz" "$dir/capabilities_fuzz" "$dir/base64_fuzz"
  local fixtures="$ROOT/../shared/fixtures/whois"
  local file flags
  if [ -d "$fixtures" ]; then
    for file in "$fixtures"/*.txt; do
      for flags in 0 1 2 32; do
        { printf "\\$(printf '%03o' "$flags")"; cat "$file"; } \
          >"$dir/output_pipeline_fuzz/$(basename "$file" .txt)-$flags"
      done
    done
  fi
  printf '\001# T\n\n![x](data:image/png;base64,Zm9v)\n- a\n  - b\n> q\n`c`\n' \
    >"$dir/output_pipeline_fuzz/markdown"
  printf 'X-WHOIS-COLOR-SUPPORT: v1.1 schemes=a,mtf markdown=true images=png,jpeg\r\n' \
    >"$dir/capabilities_fuzz/full"
  printf '%% banner\n  X-WHOIS-COLOR-SUPPORT: v2 schemes=,, images=\n' >"$dir/capabilities_fuzz/banner"
  printf 'Zm9vYmFy' >"$dir/base64_fuzz/foobar"
  printf 'Zg==' >"$dir/base64_fuzz/f"
}

cmd_format() {
  ensure_packages
  git ls-files '*.cpp' '*.hpp' | xargs clang-format -i
}

usage() {
  cat <<USAGE
usage: ./dev.sh COMMAND [ARGS...]
  run [ARGS...]   build (Release) and run regscope with ARGS
  test            build and run every test, then again under ASan/UBSan
  bench [ARGS...] build (Release) and run the benchmarks (Google Benchmark flags)
  bench --e2e [ROUNDS] [SIZES_MIB...]
                  time the program beside Debian's whois on large answers
  demo            an offline tour against fixture servers on loopback
  fuzz [SECONDS]  build the libFuzzer targets with clang and run each (default 60s)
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
    fuzz) cmd_fuzz "$@" ;;
    format) cmd_format "$@" ;;
    -h|--help|help|"") usage ;;
    *) usage >&2; exit 2 ;;
  esac
}

main "$@"
