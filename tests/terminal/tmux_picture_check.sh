#!/usr/bin/env bash
# A real terminal: regscope --markdown --images inside tmux against a fixture
# server whose answer embeds two pictures between lines of text. Each
# picture must be drawn where it stands in the answer, below what was on the
# screen before, the second below the first, the text going on below each,
# in the cells of its half blocks: a column per pixel and a row per two
# pixel rows, scaled down only on a terminal narrower than the picture.
#
#   tmux_picture_check.sh REGSCOPE FIXTURE_SERVER
set -euo pipefail

regscope="$1"
fixture_server="$2"
work="$(mktemp -d)"
socket="regscope-check-$$"
server_pid=""
cleanup() {
  local columns
  for columns in 100 30; do tmux -L "$socket-$columns" kill-server 2>/dev/null || true; done
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A 48 x 24 PNG.
png="iVBORw0KGgoAAAANSUhEUgAAADAAAAAYCAIAAAAzn+mLAAAAPUlEQVR42mOIPv9rUCGGUQeNOohSB31dvXNQoVEHjTqIYgf9H2Rg1EGjDqLYQaPZftRBw85Bow20UQdRiAA/f9FnwsyAAQAAAABJRU5ErkJggg=="
printf '# AS64496\n\nAbove the pictures\n\n![](data:image/png;base64,%s "First logo")\n\nBetween the pictures\n\n![](data:image/png;base64,%s "Second logo")\n\nBelow the pictures\n' \
  "$png" "$png" >"$work/answer.md"

"$fixture_server" --capabilities "X-WHOIS-COLOR-SUPPORT: v1.1 markdown=true images=png" \
  "$work/answer.md" >"$work/endpoint" &
server_pid=$!
for _ in $(seq 50); do [ -s "$work/endpoint" ] && break; sleep 0.1; done
endpoint="$(head -n1 "$work/endpoint")"
[ -n "$endpoint" ] || { echo "fixture server did not start" >&2; exit 1; }

fail() { echo "FAIL: $*" >&2; exit 1; }
row_of() { grep -n -- "$1" "$work/pane" | head -n1 | cut -d: -f1; }

# check_in_pane COLUMNS PICTURE_COLUMNS PICTURE_ROWS
check_in_pane() {
  local columns="$1" picture_columns="$2" picture_rows="$3"
  tmux -L "$socket-$columns" -f /dev/null new-session -d -x "$columns" -y 50 \
    "echo 'Earlier output'; env TMPDIR='$work' '$regscope' --markdown --images -s '${endpoint%:*}' -p '${endpoint##*:}' AS64496; echo '[done]'; sleep 60"
  for _ in $(seq 100); do
    tmux -L "$socket-$columns" capture-pane -p >"$work/pane"
    grep -q '^\[done\]' "$work/pane" && break
    sleep 0.1
  done
  cat "$work/pane"

  [ "$(row_of 'Earlier output')" = 1 ] || fail "what was on the screen before is covered"
  # Each run of rows of half blocks is one picture: its rows and its widest.
  local pictures
  pictures="$(awk '
    /▀|▄/ { line = $0; blocks = gsub(/▀|▄/, "", line); if (!inside) { start = NR; rows = 0; widest = 0 }
             inside = 1; rows++; if (blocks > widest) widest = blocks; next }
    inside { print start, start + rows - 1, widest, rows; inside = 0 }
    END { if (inside) print start, start + rows - 1, widest, rows }' "$work/pane")"
  echo "pictures (first row, last row, columns, rows):"
  echo "$pictures"
  [ "$(wc -l <<<"$pictures")" -eq 2 ] || fail "$columns columns: not two pictures"
  local first second
  first="$(sed -n 1p <<<"$pictures")"
  second="$(sed -n 2p <<<"$pictures")"
  local picture
  for picture in "$first" "$second"; do
    read -r _ _ across down <<<"$picture"
    [ "$across" -eq "$picture_columns" ] && [ "$down" -eq "$picture_rows" ] ||
      fail "$columns columns: a picture takes $across x $down cells, not $picture_columns x $picture_rows"
  done
  read -r first_top first_bottom _ <<<"$first"
  read -r second_top second_bottom _ <<<"$second"
  local above between below first_title second_title
  above="$(row_of 'Above the pictures')"
  first_title="$(row_of 'First logo')"
  between="$(row_of 'Between the pictures')"
  second_title="$(row_of 'Second logo')"
  below="$(row_of 'Below the pictures')"
  [ -n "$above" ] && [ "$above" -lt "$first_top" ] || fail "the text before the first picture is not above it"
  [ -n "$first_title" ] && [ "$first_title" -eq $((first_bottom + 1)) ] ||
    fail "the first title is not right below its picture"
  [ -n "$between" ] && [ "$between" -gt "$first_title" ] && [ "$between" -lt "$second_top" ] ||
    fail "the text between the pictures is not between them"
  [ -n "$second_title" ] && [ "$second_title" -eq $((second_bottom + 1)) ] ||
    fail "the second title is not right below its picture"
  [ -n "$below" ] && [ "$below" -gt "$second_title" ] || fail "the text is not below the pictures"
  ! ls "$work" | grep -q whois_image_ || fail "a temporary picture file was left behind"
}

check_in_pane 100 48 12
# Narrower than the picture: scaled down to the width, its shape kept.
check_in_pane 30 30 8
echo "pictures drawn in the flow of the text at 100 and 30 columns"
