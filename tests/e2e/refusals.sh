#!/usr/bin/env bash
# Without a terminal, and with a port that cannot be opened, a program says so in one line
# on standard error and ends with status 2 before it draws anything. The port is opened only
# once the terminal has been found fit, so those starts run on a terminal of script(1).
set -uo pipefail
prog=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

source "$(dirname "$0")/refused_start.sh"

check() {  # check NAME EXPECTED-TEXT COMMAND...
  local name=$1 expected=$2
  shift 2
  "$@" >"$tmp/out" 2>"$tmp/err"
  verdict "$name" "$expected" $?
}

# on_terminal NAME EXPECTED-TEXT COMMAND...: the same on a terminal.
on_terminal() {
  local name=$1 expected=$2
  shift 2
  on_script_terminal "$tmp" "$@"
  verdict "$name" "$expected" $?
}

verdict() {
  local problem
  problem=$(refusal_verdict "$3" "$tmp" "$2") || { echo "FAIL $1: $problem"; exit 1; }
}

check "no terminal" "Terminal" "$prog" </dev/null
check "no terminal, bad port" "Terminal" "$prog" --port ppdev:/dev/parport99 </dev/null
on_terminal "missing ppdev device" "/dev/parport99" "$prog" --port ppdev:/dev/parport99
on_terminal "missing raw file" "$tmp/none" "$prog" --port "raw:378:$tmp/none"
on_terminal "raw over a device" "weder /dev/port" "$prog" --port "raw:378:/dev/null"
# The kernel's own files, and a document named by a slip, are no port space: refused untouched.
queue=/sys/class/net/lo/tx_queue_len
queue_before=$(cat "$queue")
on_terminal "raw over a sysfs file" "$queue: eine Datei des Kernels (sysfs)" "$prog" --port "raw:378:$queue"
[[ $(cat "$queue") == "$queue_before" ]] || { echo "FAIL raw over a sysfs file: $queue changed"; exit 1; }
on_terminal "raw over a procfs file" "/proc/self/mem: eine Datei des Kernels (procfs)" \
  "$prog" --port raw:378:/proc/self/mem
printf 'Notizen\n' >"$tmp/notes.txt"
on_terminal "raw over a document" \
  "notes.txt: 8 Bytes groß, eine Datei als Portbereich muss genau 65536 Bytes haben – eine eigene anlegen: truncate -s 64K" \
  "$prog" --port "raw:1:$tmp/notes.txt"
[[ $(cat "$tmp/notes.txt") == Notizen ]] || { echo "FAIL raw over a document: notes changed"; exit 1; }
TAVRIN_PORT=bogus check "bad TAVRIN_PORT" "TAVRIN_PORT=bogus: " "$prog"
TAVRIN_PORT=raw:378 check "sim options on hardware from TAVRIN_PORT" "TAVRIN_PORT=raw:378: --circuit" \
  "$prog" --circuit adder
check "sim options on hardware from --port" "$(basename "$prog"): --circuit" \
  "$prog" --port raw:378 --fault 3=1
# Options as getopt_long takes them: --opt=VALUE, unique abbreviations, -- ends them.
on_terminal "--port=PORT" "/dev/parport99" "$prog" --port=ppdev:/dev/parport99
check "an abbreviation" "$(basename "$prog"): --circuit, --top und --fault" "$prog" --circ adder --port=raw:378
check "an ambiguous abbreviation" "mehrdeutige Angabe '--po'" "$prog" --po sim
check "-- ends the options" "unbekannte Angabe '--help'" "$prog" -- --help
check "a missing value" "--fault braucht eine Angabe" "$prog" --fault
check "a swap off the signal pins" "swap:P,Q" "$prog" --fault swap:10,18
# Two faults on one pin: refused, from two options or two lines of a file, not the later winning.
check "two faults on one pin" "--fault 12=1: Pin 12 hat schon den Fehler 12=0" \
  "$prog" --fault 12=0 --fault 12=1
printf '12=0\n12=1\n' >"$tmp/twice.txt"
check "two faults on one pin in a file" "twice.txt, Zeile 2: '12=1' – Pin 12 hat schon" \
  "$prog" --fault "@$tmp/twice.txt"
check "check options without --check" "nur mit --check" "$prog" --settle 5
# A circuit of one's own that the bench cannot take: one line before anything is drawn.
printf '{"modules": {"m": {"ports": {"p03_y": {"direction": "output", "bits": [2]}}}}}' \
  >"$tmp/datapin.json"
on_terminal "a circuit file driving a data pin" "Port 'p03_y' treibt Pin 3, eine Datenleitung" \
  "$prog" --circuit "$tmp/datapin.json"
on_terminal "a circuit file that is missing" "kann die Schaltung '$tmp/none.v' nicht lesen" \
  "$prog" --circuit "$tmp/none.v"
check "--top without a circuit file" "--top gilt nur mit --circuit DATEI.v" "$prog" --top adder
# A FIFO named as a file to read is refused at once, never waited on for a writer (the timeout
# only ends a hang; it passes nothing).
mkfifo "$tmp/fifo" "$tmp/fifo.json"
check "a FIFO as the fault list" "--fault @$tmp/fifo: keine gewöhnliche Datei" \
  timeout 120 "$prog" --fault "@$tmp/fifo"
check "a pipe as the fault list" "--fault @/dev/stdin: keine gewöhnliche Datei" \
  timeout 120 "$prog" --fault @/dev/stdin < <(echo 3=1)
on_terminal "a FIFO as the gpio map" "gpio-Belegung $tmp/fifo: keine gewöhnliche Datei" \
  timeout 120 "$prog" --port "gpio:gpiochip0:$tmp/fifo"
on_terminal "a missing firmata device" "/dev/ttyACM99: Datei oder Verzeichnis nicht gefunden – kein solches Gerät" \
  "$prog" --port firmata:/dev/ttyACM99
on_terminal "firmata on no serial device" "/dev/null: kein serielles Gerät" "$prog" --port firmata:/dev/null
on_terminal "a FIFO as the firmata map" "firmata-Belegung $tmp/fifo: keine gewöhnliche Datei" \
  timeout 120 "$prog" --port "firmata:/dev/ttyACM99:$tmp/fifo"
on_terminal "a circuit file that is a FIFO" "kann die Schaltung '$tmp/fifo.json' nicht lesen: keine gewöhnliche Datei" \
  timeout 120 "$prog" --circuit "$tmp/fifo.json"
if command -v yosys >/dev/null; then
  printf 'module bad(input p02_a, output p10_y);\n  assign p10_y = p02_a &;\nendmodule\n' >"$tmp/bad.v"
  on_terminal "a Verilog error" "Yosys kann '$tmp/bad.v' nicht übersetzen: $tmp/bad.v:2: ERROR: syntax error" \
    "$prog" --circuit "$tmp/bad.v"
  printf 'module one(input p02_a, output p10_y); assign p10_y = p02_a; endmodule\n' >"$tmp/two.v"
  printf 'module two(input p02_a, output p11_y); assign p11_y = p02_a; endmodule\n' >>"$tmp/two.v"
  on_terminal "two modules and no --top" "hat mehrere Module, die keines benutzt" \
    "$prog" --circuit "$tmp/two.v"
  printf 'module latch(input p01_en, input p02_d, output reg p10_q);\n' >"$tmp/latch.v"
  printf '  always @* if (p01_en) p10_q = p02_d;\nendmodule\n' >>"$tmp/latch.v"
  on_terminal "a latch" "latch.v, Zeile 2: \`always @*\` ohne Wert in jedem Zweig speichert (Latch)" \
    "$prog" --circuit "$tmp/latch.v"
  printf 'module loop(input p02_a, output p10_y);\n  wire x = ~(x & p02_a);\n' >"$tmp/loop.v"
  printf '  assign p10_y = x;\nendmodule\n' >>"$tmp/loop.v"
  on_terminal "a combinational loop" "eine kombinatorische Schleife über das Netz 'p10_y'" \
    "$prog" --circuit "$tmp/loop.v"
  on_terminal "Verilog without Yosys" "braucht Yosys (Paket yosys), das hier fehlt" env PATH=/nonexistent \
    "$prog" --circuit "$tmp/bad.v"
else
  echo "refusals: yosys not found, the Verilog refusals are skipped; the Debian package yosys brings it"
fi
# Read whole before grep looks: grep -q stops at the first match, and a program still writing
# would then die of SIGPIPE, which pipefail counts as a failure.
help=$("$prog" --help) || { echo "FAIL --help: status $?"; exit 1; }
grep -q -- "--port PORT" <<<"$help" || { echo "FAIL --help"; exit 1; }
grep -q "^Tasten: " <<<"$help" || { echo "FAIL --help lists no keys"; exit 1; }
version=$("$prog" --version) || { echo "FAIL --version: status $?"; exit 1; }
grep -q "1.0" <<<"$version" || { echo "FAIL --version"; exit 1; }
echo "refusals ok"
