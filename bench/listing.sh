#!/usr/bin/env bash
# listing: the printed listing of a full index in an 80 x 25 terminal (tmux on
# a private socket, keys typed there), from the key that starts it to the
# instruction block after it, the printer a file; against `dd bs=1` of the
# sorted copy into a file. Target: at most 1.5.
source "$(dirname "$0")/lib.sh"
bench_setup "$1"
command -v tmux >/dev/null || { echo "listing: tmux is needed" >&2; exit 1; }
rounds=${BENCH_ROUNDS:-3}
dir=$BENCH_WORK/ledger
socket=palverin-bench-$$
printf 'set -g status off\nset -g remain-on-exit on\nset -s escape-time 0\n' >"$BENCH_WORK/tmux.conf"
tmux_() { tmux -L "$socket" -f "$BENCH_WORK/tmux.conf" "$@"; }
trap 'tmux_ kill-server >/dev/null 2>&1 || true; bench_cleanup' EXIT

wait_for() {
  local text=$1 tries=0
  until tmux_ capture-pane -p | grep -qF "$text"; do
    ((++tries < 6000)) || { echo "listing: \"$text\" never came" >&2; exit 1; }
    sleep 0.01
  done
}

microseconds() { local now=${EPOCHREALTIME/./}; echo "$((10#$now))"; }

ours() {
  bench_ledger "$dir" "$BENCH_INPUTS/full.ndx"
  tmux_ new-session -d -x 80 -y 25 -c "$dir" "PALVERIN_PRINTER=$dir/PRINTER.OUT $BENCH_BUILD/palverin"
  wait_for "PLEASE TURN ON PRINTER"
  tmux_ send-keys Space
  wait_for "Press any key."
  local start end
  start=$(microseconds)
  tmux_ send-keys x
  wait_for "ENTER LEDGER NUMBER TO STORE AS BASE"
  end=$(microseconds)
  tmux_ kill-server
  [ "$(wc -l <"$dir/PRINTER.OUT")" -gt 32767 ] || { echo "listing: the printer output is short" >&2; exit 1; }
  echo $((end - start))
}

yardstick() {
  rm -f "$BENCH_WORK/printed"
  local figures
  figures=$(bench_time dd bs=1 if="$dir/LEDGER.SRT" of="$BENCH_WORK/printed" status=none)
  echo "${figures% *}"
}

bench_side_by_side "listing in a terminal" 1.5 "$rounds" ours yardstick "dd bs=1"
