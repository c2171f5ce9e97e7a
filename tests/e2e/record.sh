#!/usr/bin/env bash
# --record in a real terminal, the file read back by sigrok-cli (the reader PulseView uses):
# the levels it finds must be those the simulated bench drove. kordane: the exchange 3+4 on
# the adder, as VCD and as CSV, and every level of --check's 512 exchanges. portlupe: the
# speed circuit's sweep, the VCD ended by SIGTERM. mervolt and tavrin: one exercise each, the
# answer's levels last. Each: a file that cannot be created is one line and status 2 with
# nothing drawn.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/steps.sh"
source "$(dirname "$0")/recording.sh"
source "$(dirname "$0")/refused_start.sh"
prog=$1
if ! command -v sigrok-cli >/dev/null; then
  echo "SKIP: sigrok-cli not found; the Debian package sigrok-cli brings it"
  exit 77
fi

refused() {  # refused EXPECTED-TEXT ARGS...
  local expected=$1 problem status=0
  shift
  on_script_terminal "$E2E_DIR" "$prog" "$@" || status=$?
  problem=$(refusal_verdict "$status" "$E2E_DIR" "$expected") || fail "$*: $problem"
}
refused "/nonexistent/dir/x.vcd" --record /nonexistent/dir/x.vcd
refused "--record DATEI braucht die Endung .vcd oder .csv" --record "$E2E_DIR/x.txt"
[[ ! -e $E2E_DIR/x.txt ]] || fail "--record x.txt created the file"

# digit tens|units: the speed reading's digit of each sample: the tens on p01 p14 p16 p17,
# the units on p15 p13 p12 p10, weight 1 first.
digit() {
  if [[ $1 == tens ]]; then
    awk -F, '{ print $1 + 2 * $14 + 4 * $16 + 8 * $17 }'
  else
    awk -F, '{ print $15 + 2 * $13 + 4 * $12 + 8 * $10 }'
  fi
}

# steps MIN: each line a digit one (or, a reading missed, two) above the last, modulo 10,
# and at least MIN steps.
steps() {
  awk -v min="$1" '
    NR > 1 {
      step = ($1 - last + 10) % 10
      if (step < 1 || step > 2) bad = 1
      n++
    }
    { last = $1 }
    END { exit bad || n < min }'
}

# wait_for_changes FILE N: waits up to 10 s until the recording holds N changes (VCD time
# steps, CSV rows after the start).
wait_for_changes() {
  local i count
  for ((i = 0; i < 100; i++)); do
    if [[ $1 == *.vcd ]]; then
      count=$(grep -c '^#[1-9]' "$1" || true)
    else
      count=$(($(wc -l <"$1") - 2))
    fi
    ((count >= $2)) && return 0
    sleep 0.1
  done
  fail "$1 holds $count changes, fewer than $2"
}

case $(basename "$prog") in
  kordane)
    # --check records too, without a screen: 512 exercises, each with new operands. With pin
    # 12 held low the answers are wrong, but the circuit still pulls p14 low (not negative) in
    # the 392 whose result is not negative (the 256 sums, 136 differences), and the next
    # exercise's control write raises it again within the same millisecond, at --settle 0
    # within microseconds. Each of those levels must still be a sample of its own: p14 falls
    # in 392 samples read back, at the check's own 1 us (a samplerate of 1 MHz), at 1 ms
    # given, and in the CSV (a sample per row).
    while read -ra run; do
      file=$E2E_DIR/${run[0]}
      "$prog" --check --settle 0 --fault 12=0 --record "$file" "${run[@]:2}" >/dev/null &&
        status=0 || status=$?
      [[ $status == 1 ]] || fail "--check --record ${run[0]} ${run[*]:2}: status $status"
      read_back "$file" >"$E2E_DIR/samples"
      low=$(awk -F, '$14 == 0 && last == 1 { n++ } { last = $14 } END { print n + 0 }' \
        "$E2E_DIR/samples")
      ((low == 392)) || fail "sigrok-cli reads p14 low in $low exchanges of $file, not 392"
      if [[ ${run[1]} != - ]]; then
        grep -qxF "META samplerate: ${run[1]}" "$E2E_DIR/sigrok.out" ||
          fail "$file: sigrok-cli reads $(grep META "$E2E_DIR/sigrok.out"), not ${run[1]} Hz"
      fi
    done <<'RUNS'
check.vcd 1000000
check-1ms.vcd 1000 --record-timescale 1ms
check.csv -
RUNS
    kordane_records_3_plus_4 "$prog" --circuit adder
    ;;
  portlupe)
    # The speed reading steps by one every 200 ms and the monitor polls every 100 ms, the
    # status lines (units) first, then the control lines (tens): each digit on its own steps
    # up by one; 14 changes bring every units digit and cross a tens step. A poll late under
    # load may miss a reading, so a step of two passes; any other step, or none of the tens,
    # fails.
    for file in "$E2E_DIR/speed.vcd" "$E2E_DIR/speed.csv"; do
      e2e_start 80 25 "$prog" --circuit speed --record "$file"
      wait_for "Bezeichnung"
      wait_for_changes "$file" 14
      if [[ $file == *.vcd ]]; then
        kill -TERM "$(program_pid)"
        wait_for_exit 143
      else
        send_keys q
        wait_for_exit 0
      fi
      tmux -L "$E2E_SOCKET" kill-server
      expect_whole "$file"
      read_back "$file" >"$E2E_DIR/samples"
      units=$(digit units <"$E2E_DIR/samples" | uniq)
      tens=$(digit tens <"$E2E_DIR/samples" | uniq)
      steps 10 <<<"$units" || fail "$file: the units read back: $(tr "\n" " " <<<"$units")"
      steps 1 <<<"$tens" || fail "$file: the tens read back: $(tr "\n" " " <<<"$tens")"
    done
    ;;
  mervolt | tavrin)
    # One exercise; the last levels recorded are those the answer was read from, and they
    # come after the operands: mervolt's at least its settle pause of 500 ms later, tavrin's
    # when a key asks for them.
    # mervolt, adder-bcd, 3 + 4: data 0x43, p01 low (plus); the units 7 on p15, p13, p12,
    # p17 pulled low (below ten), p11 low. tavrin, workbench circuit, 7 + 5: data 0x75
    # (A high), p01 low; 12 laid out as tens on p15 (low), units 2 as p11 high (not bit 0),
    # p12 high, p13 low, p14 pulled low (not bit 3), p10 low (plus).
    if [[ $(basename "$prog") == mervolt ]]; then
      operands=0,1,1,0,0,0,0,1,0
      answer=0,1,1,0,0,0,0,1,0,0,0,1,1,1,1,0,0
      pause_ms=500
      source "$(dirname "$0")/glyphs.sh"
    else
      pause_ms=1
      operands=0,1,0,1,0,1,1,1,0
      answer=0,1,0,1,0,1,1,1,0,0,1,1,0,0,0,0,1
    fi
    for file in "$E2E_DIR/exercise.vcd" "$E2E_DIR/exercise.csv"; do
      e2e_start 80 25 "$prog" --record "$file"
      if [[ $(basename "$prog") == mervolt ]]; then
        wait_for "ＭＥＲＶＯＬＴ  Ｖ１．０"
        send_keys 3 Enter + Enter 4 Enter
        wait_for "ＺＡＢ：４３"
        send_keys x
        wait_for_glyph 35 "$seven"
        send_keys x
        wait_for "ｂｅｅｎｄｅｎ  ［ＥＳＣ］"
        send_keys Escape
        wait_for "Bezeichnung"
        send_keys z
        wait_for_exit 0
      else
        wait_for "Mit belibiger Taste weiter..."
        send_keys Space
        wait_for "0.ENDE"
        send_keys 6 Enter
        wait_for "PORT [A]UTOMATISCH     [E]INSTELLEN"
        send_keys a 7 + 5
        wait_for "A:7 B:5 ZSAB:75 D:117 VZ:1  PORT:378"
        send_keys x
        wait_for "7 + 5  =      12"
        send_keys x y
        wait_for "╚════════>6<════════╝"
        send_keys 0 Enter
        wait_for_exit 1
      fi
      expect_whole "$file"
      read_back "$file" >"$E2E_DIR/samples"
      last=$(tail -n 1 "$E2E_DIR/samples")
      [[ $last == "$answer" ]] ||
        fail "$file: the answer read back is $last, expected $answer"
      if [[ $file == *.vcd ]]; then
        # One sample per millisecond: the first with the operands, the first with the answer.
        first_operands=$(grep -m 1 -n "^$operands," "$E2E_DIR/samples" | cut -d: -f1)
        first_answer=$(grep -m 1 -nxF "$answer" "$E2E_DIR/samples" | cut -d: -f1)
        [[ -n $first_operands ]] || fail "$file: the operands were never on the data pins"
        ((first_answer - first_operands >= pause_ms)) ||
          fail "$file: the answer came $((first_answer - first_operands)) ms after the operands"
      fi
    done
    ;;
  *)
    fail "no recording scenario for $(basename "$prog")"
    ;;
esac
echo "record ok"
