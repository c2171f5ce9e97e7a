#!/usr/bin/env bash
# --check end to end on the simulated bench, without a terminal: the exit status, the summary
# and the diagnosis on standard output, a usage error before the port is touched, and each
# report file written. The program is kordane or mervolt.
set -uo pipefail
prog=$1
name=$(basename "$prog")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

case $name in
  kordane) total=512 ;;
  mervolt) total=200 ;;
  *) echo "FAIL: check.sh runs kordane or mervolt, not $name"; exit 1 ;;
esac

fail() {
  echo "FAIL $name: $*"
  echo "--- stdout ---"; cat "$tmp/out"
  echo "--- stderr ---"; cat "$tmp/err"
  exit 1
}

# expect STATUS TEXT ARGS...: runs the check; the status and a line of standard output.
expect() {
  local status=$1 text=$2
  shift 2
  "$prog" --check --settle 0 "$@" >"$tmp/out" 2>"$tmp/err" </dev/null
  local got=$?
  [[ $got == "$status" ]] || fail "$* gave status $got, not $status"
  grep -qxF -- "$text" "$tmp/out" || fail "$* did not print '$text'"
}

expect 0 "Prüfung: $total Aufgaben, $total richtig (100 %)"
expect 0 "Diagnose: kein Fehler"
[[ ! -s $tmp/err ]] || fail "a progress line on standard error that is no terminal"
grep -q $'\033' "$tmp/out" && fail "colour in a pipe"
expect 1 "Diagnose: Pin 12 hängt auf 0" --fault 12=0
expect 1 "Diagnose: Pins 10 und 11 vertauscht" --fault swap:10,11
expect 1 "Diagnose: keine Schaltung angeschlossen" --circuit none
grep -qxF "Prüfung: $total Aufgaben, 0 richtig (0 %)" "$tmp/out" ||
  fail "--circuit none got answers right"
expect 1 "Diagnose: Pin 2 (A, Bit 0) und Pin 3 (A, Bit 1) vertauscht" --fault swap:2,3
expect 1 "Diagnose: Pin 14 invertiert (Inverter zu viel oder zu wenig?)" --fault inv:14
expect 1 "Diagnose: Pin 11 hängt auf 1 (offen?)" --fault 11=1

# --settle auto, the default, on the bench's own clock: a healthy board, a late pin that the
# quiet window outlasts, and a restless pin, named in the text and in the JSON report. The
# timing itself is the unit tests' business, on a clock of their own; here the programs run in
# real time on a machine that may be busy, so the window is ten times the late pin's delay and
# half of it longer than a process is commonly kept waiting for a CPU. How many exchanges see
# the restless pin restless depends on how often the program gets the CPU: a read that waits
# out the window can meet the pin at the level it left, so the share is the unit tests' to
# count on their clock; here the report must name the pin, and no other.
auto() {
  local status=$1 text=$2
  shift 2
  "$prog" --check "$@" >"$tmp/out" 2>"$tmp/err" </dev/null
  local got=$?
  [[ $got == "$status" ]] || fail "$* gave status $got, not $status"
  grep -qxF -- "$text" "$tmp/out" || fail "$* did not print '$text'"
}
auto 0 "Prüfung: $total Aufgaben, $total richtig (100 %)"
grep -qF "Aufgaben, Wartezeit: bis die Pins 1 ms ruhig sind" "$tmp/out" || fail "the default is not auto"
auto 0 "Diagnose: kein Fehler" --fault 13=slow:1 --settle auto:10
# A pin later than the default window reads right and is named with its delay, the same way
# on every run: the check watches a wrong answer long before it judges it. The delay is the
# last read that still saw the old level, rounded up; on a busy machine that read can come
# earlier, so the number is the unit tests' to pin down.
late='^Diagnose: Pin 12 antwortet spät \(bis [0-9]+ ms\) – zu langsam\? Relais oder RC-Glied$'
auto 0 "Prüfung: $total Aufgaben, $total richtig (100 %)" --fault 12=slow:20
grep -qE "$late" "$tmp/out" || fail "a pin 20 ms late is not named late"
verdicts=()
for run in 1 2 3 4 5 6; do
  auto 0 "Prüfung: $total Aufgaben, $total richtig (100 %)" --fault 13=slow:2
  verdicts+=("$(grep '^Diagnose: ' "$tmp/out")")
  [[ ${verdicts[-1]} == "${verdicts[0]}" ]] || fail "run $run said '${verdicts[-1]}', run 1 '${verdicts[0]}'"
done
grep -qE "${late/12/13}" "$tmp/out" || fail "a pin 2 ms late is not named late"
auto 1 "Diagnose: Pin 13 kommt nicht zur Ruhe (offener Eingang oder Schwingung?)" --fault 13=osc \
  --settle auto:10 --report "$tmp/osc.json"
grep -qF "; nicht zur Ruhe: Pin 13)" "$tmp/out" || fail "the wrong cases do not name the restless pin"
if command -v python3 >/dev/null; then
  python3 -c 'import json,sys; d=json.load(open(sys.argv[1]))
assert d["settle"] == "auto:10" and d["run"]["settle"] == "auto:10", d["settle"]
assert d["diagnosis"]["unsettled_pins"] == [13], d["diagnosis"]
assert all(x["unsettled_pins"] in ([13], []) for x in d["exchanges"])
assert any(x["unsettled_pins"] == [13] for x in d["exchanges"])' \
    "$tmp/osc.json" ||
    fail "the JSON report does not name the restless pin"
fi

# A refused report: one line, status 2, before anything is opened: no recording is begun
# and nothing reaches the port file (ports.bin, the registers' bytes all 0).
ports=$tmp/ports.bin
truncate -s 64K "$ports"
# Beside another report, every one is refused with it: --format, --report -, one file twice
# (also by two spellings) and one that cannot be written.
for refusal in "--report $tmp/x.txt" "--report $tmp/no/such/x.tap" "--format tap" \
    "--report $tmp/x.tap --format pdf" "--report $tmp" \
    "--report $tmp/x.tap --report $tmp/y.json --format json" "--report $tmp/x.tap --report -" \
    "--report $tmp/x.tap --report $tmp/./x.tap" "--report $tmp/x.tap --report $tmp/x.tap" \
    "--report $tmp/x.tap --report $tmp/no/such/y.json"; do
  # shellcheck disable=SC2086  # the refusal's words are separate arguments
  "$prog" --check --settle 0 --port "raw:378:$ports" --record "$tmp/left.vcd" $refusal \
    >"$tmp/out" 2>"$tmp/err"
  status=$?
  [[ $status == 2 && $(wc -l <"$tmp/err") == 1 && ! -s $tmp/out ]] ||
    fail "$refusal was not refused in one line (status $status)"
  [[ ! -e $tmp/left.vcd && ! -e $tmp/x.txt && ! -e $tmp/x.tap && ! -e $tmp/y.json ]] ||
    fail "the refused $refusal left a file behind: $(ls "$tmp")"
  [[ $(tr -d '\0' <"$ports" | wc -c) == 0 ]] || fail "the refused $refusal wrote to the port"
done
"$prog" --check --settle 0 --report "$tmp/no/such/x.tap" >"$tmp/out" 2>"$tmp/err"
grep -qxF "$name: kann den Bericht '$tmp/no/such/x.tap' nicht schreiben: Datei oder Verzeichnis nicht gefunden" \
  "$tmp/err" || fail "the unwritable report's error is not in German with the file named once"
(cd "$tmp" && "$prog" --check --settle 0 --report ./p.json --report p.json) >"$tmp/out" 2>"$tmp/err"
grep -qxF "$name: --report './p.json' und --report 'p.json' nennen dieselbe Datei (--help zeigt die Optionen)" \
  "$tmp/err" || fail "one report by two names is not refused with both named"
"$prog" --check --settle 0 --report "$tmp/p.json" --report "$tmp/p.html" --format json \
  >"$tmp/out" 2>"$tmp/err"
grep -qxF "$name: --format gilt nur mit einem einzigen --report; bei mehreren bestimmt die Endung jedes Berichts sein Format (--help zeigt die Optionen)" \
  "$tmp/err" || fail "--format beside two reports is not refused in its line"

# Two reports of one check, each in its extension's format: both from the one run, as their
# facts of it (the start to the second) and their results agree.
expect 1 "Diagnose: Pin 12 hängt auf 0" --fault 12=0 --label "Platz 1" --report "$tmp/p1.json" \
  --report "$tmp/p1.html"
[[ -s $tmp/p1.json && -s $tmp/p1.html ]] || fail "two --report did not write both files"
[[ $(grep -c '^Prüfung: ' "$tmp/out") == 1 ]] || fail "two --report ran more than one check"
source "$(dirname "$0")/html5lib_python.sh"
if [[ -z $python ]]; then
  echo "python3-html5lib fehlt: die zwei Berichte werden nicht verglichen"
else
  "$python" - "$tmp/p1.json" "$tmp/p1.html" <<'PY' || fail "the two reports are not of the one run"
import html5lib, json, sys
from datetime import datetime
report = json.load(open(sys.argv[1], encoding="utf-8"))
with open(sys.argv[2], "rb") as f:
    tree = html5lib.HTMLParser(strict=True).parse(f.read())  # raises on any parse error
ns = "{http://www.w3.org/1999/xhtml}"
facts = {td.get("id")[4:]: "".join(td.itertext()) for td in tree.iter(f"{ns}td")
         if (td.get("id") or "").startswith("run-")}
run = report["run"]
# The page shows the start on the local clock to the minute and the duration with a comma:
# both the JSON's own, so the two files hold one run.
started = datetime.fromisoformat(run["started"]).astimezone().strftime("%d.%m.%Y %H:%M")
assert facts["started"] == started, (facts, run)
assert facts["duration_s"] == f'{run["duration_s"]:.3f}'.replace(".", ","), (facts, run)
assert facts["label"] == run["label"] == "Platz 1", (facts, run)
text = "".join(tree.itertext())
assert report["summary"]["text"] in text and report["diagnosis"]["text"] in text, report["summary"]
PY
fi

# Each report, with its first line as a consumer expects it.
for report in x.tap:'TAP version 13' x.xml:'<?xml version="1.0" encoding="UTF-8"?>' \
              x.csv:'a,op,b,expected,read,ok,status,control,pins,time_s,label,program,'* x.json:'{'; do
  file=${report%%:*} first=${report#*:}
  expect 1 "Diagnose: Pin 12 hängt auf 0" --fault 12=0 --report "$tmp/$file"
  # shellcheck disable=SC2053  # the CSV's first line is a pattern
  [[ $(head -n 1 "$tmp/$file") == $first ]] || fail "$file starts with $(head -n 1 "$tmp/$file")"
done
grep -qx "1..$total" "$tmp/x.tap" || fail "x.tap has no plan 1..$total"
[[ $(grep -c '^not ok ' "$tmp/x.tap") == $(grep -c '<failure ' "$tmp/x.xml") ]] ||
  fail "TAP and JUnit count different failures"
[[ $(grep -c ',0,0x' "$tmp/x.csv") == $(grep -c '^not ok ' "$tmp/x.tap") ]] ||
  fail "CSV and TAP count different failures"
grep -q '"text": "Pin 12 hängt auf 0"' "$tmp/x.json" || fail "x.json lacks the diagnosis"

# The TAP file as the program wrote it, read by the installed prove: a healthy board passes,
# a faulty one fails, and neither has a parse error.
if command -v prove >/dev/null; then
  prove -e cat "$tmp/x.tap" >"$tmp/prove" 2>&1 && fail "prove passed a faulty board: $(cat "$tmp/prove")"
  grep -q 'Parse errors' "$tmp/prove" && fail "prove: $(cat "$tmp/prove")"
  expect 0 "Diagnose: kein Fehler" --report "$tmp/ok.tap"
  prove -e cat "$tmp/ok.tap" >"$tmp/prove" 2>&1 || fail "prove failed a healthy board: $(cat "$tmp/prove")"
else
  echo "prove fehlt (Debian-Paket perl): der TAP-Bericht wird nicht gelesen"
fi

# --report -: the report on standard output, the text for people on standard error; the
# label comes back from the reader intact.
label=$'Platz 7, "Ümit"\nB'
"$prog" --check --settle 0 --report - --format json --label "$label" >"$tmp/out" 2>"$tmp/err"
[[ $? == 0 ]] || fail "--report - gave another status"
grep -qxF "Prüfung: $total Aufgaben, $total richtig (100 %)" "$tmp/err" ||
  fail "--report - left the summary off standard error"
[[ ! -e ./- ]] || fail "--report - created a file named -"
if command -v python3 >/dev/null; then
  python3 -c 'import datetime,json,sys; r=json.load(sys.stdin)["run"]
assert datetime.datetime.fromisoformat(r["started"]).tzinfo is not None, r["started"]
assert r["host"] and r["version"] and r["port"] == "sim" and r["base"] == "0x378", r
sys.stdout.write(r["label"] + "|" + r["program"] + "|" + r["circuit"])' \
    <"$tmp/out" >"$tmp/label" || fail "python3 could not read the JSON report from standard output"
  [[ $(cat "$tmp/label") == "$label|$name|"* ]] || fail "the label came back as $(cat "$tmp/label")"
fi
# A teacher's exercise: the fault from a file, which the report names instead of the fault.
printf '# Aufgabe 1\n12=0\n' >"$tmp/aufgabe1.txt"
expect 1 "Diagnose: Pin 12 hängt auf 0" --fault "@$tmp/aufgabe1.txt" --report "$tmp/a1.json"
python3 - "$tmp/a1.json" "@$tmp/aufgabe1.txt" <<'PY' || fail "the report of an exercise file names its faults"
import json, sys
run = json.load(open(sys.argv[1]))["run"]
assert run["faults"] == [sys.argv[2]] or run["faults"] == sys.argv[2], run["faults"]
PY
echo "PASS $name --check"
