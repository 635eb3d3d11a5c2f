#!/usr/bin/env bash
# A real terminal: regscope --markdown --images inside tmux against a fixture
# server whose answer embeds a PNG. The picture must fill the top-left corner
# of the screen and the answer's text must come below it.
#
#   tmux_picture_check.sh REGSCOPE FIXTURE_SERVER
set -euo pipefail

regscope="$1"
fixture_server="$2"
work="$(mktemp -d)"
socket="regscope-check-$$"
server_pid=""
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A 4 x 4 PNG, red on top, blue below.
png="iVBORw0KGgoAAAANSUhEUgAAAAQAAAAECAIAAAAmkwkpAAAAFElEQVR4nGP4z8AARwwoHDQuggMAnqMP8dxMDd4AAAAASUVORK5CYII="
printf '# AS64496\n\n![](data:image/png;base64,%s "Example logo")\n\nBelow the picture\n' "$png" >"$work/answer.md"

"$fixture_server" --capabilities "X-WHOIS-COLOR-SUPPORT: v1.1 markdown=true images=png" \
  "$work/answer.md" >"$work/endpoint" &
server_pid=$!
for _ in $(seq 50); do [ -s "$work/endpoint" ] && break; sleep 0.1; done
endpoint="$(head -n1 "$work/endpoint")"
[ -n "$endpoint" ] || { echo "fixture server did not start" >&2; exit 1; }

tmux -L "$socket" -f /dev/null new-session -d -x 100 -y 40 \
  "env TMPDIR='$work' '$regscope' --markdown --images -s '${endpoint%:*}' -p '${endpoint##*:}' AS64496; echo '[done]'; sleep 60"
for _ in $(seq 100); do
  tmux -L "$socket" capture-pane -p >"$work/pane"
  grep -q '^\[done\]' "$work/pane" && break
  sleep 0.1
done
cat "$work/pane"

fail() { echo "FAIL: $*" >&2; exit 1; }
head -n1 "$work/pane" | grep -q '^[▀▄]' || fail "the first row does not start with half-blocks"
picture_rows="$(grep -c '^[▀▄]' "$work/pane")"
[ "$picture_rows" -ge 2 ] || fail "the picture takes $picture_rows rows"
last_picture_row="$(grep -n '^[▀▄]' "$work/pane" | tail -n1 | cut -d: -f1)"
text_row="$(grep -n 'Below the picture' "$work/pane" | cut -d: -f1)"
title_row="$(grep -n 'Example logo' "$work/pane" | cut -d: -f1)"
[ -n "$text_row" ] && [ "$text_row" -gt "$last_picture_row" ] || fail "the text is not below the picture"
[ -n "$title_row" ] && [ "$title_row" -gt "$last_picture_row" ] || fail "the title is not below the picture"
ls "$work" | grep -q whois_image_ && fail "a temporary picture file was left behind"
echo "picture rows: $picture_rows, text on row $text_row"
