#!/bin/bash
# The review screen's keys and what it shows, in a scratch ledger of four
# groups (a group of 12, texts equal but for case and punctuation, two to be
# checked): the key row and the help screen, a question in the key row's
# place, the pointer's row, BASE and OUT in reverse video without colours,
# moving by Home/End, G, / and the tier filter, a data file paged and two
# compared, the labels, a group left with its base alone, q, and the closing
# line.
#
# usage: review_keys_test.sh BUILD_DIR

set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
e2e_init "$1"

dir=$(e2e_scratch_dir ledger)
: >"$dir/LEDGER.DAT"
{
  for n in $(seq 201 212); do printf '%05d%s\r\n' "$n" "HOLLOWAY, PETER     3 MILL LANE"; done
  printf '00301PRICE, ALAN         4 HIGH ST\r\n00302price alan          4 HIGH ST.\r\n'
  # A slip in a first letter: to be checked however it scores.
  printf '00401WAINWRIGHT, DOROTHY 12 FOUNDRY ROW\r\n00402MAINWRIGHT, DOROTHY 12 FOUNDRY ROW\r\n'
  printf '00501BRADSHAW, EDMUND    THE GRANGE\r\n00502BRADSHAW, E         THE GRANGE\r\n'
} >"$dir/LEDGER.NDX"
for n in $(seq 201 212); do printf 'LINE ONE OF %05d\r\nLINE TWO\r\n' "$n" >"$dir/LED00$n.DAT"; done
printf 'ONLY LINE\r\n' >"$dir/LED00202.DAT"
printf '01-FEB-1993 INVOICE 17.50\r\n02-FEB-1993 PAID 17.50\r\n03-MAR-1993 INVOICE 4.00\r\n' >"$dir/LED00301.DAT"
printf '01-FEB-1993 INVOICE 17.50\r\n09-APR-1993 INVOICE 8.25\r\n' >"$dir/LED00302.DAT"
for n in $(seq 1 30); do printf 'ENTRY %02d OF THE FOUNDRY ROW ACCOUNT\r\n' "$n"; done >"$dir/LED00401.DAT"
ledger_files() { (cd "$dir" && sha1sum LED0* LEDGER.NDX LEDGER.DAT); }
before=$(ledger_files)

start_review() {
  e2e_start "$dir" NO_COLOR=1 -- /bin/bash -c 'exec "$0" --review "${@:2}" 2>"$1"' "$E2E_PROGRAM" "$@"
}
# Row N with its attributes: reverse video as [7m ... [0m, nothing else kept.
attribute_row() {
  e2e_tmux capture-pane -e -p -t "$E2E_PANE" | sed -n "${1}p" | sed 's/\x1b\[\(39\|49\)m//g; s/\x1b\[0m/]/g; s/\x1b\[7m/[/g'
}
keys_row="Y ACCEPT  N REJECT  SPACE OUT/IN  B BASE  PGDN NEXT  W WRITE  ESC LEAVE  ? HELP"

# --- a group of 12: every member, and the first lines that fit; the labels ---
start_review "$E2E_SCRATCH/err1"
e2e_wait_for "GROUP 1 OF 4" || e2e_fail "no review"
e2e_expect_screen - "the group of 12" <<'SCREEN'
REVIEW OF SUGGESTED DUPLICATES                                      GROUP 1 OF 4
SURE         SAME TEXT                                               NOT DECIDED
--------------------------------------------------------------------------------
►1 BASE 00201 HOLLOWAY, PETER     3 MILL LANE              2 LINES      29 BYTES
          LINE ONE OF 00201
 2  IN  00202 HOLLOWAY, PETER     3 MILL LANE              1 LINE       11 BYTES
          ONLY LINE
 3  IN  00203 HOLLOWAY, PETER     3 MILL LANE              2 LINES      29 BYTES
          LINE ONE OF 00203
 4  IN  00204 HOLLOWAY, PETER     3 MILL LANE              2 LINES      29 BYTES
          LINE ONE OF 00204
 5  IN  00205 HOLLOWAY, PETER     3 MILL LANE              2 LINES      29 BYTES
          LINE ONE OF 00205
 6  IN  00206 HOLLOWAY, PETER     3 MILL LANE              2 LINES      29 BYTES
          LINE ONE OF 00206
 7  IN  00207 HOLLOWAY, PETER     3 MILL LANE              2 LINES      29 BYTES
          LINE ONE OF 00207
 8  IN  00208 HOLLOWAY, PETER     3 MILL LANE              2 LINES      29 BYTES
          LINE ONE OF 00208
 9  IN  00209 HOLLOWAY, PETER     3 MILL LANE              2 LINES      29 BYTES
    IN  00210 HOLLOWAY, PETER     3 MILL LANE              2 LINES      29 BYTES
    IN  00211 HOLLOWAY, PETER     3 MILL LANE              2 LINES      29 BYTES
    IN  00212 HOLLOWAY, PETER     3 MILL LANE              2 LINES      29 BYTES
0 ACCEPTED  0 REJECTED  4 TO DECIDE  PLAN LEDGER.PLN
Y ACCEPT  N REJECT  SPACE OUT/IN  B BASE  PGDN NEXT  W WRITE  ESC LEAVE  ? HELP
SCREEN

# --- the pointer's row, BASE and OUT in reverse video under NO_COLOR ---------
[ "$(attribute_row 4)" = "[►1 ]BASE[ 00201 HOLLOWAY, PETER     3 MILL LANE              2 LINES      29 BYTES" ] ||
  e2e_fail "the pointer's row and BASE: $(attribute_row 4 | cat -v)"
e2e_keys Down Down 3
e2e_wait_for "►3 OUT  00203" || e2e_fail "3 takes 00203 out"
[ "$(attribute_row 4)" = " 1 [BASE] 00201 HOLLOWAY, PETER     3 MILL LANE              2 LINES      29 BYTES" ] ||
  e2e_fail "BASE off the pointer's row: $(attribute_row 4 | cat -v)"
[ "$(attribute_row 8)" = "[►3 ]OUT [ 00203 HOLLOWAY, PETER     3 MILL LANE              2 LINES      29 BYTES" ] ||
  e2e_fail "OUT on the pointer's row: $(attribute_row 8 | cat -v)"
e2e_keys 3

# --- the help screen, by ? and by F1 -----------------------------------------
for key in '?' F1; do
  e2e_keys "$key"
  e2e_wait_for "KEYS OF THE REVIEW" || e2e_fail "$key shows no help"
  for shown in "PGDN, RIGHT    THE NEXT GROUP" "UP, DOWN       MOVE THE POINTER" "HOME, END" "  G  " "  /  " \
    "  T  " "  V  " "  C  " "ESC, Q" "?, F1"; do
    e2e_expect_on_screen "$shown" "the help names $shown"
  done
  e2e_expect_row 25 "HIT ANY KEY TO GO BACK TO THE REVIEW"
  e2e_keys x
  e2e_wait_for "$keys_row" || e2e_fail "back from the help"
done

# --- moving: End, Home, G, the tier filter, / by number and by text ----------
e2e_keys End
e2e_wait_for "GROUP 4 OF 4" || e2e_fail "End"
e2e_keys Home
e2e_wait_for "GROUP 1 OF 4" || e2e_fail "Home"
e2e_keys g
e2e_wait_for "GO TO GROUP (1 TO 4):" || e2e_fail "G asks for a number"
e2e_expect_row 25 "GO TO GROUP (1 TO 4):"
e2e_expect_row 24 "0 ACCEPTED  0 REJECTED  4 TO DECIDE  PLAN LEDGER.PLN"
[ "$(e2e_cursor)" = "25 23" ] || e2e_fail "the cursor is not after the question: $(e2e_cursor)"
e2e_type 3
e2e_keys Enter
e2e_wait_for "GROUP 3 OF 4" || e2e_fail "G 3"
e2e_keys g 9 Enter
e2e_wait_for "THERE IS NO GROUP 9: THE GROUPS ARE 1 TO 4" || e2e_fail "G 9"
e2e_keys t
e2e_wait_for "SURE ONLY  GROUP 1 OF 4" || e2e_fail "T: the sure groups only, from the next one"
e2e_keys PgDn
e2e_wait_for "SURE ONLY  GROUP 2 OF 4" || e2e_fail "PgDn among the sure groups"
e2e_keys PgDn
sleep 0.3
e2e_expect_on_screen "SURE ONLY  GROUP 2 OF 4" "PgDn stays among the sure groups"
e2e_keys t
e2e_wait_for "CHECK THESE ONLY  GROUP 3 OF 4" || e2e_fail "T again: to be checked only"
e2e_keys t
e2e_wait_for "                    GROUP 3 OF 4" || e2e_fail "T a third time: all the groups"
e2e_keys / 
e2e_wait_for "FIND A LEDGER NUMBER OR TEXT (EMPTY: AGAIN):" || e2e_fail "/ asks"
e2e_type 302
e2e_keys Enter
e2e_wait_for "GROUP 2 OF 4" || e2e_fail "/ by number: 302 is 00302"
e2e_keys / 
e2e_type "grange"
e2e_keys Enter
e2e_wait_for "GROUP 4 OF 4" || e2e_fail "/ by text, either case"
e2e_keys / Enter
e2e_wait_for "NO OTHER GROUP HOLDS GRANGE" || e2e_fail "/ again"

# --- a member's data file paged, two compared --------------------------------
e2e_keys / 
e2e_type 00402
e2e_keys Enter Down v
e2e_wait_for "00402 MAINWRIGHT, DOROTHY 12 FOUNDRY ROW" || e2e_fail "V on 00402"
e2e_expect_row 1 "00402 MAINWRIGHT, DOROTHY 12 FOUNDRY ROW"
e2e_expect_row 2 "NO DATA FILE"
e2e_keys Escape Up v
e2e_wait_for "LINES 1-23 OF 30" || e2e_fail "V pages 00401's file"
e2e_expect_row 1 "00401 WAINWRIGHT, DOROTHY 12 FOUNDRY ROW                        LINES 1-23 OF 30"
e2e_expect_row 2 "ENTRY 01 OF THE FOUNDRY ROW ACCOUNT"
e2e_expect_row 25 "UP/DOWN LINE  PGUP/PGDN PAGE  HOME/END FIRST/LAST  ESC BACK"
e2e_keys PgDn
e2e_wait_for "LINES 8-30 OF 30" || e2e_fail "PgDn: the last page"
e2e_expect_row 24 "ENTRY 30 OF THE FOUNDRY ROW ACCOUNT"
e2e_keys Home Down
e2e_wait_for "LINES 2-24 OF 30" || e2e_fail "Home, Down"
e2e_keys End
e2e_wait_for "LINES 8-30 OF 30" || e2e_fail "End"
e2e_keys Escape
e2e_wait_for "$keys_row" || e2e_fail "Esc back from the file"
e2e_keys g 2 Enter Down c
e2e_wait_for "LINES 1-3 OF 3" || e2e_fail "C compares 00302 with the base"
e2e_expect_screen - "side by side" <<'SCREEN'
00301 PRICE, ALAN         4 HIGH ST     00302 price alan          LINES 1-3 OF 3
01-FEB-1993 INVOICE 17.50              │01-FEB-1993 INVOICE 17.50
02-FEB-1993 PAID 17.50                 │09-APR-1993 INVOICE 8.25
03-MAR-1993 INVOICE 4.00               │




















UP/DOWN LINE  PGUP/PGDN PAGE  HOME/END FIRST/LAST  ESC BACK  D LINES ONE LACKS
SCREEN
[[ "$(attribute_row 3)" == "02-FEB-1993 PAID 17.50                 [│]09-APR-1993 INVOICE 8.25"* ]] ||
  e2e_fail "lines that differ are not marked: $(attribute_row 3 | cat -v)"
e2e_keys d
e2e_wait_for "LINES ONE FILE HAS AND THE OTHER LACKS" || e2e_fail "D"
e2e_expect_screen - "the lines one lacks" <<'SCREEN'
LINES ONE FILE HAS AND THE OTHER LACKS                            LINES 1-6 OF 6
ONLY IN 00301, NOT IN 00302: 2 LINES
  02-FEB-1993 PAID 17.50
  03-MAR-1993 INVOICE 4.00

ONLY IN 00302, NOT IN 00301: 1 LINE
  09-APR-1993 INVOICE 8.25

















UP/DOWN LINE  PGUP/PGDN PAGE  HOME/END FIRST/LAST  ESC BACK  S SIDE BY SIDE
SCREEN
e2e_keys s
e2e_wait_for "D LINES ONE LACKS" || e2e_fail "S: side by side again"
e2e_keys Escape
e2e_wait_for "$keys_row" || e2e_fail "Esc back from the comparison"

# --- texts equal but for case and punctuation are not "SAME TEXT" -------------
e2e_expect_row 2 "SURE         SAME TEXT BUT FOR CASE, ACCENTS, BLANKS, PUNCTUATION    NOT DECIDED"

# --- a group left with its base alone: not accepted, Enter says why ----------
e2e_keys b
e2e_wait_for "►2 BASE 00302" || e2e_fail "00302 made the base"
e2e_keys 1
e2e_wait_for "►1 OUT  00301" || e2e_fail "00301 taken out"
e2e_keys Enter
e2e_wait_for "ONLY THE BASE IS LEFT IN: NOTHING TO MERGE. 1-9 PUTS A MEMBER BACK, N REJECTS" ||
  e2e_fail "Enter on a base alone"
e2e_expect_on_screen "NOT DECIDED" "a base alone is not accepted"
e2e_keys Home Enter
e2e_wait_for "1 ACCEPTED  0 REJECTED  3 TO DECIDE" || e2e_fail "the group of 12 accepted"

# --- the question takes the key row's place; q leaves as Esc does ------------
e2e_keys q
e2e_wait_for "LEAVE WITHOUT WRITING THE PLAN? (Y/N)" || e2e_fail "q asks as Esc"
e2e_expect_row 25 "LEAVE WITHOUT WRITING THE PLAN? (Y/N)"
e2e_expect_row 24 "1 ACCEPTED  0 REJECTED  3 TO DECIDE  PLAN LEDGER.PLN"
e2e_keys n
e2e_wait_for "$keys_row" || e2e_fail "N to the question brings the keys back"
e2e_keys w
status=$(e2e_wait_exit) || exit 1
[ "$status" = 0 ] || e2e_fail "W: exit status $status"
[ "$(cat "$E2E_SCRATCH/err1")" = "palverin: wrote the plan LEDGER.PLN (1 accepted, 0 rejected, 3 not decided); see what it would do: palverin --plan LEDGER.PLN --dry-run" ] ||
  e2e_fail "the closing line: $(cat "$E2E_SCRATCH/err1")"
[ "$(grep -c '^00201 ' "$dir/LEDGER.PLN")" = 1 ] || e2e_fail "the accepted group's line"
grep -qx "# not decided 00302" "$dir/LEDGER.PLN" || e2e_fail "the base alone is not noted: $(cat "$dir/LEDGER.PLN")"
e2e_stop

# --- started again: the moved base is kept; a plan named by hand ---------------
cp "$dir/LEDGER.PLN" "$dir/my plan.txt"
start_review "$E2E_SCRATCH/err2" "my plan.txt"
e2e_wait_for "GROUP 2 OF 4" || e2e_fail "the restarted review's first group not decided"
e2e_expect_on_screen "►1 OUT  00301" "00301 still out"
e2e_expect_on_screen " 2 BASE 00302" "00302 still the base"
e2e_keys 1 Enter
e2e_wait_for "2 ACCEPTED  0 REJECTED  2 TO DECIDE" || e2e_fail "00301 back in, accepted"
e2e_keys w
e2e_wait_for "my plan.txt IS THERE ALREADY. WRITE OVER IT? (Y/N)" || e2e_fail "no question before writing over"
e2e_expect_row 25 "my plan.txt IS THERE ALREADY. WRITE OVER IT? (Y/N)"
e2e_keys y
status=$(e2e_wait_exit) || exit 1
[ "$status" = 0 ] || e2e_fail "the second W: exit status $status"
[ "$(cat "$E2E_SCRATCH/err2")" = "palverin: wrote the plan my plan.txt (2 accepted, 0 rejected, 2 not decided); see what it would do: palverin --plan 'my plan.txt' --dry-run" ] ||
  e2e_fail "the closing line for a named plan: $(cat "$E2E_SCRATCH/err2")"
grep -q "^00302 00301  # " "$dir/my plan.txt" || e2e_fail "the moved base's line: $(cat "$dir/my plan.txt")"
[ "$(ledger_files)" = "$before" ] || e2e_fail "the review changed a ledger file"

e2e_pass
