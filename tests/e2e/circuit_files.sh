#!/usr/bin/env bash
# The example designs of examples/circuits in the four programs on the simulated bench: the
# checks pass and fail as the designs are, tavrin's adder test and portlupe's monitor show
# them, and a netlist written by Yosys runs where Yosys is not.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/steps.sh"
tavrin=$1 portlupe=$2 kordane=$3 mervolt=$4
examples=$(cd "$(dirname "$0")/../../examples/circuits" && pwd)

if ! command -v yosys >/dev/null; then
  echo "SKIP: yosys not found; the Debian package yosys brings it (the Verilog designs need it)"
  exit 77
fi

# check_run STATUS EXPECTED-LINE PROGRAM ARGS...: a whole-circuit check, its status and a line.
check_run() {
  local status=$1 line=$2
  shift 2
  local out code=0
  out=$("$@" 2>&1) || code=$?
  [[ $code == "$status" ]] || fail "$* ended with $code, expected $status: $out"
  grep -qxF -- "$line" <<<"$out" || fail "$* did not say '$line': $out"
}

check_run 0 "Prüfung: 512 Aufgaben, 512 richtig (100 %)" \
  "$kordane" --check --circuit "$examples/adder.v"
check_run 1 "Diagnose: Pins 13 und 15 vertauscht" \
  "$kordane" --check --circuit "$examples/adder-swapped.v"
check_run 0 "Prüfung: 200 Aufgaben, 200 richtig (100 %)" \
  "$mervolt" --check --circuit "$examples/adder-bcd.v"
# mervolt's board built from the port table of tavrin-circuit(5) alone, pin 11 with it.
check_run 0 "Prüfung: 200 Aufgaben, 200 richtig (100 %)" \
  "$mervolt" --check --circuit "$(dirname "$0")/designs/mervolt_from_table.v"
# A fault on a file circuit is found as on the built-in one.
check_run 1 "Diagnose: Pin 12 hängt auf 0" \
  "$kordane" --check --circuit "$examples/adder.v" --fault 12=0
# A BCD board as a textbook draws it, which answers a sum of 20 with a blank units digit
# where the built-in board shows 20: its stuck operand bit is found as on the built-in one.
check_run 0 "Prüfung: 200 Aufgaben, 200 richtig (100 %)" \
  "$mervolt" --check --circuit "$(dirname "$0")/designs/mervolt_textbook.v"
check_run 1 "Diagnose: Pin 4 (A, Bit 2) hängt auf 1" \
  "$mervolt" --check --circuit "$(dirname "$0")/designs/mervolt_textbook.v" --fault 4=1

# The netlist as the manual page has the user write it, then checked where no Yosys is.
(cd "$E2E_DIR" && yosys -q -p "read_verilog $examples/adder.v; synth -auto-top -flatten -run :fine; \
tribuf; synth -run fine:; abc -g AND,OR,XOR,MUX; opt_clean; write_json adder.json") || fail "yosys wrote no netlist"
check_run 0 "Prüfung: 512 Aufgaben, 512 richtig (100 %)" \
  env PATH=/nonexistent "$kordane" --check --circuit "$E2E_DIR/adder.json"
check_run 2 "kordane: '$examples/adder.v' ist Verilog und braucht Yosys (Paket yosys), das hier \
fehlt – oder eine Netzliste, die Yosys anderswo schrieb: --circuit DATEI.json" \
  env PATH=/nonexistent "$kordane" --check --circuit "$examples/adder.v"

# The pins a design leaves floating are said on standard error at the start, a line each.
cat >"$E2E_DIR/halb.v" <<'EOF'
module halb(input p01_aus, input p02_a, input p03_b, output p15_s1, output p12_s4);
  assign p15_s1 = p01_aus ? 1'bz : p02_a ^ p03_b;
endmodule
EOF
said=$("$kordane" --check --circuit "$E2E_DIR/halb.v" 2>&1 >/dev/null) || true
for line in "kordane: Hinweis: Pin 12 (p12_s4) wird von nichts getrieben und bleibt offen (liest 1)" \
  "kordane: Hinweis: Pin 15 (p15_s1) ist ein Tri-State-Ausgang: ohne Freigabe bleibt er offen \
(liest 1)"; do
  grep -qxF -- "$line" <<<"$said" || fail "kordane did not say '$line': $said"
done

# tavrin's adder test on the workbench design: 7 + 5 = 12.
e2e_start 80 25 "$tavrin" --circuit "$examples/workbench.v"
tavrin_start_adds_7_and_5_to_12
send_keys 0 Enter
wait_for_exit 1

# portlupe on the counter, clocked by pin 1 left to toggle by itself: the status column shows
# its four bits (pins 15, 13, 12, 10 as B3, B4, B5, B6) taking more than one value.
e2e_start 80 25 "$portlupe" --circuit "$examples/counter.v" --fault 1=osc
wait_for "Bezeichnung"
counts=()
for ((i = 0; i < 50; i++)); do
  screen=$(screen_text)
  count=$(awk -F'║' '$2 ~ /^ [A-Za-z ]+ (10|12|13|15) / { n = split($2, w, " "); printf "%s", w[n] }' \
    <<<"$screen")
  [[ $count =~ ^[01]{4}$ ]] || fail "no status bits of pins 10, 12, 13, 15: '$count'"
  counts+=("$count")
  (($(printf '%s\n' "${counts[@]}" | sort -u | wc -l) >= 3)) && break
  sleep 0.1
done
(($(printf '%s\n' "${counts[@]}" | sort -u | wc -l) >= 3)) ||
  fail "the counter's pins kept to $(printf '%s\n' "${counts[@]}" | sort -u | tr '\n' ' ')"
send_keys x
wait_for_exit 0
echo "circuit files ok"
