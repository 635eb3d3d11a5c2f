#!/usr/bin/env bash
# The Debian package of a build tree: built with CPack, its fields and
# dependencies checked, installed with apt-get, used (the program, its
# manual, its completions, the JSON Schema of --json), and removed again.
#
#   package_check.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
# A step that fails under set -e says which one, instead of ending the check
# without a word.
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND (status $?)" >&2' ERR
build="$1"
source_dir="$2"

if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: installing a package needs root, and this check runs as uid $(id -u)"
  exit 77
fi
for tool in cpack apt-get dpkg-shlibdeps man; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
# One check at a time on this machine: each installs and removes the package.
exec 9>/tmp/regscope-package-check.lock
flock 9
if dpkg-query -W -f='${Status}' regscope 2>/dev/null | grep -q 'install ok installed'; then
  echo "SKIP: a regscope package is installed on this machine already; this check would remove it"
  exit 77
fi

work="$(mktemp -d)"
installed=0
cleanup() {
  [ "$installed" -eq 1 ] && apt-get purge -y -qq -o DPkg::Lock::Timeout=120 regscope >/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

version="$("$build/regscope" --version | cut -d' ' -f2)"
deb="$work/regscope_${version}_$(dpkg --print-architecture).deb"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" ||
  { cat "$work/cpack.log" >&2; fail "cpack"; }
[ -f "$deb" ] || fail "no $(basename "$deb"), only: $(ls "$work")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = regscope ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
depends="$(field Depends)"
grep -q 'libc6' <<<"$depends" || fail "Depends not computed by dpkg-shlibdeps: '$depends'"
! grep -q -- '-dev\b' <<<"$depends" || fail "a -dev package in Depends: $depends"
# The libraries the program opens at run time are invisible to
# dpkg-shlibdeps: the package of each must be in Depends all the same.
dpkg-deb -x "$deb" "$work/root"
program="$work/root/usr/bin/regscope"
needed="$(objdump -p "$program" | awk '$1 == "NEEDED" { print $2 }')"
! grep -q '^libcurl' <<<"$needed" || fail "libcurl is linked: $needed"
# Library names in the program that it does not link are those it opens.
opened="$(strings -a "$program" | grep -E '^lib[A-Za-z0-9_+-]+\.so\.[0-9.]+$' |
  grep -vxF "$needed" | sort -u)"
grep -qx 'libcurl\.so\.4' <<<"$opened" || fail "the program does not open libcurl: $opened"
for soname in $opened; do
  # awk reads to the end: leaving early would end ldconfig with SIGPIPE,
  # which pipefail takes for a failure.
  file="$(ldconfig -p | awk -v name="$soname" '$1 == name && !found { print $NF; found = 1 }')"
  [ -n "$file" ] || fail "$soname, which the program opens, is not on this machine"
  # dpkg -S may be cut short by head, or fail while another install runs:
  # an empty owner is reported below.
  owner="$(dpkg -S "$(readlink -f "$file")" 2>/dev/null | head -1 | cut -d: -f1 || true)"
  [ -n "$owner" ] || fail "no package ships $soname ($file)"
  grep -qE "(^|, )$owner( |,|$)" <<<"$depends" || fail "$soname comes in $owner, which Depends lacks: $depends"
done

apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=120 "$deb" >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log" >&2; fail "apt-get install"; }
installed=1

[ "$(/usr/bin/regscope --version)" = "regscope $version" ] || fail "regscope --version"
# The installed program opens libcurl on the RDAP road: the lookup fails at
# the refusing loopback port, not before.
rdap="$(REGSCOPE_RDAP_BOOTSTRAP=http://127.0.0.1:1/ XDG_CACHE_HOME="$work/cache" \
  /usr/bin/regscope --rdap example.dev 2>&1 || true)"
grep -q '^Query failed: Request to http://127.0.0.1:1/' <<<"$rdap" || fail "regscope --rdap: $rdap"
[ "$(man -w regscope)" = /usr/share/man/man1/regscope.1.gz ] || fail "man -w regscope: $(man -w regscope 2>&1)"
for file in /usr/share/bash-completion/completions/regscope \
  /usr/share/zsh/vendor-completions/_regscope \
  /usr/share/fish/vendor_completions.d/regscope.fish; do
  [ -f "$file" ] || fail "$file is not installed"
  grep -q 'Written by the build from the option table' "$file" || fail "$file is not the one the build writes"
done
# The option list the build writes into the manual, not an empty marker.
manual="$(zcat /usr/share/man/man1/regscope.1.gz)"
grep -q '^\.OPT "\\-\\-timeout"' <<<"$manual" || fail "the installed manual lists no options"
# The schema where the manual says it is, though the build tree was
# configured for /usr/local.
schema=/usr/share/regscope/regscope-json.schema.json
cmp -s "$schema" "$source_dir/doc/regscope-json.schema.json" || fail "$schema is not the repository's schema"
grep -qF '.I /usr/share/regscope/regscope\-json.schema.json' <<<"$manual" ||
  fail "the installed manual does not name $schema"
! grep -q '/usr/local' <<<"$manual" || fail "the installed manual names /usr/local"

apt-get purge -y -qq -o DPkg::Lock::Timeout=120 regscope >/dev/null
installed=0
[ ! -e /usr/bin/regscope ] || fail "/usr/bin/regscope is still there after removal"
echo "$(basename "$deb"): Depends: $depends"
