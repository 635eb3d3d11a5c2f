#!/usr/bin/env bash
# The manual page with the option list that the build writes from the
# option table: it renders without a warning on a terminal of 80 columns
# (the common one) and on a wide one, and its OPTIONS section describes
# exactly the options that --help lists.
#
#   manual_check.sh REGSCOPE MANUAL
set -euo pipefail
regscope="$1"
manual="$2"
. "$(dirname "$0")/help_options.sh"

command -v man >/dev/null || { echo "SKIP: man (man-db) is not installed"; exit 77; }

for width in 80 200; do
  warnings="$(MANWIDTH=$width man --warnings -l "$manual" 2>&1 >/dev/null)"
  [ -z "$warnings" ] ||
    { echo "FAIL: MANWIDTH=$width man --warnings $manual:" >&2; echo "$warnings" >&2; exit 1; }
done

# A tag of the OPTIONS section opens a paragraph at the section's text
# indent and begins with a dash; a short one shares its line with the
# description, two or more blanks after it: "-s, --server SERVER",
# "--42   Ask the DN42 registry".
rendered="$(MANWIDTH=200 man -l "$manual" 2>/dev/null)"
tags="$(awk '/^[A-Z]/ { in_options = ($0 == "OPTIONS") }
  in_options && paragraph_start && /^       -/ { sub(/^ +/, ""); sub(/  .*/, ""); print }
  { paragraph_start = ($0 == "" || $0 == "OPTIONS") }' <<<"$rendered")"
[ -n "$tags" ] || { echo "FAIL: no OPTIONS section with options in $manual" >&2; exit 1; }
manual_options="$(grep -oE -- '(^|[ ,])-[-[:alnum:]]+' <<<"$tags" | tr -d ' ,' | sort -u)"

same_options "the manual" "$(help_options "$regscope")" "$manual_options"
echo "manual: $(wc -l <<<"$manual_options") options, no warnings at 80 or 200 columns"
