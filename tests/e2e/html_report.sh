#!/usr/bin/env bash
# --check --report FILE.html end to end, handed to its real readers: html5lib in strict mode
# takes the page as written, and Debian's chromium in headless mode shows it. Its DOM holds the
# diagnosis and marks the pins the diagnosis names; its screenshot is red at those pins' places
# in the drawing (the page gives each pin's place) and nowhere else. Printed to PDF, a check is
# one A4 page, as pdfinfo counts them. The program is kordane or mervolt. CHECK_REPORT_SCREENSHOT=FILE keeps the screenshot of the first faulty board there.
set -uo pipefail
prog=$1
name=$(basename "$prog")
page_tool="$(dirname "$0")/../circuitcheck/html_page.py"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The marks are drawn with this radius (kPinRadius); the pixels within it, the number's aside.
pin_radius=9
window=920,464

fail() {
  echo "FAIL $name: $*"
  exit 1
}

source "$(dirname "$0")/html5lib_python.sh"
if [[ -z $python ]]; then
  echo "SKIP: python3 has no html5lib; the Debian package python3-html5lib brings it"
  exit 77
fi
page() { "$python" "$page_tool" "$@"; }

browser=
if command -v chromium >/dev/null; then
  browser=chromium
else
  echo "chromium fehlt (Debian-Paket chromium): die Seite wird nur mit html5lib gelesen"
fi
# chromium headless with nothing of its own going on: no network of its own, a fresh profile.
show() {
  local flags=(--headless --disable-gpu --disable-background-networking --disable-component-update
    --disable-sync --no-first-run --hide-scrollbars --user-data-dir="$(mktemp -d -p "$tmp")")
  [[ $(id -u) == 0 ]] && flags+=(--no-sandbox)
  timeout 60 "$browser" "${flags[@]}" "$@" 2>>"$tmp/browser.log"
}

# A label with markup in it, which must come back as text.
label='<b>Platz 3</b> & "Ümit" <script>alert(1)</script>'

case $name in
  kordane)
    cases=("0||Diagnose: kein Fehler"
      "1|12|Diagnose: Pin 12 hängt auf 0|--fault 12=0"
      "1|10 11|Diagnose: Pins 10 und 11 vertauscht|--fault swap:10,11"
      "1|3|Diagnose: Pin 3 (A, Bit 1) hängt auf 1|--fault 3=1"
      "1|12 13|Diagnose: kein Einzelfehler erklärt alle Antworten; am häufigsten falsch: Pin 13 (264-mal), Pin 12 (232-mal)|--fault 12=0 --fault 13=1"
      "1||Diagnose: keine Schaltung angeschlossen|--circuit none") ;;
  mervolt)
    cases=("0||Diagnose: kein Fehler"
      "1|12 13|Diagnose: Pins 12 und 13 vertauscht|--fault swap:12,13"
      "1|17|Diagnose: Pin 17 hängt auf 1 (offen?)|--fault 17=1") ;;
  *) fail "html_report.sh runs kordane or mervolt" ;;
esac

kept=
n=0
for entry in "${cases[@]}"; do
  IFS='|' read -r status marked diagnosis args <<<"$entry"
  n=$((n + 1))
  html="$tmp/report$n.html"
  # shellcheck disable=SC2086  # the case's arguments are words
  "$prog" --check --settle 0 $args --label "$label" --report "$html" >"$tmp/out" 2>"$tmp/err" </dev/null
  got=$?
  [[ $got == "$status" ]] || fail "$args gave status $got, not $status: $(cat "$tmp/err")"

  why=$(page valid "$html" 2>&1) || fail "$args: the page is no valid HTML: $why"
  grep -qiE '<script|<link|src=|href=|@import|url\(' "$html" &&
    fail "$args: the page has a script or fetches something"

  # check_page FILE WHAT: the marked pins and the texts, as html5lib reads them from FILE.
  check_page() {
    local file=$1 what=$2
    local marks
    marks=$(page pins "$file" | awk '$4 == "marked" { printf "%s%s", sep, $1; sep = " " }')
    [[ $marks == "$marked" ]] || fail "$args: $what marks pins '$marks', not '$marked'"
    [[ $(page pins "$file" | wc -l) == 25 ]] || fail "$args: $what does not draw 25 pins"
    [[ $(page text "$file" diagnosis) == "$diagnosis" ]] ||
      fail "$args: $what says '$(page text "$file" diagnosis)', not '$diagnosis'"
    [[ $(page text "$file" run-label) == "$label" ]] ||
      fail "$args: $what shows the label as '$(page text "$file" run-label)'"
    [[ $(page text "$file" heading) == "$label – $name: "*" von "*" richtig" ]] ||
      fail "$args: $what has the heading '$(page text "$file" heading)'"
  }
  check_page "$html" "the page"
  # Each marked pin carries the diagnosis's words for it: the fault, or how often it was wrong.
  for pin in $marked; do
    words=${diagnosis#Diagnose: }
    [[ $words == *"am häufigsten falsch"* ]] && words="Pin $pin ("
    [[ $(page text "$html" "pin-$pin") == *"$words"* ]] ||
      fail "$args: pin $pin's mark says '$(page text "$html" "pin-$pin")', not '$words'"
  done

  [[ -n $browser ]] || continue
  show --dump-dom "file://$html" >"$tmp/dom.html" || fail "$args: chromium could not show the page"
  check_page "$tmp/dom.html" "chromium's DOM"

  png="$tmp/shot$n.png"
  show --screenshot="$png" --window-size=$window "file://$html" >/dev/null ||
    fail "$args: chromium made no screenshot"
  [[ -s $png ]] || fail "$args: chromium made no screenshot"
  page red "$png" "$tmp/dom.html" "$pin_radius" >"$tmp/red" || fail "$args: the screenshot is unreadable"
  while read -r pin kind share; do
    if [[ $pin == all ]]; then
      # A healthy board has no red anywhere: no mark, no wrong cell, no red summary.
      [[ $status != 0 || $share == 0 ]] || fail "$args: a healthy board shows $share red pixels"
    elif [[ $kind == marked ]]; then
      ((share >= 50)) || fail "$args: pin $pin is marked, but its place is only $share % red"
    else
      [[ $share == 0 ]] || fail "$args: pin $pin is not marked, but its place is $share % red"
    fi
  done <"$tmp/red"
  if [[ -n ${CHECK_REPORT_SCREENSHOT:-} && -z $kept && -n $marked ]]; then
    cp "$png" "$CHECK_REPORT_SCREENSHOT" && kept=$CHECK_REPORT_SCREENSHOT
  fi
done

# Printed, one check fits one A4 page: a healthy board's, and the longest page there is, with
# every answer wrong and a label of 200 wide letters.
printed=
if [[ -z $browser ]]; then
  :
elif ! command -v pdfinfo >/dev/null; then
  echo "pdfinfo fehlt: das Debian-Paket poppler-utils bringt es; die gedruckten Seiten werden nicht gezählt"
else
  long=$(printf 'W%.0s' {1..200})
  for args in "" "--circuit none"; do
    # shellcheck disable=SC2086  # the case's arguments are words
    "$prog" --check --settle 0 $args --label "$long" --report "$tmp/print.html" >/dev/null 2>&1 </dev/null
    show --print-to-pdf="$tmp/print.pdf" "file://$tmp/print.html" >/dev/null ||
      fail "${args:-a healthy board}: chromium printed no PDF"
    pages=$(pdfinfo "$tmp/print.pdf" | awk '$1 == "Pages:" { print $2 }')
    size=$(pdfinfo "$tmp/print.pdf" | grep -o '(A4)')
    [[ $pages == 1 && $size == "(A4)" ]] ||
      fail "${args:-a healthy board}: printed, the page takes '$pages' sheets of '$size', not 1 of A4"
  done
  printed=", printed on one A4 page"
fi
echo "PASS $name --report FILE.html${browser:+ (with $browser)}$printed"
