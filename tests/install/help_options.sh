# Sourced by the checks: help_options REGSCOPE prints every option form that
# `REGSCOPE --help` lists (-h, --help, ...), one a line, sorted.
help_options() {
  "$1" --help | sed -n 's/^  \(-[^ =]*\).*/\1/p' | tr ',' '\n' | sort -u
}

# same_options WHAT EXPECTED ACTUAL: fails, naming the differences, unless
# the two sorted lists are equal.
same_options() {
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1 does not offer exactly the options of --help" >&2
    diff <(printf '%s\n' "$2") <(printf '%s\n' "$3") | sed -n 's/^< /  missing: /p; s/^> /  not in --help: /p' >&2
    return 1
  fi
}
