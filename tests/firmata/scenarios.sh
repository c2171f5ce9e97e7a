#!/usr/bin/env bash
# The four programs on --port firmata:PTY, the real StandardFirmata on the Uno bench with the
# circuit each expects; the screens checked as on the simulated bench, by the same end-to-end
# scripts (the port through TAVRIN_PORT) or the same steps (tests/e2e/steps.sh). CASE:
#   portlupe   the live monitor on the adder (tests/e2e/portlupe.sh)
#   kordane    3+4 and 2-7 on the adder (tests/e2e/kordane.sh)
#   mervolt    the exercise 3 + 4 on adder-bcd (tests/e2e/mervolt.sh)
#   tavrin-6   the menu tour with item 6's 7 + 5 on the workbench circuit (tavrin_tour.sh)
#   tavrin-7   item 7 on the speed circuit, whose reading counts by itself
#   checks-kordane, checks-mervolt
#              the check at --settle auto, healthy and with pins 12 and 13 swapped
#   record     kordane's exchange recorded as VCD and CSV, read back by sigrok-cli
#   refusals   the starts refused in one line: no such device, no permission, busy, silent
#   lost       a board that hangs, and one unplugged, while a program runs
# Usage: scenarios.sh FIRMWARE_SH UNO_BENCH AS_USER TAVRIN PORTLUPE KORDANE MERVOLT CASE
FIRMATA_SH=$1 UNO_BENCH=$2 as_user=$3 tavrin=$4 portlupe=$5 kordane=$6 mervolt=$7 case_name=$8
e2e=$(dirname "$0")/../e2e
source "$e2e/lib.sh"
source "$e2e/steps.sh"
source "$(dirname "$0")/lib.sh"
bench_firmware

# on_the_board SCRIPT PROGRAM: an end-to-end script of the simulated bench, on the bench's
# board instead.
on_the_board() {
  TAVRIN_PORT=firmata:$BENCH_PTY bash "$e2e/$1" "$2"
}

# A check's reports, kept for the record where ctest runs the test.
reports=$PWD/firmata-reports

# check PROGRAM EXERCISES STATUS DIAGNOSIS CIRCUIT [--swap P,Q]: PROGRAM's check at the
# default --settle auto on the board playing CIRCUIT; its result, count, diagnosis and JSON
# report, whose duration is printed. Every answer is read once the board has reported it: no
# pin shows late or restless.
check() {
  local program=$1 exercises=$2 status=$3 diagnosis=$4 name got=0
  shift 4
  name=$(basename "$program")${2:+-swapped-${3/,/-}}
  bench_start "$@"
  mkdir -p "$reports"
  "$program" --check --port "firmata:$BENCH_PTY" --report "$reports/$name.json" \
    >"$E2E_DIR/check" 2>"$E2E_DIR/err" </dev/null || got=$?
  bench_stop
  [[ $got == "$status" ]] || bench_fail "$name: status $got, not $status: $(cat "$E2E_DIR/check" "$E2E_DIR/err")"
  grep -q "^Prüfung: $exercises Aufgaben, " "$E2E_DIR/check" || bench_fail "$name counts: $(cat "$E2E_DIR/check")"
  grep -qxF "Diagnose: $diagnosis" "$E2E_DIR/check" ||
    bench_fail "$name: $(grep '^Diagnose' "$E2E_DIR/check"), not '$diagnosis'"
  [[ ! -s $E2E_DIR/err ]] || bench_fail "$name: $(cat "$E2E_DIR/err")"
  echo "duration $name: $(sed -n 's/^ *"duration_s": \([0-9.]*\).*/\1/p' "$reports/$name.json") s," \
    "its report kept: $reports/$name.json"
  command -v python3 >/dev/null || { echo "python3 not found: the JSON report is not read"; return; }
  python3 - "$reports/$name.json" "$BENCH_PTY" "${3:-}" >"$E2E_DIR/json" 2>&1 <<'PY' ||
import json, sys
report = json.load(open(sys.argv[1], encoding="utf-8"))
run, diagnosis = report["run"], report["diagnosis"]
assert run["port"] == "firmata:" + sys.argv[2] and report["settle"] == "auto:1", run
assert diagnosis["late_pins"] == [] and diagnosis["unsettled_pins"] == [], diagnosis
swapped = [[int(p) for p in sys.argv[3].split(",")]] if sys.argv[3] else []
assert [f["pins"] for f in diagnosis["faults"] if f["kind"] == "crossed"] == swapped, diagnosis
PY
    bench_fail "$name: the JSON report: $(cat "$E2E_DIR/json")"
}

# refused NAME EXPECTED COMMAND...: the start is refused in one line before anything is drawn.
source "$e2e/refused_start.sh"
refused() {
  local name=$1 expected=$2 status=0 problem
  shift 2
  on_script_terminal "$E2E_DIR" "$@" || status=$?
  problem=$(refusal_verdict "$status" "$E2E_DIR" "$expected") || bench_fail "$name: $problem"
}

case $case_name in
  portlupe)
    bench_start adder
    on_the_board portlupe.sh "$portlupe"
    ;;
  kordane)
    bench_start adder
    on_the_board kordane.sh "$kordane"
    ;;
  mervolt)
    bench_start adder-bcd
    on_the_board mervolt.sh "$mervolt"
    ;;
  tavrin-6)
    bench_start workbench
    on_the_board tavrin_tour.sh "$tavrin"
    ;;
  tavrin-7)
    bench_start speed
    e2e_start 80 25 "$tavrin" --port "firmata:$BENCH_PTY"
    wait_for ">>>>>>>>>>>>>  MyTavrin  V1.0  <<<<<<<<<<<"
    send_keys Space
    wait_for "0.ENDE"
    tavrin_speed_counts
    send_keys 0 Enter
    wait_for_exit 1
    ;;
  checks-kordane)
    check "$kordane" 512 0 "kein Fehler" adder
    check "$kordane" 512 1 "Pins 12 und 13 vertauscht" adder --swap 12,13
    ;;
  checks-mervolt)
    check "$mervolt" 200 0 "kein Fehler" adder-bcd
    check "$mervolt" 200 1 "Pins 12 und 13 vertauscht" adder-bcd --swap 12,13
    ;;
  record)
    command -v sigrok-cli >/dev/null || {
      echo "SKIP: sigrok-cli not found; the Debian package sigrok-cli brings it"
      exit 77
    }
    source "$e2e/recording.sh"
    bench_start adder
    kordane_records_3_plus_4 "$kordane" --port "firmata:$BENCH_PTY"
    ;;
  refusals)
    refused "no such device" "/dev/serial/by-id/usb-Arduino_Uno-if00: Datei oder Verzeichnis nicht gefunden – kein solches Gerät: das Arduino anstecken; --ports zeigt die seriellen USB-Geräte" \
      "$portlupe" --port firmata:usb-Arduino_Uno-if00
    # The pty as Debian gives a USB serial device: group dialout, which nobody is not in.
    bench_start --silent
    if [[ $(id -u) == 0 ]]; then
      chgrp dialout "$BENCH_PTY"
      chmod 0660 "$BENCH_PTY"
      refused "no permission" "$BENCH_PTY: Keine Berechtigung – Gruppe dialout, Sie sind nicht darin – sudo usermod -aG dialout \$USER, dann neu anmelden" \
        "$as_user" 65534 65534 "$mervolt" --port "firmata:$BENCH_PTY"
    else
      echo "no permission: skipped, it needs root to hand the pty to group dialout"
    fi
    refused "no Firmata" "$BENCH_PTY: keine Firmata-Antwort in 5 s – StandardFirmata aufspielen: Arduino-IDE, Datei > Beispiele > Firmata > StandardFirmata" \
      "$kordane" --port "firmata:$BENCH_PTY"
    # Busy: a second program, even root's, while the first holds the board, which goes on.
    bench_start adder
    e2e_start 80 25 "$portlupe" --port "firmata:$BENCH_PTY"
    wait_for "Bezeichnung"
    refused "busy" "$BENCH_PTY: belegt – ein anderes Programm hat das Gerät offen, dieses beenden" \
      "$tavrin" --port "firmata:$BENCH_PTY"
    # The first goes on: its clock (row 24) moves on, and a key ends it as ever.
    clock=$(screen_text | sed -n 24p)
    for ((i = 0; i < 300; i++)); do
      [[ $(screen_text | sed -n 24p) != "$clock" ]] && break
      sleep 0.1
    done
    [[ $(screen_text | sed -n 24p) != "$clock" ]] || fail "the monitor stood still after the refusal"
    send_keys x
    wait_for_exit 0
    ;;
  lost)
    # Hung: the monitor's next read gets no answer within its second.
    bench_start adder
    e2e_start 80 25 "$portlupe" --port "firmata:$BENCH_PTY"
    wait_for "AZ 0"
    bench_hang
    wait_for_exit 2
    expect_port_lost "portlupe: $BENCH_PTY: das Board antwortet nicht mehr (keine Antwort in 1000 ms) – USB-Kabel prüfen (--ports zeigt die seriellen Geräte)"
    expect_no_screen "Bezeichnung"
    # Unplugged while kordane waits for a key: the exchange's first write finds it gone.
    bench_start adder
    e2e_start 80 25 "$kordane" --port "firmata:$BENCH_PTY"
    wait_for "Geben Sie Zahl A ein von 0 bis 9"
    bench_stop
    kordane_exchange 3 + 4
    wait_for_exit 2
    expect_port_lost "kordane: $BENCH_PTY: das Board antwortet nicht mehr (Schreiben: Eingabe-/Ausgabefehler) – USB-Kabel prüfen (--ports zeigt die seriellen Geräte)"
    expect_no_screen "Geben Sie"
    ;;
  *) fail "no Firmata scenario $case_name" ;;
esac
echo "firmata $case_name ok"
