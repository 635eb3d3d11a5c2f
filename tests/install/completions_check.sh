#!/usr/bin/env bash
# The shell completions that the build writes from the option table work in
# each shell: each offers exactly the options that --help lists, host names
# or nothing after an option's value as its row says. Each shell runs its
# own completion: bash its function, fish `complete -C`, zsh its _arguments
# specifications.
#
#   completions_check.sh REGSCOPE COMPLETIONS_DIR (build/completions)
set -euo pipefail
regscope="$1"
dir="$2"
. "$(dirname "$0")/help_options.sh"

expected="$(help_options "$regscope")"
failed=0
skipped=()

# bash: the words offered after a lone dash; after -s host names, after -p
# and for the DOMAIN nothing (no file names either).
bash_complete() { # bash_complete WORD...: what the completion offers for the last word
  bash -c '. "$1"; shift; COMP_WORDS=(regscope "$@"); COMP_CWORD=$#; _regscope
    printf "%s\n" "${COMPREPLY[@]}"' _ "$dir/regscope.bash" "$@"
}
bash -c '. "$1"; complete -p regscope' _ "$dir/regscope.bash" | grep -q -- '-F _regscope regscope$' ||
  { echo "FAIL: bash: the completion is not registered for regscope" >&2; failed=1; }
same_options "bash completion" "$expected" "$(bash_complete - | sed '/^$/d' | sort -u)" || failed=1
for words in "-p|" "--port|" "|" "example.com|" "-v|exa"; do
  IFS='|' read -r -a args <<<"$words"
  [ "${#args[@]}" -eq 1 ] && args+=("")
  offered="$(bash_complete "${args[@]}" | sed '/^$/d')"
  [ -z "$offered" ] || { echo "FAIL: bash offers '$offered' after '${args[*]}'" >&2; failed=1; }
done
case "$(HOSTFILE=<(echo '127.0.0.1 whois.check.test') bash_complete -s whois.ch)" in
  whois.check.test) ;;
  *) echo "FAIL: bash does not offer host names after -s" >&2; failed=1 ;;
esac
[ "$(bash_complete --rdap-type e)" = entity ] ||
  { echo "FAIL: bash does not offer the object classes after --rdap-type" >&2; failed=1; }

# fish: long and short forms of the option listing.
if command -v fish >/dev/null; then
  fish --no-config -n "$dir/regscope.fish" || { echo "FAIL: fish: syntax" >&2; failed=1; }
  offered="$(fish --no-config -c 'source $argv[1]; complete -C "regscope -"; complete -C "regscope --"' \
    "$dir/regscope.fish" | cut -f1 | sort -u)"
  same_options "fish completion" "$expected" "$offered" || failed=1
  offered="$(fish --no-config -c 'source $argv[1]; complete -C "regscope --rdap-type e"' \
    "$dir/regscope.fish" | cut -f1)"
  [ "$offered" = entity ] || { echo "FAIL: fish offers '$offered' after --rdap-type e" >&2; failed=1; }
  offered="$(fish --no-config -c 'source $argv[1]; complete -C "regscope example"' "$dir/regscope.fish")"
  [ -z "$offered" ] || { echo "FAIL: fish offers '$offered' for the DOMAIN" >&2; failed=1; }
else
  skipped+=(fish)
fi

# zsh: _arguments replaced by a stand-in that prints its specifications
# after zsh has expanded them ("(-s --server)-s+[WHOIS server...]:server:_hosts").
if command -v zsh >/dev/null; then
  zsh -n "$dir/_regscope" || { echo "FAIL: zsh: syntax" >&2; failed=1; }
  specs="$(zsh -f -c '_arguments() { print -rl -- "$@"; }; source "$1"' _ "$dir/_regscope")"
  offered="$(grep -F '[' <<<"$specs" | sed 's/^([^)]*)//; s/\[.*//; s/[+=]$//' | sort -u)"
  same_options "zsh completion" "$expected" "$offered" || failed=1
else
  skipped+=(zsh)
fi

[ "$failed" -eq 0 ] || exit 1
if [ "${#skipped[@]}" -gt 0 ]; then
  echo "SKIP: not installed, not checked: ${skipped[*]}"
  exit 77
fi
echo "completions: bash, fish and zsh offer the $(wc -l <<<"$expected") options of --help"
