#!/usr/bin/env bash
# terminal merge: the append figure's merge drawn in an 80 x 25 terminal (tmux
# on a private socket), against the same merge headless. The merge is the run
# with the pass's duplicate less the run whose pass has none, so that start-up
# and index preparation count for neither. Targets: a ratio of at most 1.25,
# and at most 64 KB written to the terminal for the merge.
source "$(dirname "$0")/lib.sh"
bench_setup "$1"
command -v tmux >/dev/null || { echo "terminal merge: tmux is needed" >&2; exit 1; }
rounds=${BENCH_ROUNDS:-5}
dir=$BENCH_WORK/ledger
merge_keys=$BENCH_WORK/merge.keys
pass_keys=$BENCH_WORK/pass.keys
bench_keys "$merge_keys" '\0331\r2\r\rx\rx'  # base 1, duplicate 2
bench_keys "$pass_keys" '\0331\r\rx\rx'      # base 1 alone
socket=palverin-bench-$$
printf 'set -g status off\nset -g remain-on-exit on\nset -s escape-time 0\n' >"$BENCH_WORK/tmux.conf"
tmux_() { tmux -L "$socket" -f "$BENCH_WORK/tmux.conf" "$@"; }
trap 'tmux_ kill-server >/dev/null 2>&1 || true; bench_cleanup' EXIT

prepare() {
  bench_ledger "$dir" "$BENCH_INPUTS/small.ndx"
  cp "$BENCH_INPUTS/data50m" "$dir/LED00002.DAT"
  sync
}

# In the pane, keys still from the file; prints "microseconds bytes-to-terminal".
in_terminal() {
  local keys=$1 report=$BENCH_WORK/report bytes=$BENCH_WORK/bytes us kb status
  rm -f "$report" "$bytes"
  tmux_ new-session -d -x 80 -y 25 -c "$dir" \
    "tmux -L $socket wait-for go; $BENCH_BUILD/bench_measure --in $keys --report $report -- $BENCH_BUILD/palverin; tmux -L $socket wait-for -S done"
  tmux_ pipe-pane -o "cat > $bytes"
  tmux_ wait-for -S go
  tmux_ wait-for done
  tmux_ kill-server
  sleep 0.1  # the pipe's reader sees the end
  read -r us kb status <"$report"
  [ "$status" = 0 ] || { echo "terminal merge: status $status" >&2; exit 1; }
  echo "$us $(wc -c <"$bytes")"
}

headless() {
  local figures
  figures=$(bench_run "$dir" "$1")
  echo "${figures% *}"
}

t_merges=(); t_passes=(); h_merges=(); h_passes=(); sizes=()
for ((round = 0; round < rounds; round++)); do
  prepare; read -r t_merge b_merge <<<"$(in_terminal "$merge_keys")"
  prepare; read -r t_pass b_pass <<<"$(in_terminal "$pass_keys")"
  prepare; h_merges+=("$(headless "$merge_keys")")
  prepare; h_passes+=("$(headless "$pass_keys")")
  t_merges+=("$t_merge"); t_passes+=("$t_pass")
  sizes+=($((b_merge - b_pass)))
done
median_of() { printf '%s\n' "$@" | bench_median; }
terminal=$(($(median_of "${t_merges[@]}") - $(median_of "${t_passes[@]}")))
headless=$(($(median_of "${h_merges[@]}") - $(median_of "${h_passes[@]}")))
ratio=$(bench_ratio "$terminal" "$headless")
kilobytes=$(printf '%s\n' "${sizes[@]}" | sort -n | tail -1 | awk '{ printf "%.1f", $1 / 1024 }')
status=0
bench_verdict "terminal merge vs headless" "$ratio" 1.25 \
  "terminal $(bench_ms "$terminal"), headless $(bench_ms "$headless")" || status=1
bench_verdict "terminal merge, bytes to terminal" "$(awk -v k="$kilobytes" 'BEGIN { printf "%.2f", k / 64 }')" 1.0 \
  "${kilobytes} KB at most, of 64 KB" || status=1
exit $status
